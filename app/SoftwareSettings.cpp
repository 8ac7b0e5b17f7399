/*
 * Copies the program settings between the per-user store and the globals, converting each from and
 * to text. Reading goes key by key through converters that return no value for unusable text, so
 * one bad key does not stop the rest. Window bounds are handed back to the caller instead of going
 * into globals, and the language has its own pair of functions. Reading and writing must use the
 * same sections and keys, or a saved value is not found at the next start.
 */
#include "app/SoftwareSettings.h"

#include "core/Numbers.h"
#include "core/SettingsStore.h"
#include "core/Texts.h"
#include "link/LinkState.h"

#include <cmath>

namespace SoftwareSettings {
namespace {

const QString General = QStringLiteral("General_QM7200D");
const QString IO = QStringLiteral("IO Settings_QM7200D");
const QString Refresh = QStringLiteral("Refresh_QM7200D");
const QString Window = QStringLiteral("Settings_QM7200D");
const QString Language = QStringLiteral("Tracemonde_Language");

QString boolText(bool b) {
    return b ? QStringLiteral("True") : QStringLiteral("False");
}

// The default text passes through the same converter as a stored one. When conversion fails, the
// target keeps its earlier value and does not take the default.
template <typename T, typename Conv>
void readInto(T& target, const QString& section, const QString& key, const QString& dflt, Conv conv) {
    if (const auto v = conv(Settings::GetSetting(section, key, dflt))) target = static_cast<T>(*v);
}

std::optional<double> readTwips(const QString& key, const QString& dflt) {
    return storedTwips(Settings::GetSetting(Window, key, dflt));
}

// Rounds to whole twips with halves away from zero: 1000.5 is written as 1001.
QString twipsText(double twips) {
    return QString::number(std::llround(twips));
}

} // namespace

std::optional<bool> storedBool(const QString& text) {
    if (text.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0) return true;
    if (text.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0) return false;
    // Reached only when the text is neither word; -1 counts as true because only zero is false.
    if (const auto n = Num::toNumber(text)) return *n != 0.0;
    return std::nullopt;
}

std::optional<std::int32_t> storedInt(const QString& text) {
    // Two steps can fail, reading the number and fitting it into 32 bits; both end in no value.
    if (const auto n = Num::toNumber(text)) return Num::roundToInt32(*n);
    return std::nullopt;
}

std::optional<double> storedTwips(const QString& text) {
    const auto n = Num::toNumber(text);
    // The check is made on the float, not the double: 1e39 is a finite double but becomes infinite
    // as a float, so it gives no value.
    if (!n || !std::isfinite(static_cast<float>(*n))) return std::nullopt;
    // Widening back keeps the float's precision: 1000.1 comes out as 1000.0999755859375.
    return static_cast<double>(static_cast<float>(*n));
}

// Overwrites the globals, so a call after the user has changed options would replace them with the
// stored ones.
StoredBounds readSoftwareSettings() {
    readInto(Settings::StartupCheckHardware, General, QStringLiteral("StartupCheckHardware"),
             QStringLiteral("False"), storedBool);
    readInto(Settings::StartupLoadSheet, General, QStringLiteral("StartupLoadSheet"), QStringLiteral("False"),
             storedBool);
    readInto(Settings::StartupLoadCtrl, General, QStringLiteral("StartupLoadCtrl"), QStringLiteral("False"),
             storedBool);

    readInto(LinkState::ScopeIOType, IO, QStringLiteral("ScopeIOType"), QStringLiteral("0"), storedInt);
    // Every start begins on the VISA link, whatever link was used last.
    if (LinkState::ScopeIOType == 2) LinkState::ScopeIOType = 0;
    // The range is not checked here; Options::loadOptions sets a port outside 1 to 16 to 1.
    readInto(LinkState::COM_Port, IO, QStringLiteral("COM_Port"), QStringLiteral("1"), storedInt);
    // Kept as text without conversion, so a rate missing from the dialog's list survives.
    LinkState::BaudRate = Settings::GetSetting(IO, QStringLiteral("BaudRate"), QStringLiteral("9600"));
    readInto(LinkState::GPIB_Addr, IO, QStringLiteral("GPIB_Addr"), QStringLiteral("7"), storedInt);
    // The device number is not stored: it refers to a position in a USB scan, which can differ at
    // each start.
    LinkState::DeviceNumber = 0;

    Settings::RefreshType =
        Settings::GetSetting(Refresh, QStringLiteral("Refresh Type"), QStringLiteral("Single"));
    // In milliseconds; the Options dialog shows it in seconds.
    readInto(Settings::RefreshInterval, Refresh, QStringLiteral("Refresh Interval"), QStringLiteral("1000"),
             storedInt);

    StoredBounds b;
    // Each bound is read on its own, so the caller can get some of the four and must check each
    // one.
    b.left = readTwips(QStringLiteral("MainLeft"), QStringLiteral("1000"));
    b.top = readTwips(QStringLiteral("MainTop"), QStringLiteral("1000"));
    b.width = readTwips(QStringLiteral("MainWidth"), QStringLiteral("6500"));
    b.height = readTwips(QStringLiteral("MainHeight"), QStringLiteral("6500"));
    return b;
}

void writeSoftwareSettings(const std::optional<Bounds>& bounds) {
    Settings::SaveSetting(General, QStringLiteral("StartupCheckHardware"),
                          boolText(Settings::StartupCheckHardware));
    Settings::SaveSetting(General, QStringLiteral("StartupLoadSheet"), boolText(Settings::StartupLoadSheet));
    Settings::SaveSetting(General, QStringLiteral("StartupLoadCtrl"), boolText(Settings::StartupLoadCtrl));

    // A serial link is written as 2 here, although the next read turns it into 0.
    Settings::SaveSetting(IO, QStringLiteral("ScopeIOType"), QString::number(LinkState::ScopeIOType));
    Settings::SaveSetting(IO, QStringLiteral("COM_Port"), QString::number(LinkState::COM_Port));
    Settings::SaveSetting(IO, QStringLiteral("BaudRate"), LinkState::BaudRate);
    Settings::SaveSetting(IO, QStringLiteral("GPIB_Addr"), QString::number(LinkState::GPIB_Addr));

    Settings::SaveSetting(Refresh, QStringLiteral("Refresh Type"), Settings::RefreshType);
    Settings::SaveSetting(Refresh, QStringLiteral("Refresh Interval"),
                          QString::number(Settings::RefreshInterval));

    // Without bounds the four keys are not touched, so the last saved position remains for the
    // next start.
    if (bounds) {
        Settings::SaveSetting(Window, QStringLiteral("MainLeft"), twipsText(bounds->left));
        Settings::SaveSetting(Window, QStringLiteral("MainTop"), twipsText(bounds->top));
        Settings::SaveSetting(Window, QStringLiteral("MainWidth"), twipsText(bounds->width));
        Settings::SaveSetting(Window, QStringLiteral("MainHeight"), twipsText(bounds->height));
    }
}

// A stored 0 gives Chinese, while 1 or 7 gives English. Text that does not convert skips the
// assignment.
void ReadLanguageSetting() {
    // Only 0 and 1 have texts; any other number would leave every message and label empty.
    if (const auto v =
            storedInt(Settings::GetSetting(Language, QStringLiteral("Language"), QStringLiteral("1"))))
        Lang::UILanguage = *v == Lang::Chinese ? Lang::Chinese : Lang::English;
}

// Separate from writeSoftwareSettings, so a language switch can be saved without writing the other
// settings.
void SaveLanguageSetting() {
    Settings::SaveSetting(Language, QStringLiteral("Language"), QString::number(Lang::UILanguage));
}

} // namespace SoftwareSettings
