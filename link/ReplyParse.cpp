#include "link/ReplyParse.h"

#include "core/Numbers.h"

#include <cmath>

namespace {

bool isDigit(QChar c) {
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

bool holdsNoValue(const QString& text) {
    // The instrument answers ">", "<" or "*" around a measurement it cannot make.
    return text.contains(QLatin1Char('>')) || text.contains(QLatin1Char('*')) ||
           text.contains(QLatin1Char('<'));
}

// A prefix either multiplies or divides the number; dividing by 1e9 rather than multiplying by 1e-9
// keeps "0.1ns" the same double as 1e-10.
struct Prefix {
    char c;
    double times = 1;
    double dividedBy = 1;
};

struct Split {
    QChar prefix; // null when there is none
    double number = 0;
};

// Finds the unit letter, takes the character before it as the prefix and reads the number before
// the prefix (or before the unit letter when the prefix is a digit).
Split splitUnit(const QString& cut, QChar unit, std::initializer_list<Prefix> prefixes) {
    Split s;
    QString numberText = cut;
    const qsizetype at = cut.indexOf(unit);
    if (at > 0) {
        s.prefix = cut[at - 1];
        bool known = false;
        for (const Prefix& p : prefixes)
            known = known || s.prefix == QLatin1Char(p.c);
        if (known)
            numberText = cut.left(at - 1);
        else if (isDigit(s.prefix))
            numberText = cut.left(at);
    }
    s.number = Num::leadingNumber(numberText);
    return s;
}

double parseWithUnit(const QString& text, QChar unit, std::initializer_list<Prefix> prefixes) {
    LinkValues::ValueValid = false;
    if (holdsNoValue(text)) return 0;
    const Split s = splitUnit(CutAtLF(text), unit, prefixes);
    bool known = isDigit(s.prefix);
    double v = s.number;
    for (const Prefix& p : prefixes)
        if (s.prefix == QLatin1Char(p.c)) {
            known = true;
            v = s.number * p.times / p.dividedBy;
        }
    // An unknown prefix, or a number too large for its prefix, is no value.
    if (!known || !std::isfinite(v)) return 0;
    LinkValues::ValueValid = true;
    return v;
}

QString cmdText(double v, const char* n, const char* u, const char* m, const char* base) {
    double scaled = v;
    const char* unit = base;
    if (v <= 1e-9) {
        scaled = v * 1e9;
        unit = n;
    } else if (v <= 1e-6) {
        scaled = v * 1e6;
        unit = u;
    } else if (v <= 1e-3) {
        scaled = v * 1e3;
        unit = m;
    }
    QString t = Num::formatNumber(scaled, u"0.0########################") + QString::fromLatin1(unit);
    return t.replace(QLatin1Char(','), QLatin1Char('.'));
}

} // namespace

QString CutAtLF(const QString& text) {
    const qsizetype at = text.indexOf(QLatin1Char('\n'));
    return at < 0 ? text : text.left(at);
}

double ParsePercent(const QString& text) {
    LinkValues::ValueValid = false;
    if (holdsNoValue(text)) return 0;
    const QString cut = CutAtLF(text);
    const qsizetype at = cut.indexOf(QLatin1Char('%'));
    if (at < 0) return 0;
    const double v = Num::leadingNumber(QStringView(cut).left(at)) / 100;
    if (!std::isfinite(v)) return 0; // a number beyond the double range is no value
    LinkValues::ValueValid = true;
    return v;
}

double ParseFreq(const QString& text) {
    return parseWithUnit(text, QLatin1Char('H'), {{'G', 1e9}, {'M', 1e6}, {'k', 1e3}, {'m', 1, 1e3}});
}

double ParseVolt(const QString& text) {
    return parseWithUnit(text, QLatin1Char('V'),
                         {{'p', 1, 1e12}, {'n', 1, 1e9}, {'u', 1, 1e6}, {'m', 1, 1e3}, {'k', 1e3}});
}

double ParseTime(const QString& text) {
    return parseWithUnit(text, QLatin1Char('s'),
                         {{'p', 1, 1e12}, {'n', 1, 1e9}, {'u', 1, 1e6}, {'m', 1, 1e3}});
}

double ParseVoltM(const QString& text) {
    return parseWithUnit(text, QLatin1Char('V'), {{'u', 1, 1e6}, {'m', 1, 1e3}, {'k', 1e3}, {'M', 1e6}});
}

QString TimeToSciText(const QString& text) {
    LinkValues::ValueValid = false;
    if (holdsNoValue(text)) return {};
    struct Exp {
        char c;
        const char* text;
    };
    static const Exp exps[] = {{'p', "E-12"}, {'n', "E-9"}, {'u', "E-6"}, {'m', "E-3"}};
    const Split s = splitUnit(CutAtLF(text), QLatin1Char('s'), {{'p'}, {'n'}, {'u'}, {'m'}});
    QString exponent;
    bool known = isDigit(s.prefix);
    for (const Exp& e : exps)
        if (s.prefix == QLatin1Char(e.c)) {
            exponent = QString::fromLatin1(e.text);
            known = true;
        }
    // A number beyond the double range would put "inf" into the command.
    if (!known || !std::isfinite(s.number)) return {};
    LinkValues::ValueValid = true;
    return Num::formatNumber(s.number, u"0.000###########") + exponent;
}

QString TimeToCmdText(double v) {
    return cmdText(v, "ns", "us", "ms", "s");
}

QString VoltToCmdText(double v) {
    return cmdText(v, "nv", "uv", "mv", "v");
}

QString TimeToCmdTextDot(double v) {
    return TimeToCmdText(v).replace(QLatin1Char(','), QLatin1Char('.'));
}
