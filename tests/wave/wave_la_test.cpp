// Logic-analyser labels and traces.
#include "WaveFixtures.h"

#include <gtest/gtest.h>

using namespace WaveFixtures;

namespace {

// Channel i hangs at row 37 + 12 i: at zoom Z its low level is 12 (i + 1) Z + 25, its high level
// 8 Z higher (trace height 9).
int low(int i, double Z) {
    // At zoom 1 D0 lies low on row 12 * 1 + 25 = 37 and D15 on row 12 * 16 + 25 = 217. At a
    // fractional zoom, nearbyint rounds a tie to the even row under the default rounding mode.
    return int(std::nearbyint(12 * (i + 1) * Z + 25));
}
int high(int i, double Z) {
    // The 8-row rise is rounded on its own and then taken off the rounded low row, so at
    // fractional zooms the result can differ by one from rounding the difference. D0 at zoom 2
    // gives 49 - 16 = 33.
    return low(i, Z) - int(std::nearbyint(8 * Z));
}

// `level` maps a sample index to a 16-bit word with one bit per channel, bit 0 for D0. `mask` uses
// the same bit order to choose the channels shown. `current` is stored as given, so a test can
// pass a channel that is hidden or does not exist.
WaveDoc laDoc(std::uint16_t mask, std::uint8_t current, std::uint16_t (*level)(int)) {
    WaveDoc d = emptyYT();
    addLA(d, mask, level);
    d.Para.LACurrentChannel = current;
    return d;
}

std::uint16_t allLow(int) {
    return 0;
}

// Every sample is low, so each shown trace is a flat line on its low row and one pixel at x 100 is
// enough to tell its colour. Mask 0xFFF7 clears bit 3 only, which hides the very channel that is
// current.
TEST(WaveLA, ShownChannelsGreenCurrentChannelRed) {
    const struct {
        const char* what;
        std::uint16_t mask;
        std::uint8_t current;
        int red; // the channel drawn red, -1 none
    } cases[] = {
        {"all shown, current 3", 0xFFFF, 3, 3},
        {"current channel hidden", 0xFFF7, 3, -1},
        {"current channel beyond D15", 0xFFFF, 200, -1},
        {"only D15 (the sign bit)", 0x8000, 15, 15},
        {"nothing shown", 0x0000, 0, -1},
    };
    for (const auto& c : cases) {
        const QImage img = render(laDoc(c.mask, c.current, allLow), viewAt(1));
        for (int i = 0; i < 16; ++i) {
            const bool shown = (c.mask >> i) & 1;
            // A hidden channel must leave the background on its row. Red is expected only for a
            // shown channel that is also the current one.
            const QRgb want = !shown ? Black : (i == c.red ? Red : Green);
            EXPECT_EQ(at(img, 100, low(i, 1)), want) << c.what << ", trace D" << i;
            // The label stands above the low line: for D3 at zoom 1 the line is on row 73 and the
            // label is sought in rows 61 to 71, clear of the trace itself.
            const QRect label = box(5, low(i, 1) - 12, 23, low(i, 1) - 2);
            // For a hidden channel `want` is Black, which would match the background everywhere,
            // so the search is for Green instead and must find nothing.
            EXPECT_EQ(count(img, want == Black ? Green : want, label) > 0, shown)
                << c.what << ", label D" << i;
        }
        // The loop looks for Green on hidden channels, so a red label left behind by a hidden
        // current channel would slip through it. This search of the whole picture catches that.
        if (c.red < 0) EXPECT_EQ(count(img, Red, img.rect()), 0) << c.what;
        if (c.mask == 0) EXPECT_EQ(count(img, Green, img.rect()), 0) << c.what;
    }
}

TEST(WaveLA, TwoDigitLabelsKeepTheirColumns) {
    // Only D12 is shown and D0 is current, so the label is drawn in Green.
    const QImage img = render(laDoc(1 << 12, 0, allLow), viewAt(3));
    // At zoom 3 the low row of D12 is 12 * 13 * 3 + 25 = 493. The strip above it holds the label,
    // and the checks below cut it into one column range per character.
    const QRect row = box(0, low(12, 3) - 12, 24, low(12, 3) - 1);
    EXPECT_GT(count(img, Green, row.intersected(box(5, 0, 11, 999))), 3) << "D at x 5";
    EXPECT_GT(count(img, Green, row.intersected(box(12, 0, 16, 999))), 3) << "1 at x 12";
    EXPECT_GT(count(img, Green, row.intersected(box(17, 0, 24, 999))), 3) << "2 at x 17";
}

// The pictures of one channel (D0) at zoom 2 and 4 for a few sample patterns: what is high, what
// is low at a column.
TEST(WaveLA, TraceShowsWhatTheSamplesHold) {
    // These lambdas capture nothing and so convert to the plain function pointer that laDoc takes.
    // They set bit 0 only, which is D0.
    static std::uint16_t (*const pulse)(int) = [](int s) -> std::uint16_t { return s == 2 ? 1 : 0; };
    static std::uint16_t (*const dip)(int) = [](int s) -> std::uint16_t { return s == 2 ? 0 : 1; };
    static std::uint16_t (*const toggle)(int) = [](int s) -> std::uint16_t { return s % 2; };
    // `high` and `low` say whether the trace colour is found on the high and the low row at column
    // x. Both are true where the signal changes level and the column is filled between the two.
    // Column 1 starts at 25 + zoom, so at x 27 for zoom 2 and at x 29 for zoom 4.
    const struct {
        const char* what;
        std::uint16_t (*level)(int);
        double zoom;
        int x;
        bool high, low;
    } cases[] = {
        // samples 0, 0, 1, 0, 0, ...: sample 2 is the first half of column 1 (x 27..28)
        {"pulse: high where sample 2 is", pulse, 2, 27, true, true},
        {"pulse: still high at its end", pulse, 2, 28, true, true},
        {"pulse: low again after it", pulse, 2, 30, false, true},
        {"pulse: low before it", pulse, 2, 26, false, true},
        // samples 1, 1, 0, 1, 1, ...: at zoom 4 sample 2 spans x 29..31
        {"dip: low while sample 2 is low", dip, 4, 30, false, true},
        {"dip: high before it", dip, 4, 27, true, false},
        {"dip: high after it", dip, 4, 33, true, false},
        // samples 0, 1, 0, 1, ...: high first half, low second half in every column
        {"toggle: first half high", toggle, 4, 27, true, false},
        {"toggle: second half low", toggle, 4, 30, false, true},
        {"flat low", allLow, 2, 100, false, true},
    };
    for (const auto& c : cases) {
        const QImage img = render(laDoc(0x0001, 0, c.level), viewAt(c.zoom));
        // Comparing against a bool checks absence as well as presence. D0 is both the only shown
        // channel and the current one, so its trace is Red.
        EXPECT_EQ(at(img, c.x, high(0, c.zoom)) == Red, c.high) << c.what;
        EXPECT_EQ(at(img, c.x, low(0, c.zoom)) == Red, c.low) << c.what;
    }
}

TEST(WaveLA, SinglePointWindowShowsOnlyTheStartMark) {
    // Channel 5 is current but hidden, so D0 is drawn in Green.
    WaveDoc d = laDoc(0x0001, 5, allLow);
    // With first and last equal the window has no width. Unit 50 lies at x 25 + 50 = 75, and
    // nothing may follow to the right of it between the high and low rows.
    d.Para.PointFirst = d.Para.PointLast = 50;
    const QImage img = render(d, viewAt(1));
    EXPECT_EQ(at(img, 75, low(0, 1)), Green);
    EXPECT_EQ(count(img, Green, box(76, low(0, 1) - 9, 330, low(0, 1))), 0);
}

TEST(WaveLA, BlackAndWhiteDrawsEverythingBlack) {
    WaveDoc d = laDoc(0xFFFF, 3, allLow);
    d.ColorDisplay = false;
    const QImage img = render(d, viewAt(1));
    // In colour D3 would be Red as the current channel and D4 Green, so the two probes cover both
    // colours that must turn black.
    EXPECT_EQ(at(img, 100, low(3, 1)), Black);
    EXPECT_EQ(at(img, 100, low(4, 1)), Black);
    EXPECT_EQ(count(img, Green, img.rect()) + count(img, Red, img.rect()), 0);
}

TEST(WaveLA, LabelsAndTracesRiseTogetherWithTheRecordsFFTSplit) {
    WaveDoc d = laDoc(0x8000, 0, allLow);
    d.FFTDisplay = QStringLiteral("ON");
    // FFT on without full screen is the split layout, where the logic traces move up by 100 rows:
    // D15 goes from row 217 to row 117. Its label must move by the same amount, to rows 105 to
    // 115.
    d.Para.FFTFullScreen = 0;
    const QImage img = render(d, viewAt(1));
    EXPECT_EQ(at(img, 100, low(15, 1) - 100), Green);
    EXPECT_NE(at(img, 100, low(15, 1)), Green);
    EXPECT_GT(count(img, Green, box(5, low(15, 1) - 112, 23, low(15, 1) - 102)), 0);
}

TEST(WaveLA, ValuesFromTheRecordAreKeptInRange) {
    // Each row pushes one kind of value out of range: a window wider than the screen, a missing or
    // three-entry sample array, a reversed window, and channel positions and heights at the limits
    // of their types.
    const struct {
        std::int16_t first, last;
        std::size_t size;
        std::int16_t pos;
        std::uint8_t height;
    } cases[] = {{-5, 5000, 2049, 37, 9},
                 {0, 299, 0, 37, 9},
                 {298, -40, 3, 37, 9},
                 {0, 299, 2049, -32768, 0},
                 {0, 299, 2049, 32767, 255}};
    for (const auto& c : cases) {
        // The product is cut to 16 bits, which gives changing levels on many channels: sample 100
        // yields 97700 - 65536 = 32164.
        WaveDoc d = laDoc(0xFFFF, 15, [](int s) -> std::uint16_t { return std::uint16_t(s * 977); });
        d.Para.PointFirst = c.first;
        d.Para.PointLast = c.last;
        // The array is resized after laDoc has filled it, so the record can promise more samples
        // than it holds.
        d.LAData.resize(c.size);
        for (auto& pos : d.Para.LAChannelPos)
            pos = c.pos;
        d.Para.LAGroup1Height = d.Para.LAGroup2Height = c.height;
        const QImage img = render(d, viewAt(2)); // must neither crash nor read past the arrays
        EXPECT_EQ(img.size(), WavePictureSize(2));
    }
}

} // namespace
