/*
 * Checks the formatters that turn a number sent as text into a short display text with a unit
 * prefix. The first tests are tables for one quantity each, which fix the digits, the seams
 * between prefixes and the text for values out of range. The later ones send formatted texts
 * through the parsers and compare the numbers, reading the shared flag LinkValues::ValueValid
 * after a parse. The last test switches the locale of the whole process and has to put it back.
 */
#include "link/ReplyParse.h"
#include "link/ValueFormat.h"

#include <QLocale>
#include <clocale>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>

// Failure messages show texts as text.
static void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}

namespace {

struct Case {
    const char* in;
    const char* out;
};

// The name is passed separately because the function pointer cannot tell a failure message which
// formatter ran.
void expectAll(QString (*f)(const QString&), std::initializer_list<Case> cases, const char* name) {
    for (const auto& c : cases)
        EXPECT_EQ(f(QString::fromLatin1(c.in)), QString::fromLatin1(c.out)) << name << "(" << c.in << ")";
}

// A prefix is chosen before rounding, with bounds just below the round number. 0.99999 already
// counts as volts, while 0.99998 is still millivolts and its 999.98 rounds to "1000mV". A text
// that is no number reads as zero.
TEST(FormatVolt, BandsSeamsAndRanges) {
    expectAll(FormatVolt,
              {
                  {"", "0.00uV"},           {"0", "0.00uV"},         {"abc", "0.00uV"},
                  {"1.5", "1.50V"},         {"0.5", "500mV"},        {"-0.5", "-500mV"},
                  {"2000000", "2.00MV"},    {"-2000000", "??.?V"},  // no negative mega band
                  {"-999990", "??.?V"},     {"-999980", "-1000kV"}, // "###" rounds 999.98 up
                  {"20000000", "??.?V"},    {"0.99999", "1.00V"},   // the bound is the same float
                  {"0.99998", "1000mV"},    {"1.000e-03", "1.00mV"}, {"5.000e+01", "50.0V"},
                  {"123456", "123kV"},      {"12345.6", "12.3kV"},   {"2.5e-5", "25.0uV"},
                  {"1e-6", "1.00uV"},       {"9.9999e-7", "1.00uV"}, {"9.9998e-7", "0.00uV"},
                  {"-9.9999e-7", "0.00uV"}, // the negative end of the zero band is included
                  {"-1e-6", "-1.00uV"},     {"-0.0123", "-12.3mV"},  {"1e999", "??.?V"},
              },
              "FormatVolt");
}

// The zero band is open at its negative end here, unlike that of FormatVolt: -9.9999e-13 is shown
// as -1.00ps, while -9.9999e-7 V is shown as zero.
TEST(FormatTime, ThreeFourAndFiveDigits) {
    expectAll(FormatTime,
              {
                  {"1E+03", "1000s"}, // no out-of-range text for times
                  {"0", "0.00s"},
                  {"2.5e-9", "2.50ns"},
                  {"-2.5e-9", "-2.50ns"},
                  {"5e-4", "500us"},
                  {"0.0123", "12.3ms"},
                  {"1e-12", "1.00ps"},
                  {"9.9998e-13", "0.00s"},
                  {"-9.9999e-13", "-1.00ps"},
                  {"1e300", "??.?s"}, // beyond the single range: no "inf" text
                  {"-1e39", "??.?s"},
              },
              "FormatTime");
    // Four digits in total, so the decimals shrink as the number grows: 1.000ms, 20.00ns, 500.0ms.
    expectAll(FormatTime4,
              {
                  {"0", "0.000s"},
                  {"0.001", "1.000ms"},
                  {"2e-8", "20.00ns"},
                  {"-0.5", "-500.0ms"},
                  {"123.456", "123.5s"},
              },
              "FormatTime4");
    expectAll(FormatTime5,
              {
                  {"0", "0.0000s"},
                  {"0.1", "100.00ms"}, // the bound and the value are the same float
                  {"0.01", "10.000ms"},
                  {"1", "1.0000s"},
                  {"1e-12", "1.0000ps"},
                  {"-2e-6", "-2.0000us"},
              },
              "FormatTime5");
}

// Zero, negatives and values under a millihertz share one out-of-range text, as does 999999990000
// at the top, so there is no band above GHz.
TEST(FormatFreq, FourDigitsAndNoNegatives) {
    expectAll(FormatFreq,
              {
                  {"1000", "1.000kHz"},
                  {"50", "50.00Hz"},
                  {"1", "1.000Hz"},
                  {"0.5", "500.0mHz"},
                  {"0.001", "1.000mHz"},
                  {"0", "??.???"},
                  {"0.0005", "??.???"},
                  {"-50", "??.???"},
                  {"2E+12", "??.???"},
                  {"999999990000", "??.???"},
                  {"1.5e9", "1.500GHz"},
                  {"2.0e7", "20.00MHz"},
                  {"123456", "123.5kHz"},
              },
              "FormatFreq");
}

// One decimal from 10 upwards and two below, for either sign. At 10000 the digits give way to
// stars, and the sign is kept.
TEST(FormatDB, RangesAndNegatives) {
    expectAll(FormatDB,
              {
                  {"10000", "****dB"},
                  {"-10000", "-****dB"},
                  {"0", "0.00dB"},
                  {"-5", "-5.00dB"},
                  {"-50", "-50.0dB"},
                  {"-150", "-150.0dB"},
                  {"12.34", "12.3dB"},
                  {"123.44", "123.4dB"},
              },
              "FormatDB");
}

// The input is a ratio, shown times 100. Positive values drop to one decimal from 10% upwards, but
// negative ones keep two, hence "50.0%" against "-50.00%".
TEST(FormatPercent, TwoPatterns) {
    expectAll(FormatPercent,
              {{"0.05", "5.00%"},
               {"0.1", "10.0%"},
               {"0.5", "50.0%"},
               {"1", "100.0%"},
               {"-0.5", "-50.00%"},
               {"", "0.00%"},
               {"1e300", "??.?%"},
               {"3e37", "??.?%"}}, // a hundred times it is beyond the single range
              "FormatPercent");
}

// A scale that is empty or no number acts like zero, and no quotient can be shown for it. 1e300 /
// 1e-300 has no result either, being beyond the double range.
TEST(FormatDivisions, LevelOverScale) {
    struct D {
        const char* level;
        const char* scale;
        std::optional<QString> out;
    } cases[] = {
        {"0.5", "0.2", QStringLiteral("2.50div")},
        {"-0.1", "1", QStringLiteral("-0.10div")},
        {"1.000e-01", "5.000e-02", QStringLiteral("2.00div")},
        {"1", "0", std::nullopt},
        {"1", "", std::nullopt},
        {"1", "volts", std::nullopt},
        {"1e300", "1e-300", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatDivisions(QString::fromLatin1(c.level), QString::fromLatin1(c.scale)), c.out)
            << c.level << " / " << c.scale;
}

// Every display text reads back as the value it was made from, within its digits.
struct RoundTrip {
    const char* name;
    QString (*format)(const QString&);
    double (*parse)(const QString&);
    // low must be above zero, since the decades are reached by multiplying, and high is not
    // included. tolerance is relative to the value.
    double low, high, tolerance;
};

void roundTrip(const RoundTrip& r) {
    for (double decade = r.low; decade < r.high; decade *= 10) {
        for (double m : {1.0, 1.5, 2.0, 2.5, 3.3, 4.7, 5.0, 7.77, 9.1}) {
            for (double sign : {1.0, -1.0}) {
                const double v = sign * m * decade;
                // Negative frequencies have no text of their own, so nothing could be read back.
                if (r.format == FormatFreq && v < 0) continue;
                const QString text = r.format(QString::number(v, 'g', 17));
                const double back = r.parse(text);
                // The flag belongs to the latest parse, so it is checked before the next one. A
                // failure here leaves only this function, and the remaining formatters still run.
                ASSERT_TRUE(LinkValues::ValueValid) << r.name << " " << v << " wrote " << text.toStdString();
                EXPECT_NEAR(back, v, std::fabs(v) * r.tolerance)
                    << r.name << " " << v << " wrote " << text.toStdString();
            }
        }
    }
}

TEST(FormatThenParse, RoundTripsOverManyDecades) {
    // The tolerances are half a unit of the last digit at 1.00, where rounding weighs most: 0.005
    // for three digits, 0.0005 for four and 0.00005 for five.
    const RoundTrip trips[] = {
        {"volt", FormatVolt, ParseVoltM, 1e-6, 1e6, 5e-3},
        {"time", FormatTime, ParseTime, 1e-12, 10, 5e-3},
        {"time4", FormatTime4, ParseTime, 1e-12, 10, 5e-4},
        {"time5", FormatTime5, ParseTime, 1e-12, 10, 5e-5},
        {"freq", FormatFreq, ParseFreq, 1e-3, 1e11, 5e-4},
        {"percent", FormatPercent, ParsePercent, 1e-3, 1e3, 5e-3},
    };
    for (const auto& r : trips)
        roundTrip(r);
}

// A user's comma locale must change neither the texts written nor what reads back from them.
TEST(FormatThenParse, CommaLocaleKeepsThePoint) {
    const QLocale before;
    // Copied into a string because later setlocale calls may overwrite the text behind the
    // returned pointer.
    const std::string cBefore = std::setlocale(LC_ALL, nullptr);
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    // The second name is tried only if the first is not installed. With neither, the C locale
    // stays as it was and only Qt's default is German.
    std::setlocale(LC_ALL, "de_DE.UTF-8") || std::setlocale(LC_ALL, "de_DE");
    ASSERT_EQ(QLocale().decimalPoint(), QStringLiteral(","));

    EXPECT_EQ(FormatVolt(QStringLiteral("1.5")), QStringLiteral("1.50V"));
    EXPECT_EQ(FormatTime4(QStringLiteral("2.5e-9")), QStringLiteral("2.500ns"));
    EXPECT_EQ(FormatFreq(QStringLiteral("1234.5")), QStringLiteral("1.235kHz"));
    EXPECT_EQ(FormatPercent(QStringLiteral("0.123")), QStringLiteral("12.3%"));
    EXPECT_DOUBLE_EQ(ParseVolt(QStringLiteral("1.50mV")), 0.0015);
    EXPECT_DOUBLE_EQ(ParseTime(FormatTime5(QStringLiteral("0.0123"))), 0.0123);
    EXPECT_EQ(TimeToCmdText(2.5e-6), QStringLiteral("0.0025ms"));
    EXPECT_EQ(TimeToSciText(QStringLiteral("12.3us")), QStringLiteral("12.300E-6"));

    // Both settings are process-wide, and tests that run later would inherit the comma.
    std::setlocale(LC_ALL, cBefore.c_str());
    QLocale::setDefault(before);
}

} // namespace
