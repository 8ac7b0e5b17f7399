#pragma once
// Reading and writing the program settings of the per-user store. The conversions follow the store's
// rules: a value that does not convert leaves its global as it was, so a damaged key costs only
// itself and the start goes on.
#include <QString>
#include <cstdint>
#include <optional>

namespace SoftwareSettings {

// "True"/"False" in any letter case, or a number (0 False, any other True).
std::optional<bool> storedBool(const QString& text);
// A whole-text number rounded to 32 bits, halves to even.
std::optional<std::int32_t> storedInt(const QString& text);
// A whole-text number taken as a 32-bit float, as window positions are stored.
std::optional<double> storedTwips(const QString& text);

// The main window's stored bounds in twips; a key that does not convert is missing.
struct StoredBounds {
    std::optional<double> left, top, width, height;
};
struct Bounds {
    double left, top, width, height;
};

// Reads the general, link and refresh keys into their globals (a stored ScopeIOType 2 becomes 0,
// DeviceNumber becomes 0) and returns the main window's stored bounds.
StoredBounds readSoftwareSettings();
// Writes the same keys; the bounds are left alone when there are none (a minimised window).
void writeSoftwareSettings(const std::optional<Bounds>& bounds);

// The interface language, read before anything else and written at each switch. A stored number
// other than 0 reads as English; a text that is no number leaves the language as it was.
void ReadLanguageSetting();
void SaveLanguageSetting();

} // namespace SoftwareSettings
