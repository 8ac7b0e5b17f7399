#pragma once
// The value texts of the cursor read-outs, shared by the waveform window and the memory waveform
// viewer. Numbers are written with "." as the decimal point.
#include <QString>

// Volts: below 1 V in mV with one decimal ("500.0mV", "-200.0mV"), else V ("1.0V").
QString ConvertVoltToStr(const double& volts);
// Seconds with two decimals in s, ms, us, ns or ps; 0 gives "0.000s"; below 1 ps or negative the
// empty text. Leaves the value scaled to the unit chosen (0.0025 becomes 2.5 with "ms").
QString ConvertTimeToStr(double& seconds);
// Hertz with two decimals in GHz, MHz, KHz or Hz; leaves the value scaled to the unit chosen.
QString ConvertFreqToStr(double& hertz);
// A time text ("2.50ms") back to seconds; 0 for a text without a unit it knows.
double GetTimeVlu(const QString& text);
