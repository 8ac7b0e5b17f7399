/*
 * Converts cursor values to short texts with a unit, and a time text back to seconds. The time and
 * frequency writers take the first unit whose threshold the value reaches and scale the caller's
 * own variable, so a caller that still needs the original must copy it first.
 */
#include "windows/common/ValueTexts.h"

#include "core/Numbers.h"

namespace {

QString fixed(double v, int decimals) {
    return Num::formatNumber(v, decimals == 1 ? u"0.0" : decimals == 2 ? u"0.00" : u"0.000");
}

} // namespace

QString ConvertVoltToStr(const double& volts) {
    if (volts < 1) return fixed(volts * 1000, 1) + QStringLiteral("mV");
    return fixed(volts, 1) + QStringLiteral("V");
}

QString ConvertTimeToStr(double& seconds) {
    // Thresholds from the top; each lower unit scales the argument to its own size.
    struct Unit {
        double from;
        double factor;
        const char* name;
    };
    static constexpr Unit units[] = {
        {1e-3, 1e3, "ms"}, {1e-6, 1e6, "us"}, {1e-9, 1e9, "ns"}, {1e-12, 1e12, "ps"}};
    if (seconds >= 1) return fixed(seconds, 2) + QStringLiteral("s");
    for (const Unit& u : units) {
        if (seconds >= u.from) {
            seconds *= u.factor;
            return fixed(seconds, 2) + QLatin1String(u.name);
        }
    }
    // Zero, negative values and those under 1e-12 get here; only zero has a text.
    if (seconds == 0) return QStringLiteral("0.000s");
    return {};
}

QString ConvertFreqToStr(double& hertz) {
    struct Unit {
        double from;
        const char* name;
    };
    // Largest first, since the first match wins: 2500000 misses GHz, matches MHz and gives
    // "2.50MHz".
    static constexpr Unit units[] = {{1e9, "GHz"}, {1e6, "MHz"}, {1e3, "KHz"}};
    for (const Unit& u : units) {
        if (hertz >= u.from) {
            hertz /= u.from;
            return fixed(hertz, 2) + QLatin1String(u.name);
        }
    }
    return fixed(hertz, 2) + QStringLiteral("Hz");
}

double GetTimeVlu(const QString& text) {
    const qsizetype s = text.indexOf(QLatin1Char('s'));
    if (s <= 0) return 0; // no unit, or nothing before it
    // In "2.50ms" the s is at index 5, so the unit is m and 2.50 / 1e3 gives 0.0025.
    const QChar unit = text[s - 1];
    struct Prefix {
        char letter;
        double divisor;
    };
    static constexpr Prefix prefixes[] = {{'p', 1e12}, {'n', 1e9}, {'u', 1e6}, {'m', 1e3}};
    for (const Prefix& p : prefixes)
        if (unit == QLatin1Char(p.letter))
            return Num::leadingNumber(QStringView(text).left(s - 1)) / p.divisor;
    // A digit right before the s means plain seconds, as in "1.50s".
    if (unit >= QLatin1Char('0') && unit <= QLatin1Char('9'))
        return Num::leadingNumber(QStringView(text).left(s));
    return 0;
}
