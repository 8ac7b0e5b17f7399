#pragma once
// The number rules that every text shown, stored or sent follows. The decimal point is always ".",
// whatever the locale.
#include <QString>
#include <QStringView>
#include <cstdint>
#include <optional>

namespace Num {

// The leading number of a text: blanks, tabs and line feeds are skipped wherever they stand; then a
// sign, digits, a "." with digits and an exponent are read up to the first other character. A text
// without a number is 0.
double leadingNumber(QStringView text);

// The whole text as a number; nothing when it is not one (the empty text included).
std::optional<double> toNumber(QStringView text);

// Writes v with a pattern of "0" (a digit always), "#" (a digit when significant), "." and "%"
// (times 100), or in scientific notation with "0.00E+00" (the exponent's sign always) or
// "0.00E-00" (its sign only when negative), the exponent with at least as many digits as zeros
// follow. v is first taken to 15 significant digits; the last decimal written is rounded half away
// from zero.
// A value that is not finite has no text: the result is empty, so "inf" or "nan" never reaches a
// display, a file or a command. Callers check the range of what they write first.
QString formatNumber(double v, QStringView pattern);

// The shortest text of v with at most 15 significant digits; empty when v is not finite.
QString numberText(double v);

// Float to integer, rounding halves to even; nothing when out of range or not a number.
std::optional<std::int16_t> roundToInt16(double v);
std::optional<std::int32_t> roundToInt32(double v);

} // namespace Num
