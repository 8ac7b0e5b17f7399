/*
 * Checks turning text into numbers and numbers into text, mostly through tables whose rows pair an
 * input with its expected result. Reading has a lenient form, which takes a leading number and
 * gives 0 when there is none, and a strict form, which gives nothing unless the whole text is a
 * finite number. Writing rounds to 15 significant digits, before any pattern is applied, and
 * values that are not finite become empty text. The last test repeats some of these calls under a
 * comma locale and then puts the old one back, since later tests share it.
 */
#include "core/Numbers.h"

#include <QLocale>
#include <clocale>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>

// Failure messages show texts as text.
static void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}

namespace {

// The number ends where the text stops fitting: "1.2.3" gives 1.2 at the second point, and "2E+"
// gives 2 because no digit follows the sign. Text without a number gives 0 as well, so the result
// alone does not tell "abc" from a zero.
TEST(LeadingNumber, ReadsTheLongestLeadingNumber) {
    struct Case {
        const char* text;
        double value;
    } cases[] = {
        {"", 0},
        {"abc", 0},
        {"1.000e-03", 0.001},
        {"5.000e+01\n", 50},
        {"  -12.5V", -12.5},
        {" 1 2 3", 123}, // blanks inside a number are skipped too
        {"1\t2\n.5", 12.5},
        {"+.5", 0.5},
        {"-", 0},
        {".", 0},
        {"1e", 1}, // an exponent without digits is not read
        {"2E+", 2},
        {"3e-2x", 0.03},
        {"1,5", 1}, // "," is never a decimal point
        {"1.2.3", 1.2},
        {"\r5", 0}, // a carriage return is not a blank
        {"0x10", 0},
        {"1.5mV", 1.5},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(Num::leadingNumber(QString::fromLatin1(c.text)), c.value) << c.text;
    // A number too large for a double reads as infinity here, whereas toNumber below refuses the
    // same text.
    EXPECT_TRUE(std::isinf(Num::leadingNumber(u"1e999")));
}

// Blanks and line ends around the number are allowed, but a blank inside it is not: "1 2" is
// refused, though leadingNumber skips such blanks.
TEST(ToNumber, AcceptsOnlyAWholeNumber) {
    struct Case {
        const char* text;
        bool ok;
        double value;
    } cases[] = {
        {"", false, 0},       {"  ", false, 0},     {"abc", false, 0}, {"12abc", false, 0},
        {"1 2", false, 0},    {"1,5", false, 0},    {"1e", false, 0},  {"-", false, 0},
        {".", false, 0},      {"1e999", false, 0},  {"12", true, 12},  {" -1.5e3 ", true, -1500},
        {"0.5\n", true, 0.5}, {"+.25", true, 0.25}, {"7.", true, 7},   {"1.000e-03\r\n", true, 0.001},
    };
    for (const auto& c : cases) {
        const auto v = Num::toNumber(QString::fromLatin1(c.text));
        EXPECT_EQ(v.has_value(), c.ok) << c.text;
        if (v && c.ok) EXPECT_DOUBLE_EQ(*v, c.value) << c.text;
    }
}

// A 0 in the pattern writes its digit even when that is zero, while # drops a leading or trailing
// zero: 5 through "#000.0" gives "005.0". A percent sign multiplies by 100 first, so 0.005 through
// "00.0%" becomes 0.5 and then "00.5%".
TEST(FormatNumber, AppliesPatterns) {
    struct Case {
        double v;
        const char* pattern;
        const char* text;
    } cases[] = {
        {1.5, "#.00", "1.50"},
        {0.5, "#.00", ".50"},    // "#" writes nothing for a zero integer part
        {999.98, "###", "1000"}, // integer digits beyond the pattern are all written
        {5, "#000.0", "005.0"},
        {0, "#0.00", "0.00"},
        {0, "###", ""},
        {-2.5, "0.000", "-2.500"},
        {-0.001, "0.00", "0.00"}, // no sign on a value that rounds to zero
        {0.125, "0.00", "0.13"},  // halves away from zero
        {-0.125, "0.00", "-0.13"},
        {2.675, "0.00", "2.68"}, // 2.67499999... in binary, 2.67500000000000 at 15 digits
        {1.005, "0.00", "1.01"},
        {0.006, "0.00", "0.01"}, // rounding creates the first digit
        {9.996, "0.00", "10.00"},
        {0.0004, "0.00", "0.00"},
        {1e-20, "0.000", "0.000"},
        {12.3, "0.000###########", "12.300"},
        {1.0 / 3.0, "0.000###########", "0.33333333333333"},
        {123456789.123, "0.0####", "123456789.123"},
        {0.05, "0.00%", "5.00%"},
        {0.5, "00.0%", "50.0%"},
        {0.005, "00.0%", "00.5%"},
        {150, "#000.0dB", "150.0dB"},
        {-5, "#0.00dB", "-5.00dB"},
        {1e20, "0", "100000000000000000000"},
        {123456789012345678.0, "0", "123456789012346000"}, // 15 significant digits first
        {0.5, "0", "1"},
        {2.5, "0", "3"},
        {-2.5, "0", "-3"},
        // Scientific: the exponent's sign always ("E+") or only when negative ("E-").
        {1.5, "0.00E+00", "1.50E+00"},
        {12345, "0.00E+00", "1.23E+04"},
        {0.0123, "0.00E-00", "1.23E-02"},
        {-2.5, "0.00E-00", "-2.50E00"},
        {0, "0.00E-00", "0.00E00"},
        {9.996, "0.00E+00", "1.00E+01"}, // rounding carries into the exponent
        {0.99999, "0.00E-00", "1.00E00"},
        {1.235, "0.00E+00", "1.24E+00"}, // 15 digits first, then half away from zero
        {-0.004, "0.00E-00", "-4.00E-03"},
        {1e-300, "0.00E-00", "1.00E-300"},
        {-1e-320, "0.00E-00", "-1.00E-320"}, // subnormal
    };
    for (const auto& c : cases)
        EXPECT_EQ(Num::formatNumber(c.v, QString::fromLatin1(c.pattern)), QString::fromLatin1(c.text))
            << c.v << " " << c.pattern;
}

// A value that is not finite has no text at all, so none can reach a display, a file or a command.
TEST(FormatNumber, NonFiniteValuesHaveNoText) {
    for (double v : {std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
                     std::numeric_limits<double>::quiet_NaN()}) {
        EXPECT_EQ(Num::numberText(v), QString());
        for (const char* pattern : {"0.00", "0.00%", "#0.00dB", "0.00E+00", "0.00E-00"})
            EXPECT_EQ(Num::formatNumber(v, QString::fromLatin1(pattern)), QString()) << pattern;
    }
    EXPECT_EQ(Num::formatNumber(1e308, u"0.00%"), QString()); // beyond the range once multiplied
}

// Fifteen digits hide binary noise: 0.1 + 0.2 is 0.30000000000000004 as a double and is written
// "0.3". The plain form still serves 0.0001 and 1e14, while 0.00001 and 1e15 take the exponent
// form. Negative zero loses its sign.
TEST(NumberText, IsShortestWithFifteenDigits) {
    struct Case {
        double v;
        const char* text;
    } cases[] = {
        {0, "0"},
        {-0.0, "0"},
        {1, "1"},
        {-1.5, "-1.5"},
        {0.1, "0.1"},
        {0.1 + 0.2, "0.3"},
        {0.4, "0.4"},
        {1.0 / 3.0, "0.333333333333333"},
        {0.9 * 0.5 - 0.1, "0.35"},
        {65535, "65535"},
        {0.004294967295, "0.004294967295"},
        {0.0001, "0.0001"},
        {0.00001, "1E-05"},
        {-2.5e-9, "-2.5E-09"},
        {1e14, "100000000000000"},
        {1e15, "1E+15"},
        {123456789012345678.0, "1.23456789012346E+17"},
        {1e100, "1E+100"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Num::numberText(c.v), QString::fromLatin1(c.text)) << c.text;
}

TEST(NumberText, ReadsBackAsTheSameFifteenDigitValue) {
    // Steps of 7.3 give about 37 values with varied digits, over a range that crosses both
    // switches between plain and exponent form.
    for (double v = 1.234567890123456e-15; v < 1e17; v *= 7.3) {
        for (double s : {1.0, -1.0}) {
            const auto back = Num::toNumber(Num::numberText(s * v));
            ASSERT_TRUE(back.has_value()) << s * v;
            // Rounding to 15 digits moves a value by at most 5 parts in 1e15, so a tolerance of
            // 1e-14 of the value leaves room for it.
            EXPECT_NEAR(*back, s * v, std::fabs(v) * 1e-14) << s * v;
        }
    }
}

// A result that does not fit the type after rounding is nullopt, not clamped: 32767.5 rounds to
// 32768, which fits 32 bits but not 16, while -32768.5 rounds to the even -32768 and fits both.
TEST(RoundToInt, HalvesGoToEven) {
    struct Case {
        double v;
        std::optional<std::int32_t> i32;
        std::optional<std::int16_t> i16;
    } cases[] = {
        {2.5, 2, 2},
        {3.5, 4, 4},
        {-2.5, -2, -2},
        {-3.5, -4, -4},
        {0.5, 0, 0},
        {1.4999999999999998, 1, 1},
        {2.5000000000000004, 3, 3},
        {-0.4, 0, 0},
        {32767.4, 32767, 32767},
        {32767.5, 32768, std::nullopt},
        {-32768.5, -32768, -32768},
        {-32769, -32769, std::nullopt},
        {2147483647.4, 2147483647, std::nullopt},
        {2147483647.5, std::nullopt, std::nullopt},
        {-2147483648.5, -2147483648, std::nullopt},
        {NAN, std::nullopt, std::nullopt},
        {INFINITY, std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Num::roundToInt32(c.v), c.i32) << c.v;
        EXPECT_EQ(Num::roundToInt16(c.v), c.i16) << c.v;
    }
}

// The user's locale must never change how numbers are read or written.
TEST(NumberLocale, CommaLocaleKeepsThePoint) {
    const QLocale before;
    // setlocale returns a pointer into storage that a later call may change, so the name is copied
    // before the locale is set.
    const std::string cBefore = std::setlocale(LC_ALL, nullptr);
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    // It may be that neither name is installed; then the C library keeps its locale, the check of
    // its decimal point is skipped, and only Qt's default is German.
    const bool cSet = std::setlocale(LC_ALL, "de_DE.UTF-8") || std::setlocale(LC_ALL, "de_DE");
    EXPECT_EQ(QLocale().decimalPoint(), QStringLiteral(","));
    if (cSet) EXPECT_EQ(std::string(std::localeconv()->decimal_point), ",");

    EXPECT_DOUBLE_EQ(Num::leadingNumber(u"1.5"), 1.5);
    EXPECT_DOUBLE_EQ(Num::leadingNumber(u"1,5"), 1);
    EXPECT_EQ(Num::toNumber(u"2.25"), 2.25);
    EXPECT_EQ(Num::toNumber(u"2,25"), std::nullopt);
    EXPECT_EQ(Num::formatNumber(1.5, u"0.00"), QStringLiteral("1.50"));
    EXPECT_EQ(Num::numberText(0.25), QStringLiteral("0.25"));
    EXPECT_EQ(Num::numberText(2.5e-9), QStringLiteral("2.5E-09"));

    std::setlocale(LC_ALL, cBefore.c_str());
    QLocale::setDefault(before);
}

} // namespace
