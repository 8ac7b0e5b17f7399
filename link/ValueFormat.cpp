/*
 * Turns the text of a bare number into a short display text with its unit. The volt, time and
 * frequency formatters narrow the number to single precision and walk a ladder of units; the first
 * band whose bound the value reaches settles unit, scaling and digit pattern together. Percent,
 * divisions and decibels need no ladder and pick their pattern directly. No call leaves state
 * behind for the next.
 */
#include "link/ValueFormat.h"

#include "core/Numbers.h"

#include <cfloat>
#include <cmath>
#include <span>

namespace {

// The working value and every bound are single precision, so a bound acts as the float nearest the
// constant written in the tables below.
float toSingle(double d) {
    // Casting a double beyond the float range is undefined in C++, so such values become
    // infinities first. NaN fails both tests and passes through the cast.
    if (d > FLT_MAX) return INFINITY;
    if (d < -FLT_MAX) return -INFINITY;
    return float(d);
}

float single(const QString& text) {
    return toSingle(Num::leadingNumber(text));
}

// The Single variants round the scaled result to float before it is formatted, the Double ones do
// not; swapping them can change the last digit shown.
enum class Scale { Itself, DivSingle, DivDouble, MulSingle, MulDouble };

struct Unit {
    const char* text;
    Scale scale;
    double factor;
    double bounds[3]; // lower bounds of the hundreds, tens and units patterns; 0: no such band
};

// patterns and Unit::bounds share one index. The units must run from large to small, since the
// search stops at the first match.
struct Ladder {
    std::span<const Unit> units;
    const char* patterns[3];
};

double scaled(float v, const Unit& u) {
    switch (u.scale) {
    case Scale::Itself:
        return v;
    case Scale::DivSingle:
        return toSingle(double(v) / u.factor);
    case Scale::DivDouble:
        return double(v) / u.factor;
    case Scale::MulSingle:
        return toSingle(double(v) * u.factor);
    case Scale::MulDouble:
        return double(v) * u.factor;
    }
    return v;
}

QString write(float v, const Ladder& l, const Unit& u, int band) {
    return Num::formatNumber(scaled(v, u), QString::fromLatin1(l.patterns[band])) +
           QString::fromLatin1(u.text);
}

// The first positive band whose lower bound v reaches, from the largest down.
std::optional<QString> positiveBand(float v, const Ladder& l) {
    // With voltLadder, 0.0123 reaches no bound of MV, kV or V, misses the 0.099999 of mV and
    // reaches 0.0099999: band 1, so 12.3 goes into "##.0". A bound of 0 has to be skipped, as
    // every positive value would reach it.
    for (const Unit& u : l.units)
        for (int b = 0; b < 3; ++b)
            if (u.bounds[b] != 0 && v >= toSingle(u.bounds[b])) return write(v, l, u, b);
    return std::nullopt;
}

// The mirror: the first band whose negated lower bound v is at most, from the most negative up.
std::optional<QString> negativeBand(float v, const Ladder& l) {
    for (const Unit& u : l.units)
        for (int b = 0; b < 3; ++b)
            if (u.bounds[b] != 0 && v <= -toSingle(u.bounds[b])) return write(v, l, u, b);
    return std::nullopt;
}

// The bounds lie a little under their decades, so a value about to round up has already changed
// unit: 0.999995 is written as 1.00V, not in mV.
const Unit voltUnits[] = {
    {"MV", Scale::DivDouble, 1e6, {0, 0, 999990}},
    {"kV", Scale::DivSingle, 1e3, {99999, 9999.9, 999.99}},
    {"V", Scale::Itself, 1, {99.999, 9.9999, 0.99999}},
    {"mV", Scale::MulSingle, 1e3, {0.099999, 0.0099999, 0.00099999}},
    {"uV", Scale::MulDouble, 1e6, {9.9999e-5, 9.9999e-6, 9.9999e-7}},
};
const Ladder voltLadder{voltUnits, {"###", "##.0", "#.00"}};

// Negative volts have no "MV" band: from -999990 on they are out of range.
const Ladder negativeVoltLadder{std::span(voltUnits).subspan(1), {"###", "##.0", "#.00"}};

const Unit timeUnits[] = {
    {"s", Scale::Itself, 1, {99.999, 9.9999, 0.99999}},
    {"ms", Scale::DivDouble, 1e-3, {0.099999, 0.0099999, 0.00099999}},
    {"us", Scale::DivDouble, 1e-6, {9.9999e-5, 9.9999e-6, 9.9999e-7}},
    {"ns", Scale::DivDouble, 1e-9, {9.9999e-8, 9.9999e-9, 9.9999e-10}},
    {"ps", Scale::DivDouble, 1e-12, {9.9999e-11, 9.9999e-12, 9.9999e-13}},
};

// In single precision these bounds are the decades themselves.
const Unit time5Units[] = {
    {"s", Scale::Itself, 1, {99.999999999, 9.9999999999, 0.99999999999}},
    {"ms", Scale::DivDouble, 1e-3, {0.099999999999, 0.0099999999999, 0.00099999999999}},
    {"us", Scale::DivDouble, 1e-6, {9.9999999999e-5, 9.9999999999e-6, 9.9999999999e-7}},
    {"ns", Scale::DivDouble, 1e-9, {9.9999999999e-8, 9.9999999999e-9, 9.9999999999e-10}},
    {"ps", Scale::DivDouble, 1e-12, {9.9999999999e-11, 9.9999999999e-12, 9.9999999999e-13}},
};

// As floats these bounds become the decades: 999.99999 turns into 1000, so 1500 is written as
// 1.500kHz while 999.9 stays in Hz.
const Unit freqUnits[] = {
    {"GHz", Scale::DivDouble, 1e9, {99999999000, 9999999900, 999999990}},
    {"MHz", Scale::DivDouble, 1e6, {99999999, 9999999.9, 999999.99}},
    {"kHz", Scale::DivDouble, 1e3, {99999.999, 9999.9999, 999.99999}},
    {"Hz", Scale::Itself, 1, {99.999999, 9.9999999, 0.99999999}},
    {"mHz", Scale::MulDouble, 1e3, {0.099999999, 0.0099999999, 0.00099999999}},
};
const Ladder freqLadder{freqUnits, {"#000.0", "#00.00", "#0.000"}};

// zero is the text for what no band takes: 0 itself and values closer to it than about 1e-12 s on
// either side.
QString formatTimeWith(const QString& text, std::span<const Unit> units, const char* const (&patterns)[3],
                       const char* zero) {
    const float v = single(text);
    // Beyond the single range there is no band to write the time in.
    if (!std::isfinite(v)) return QStringLiteral("??.?s");
    const Ladder l{units, {patterns[0], patterns[1], patterns[2]}};
    if (auto t = positiveBand(v, l)) return *t;
    if (auto t = negativeBand(v, l)) return *t;
    return QString::fromLatin1(zero);
}

} // namespace

QString FormatPercent(const QString& text) {
    const float v = single(text);
    // The percentage is a hundred times v, so that product must be finite too: 1e37 fits a float,
    // 1e39 does not.
    if (!std::isfinite(v) || !std::isfinite(v * 100.0f)) return QStringLiteral("??.?%");
    return Num::formatNumber(v, v >= toSingle(0.1) ? u"00.0%" : u"0.00%");
}

std::optional<QString> FormatDivisions(const QString& value, const QString& scale) {
    const double s = Num::leadingNumber(scale);
    if (s == 0) return std::nullopt;
    const double d = Num::leadingNumber(value) / s;
    if (!std::isfinite(d)) return std::nullopt;
    return Num::formatNumber(d, u"#0.00") + QStringLiteral("div");
}

QString FormatVolt(const QString& text) {
    const float v = single(text);
    const QString outOfRange = QStringLiteral("??.?V");
    // Has to come before the ladder: the MV band has no upper end and would take any larger value,
    // infinity included.
    if (v >= toSingle(9999900)) return outOfRange;
    if (auto t = positiveBand(v, voltLadder)) return *t;
    if (v >= -toSingle(9.9999e-7) && v < toSingle(9.9999e-7)) return QStringLiteral("0.00uV");
    if (v <= -toSingle(999990)) return outOfRange;
    if (auto t = negativeBand(v, negativeVoltLadder)) return *t;
    return QStringLiteral("0.00uV"); // not a number
}

QString FormatTime(const QString& text) {
    static const char* const patterns[3] = {"###", "##.0", "#.00"};
    return formatTimeWith(text, timeUnits, patterns, "0.00s");
}

QString FormatTime4(const QString& text) {
    static const char* const patterns[3] = {"###.0", "##.00", "#.000"};
    return formatTimeWith(text, timeUnits, patterns, "0.000s");
}

// Five digits need their own table: 0.999992 reaches the 0.99999 of timeUnits and would read
// 1.0000s, while time5Units keeps it in ms as 999.99ms.
QString FormatTime5(const QString& text) {
    static const char* const patterns[3] = {"###.00", "##.000", "#.0000"};
    return formatTimeWith(text, time5Units, patterns, "0.0000s");
}

QString FormatFreq(const QString& text) {
    const float v = single(text);
    // As a float this limit equals 1e12, so 1e12 itself is refused. Zero, negative values and NaN
    // end in the same text.
    if (v < toSingle(999999990000))
        if (auto t = positiveBand(v, freqLadder)) return *t;
    return QStringLiteral("??.???");
}

// Each side is tested from its outer limit inwards, so the order matters: -12.3 passes two
// negative limits by and gets one decimal, -5 falls through to two.
QString FormatDB(const QString& text) {
    const float v = single(text);
    if (v >= toSingle(9999.9)) return QStringLiteral("****dB");
    if (v >= toSingle(99.999)) return Num::formatNumber(v, u"#000.0dB");
    if (v >= toSingle(9.9999)) return Num::formatNumber(v, u"#00.0dB");
    if (v <= -toSingle(9999.9)) return QStringLiteral("-****dB");
    if (v <= -toSingle(99.999)) return Num::formatNumber(v, u"#000.0dB");
    if (v <= -toSingle(9.9999)) return Num::formatNumber(v, u"#00.0dB");
    return Num::formatNumber(v, u"#0.00dB");
}
