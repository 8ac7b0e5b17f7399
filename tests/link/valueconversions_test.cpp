/*
 * Checks the conversions between reply texts, the texts shown for them and the settings stepped
 * from them, mostly through tables that pair an input with its expected result. A missing result
 * is std::nullopt in some functions and an empty text in others, and the tables keep the two
 * apart. Two tests walk whole ladders and build their texts with FormatVolt and FormatTime, so a
 * change in those formatters can fail them too.
 */
#include "link/ReplyParse.h"
#include "link/SettingConversions.h"
#include "link/ValueFormat.h"

#include <QStringList>
#include <cmath>
#include <gtest/gtest.h>

// Failure messages show texts as text.
static void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}

namespace {

// Stands for a missing result, so that it differs from an empty text: for "" the first function
// below gives no value, the second gives "".
const QString kNone = QStringLiteral("<none>");
QString orNone(const std::optional<QString>& t) {
    return t.value_or(kNone);
}

// Case decides: UserThresholdToText passes "USER 1.5" through but formats "User 1.5", while
// ThresholdToText formats both. "Userx" acts as if five characters were dropped, which leaves an
// empty number, and that is shown as zero.
TEST(ThresholdTexts, KeywordsAndUserLevels) {
    struct Case {
        const char* in;
        const char* threshold;
        const char* user;
    } cases[] = {
        {"TTL", "TTL", "TTL"},
        {"CMOS", "CMOS", "CMOS"},
        {"ECL", "ECL", "ECL"},
        {"USER 1.5", "1.50V", "USER 1.5"},
        {"User 1.5", "1.50V", "1.50V"},
        {"User -0.25", "-250mV", "-250mV"},
        {"User", "<none>", "<none>"}, // nothing to drop
        {"ttl", "<none>", "ttl"},
        {"Userx", "0.00uV", "0.00uV"},
        {"", "<none>", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(orNone(ThresholdToText(QString::fromLatin1(c.in))), QString::fromLatin1(c.threshold))
            << c.in;
        EXPECT_EQ(orNone(UserThresholdToText(QString::fromLatin1(c.in))), QString::fromLatin1(c.user))
            << c.in;
    }
}

// The ratio counts as a number and not as a text, so "1.000e+01" and "10\n" both give 10X.
TEST(ProbeToText, KnownRatiosElseThousand) {
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"1", "1X"},          {"2", "2X"},    {"5", "5X"},     {"10", "10X"},
        {"1.000e+01", "10X"}, {"50", "50X"},  {"100", "100X"}, {"500", "500X"},
        {"1000", "1000X"},    {"3", "1000X"}, {"", "1000X"},   {"10\n", "10X"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ProbeToText(QString::fromLatin1(c.in)), QString::fromLatin1(c.out)) << c.in;
}

// The probe text must match exactly, so "10x" finds no column and gives an empty text. 1X returns
// its input unread. A scale missing from a known column gives "10.0V", as "3.00V" does at 5X.
TEST(VoltDivToProbe1X, LooksUpTheProbeColumn) {
    struct Case {
        const char* vdiv;
        const char* probe;
        const char* out;
    } cases[] = {
        {"2.50V", "5X", "500mV"},    {"3.00V", "5X", "10.0V"},    {"whatever", "1X", "whatever"},
        {"1.00V", "7X", ""},         {"1.00V", "10x", ""},        {"100mV", "10X", "10.0mV"},
        {"1.00kV", "500X", "2.00V"}, {"2.50kV", "500X", "5.00V"}, {"5.00kV", "1000X", "5.00V"},
        {"4.00mV", "2X", "2.00mV"},  {"100mV", "50X", "2.00mV"},  {"1.00V", "100X", "10.0mV"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(VoltDivToProbe1X(QString::fromLatin1(c.vdiv), QString::fromLatin1(c.probe)),
                  QString::fromLatin1(c.out))
            << c.vdiv << " " << c.probe;
}

// Every row of every probe column must be reachable: the shown text is what the volt formatter
// writes for the 1X value times the ratio, and it maps back to that 1X value.
TEST(VoltDivToProbe1X, EveryFormattedScaleMapsBack) {
    const double ladder[] = {0.001, 0.002, 0.005, 0.01, 0.02, 0.05, 0.1, 0.2, 0.5, 1, 2, 5};
    const double ratios[] = {2, 5, 10, 50, 100, 500, 1000};
    for (double ratio : ratios) {
        const QString probe = ProbeToText(QString::number(ratio));
        for (double v : ladder) {
            // Seventeen digits carry the double over unrounded, so only the formatter rounds. For
            // 0.002 at ratio 50 the shown text is "100mV", which has to map back to "2.00mV".
            const QString oneX = FormatVolt(QString::number(v, 'g', 17));
            const QString shown = FormatVolt(QString::number(v * ratio, 'g', 17));
            EXPECT_EQ(VoltDivToProbe1X(shown, probe), oneX) << shown.toStdString() << " at " << ratio;
        }
    }
}

// Value to rows is value / scale * 25, rounded: 0.75 gives 18.75 and so 19. The result must fit 16
// bits: -1310.72 gives exactly -32768 and passes, 2000 gives 50000 and has no value.
TEST(ScreenRows, TwentyFivePerDivision) {
    EXPECT_FLOAT_EQ(RowsToValue(25, 0.5f), 0.5f);
    EXPECT_FLOAT_EQ(RowsToValue(-50, 0.2f), -0.4f);
    EXPECT_FLOAT_EQ(RowsToValue(0, 0), 0);
    struct Case {
        float value, scale;
        std::optional<std::int16_t> rows;
    } cases[] = {
        {0.5f, 0.5f, 25},        {0.5f, 1, 12}, // 12.5 rows rounds to even
        {0.75f, 1, 19},          {-0.5f, 1, -12},        {1, 0, std::nullopt},
        {2000, 1, std::nullopt}, {-1310.72f, 1, -32768}, {1e30f, 1e-30f, std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ValueToRows(c.value, c.scale), c.rows) << c.value << " / " << c.scale;
}

// The last eight characters are read, and fewer than eight give no value. A character that is no
// hex digit counts as zero, so "0000001G" is 0x10, which is 16.
TEST(Picoseconds, HexAndSplitCounts) {
    struct Hex {
        const char* in;
        std::optional<double> out;
    } hexes[] = {
        {"FFFFFFFF", 4294967295.0}, {"0000000a", 10},          {"xx12345678", 305419896.0},
        {"0000001G", 16},           {"1234567", std::nullopt}, {"", std::nullopt},
    };
    for (const auto& h : hexes)
        EXPECT_EQ(HexToDouble(QString::fromLatin1(h.in)), h.out) << h.in;

    // The count is high * 2^32 plus low taken as unsigned, so low = -1 with high = 0 is 4294967295
    // ps, while -1 in both words is -1 ps.
    struct Ps {
        std::int32_t low, high;
        double seconds;
    } counts[] = {
        {-1, -1, -1e-12},
        {-1, 0, 0.004294967295},
        {0, 1, 0.004294967296},
        {1000000, 0, 1e-6},
        {std::numeric_limits<std::int32_t>::min(), 0, 0.002147483648},
        {0, 0, 0},
    };
    for (const auto& c : counts)
        EXPECT_NEAR(PsToSeconds(c.low, c.high), c.seconds, 1e-18) << c.low << " " << c.high;
    // Negative delays come out as the nearest double of count / 10^12, without the cancellation of
    // the two words' parts: truncated back to picoseconds they give the count again.
    for (const std::int64_t ps : {-2500000LL, -1LL, -999999999999LL, -4294967297LL, -123456789012345LL}) {
        // The casts keep the low 32 bits and the shift rounds down. -2500000 splits into high -1
        // and low 4292467296 as unsigned, and -4294967296 + 4292467296 is the count again.
        const double s = PsToSeconds(std::int32_t(std::uint32_t(std::uint64_t(ps))), std::int32_t(ps >> 32));
        EXPECT_EQ(s, double(ps) / 1e12) << ps;
        EXPECT_EQ(std::int64_t(s * 1e12), ps) << ps;
    }
    EXPECT_EQ(PsToSeconds(-2500000, -1), -2.5e-06);
}

TEST(StepVoltDiv, CoarseLadder) {
    struct Case {
        float value;
        std::int16_t n;
        std::optional<float> out;
    } cases[] = {
        {0.002f, 1, 0.005f},
        {0.002f, -1, 0.002f},
        {0.003f, 1, 0.005f},
        {0.003f, -1, 0.002f},
        {10, 1, 10},
        {20, 1, 20},
        {20, -1, 20},
        {10, -1, 5},
        {0.002f, 3, 0.02f},
        {5, -3, 0.5f},
        {0.001f, 1, 0.005f},
        {-1, -1, 0.002f},
        {1, 0, 1},
        {0.0049f, -1, 0.002f},
        {3000, 1, std::nullopt},
        {0.002f, 100, 10},
        {10, -100, 0.002f},
    };
    for (const auto& c : cases) {
        const auto got = StepVoltDiv(c.value, c.n);
        // Stops the test at a mismatch, because the comparison below dereferences both optionals.
        ASSERT_EQ(got.has_value(), c.out.has_value()) << c.value << " " << c.n;
        if (got) EXPECT_FLOAT_EQ(*got, *c.out) << c.value << " " << c.n;
    }
}

// One step is a hundredth of the band's upper rung: 0.00005 between 0.002 and 0.005. On a rung the
// direction picks the band, so 1 goes up by 0.02 but down by 0.01. Values outside the ladder, such
// as 0.001, stay unchanged.
TEST(StepOffset, FineStepOfTheBand) {
    struct Case {
        float value;
        std::int16_t n;
        std::optional<float> out;
    } cases[] = {
        {0.002f, 1, 0.00205f},
        {0.002f, -1, 0.002f},
        {0.005f, -1, 0.00495f},
        {0.005f, 1, 0.0051f},
        {1, 1, 1.02f},
        {1, -1, 0.99f},
        {9.9f, 1, 10},
        {10, 1, 10},
        {10, -1, 9.9f},
        {0.001f, 1, 0.001f},
        {-1, -1, -1},
        {0.002f, 4, 0.0022f},
        {3000, -1, std::nullopt},
    };
    for (const auto& c : cases) {
        const auto got = StepOffset(c.value, c.n);
        ASSERT_EQ(got.has_value(), c.out.has_value()) << c.value << " " << c.n;
        if (got) EXPECT_FLOAT_EQ(*got, *c.out) << c.value << " " << c.n;
    }
}

// Only the sign of n counts: 1000 moves one rung, just as 1 does. A value between rungs is first
// taken up to the next one, so 3e-9 counts as 5e-9 and steps to 10e-9 or 2e-9. 2.0005e-9 is close
// enough to count as 2e-9.
TEST(StepTimeDiv, OneStepAnyN) {
    struct Case {
        double value;
        std::int16_t n;
        double out;
    } cases[] = {
        {2e-9, 1, 5e-9},  {2e-9, -1, 1e-9},   {5e-9, -1, 2e-9},     {1e-9, 1, 2e-9},   {1e-9, -1, 500e-12},
        {3e-9, 1, 10e-9}, {3e-9, -1, 2e-9},   {2.0005e-9, 1, 5e-9}, {50, 1, 50},       {50, -1, 20},
        {100, 1, 100},    {100, -1, 100},     {1e-12, -1, 1e-12},   {1e-12, 1, 2e-12}, {0, 1, 2e-12},
        {0, 0, 1e-12},    {1e-3, 1000, 2e-3}, {1e-3, -5, 500e-6},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(StepTimeDiv(c.value, c.n), c.out) << c.value << " " << c.n;
}

// Walking the whole ladder up and down visits every rung once: no rung sticks and none is skipped.
TEST(StepTimeDiv, WalksEveryRung) {
    QStringList up{FormatTime(QStringLiteral("1e-12"))}, down;
    double v = 1e-12;
    // Each step starts from the previous result, which the assignment inside the call stores in v.
    // From 1e-12 to 50 there are 42 rungs and so 41 steps.
    for (int i = 0; i < 41; ++i)
        up << FormatTime(QString::number(v = StepTimeDiv(v, 1), 'g', 17));
    EXPECT_DOUBLE_EQ(v, 50);
    EXPECT_EQ(up.size(), 42);
    EXPECT_EQ(up.removeDuplicates(), 0) << up.join(QLatin1Char(' ')).toStdString();
    down << FormatTime(QString::number(v, 'g', 17));
    for (int i = 0; i < 41; ++i)
        down << FormatTime(QString::number(v = StepTimeDiv(v, -1), 'g', 17));
    EXPECT_DOUBLE_EQ(v, 1e-12);
    std::reverse(down.begin(), down.end());
    EXPECT_EQ(down, up);
}

} // namespace
