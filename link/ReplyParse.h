#pragma once
// Value texts with an engineering unit ("1.00mV", "12.3us", "50.0%") back to numbers in base units,
// and numbers to the value texts that follow a command keyword.
#include <QString>

namespace LinkValues {
// Set by every Parse* call and TimeToSciText: true when the text held a value, false when it held
// ">", "*" or "<", lacked its unit or had an unknown prefix. Read it right after the call.
inline bool ValueValid = false;
} // namespace LinkValues

// The text before the first line feed (a carriage return before it is kept).
QString CutAtLF(const QString& text);

// "50.0%" gives 0.5.
double ParsePercent(const QString& text);
// Prefixes G, M, k, m before "H".
double ParseFreq(const QString& text);
// Prefixes p, n, u, m, k before "V".
double ParseVolt(const QString& text);
// Prefixes p, n, u, m before "s".
double ParseTime(const QString& text);
// Prefixes u, m, k, M before "V".
double ParseVoltM(const QString& text);

// A time text as a number with a decimal exponent: "12.3us" gives "12.300E-6"; empty when invalid.
QString TimeToSciText(const QString& text);

// Seconds or volts as a command value in ns/us/ms/s (nv/uv/mv/v): 0.000002 gives "0.002ms".
QString TimeToCmdText(double v);
QString VoltToCmdText(double v);
QString TimeToCmdTextDot(double v);
