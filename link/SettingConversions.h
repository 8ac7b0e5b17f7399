#pragma once
// Conversions that belong to particular instrument settings: logic-analyser thresholds, probe
// ratios, screen rows, picosecond counts and the volts- and time-per-division ladders. Pure.
#include <QString>
#include <cstdint>
#include <optional>

// "TTL", "CMOS", "ECL" unchanged; a user level ("USER 1.5" and the like) as a volt text. Nothing
// for a text too short to hold a level.
std::optional<QString> ThresholdToText(const QString& answer);
// "User ..." to the volt text of its level; other texts unchanged; nothing for "User" alone.
std::optional<QString> UserThresholdToText(const QString& text);

// Probe ratio to "1X" ... "1000X" (any unknown ratio is "1000X").
QString ProbeToText(const QString& ratio);
// Volts per division shown under a probe back to volts per division at 1X; "" for an unknown probe,
// "10.0V" for a text not on the probe's ladder.
QString VoltDivToProbe1X(const QString& voltsPerDiv, const QString& probe);

// 25 screen rows per division.
float RowsToValue(std::int16_t rows, float scale);
// Nothing when the scale is 0 or the rows do not fit 16 bits.
std::optional<std::int16_t> ValueToRows(float value, float scale);

// The last eight characters as hexadecimal; nothing for a text of fewer than eight.
std::optional<double> HexToDouble(const QString& text);
// A 64-bit picosecond count given as its low and high 32-bit halves, in seconds.
double PsToSeconds(std::int32_t low, std::int32_t high);

// n coarse steps (up for n > 0, down for n < 0) on the 2 mV .. 10 V 1-2-5 ladder; nothing when the
// value in microvolts overflows 32 bits.
std::optional<float> StepVoltDiv(float value, std::int16_t n);
// n fine steps of one hundredth of the value's band.
std::optional<float> StepOffset(float value, std::int16_t n);
// One step on the 1 ps .. 50 s 1-2-5 ladder: up for n > 0, down otherwise.
double StepTimeDiv(double value, std::int16_t n);
