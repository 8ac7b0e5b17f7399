/*
 * Converts between text and double through plain characters and decimal digits, which keeps the
 * user's locale out. For reading, toAscii narrows the text, scanNumber marks off the number and
 * parseAscii converts that part alone. For writing, significantDigits yields 15 digits d and a
 * point position p, standing for 0.d1d2... times 10^p; roundDigits shortens them and the layout
 * code places the point. Rounding can change p as well as d, so the two belong together.
 */
#include "core/Numbers.h"

#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <locale.h>
#include <string>

namespace Num {

namespace {

// strtod honours LC_NUMERIC; a private "C" locale keeps "." the decimal point whatever the user's.
double parseAscii(const std::string& s) {
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", locale_t(nullptr));
    return strtod_l(s.c_str(), nullptr, cLocale);
}

// Reads sign, mantissa and exponent from s at pos; returns the text read, empty when no digit.
std::string scanNumber(const std::string& s, std::size_t& pos) {
    const std::size_t start = pos;
    std::size_t i = pos;
    auto digit = [&](std::size_t k) { return k < s.size() && s[k] >= '0' && s[k] <= '9'; };
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    bool any = false;
    while (digit(i)) {
        ++i;
        any = true;
    }
    if (i < s.size() && s[i] == '.') {
        ++i;
        while (digit(i)) {
            ++i;
            any = true;
        }
    }
    if (!any) return {};
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        // The exponent counts only when a digit follows. In "3e+x" the scan ends before the "e",
        // so leadingNumber returns 3 while toNumber finds text left over and refuses.
        std::size_t k = i + 1;
        if (k < s.size() && (s[k] == '+' || s[k] == '-')) ++k;
        if (digit(k)) {
            while (digit(k))
                ++k;
            i = k;
        }
    }
    pos = i;
    return s.substr(start, i - start);
}

// With blanks dropped, leadingNumber reads "1 2" as 12; toNumber keeps them and refuses that text.
// A carriage return is not dropped here.
std::string toAscii(QStringView text, bool skipBlanks) {
    std::string out;
    out.reserve(std::size_t(text.size()));
    for (QChar c : text) {
        if (skipBlanks && (c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\n')))
            continue;
        // Anything outside ASCII ends a number anyway; keep a stop mark in its place.
        out.push_back(c.unicode() < 128 ? char(c.unicode()) : '\x7f');
    }
    return out;
}

// The 15 significant digits of |v| (v finite, not zero) and the count of digits before the point.
void significantDigits(double v, std::string& digits, int& pointPos) {
    char buf[64];
    const auto res = std::to_chars(buf, buf + sizeof buf, std::fabs(v), std::chars_format::scientific, 14);
    const std::string s(buf, res.ptr);
    const auto e = s.find('e');
    digits.clear();
    for (std::size_t i = 0; i < e; ++i)
        if (s[i] != '.') digits.push_back(s[i]);
    // The exponent printed belongs to d.ddd, pointPos to 0.ddd, hence the 1 added: 1234.5 comes as
    // 1.2345...e+03 and gives 4; 0.00123 gives -2.
    pointPos = std::atoi(s.c_str() + e + 1) + 1;
}

// Rounds the digits d (standing for 0.d1d2... times 10^p) to keep digits, half away from zero; a
// carry past the first digit moves the point.
void roundDigits(std::string& d, int& p, int keep) {
    if (keep >= int(d.size())) return;
    // keep is 0 or less when the value lies below the last place. To one decimal, 0.06 has keep 0
    // and its 6 rounds up to 0.1; 0.006 has keep -1 and becomes 0.
    const bool up = keep >= 0 && d[std::size_t(keep)] >= '5';
    d.resize(std::size_t(std::max(keep, 0)));
    if (!up) return;
    int i = int(d.size()) - 1;
    while (i >= 0 && d[std::size_t(i)] == '9')
        d[std::size_t(i--)] = '0';
    if (i >= 0) {
        ++d[std::size_t(i)];
    } else {
        // Reached when all kept digits were nines or none was kept: 9.96 to one decimal goes from
        // "99" to "00" to "100" with p 2, that is 10.0. d is then one digit longer than keep.
        d.insert(d.begin(), '1');
        ++p;
    }
}

// "0.00E+00" and "0.00E-00": the mantissa's digits before and after the point, then the exponent,
// its sign always ("+") or only when negative ("-"), with at least as many digits as zeros follow.
QString formatScientific(double v, QStringView mantissa, bool signAlways, int exponentDigits) {
    int intDigits = 0, decPlaces = 0;
    bool seenPoint = false;
    for (QChar c : mantissa) {
        if (c == QLatin1Char('.'))
            seenPoint = true;
        else if (c == QLatin1Char('0') || c == QLatin1Char('#'))
            ++(seenPoint ? decPlaces : intDigits);
    }
    intDigits = std::max(intDigits, 1);
    std::string d;
    int p = 0;
    int exponent = 0;
    if (v != 0.0) {
        significantDigits(v, d, p);
        roundDigits(d, p, intDigits + decPlaces);
        // Has to follow roundDigits, which may raise p. For 1234.5 in "0.00E+00", p is 4 and one
        // integer digit is wanted, so the exponent is 3: "1.23E+03".
        exponent = p - intDigits;
    }
    // Fills the empty d of a zero and drops the extra digit left by a carry: 9.996 becomes "1000",
    // is cut to "100" and written "1.00E+01".
    d.resize(std::size_t(intDigits + decPlaces), '0');
    const bool nonZero = d.find_first_not_of('0') != std::string::npos;
    std::string out = v < 0 && nonZero ? "-" : "";
    out += d.substr(0, std::size_t(intDigits));
    if (decPlaces > 0) out += "." + d.substr(std::size_t(intDigits));
    out += "E";
    if (exponent < 0)
        out += "-";
    else if (signAlways)
        out += "+";
    std::string e = std::to_string(std::abs(exponent));
    if (int(e.size()) < exponentDigits) e.insert(0, std::size_t(exponentDigits) - e.size(), '0');
    return QString::fromLatin1(out + e);
}

// Works from floor, so frac lies in [0, 1) for negative values too: -2.5 has r = -3, which is odd,
// and goes to -2; 2.5 stays at 2.
template <typename T> std::optional<T> roundHalfEven(double v) {
    if (!std::isfinite(v)) return std::nullopt;
    double r = std::floor(v);
    const double frac = v - r;
    if (frac > 0.5 || (frac == 0.5 && std::fmod(r, 2.0) != 0.0)) r += 1.0;
    // Tested after rounding and before the cast, which is undefined outside T's range. For int16,
    // 32767.4 passes as 32767, while 32767.5 rounds to 32768 and yields nothing.
    if (r < double(std::numeric_limits<T>::min()) || r > double(std::numeric_limits<T>::max()))
        return std::nullopt;
    return T(r);
}

} // namespace

double leadingNumber(QStringView text) {
    const std::string s = toAscii(text, true);
    std::size_t pos = 0;
    const std::string number = scanNumber(s, pos);
    return number.empty() ? 0.0 : parseAscii(number);
}

std::optional<double> toNumber(QStringView text) {
    auto blank = [](QChar c) {
        return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\r') ||
               c == QLatin1Char('\n');
    };
    qsizetype b = 0, e = text.size();
    while (b < e && blank(text[b]))
        ++b;
    while (e > b && blank(text[e - 1]))
        --e;
    const std::string s = toAscii(text.mid(b, e - b), false);
    std::size_t pos = 0;
    const std::string number = scanNumber(s, pos);
    // Anything left after the number, such as a unit or an inner blank, makes the whole text
    // invalid.
    if (number.empty() || pos != s.size()) return std::nullopt;
    const double v = parseAscii(number);
    if (!std::isfinite(v)) return std::nullopt;
    return v;
}

QString formatNumber(double v, QStringView pattern) {
    if (!std::isfinite(v)) return {};
    if (pattern.isEmpty()) return numberText(v);
    const qsizetype e = pattern.indexOf(QLatin1Char('E'));
    if (e >= 0 && e + 1 < pattern.size() && (pattern[e + 1] == QLatin1Char('+') || pattern[e + 1] == QLatin1Char('-')))
        return formatScientific(v, pattern.left(e), pattern[e + 1] == QLatin1Char('+'),
                                int(pattern.size() - e - 2));
    // decRequired is the place of the last "0" after the point: "0.0#" gives decPlaces 2 and
    // decRequired 1. A "#" before the point changes no count.
    int intZeros = 0, decPlaces = 0, decRequired = 0;
    bool seenPoint = false, seenPlaceholder = false, percent = false;
    QString prefix, suffix;
    for (QChar c : pattern) {
        if (c == QLatin1Char('0') || c == QLatin1Char('#')) {
            seenPlaceholder = true;
            if (!seenPoint) {
                if (c == QLatin1Char('0')) ++intZeros;
            } else {
                ++decPlaces;
                if (c == QLatin1Char('0')) decRequired = decPlaces;
            }
        } else if (c == QLatin1Char('.') && !seenPoint) {
            seenPoint = true;
            seenPlaceholder = true;
        } else {
            if (c == QLatin1Char('%')) percent = true;
            (seenPlaceholder ? suffix : prefix).append(c);
        }
    }
    if (percent) v *= 100.0;
    // Times 100 can overflow a finite v.
    if (!std::isfinite(v)) return {};

    std::string d;
    int p = 0; // the digits d stand for 0.d1d2... times 10^p
    if (v != 0.0) significantDigits(v, d, p);
    // p + decPlaces digits reach the last decimal: 12.345 with "0.00" keeps 2 + 2, and the 5 at
    // index 4 makes it 12.35.
    roundDigits(d, p, p + decPlaces);
    std::string intPart;
    for (int i = 0; i < p; ++i)
        intPart.push_back(i < int(d.size()) ? d[std::size_t(i)] : '0');
    const std::size_t firstNonZero = intPart.find_first_not_of('0');
    intPart.erase(0, firstNonZero == std::string::npos ? intPart.size() : firstNonZero);
    std::string frac;
    for (int i = 0; i < decPlaces; ++i) {
        // k is negative for zeros right after the point: 0.012 has p -1, so its first decimal has
        // k = -1 and is a zero, and the next is d[0].
        const int k = p + i;
        frac.push_back(k >= 0 && k < int(d.size()) ? d[std::size_t(k)] : '0');
    }
    while (int(frac.size()) > decRequired && frac.back() == '0')
        frac.pop_back();
    // Keeps the sign off a result whose written digits are all zero: -0.004 in "0.00" gives
    // "0.00".
    const bool nonZero = intPart.find_first_not_of('0') != std::string::npos ||
                         frac.find_first_not_of('0') != std::string::npos;
    if (int(intPart.size()) < intZeros) intPart.insert(0, std::size_t(intZeros) - intPart.size(), '0');
    std::string out;
    if (v < 0 && nonZero) out.push_back('-');
    QString result = QString::fromLatin1(out) + prefix + QString::fromLatin1(intPart);
    if (!frac.empty()) result += QLatin1Char('.') + QString::fromLatin1(frac);
    return result + suffix;
}

QString numberText(double v) {
    if (!std::isfinite(v)) return {};
    if (v == 0.0) return QStringLiteral("0");
    std::string d;
    int p = 0;
    significantDigits(v, d, p);
    while (d.size() > 1 && d.back() == '0')
        d.pop_back();
    std::string out = v < 0 ? "-" : "";
    const int exponent = p - 1;
    // 0.0001 (exponent -4) and integers of 15 digits stay plain; 0.00001 becomes "1E-05" and 1e15
    // becomes "1E+15".
    if (exponent >= -4 && exponent < 15) {
        if (p <= 0) {
            out += "0." + std::string(std::size_t(-p), '0') + d;
        } else if (p >= int(d.size())) {
            out += d + std::string(std::size_t(p) - d.size(), '0');
        } else {
            out += d.substr(0, std::size_t(p)) + "." + d.substr(std::size_t(p));
        }
    } else {
        out += d.substr(0, 1);
        if (d.size() > 1) out += "." + d.substr(1);
        const int a = std::abs(exponent);
        out += exponent < 0 ? "E-" : "E+";
        if (a < 10) out += "0";
        out += std::to_string(a);
    }
    return QString::fromLatin1(out);
}

std::optional<std::int16_t> roundToInt16(double v) {
    return roundHalfEven<std::int16_t>(v);
}
std::optional<std::int32_t> roundToInt32(double v) {
    return roundHalfEven<std::int32_t>(v);
}

} // namespace Num
