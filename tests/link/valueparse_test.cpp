/*
 * Checks the parsers that turn a text with a unit back into a number, and the functions that write
 * times and volts as command arguments. The unit parsers and TimeToSciText report success through
 * the shared flag ValueValid and give 0 or an empty text on failure. That flag holds only the
 * outcome of the latest call, so the tests set it to the opposite value first and read it straight
 * afterwards.
 */
#include "link/ReplyParse.h"

#include <gtest/gtest.h>

// Failure messages show texts as text.
static void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}

namespace {

using LinkValues::ValueValid;

// Only the line feed ends the text, so a carriage return before it stays: "a\r\nb\n" gives "a\r".
// QString compares null and empty as equal, so these rows do not tell them apart.
TEST(CutAtLF, KeepsTheTextBeforeTheLineFeed) {
    struct Case {
        QString in, out;
    } cases[] = {
        {QStringLiteral("1.000e-03\n"), QStringLiteral("1.000e-03")},
        {QString(), QString()},
        {QStringLiteral("abc"), QStringLiteral("abc")},
        {QStringLiteral("a\r\nb\n"), QStringLiteral("a\r")},
        {QStringLiteral("\nrest"), QString()},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CutAtLF(c.in), c.out) << c.in.toStdString();
}

// An invalid text is paired with 0, but 0 alone does not mean invalid: "%" gives 0 and is valid.
struct ParseCase {
    const char* text;
    double value;
    bool valid;
};

void expectParse(double (*parse)(const QString&), std::initializer_list<ParseCase> cases, const char* name) {
    for (const auto& c : cases) {
        ValueValid = !c.valid; // every call must set the flag itself
        EXPECT_DOUBLE_EQ(parse(QString::fromLatin1(c.text)), c.value) << name << "(" << c.text << ")";
        EXPECT_EQ(ValueValid, c.valid) << name << "(" << c.text << ")";
    }
}

TEST(ParseUnits, PrefixesAndInvalidAnswers) {
    // The character before the unit letter decides the factor: a digit means none, a known prefix
    // scales, and anything else rejects the text. Marks around the value, such as "<" or "*",
    // reject it as well.
    expectParse(ParseVolt,
                {
                    {"1.00mV", 0.001, true},
                    {"500mV", 0.5, true},
                    {"2.00V", 2, true},
                    {"-12.3uV", -12.3e-6, true},
                    {"1.5kV\n", 1500, true},
                    {"3pV", 3e-12, true},
                    {"4nV", 4e-9, true},
                    {"<1.00mV", 0, false},
                    {"1.00mV*", 0, false},
                    {">2V", 0, false},
                    {"12", 0, false},        // no unit letter
                    {"V", 0, false},         // unit letter first: no prefix
                    {"2.0MV", 0, false},     // "M" is no prefix of volts here
                    {"1.5 V", 0, false},     // a blank is no prefix either
                    {"1e308kV", 0, false},   // overflows: no value
                    {"12V\n34mV", 12, true}, // only the first line counts
                },
                "ParseVolt");
    // The prefix sets differ: this parser knows "M" but not "n", while ParseVolt knows "n" and "p"
    // but not "M".
    expectParse(ParseVoltM,
                {{"2.0MV", 2e6, true},
                 {"1.00kV", 1000, true},
                 {"5.00mV", 0.005, true},
                 {"3uV", 3e-6, true},
                 {"7V", 7, true},
                 {"1nV", 0, false}},
                "ParseVoltM");
    // Here "m" and "M" are both prefixes and lie a factor of 1e9 apart, so case must be kept. The
    // out-of-range text of FormatFreq reads as invalid.
    expectParse(ParseFreq,
                {{"1.000kHz", 1000, true},
                 {"50.00Hz", 50, true},
                 {"2.0MHz", 2e6, true},
                 {"1.5GHz", 1.5e9, true},
                 {"500.0mHz", 0.5, true},
                 {"1.0KHz", 0, false}, // prefixes are case sensitive
                 {"??.???", 0, false}},
                "ParseFreq");
    expectParse(ParseTime,
                {{"12.3us", 0.0000123, true},
                 {"1.00s", 1, true},
                 {"s", 0, false},
                 {"2.50ns", 2.5e-9, true},
                 {"7ps", 7e-12, true},
                 {"3.5ms", 0.0035, true},
                 {"1.5ks", 0, false}},
                "ParseTime");
    expectParse(ParsePercent,
                {{"50.0%", 0.5, true},
                 {"%", 0, true}, // "%" without a number is still a value
                 {"x%", 0, true},
                 {"50", 0, false},
                 {"5.00%\n", 0.05, true},
                 {"<5%", 0, false},
                 {"1e999%", 0, false}}, // beyond the double range
                "ParsePercent");
}

// A small prefix divides the number, as its unit does; multiplying by 1e-9 instead lands a step off
// now and then (0.1 * 1e-9 is 1.0000000000000002e-10, 0.1 / 1e9 is 1e-10).
TEST(ParseUnits, SmallPrefixesDivide) {
    struct Case {
        double (*parse)(const QString&);
        const char* text;
        double value;
    } cases[] = {
        {ParseTime, "0.1ns", 0.1 / 1e9},    {ParseTime, "0.05us", 0.05 / 1e6},
        {ParseVolt, "0.03mV", 0.03 / 1e3},  {ParseVolt, "0.11nV", 0.11 / 1e9},
        {ParseVoltM, "0.06mV", 0.06 / 1e3}, {ParseFreq, "0.03mHz", 0.03 / 1e3},
        {ParseVoltM, "0.05uV", 0.05 / 1e6},
    };
    for (const auto& c : cases) {
        // Compared exactly, because EXPECT_DOUBLE_EQ allows four steps of difference and would let
        // the one-step error of a multiplication pass.
        EXPECT_EQ(c.parse(QString::fromLatin1(c.text)), c.value) << c.text;
        EXPECT_TRUE(ValueValid) << c.text;
    }
}

// The number is not rescaled; the prefix only becomes an exponent, and plain seconds get none. At
// least three decimals are written, and further digits are kept, as in 1.23456789.
TEST(TimeToSciText, ExponentPerPrefix) {
    struct Case {
        const char* in;
        const char* out;
        bool valid;
    } cases[] = {
        {"12.3us", "12.300E-6", true},
        {"500ns", "500.000E-9", true},
        {"1.5s", "1.500", true},
        {"2ps", "2.000E-12", true},
        {"4.25ms", "4.250E-3", true},
        {"1.5", "", false},
        {"1.5ks", "", false},
        {"<1s", "", false},
        {"1.23456789s", "1.23456789", true},
        {"1e999us", "", false}, // no "inf" in a command argument
    };
    for (const auto& c : cases) {
        ValueValid = !c.valid;
        EXPECT_EQ(TimeToSciText(QString::fromLatin1(c.in)), QString::fromLatin1(c.out)) << c.in;
        EXPECT_EQ(ValueValid, c.valid) << c.in;
    }
}

// The first unit whose bound is not exceeded wins: up to 1e-9 nano, up to 1e-6 micro, up to 1e-3
// milli, above that none. So 1e-6 is "1.0us" but 0.000002 is already "0.002ms". Negative values
// lie under the first bound, which turns -0.2 into -200000000.0ns. At most 15 digits are written,
// and at least one decimal.
TEST(CmdText, UnitByUpperBound) {
    struct Case {
        double v;
        const char* time;
        const char* volt;
    } cases[] = {
        {0.000002, "0.002ms", "0.002mv"},
        {1e-9, "1.0ns", "1.0nv"},
        {0, "0.0ns", "0.0nv"},
        {0.5, "0.5s", "0.5v"},
        {0.25, "0.25s", "0.25v"},
        {-0.2, "-200000000.0ns", "-200000000.0nv"},
        {1e-6, "1.0us", "1.0uv"},
        {1e-3, "1.0ms", "1.0mv"},
        {2.5e-10, "0.25ns", "0.25nv"},
        {1.0 / 3.0, "0.333333333333333s", "0.333333333333333v"},
    };
    // Both time functions are held to the same text in each row, so a change to one has to be made
    // in the other.
    for (const auto& c : cases) {
        EXPECT_EQ(TimeToCmdText(c.v), QString::fromLatin1(c.time)) << c.v;
        EXPECT_EQ(TimeToCmdTextDot(c.v), QString::fromLatin1(c.time)) << c.v;
        EXPECT_EQ(VoltToCmdText(c.v), QString::fromLatin1(c.volt)) << c.v;
    }
}

} // namespace
