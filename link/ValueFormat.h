#pragma once
// Instrument answers (bare numbers in base units) to display texts in engineering units with a fixed
// count of significant digits: "1.00mV", "500us", "1.000kHz". Pure; a text without a number is 0.
#include <QString>
#include <optional>

// A fraction as a percentage: "50.0%", "5.00%"; "??.?%" beyond the single range.
QString FormatPercent(const QString& text);
// A level divided by a volts-per-division scale: "2.50div"; nothing when the scale reads as 0.
std::optional<QString> FormatDivisions(const QString& value, const QString& scale);
// Volts, 3 significant digits in MV, kV, V, mV or uV; "??.?V" out of range.
QString FormatVolt(const QString& text);
// Seconds in s, ms, us, ns or ps with 3, 4 or 5 significant digits; "??.?s" beyond the single
// range.
QString FormatTime(const QString& text);
QString FormatTime4(const QString& text);
QString FormatTime5(const QString& text);
// Hertz, 4 significant digits in GHz, MHz, kHz, Hz or mHz; "??.???" below 1 mHz or above range.
QString FormatFreq(const QString& text);
// Decibels with "dB"; "****dB" and "-****dB" out of range.
QString FormatDB(const QString& text);
