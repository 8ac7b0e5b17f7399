// The value texts of the cursor read-outs.
#include "windows/common/ValueTexts.h"

#include <gtest/gtest.h>

namespace {

// The unit is chosen before rounding: 0.99996 is below 1, becomes 999.96 mV and prints as
// "1000.0mV", not "1.0V".
TEST(ValueTexts, VoltsBelowOneVoltInMillivolts) {
    const struct {
        double v;
        const char* text;
    } cases[] = {{0.5, "500.0mV"},      {1, "1.0V"},      {0, "0.0mV"},      {-0.2, "-200.0mV"},
                 {0.99996, "1000.0mV"}, {12.34, "12.3V"}, {0.00025, "0.3mV"}};
    for (const auto& c : cases) {
        // Being const, v could not be passed to a parameter that is a non-const reference, unlike
        // the t and f of the next two tests.
        const double v = c.v;
        EXPECT_EQ(ConvertVoltToStr(v), QString::fromLatin1(c.text)) << c.v;
        EXPECT_EQ(v, c.v) << "the argument stays";
    }
}

// The argument is rewritten in the unit of the text, so 0.0025 comes back as 2.5 and no longer
// counts seconds. Negative times and those under a picosecond give an empty text and stay
// unscaled, while zero has a form of its own with three decimals.
TEST(ValueTexts, TimeTextsScaleTheirArgument) {
    const struct {
        double t;
        const char* text;
        double after;
    } cases[] = {{2, "2.00s", 2},
                 {0.001, "1.00ms", 1},
                 {0.0025, "2.50ms", 2.5},
                 {0.0009999999, "1000.00us", 999.9999},
                 {3.3333e-6, "3.33us", 3.3333},
                 {2e-9, "2.00ns", 2},
                 {4e-12, "4.00ps", 4},
                 {0, "0.000s", 0},
                 {5e-13, "", 5e-13},
                 {-0.001, "", -0.001}};
    for (const auto& c : cases) {
        double t = c.t;
        EXPECT_EQ(ConvertTimeToStr(t), QString::fromLatin1(c.text)) << c.t;
        EXPECT_NEAR(t, c.after, 1e-9 * std::max(1.0, c.after)) << c.t;
    }
}

// Here zero and negative values do get a text, in plain Hz. The prefix again comes from the
// unrounded value: 999.999 stays in Hz and prints as "1000.00Hz".
TEST(ValueTexts, FrequencyTextsScaleTheirArgument) {
    const struct {
        double f;
        const char* text;
        double after;
    } cases[] = {{400, "400.00Hz", 400},  {999.999, "1000.00Hz", 999.999},
                 {1000, "1.00KHz", 1},    {2.5e9, "2.50GHz", 2.5},
                 {0, "0.00Hz", 0},        {300300.3, "300.30KHz", 300.3003},
                 {4.2e6, "4.20MHz", 4.2}, {-5, "-5.00Hz", -5}};
    for (const auto& c : cases) {
        double f = c.f;
        EXPECT_EQ(ConvertFreqToStr(f), QString::fromLatin1(c.text)) << c.f;
        EXPECT_NEAR(f, c.after, 1e-9 * std::max(1.0, std::abs(c.after))) << c.f;
    }
}

// The unit must follow the number directly: no unit, a space before it or an unknown one such as
// "ks" all give 0, the same answer as a real "0.000s". The digits lost in writing stay lost, so
// 3.3333e-6 written as "3.33us" reads back as 3.33e-6.
TEST(ValueTexts, TimeTextsReadBack) {
    const struct {
        const char* text;
        double seconds;
    } cases[] = {{"2.50ms", 0.0025}, {"1.00s", 1},       {"0.000s", 0}, {"", 0},
                 {"12.3", 0},        {"2.5 s", 0},       {"4.00ks", 0}, {"3.33us", 3.33e-6},
                 {"7.00ns", 7e-9},   {"1.50ps", 1.5e-12}};
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(GetTimeVlu(QString::fromLatin1(c.text)), c.seconds) << c.text;
}

} // namespace
