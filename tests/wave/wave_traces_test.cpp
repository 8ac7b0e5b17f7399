// Analog, X-Y, MATH and FFT traces with their labels and markers.
#include "WaveFixtures.h"

#include <gtest/gtest.h>

using namespace WaveFixtures;

namespace {

// The logic analyser flag is a parameter because it moves the split FFT trace, as the FFT cases
// below show.
QImage draw(const WaveDoc& d, double zoom = 1.0, std::uint8_t modelHasLA = 1) {
    WaveView v = viewAt(zoom);
    v.ModelHasLA = modelHasLA;
    return render(d, v);
}

TEST(WaveTraces, AnalogChannelsFollowTheLayout) {
    // A sample row r lands on r + 25 at full height, so 60 gives 85 and 140 gives 165. In a half
    // it lands on r / 2 + 25, and 100 further down for the lower half: 60 gives 55, and 140 gives
    // 95 in the upper half or 195 in the lower one.
    const struct {
        const char* what;
        const char* trigger;
        const char* fft;
        std::uint8_t fftFull;
        int ch1y, ch2y;
    } cases[] = {
        {"full screen", "EDGE", "OFF", 0, 85, 165},
        {"alternation: CH1 upper, CH2 lower, half height", "ALTERNATION", "OFF", 0, 55, 195},
        {"FFT split: both in the upper half", "EDGE", "ON", 0, 55, 95},
        {"FFT full screen: full height", "EDGE", "ON", 1, 85, 165},
        {"the other language's ON word is no FFT", "EDGE", "\xe6\x89\x93\xe5\xbc\x80", 0, 85, 165},
    };
    for (const auto& c : cases) {
        WaveDoc d = emptyYT();
        d.TriggerMode = QString::fromLatin1(c.trigger);
        d.FFTDisplay = QString::fromUtf8(c.fft);
        d.Para.FFTFullScreen = c.fftFull;
        addCH1(d, 60);
        addCH2(d, 140);
        // In ALTERNATION each channel has its own window, so both must reach unit 299 for the
        // probe at x 320 to hit a trace.
        d.Para.AltCH1PointLast = d.Para.AltCH2PointLast = 299;
        const QImage img = draw(d);
        EXPECT_EQ(at(img, 100, c.ch1y), Yellow) << c.what;
        // The probes at x 30 and 320 lie close to the two ends of the grid and show that the trace
        // spans its full width.
        EXPECT_EQ(at(img, 30, c.ch1y), Yellow) << c.what;
        EXPECT_EQ(at(img, 320, c.ch1y), Yellow) << c.what;
        EXPECT_EQ(at(img, 100, c.ch2y), Cyan) << c.what;
    }
}

TEST(WaveTraces, VisibleWindowOfTheRecord) {
    WaveDoc d = emptyYT();
    addCH1(d, 60);
    // Unit u is drawn at x = 25 + u, so this window covers x 125 to 224 and the probes just
    // outside must stay empty.
    d.Para.PointFirst = 100;
    d.Para.PointLast = 199;
    const QImage img = draw(d);
    EXPECT_EQ(at(img, 125, 85), Yellow) << "start at unit 100";
    EXPECT_EQ(at(img, 224, 85), Yellow) << "end at unit 199";
    EXPECT_NE(at(img, 120, 85), Yellow);
    EXPECT_NE(at(img, 230, 85), Yellow);
}

TEST(WaveTraces, ChannelOffShowsLabelsOnlyUnlessBlackAndWhiteFormatFlag) {
    WaveDoc d = emptyYT();
    addCH1(d, 60);
    // Switching the channel off removes its trace but keeps the scale label and the level marker.
    d.Para.CH1On = 0;
    QImage img = draw(d);
    EXPECT_NE(at(img, 100, 85), Yellow);
    EXPECT_GT(count(img, Yellow, box(25, 226, 90, 249)), 10) << "scale label";
    EXPECT_EQ(at(img, 23, 125), Yellow) << "level marker";
    // In black and white FormatFlag overrides the channel switch: the trace appears although CH1On
    // is 0. Without the flag the same pixel stays background.
    d.ColorDisplay = false;
    d.FormatFlag = true;
    img = draw(d);
    EXPECT_EQ(at(img, 100, 85), Black);
    d.FormatFlag = false;
    img = draw(d);
    EXPECT_EQ(at(img, 100, 85), White);
}

TEST(WaveTraces, LevelMarkerPointsAtTheLevelOrPastTheEdge) {
    // The level is L = 100 - 25 * offset / scale, drawn on row L + 25: one division up gives 75
    // and so row 100. Where L reaches 0 or 200 the marker turns into one that points past the
    // edge. In a half the distances shrink by two, which puts the centres on rows 75 and 175.
    const struct {
        const char* offset;
        const char* scale;
        const char* trigger;
        int channel;
        int px, py; // a pixel of the marker's outline
    } cases[] = {
        {"0.00V", "1.00V", "EDGE", 1, 23, 125},        // apex at the centre row
        {"1.00V", "1.00V", "EDGE", 1, 23, 100},        // one division up
        {"4.00V", "1.00V", "EDGE", 1, 22, 35},         // L = 0: pointing up at the top edge
        {"-4.00V", "1.00V", "EDGE", 1, 22, 215},       // L = 200: pointing down at the bottom edge
        {"0.00V", "1.00V", "ALTERNATION", 1, 23, 75},  // upper half centre
        {"0.00V", "1.00V", "ALTERNATION", 2, 23, 175}, // lower half centre
        {"4.00V", "1.00V", "ALTERNATION", 2, 22, 135}, // above the lower half
    };
    for (const auto& c : cases) {
        WaveDoc d = emptyYT();
        d.TriggerMode = QString::fromLatin1(c.trigger);
        if (c.channel == 1) {
            addCH1(d, 0);
            d.CH1OffsetText = QString::fromLatin1(c.offset);
            d.CH1ScaleText = QString::fromLatin1(c.scale);
            // The trace is switched off so that only the marker can colour the probed pixel.
            d.Para.CH1On = 0;
        } else {
            addCH2(d, 0);
            d.CH2OffsetText = QString::fromLatin1(c.offset);
            d.CH2ScaleText = QString::fromLatin1(c.scale);
            d.Para.CH2On = 0;
        }
        const QImage img = draw(d);
        EXPECT_EQ(at(img, c.px, c.py), c.channel == 1 ? Yellow : Cyan) << c.offset << " " << c.trigger;
    }
}

TEST(WaveTraces, ZeroOrUnreadableScaleDrawsTheOutOfRangeMarker) {
    // No level can be placed: a negative offset points down past the bottom edge, any other up.
    const struct {
        // A zero offset is grouped with the positive ones and points up.
        const char* offset;
        int py;      // a pixel of the pointing marker's outline
        int emptyPy; // where the other marker would be
    } offsets[] = {{"-1.00V", 215, 35}, {"1.00V", 35, 215}, {"0.00V", 35, 215}};
    for (const char* scale : {"0.00V", "", "junk"})
        for (const auto& o : offsets) {
            WaveDoc d = emptyYT();
            addCH1(d, 60);
            d.Para.CH1On = 0;
            d.CH1OffsetText = QString::fromLatin1(o.offset);
            d.CH1ScaleText = QString::fromLatin1(scale);
            const QImage img = draw(d);
            EXPECT_EQ(at(img, 22, o.py), Yellow) << scale << " " << o.offset;
            // Checks 12 rows on either side of the opposite marker's place, so that only one of
            // the two can be drawn.
            EXPECT_EQ(count(img, Yellow, box(0, o.emptyPy - 12, 24, o.emptyPy + 12)), 0) << scale << " " << o.offset;
            EXPECT_GT(count(img, Yellow, box(25, 226, 90, 249)), 10) << "the scale label stays: " << scale;
        }
}

TEST(WaveTraces, IndicesFromTheRecordAreKeptInRange) {
    // `drawn` tells whether anything must still be visible. A short array, a huge point count or a
    // reversed window still gives a trace, while no samples, no points or rows far off the screen
    // give none.
    const struct {
        const char* what;
        std::int16_t first, last;
        std::int32_t pointCount;
        std::size_t size;
        std::int32_t row;
        bool drawn;
    } cases[] = {
        {"window beyond the screen", -50, 30000, 600, 8193, 60, true},
        {"short sample array", 0, 299, 600, 5, 60, true},
        {"empty sample array", 0, 299, 600, 0, 60, false},
        {"no points", 0, 299, 0, 8193, 60, false},
        {"negative point count", 0, 299, -600, 8193, 60, false},
        {"huge point count", 0, 299, 2000000000, 8193, 60, true},
        {"rows far off the screen", 0, 299, 600, 8193, 2000000000, false},
        {"last before first", 200, 10, 600, 8193, 60, true},
    };
    for (const auto& c : cases) {
        WaveDoc d = emptyYT();
        addCH1(d, c.row);
        // Cuts the samples after addCH1 has filled them, so PointCount can claim more than the
        // array holds.
        d.CH1Data.resize(c.size);
        d.PointCount = c.pointCount;
        d.Para.PointFirst = c.first;
        d.Para.PointLast = c.last;
        d.HasMath = true;
        d.Para.MathOn = 1;
        // MATH lands on row 125 and CH1 on row 85, so the two searched bands cannot mix them up.
        // In the off-screen case MATH gets the same far row as CH1.
        d.MathData.assign(c.size, c.row == 60 ? 100 : c.row); // MATH at row 100, below CH1
        const QImage img = draw(d);
        EXPECT_EQ(count(img, Yellow, box(25, 80, 325, 90)) > 0, c.drawn) << c.what;
        EXPECT_EQ(count(img, Purple, box(25, 120, 325, 130)) > 0, c.drawn) << "MATH: " << c.what;
    }
    // Segments between rows far above and far below the screen still cross it, clipped to the picture.
    WaveDoc d = emptyYT();
    addCH1(d, 0);
    // Neighbouring samples differ by 4000000000, which does not fit into 32 bits, so the segments
    // must be worked out in a wider type before they are clipped.
    for (std::size_t k = 0; k < d.CH1Data.size(); ++k)
        d.CH1Data[k] = k % 2 ? 2000000000 : -2000000000;
    EXPECT_GT(count(draw(d), Yellow, box(25, 30, 325, 220)), 1000);
}

TEST(WaveTraces, XYPointsOfTheChannelsTheRecordHolds) {
    WaveDoc d = emptyYT();
    d.YTFormat = false;
    d.XYFormat = true;
    addCH1(d, 100);
    addCH2(d, 100);
    // CH1 sets the column as 275 - row and CH2 the line as row + 25. Row 100 on both gives (175,
    // 125), and CH1 at row 50 moves the point to x 225.
    QImage img = draw(d);
    EXPECT_EQ(at(img, 175, 125), Green) << "row 100 on both lands on the centre";
    EXPECT_GT(count(img, Green, box(130, 10, 220, 22)), 10) << "X-Y Mode title";
    EXPECT_GT(count(img, Yellow, box(25, 229, 90, 249)), 10);
    EXPECT_GT(count(img, Cyan, box(100, 229, 170, 249)), 10);
    // The search leaves out the grid's border and covers only the area inside it.
    EXPECT_EQ(count(img, Orange, box(26, 26, 324, 224)), 0) << "no trigger marker in X-Y";

    d.CH1Data = flat(8193, 50); // a higher voltage moves right
    img = draw(d);
    EXPECT_EQ(at(img, 225, 125), Green);

    d.HasCH2 = false; // the stale CH2 array is not drawn
    // A point needs both channels, so losing CH2 removes the whole X-Y trace along with CH2's own
    // label.
    img = draw(d);
    EXPECT_EQ(count(img, Green, box(26, 26, 324, 224)), 0);
    EXPECT_EQ(count(img, Cyan, img.rect()), 0);
}

TEST(WaveTraces, MathTraceAndItsMarker) {
    // MathPosition moves only the marker, to row 125 - position: 40 gives 85, while the trace
    // stays where its samples put it. At 100 and -100 the marker would sit on the grid's edge, and
    // both marker and label are left out. In ALTERNATION MATH uses the lower half, with the trace
    // on 60 / 2 + 125 = 155.
    const struct {
        const char* trigger;
        std::int16_t position;
        int traceY;
        int markerY; // 0: no marker and no label
    } cases[] = {
        {"EDGE", 0, 85, 125},  {"EDGE", 40, 85, 85},         {"EDGE", 100, 85, 0},
        {"EDGE", -100, 85, 0}, {"ALTERNATION", 0, 155, 175},
    };
    for (const auto& c : cases) {
        WaveDoc d = emptyYT();
        d.TriggerMode = QString::fromLatin1(c.trigger);
        d.HasMath = true;
        d.Para.MathOn = 1;
        d.Para.MathPosition = c.position;
        d.Para.MathScale = 0.5f;
        // Only the ALTERNATION row needs this: it opens the window of the lower half to the full
        // width.
        d.Para.AltCH2PointLast = 299;
        d.MathData = flat(8193, 60);
        const QImage img = draw(d);
        EXPECT_EQ(at(img, 100, c.traceY), Purple) << c.trigger << " " << c.position;
        if (c.markerY) {
            EXPECT_EQ(at(img, 23, c.markerY), Purple) << c.position;
            EXPECT_GT(count(img, Purple, box(25, 239, 150, 249)), 5) << "Math scale label";
        } else {
            EXPECT_EQ(count(img, Purple, box(0, 0, 24, 249)), 0) << c.position;
            EXPECT_EQ(count(img, Purple, box(25, 239, 150, 249)), 0) << c.position;
        }
    }
}

TEST(WaveTraces, FFTSpanPositionAndHalves) {
    // The trace starts at unit 150 - position, so position 100 begins at x 25 + 50 = 75. Position
    // 400 starts 250 units left of the grid and ends before reaching it, and -32768 starts far to
    // the right of it.
    const struct {
        const char* what;
        std::int16_t position;
        std::uint8_t full;
        std::uint8_t modelHasLA;
        // Split rows are not halved but moved down by 100 and held at 100 at most: 50 lands on 175
        // and 180 on 225. Without a logic analyser 12.5 more rows are added, so 187.5 is drawn on
        // 188.
        std::int32_t value;
        int y;
        int firstX, lastX; // 0: nothing drawn
    } cases[] = {
        {"position 150: points 1 and 2 at the left edge", 150, 1, 1, 50, 75, 25, 274},
        {"position 100: start at unit 50", 100, 1, 1, 50, 75, 75, 323},
        {"position 400: beyond the span", 400, 1, 1, 50, 75, 0, 0},
        {"position far left", -32768, 1, 1, 50, 75, 0, 0},
        {"split: lower half", 150, 0, 1, 50, 175, 25, 274},
        {"split without logic analyser: 12.5 rows down", 150, 0, 0, 50, 188, 25, 274},
        {"split: above 100 rows held at 100", 150, 0, 1, 180, 225, 25, 274},
    };
    for (const auto& c : cases) {
        WaveDoc d = emptyYT();
        d.FFTDisplay = QStringLiteral("ON");
        d.HasMath = true;
        d.Para.FFTOn = 1;
        d.Para.MathOperator = 3;
        d.Para.FFTFullScreen = c.full;
        d.Para.FFTHSpan = 4;
        d.Para.FFTHPosition = c.position;
        d.Para.FFTPosition = 60; // keeps the "m" marker off the probed rows
        d.FFTData = flat(1025, c.value);
        const QImage img = draw(d, 1.0, c.modelHasLA);
        if (c.firstX == 0) {
            EXPECT_EQ(count(img, Purple, box(25, 26, 324, 224)), 0) << c.what;
            continue;
        }
        // The end probes keep 2 or 3 pixels of distance at most places, so the test fixes the
        // extent of the trace without depending on the exact shape of its ends.
        EXPECT_EQ(at(img, c.firstX + 2, c.y), Purple) << c.what;
        EXPECT_EQ(at(img, c.lastX, c.y), Purple) << c.what;
        EXPECT_NE(at(img, c.lastX + 3, c.y), Purple) << c.what;
        EXPECT_NE(at(img, c.firstX - 3, c.y), Purple) << c.what;
    }
}

TEST(WaveTraces, FFTNeverReadsPastItsPoints) {
    // Spans and positions are combined so that the first point to draw lies near or past the end
    // of the array.
    for (std::int16_t span : {1, 2, 9}) {
        for (std::int16_t position : {2000, 2600, 700, 251}) {
            WaveDoc d = emptyYT();
            d.FFTDisplay = QStringLiteral("ON");
            d.HasMath = true;
            d.Para.FFTOn = 1;
            d.Para.FFTFullScreen = 1;
            d.Para.FFTHSpan = span;
            d.Para.FFTHPosition = position;
            d.FFTData = flat(513, 50);
            d.FFTData.resize(513); // indices 0..512 exist, no more
            // There is no expectation to compare: the test passes when drawing returns, and a
            // sanitizer build reports a read outside the array.
            draw(d);               // must not read beyond the array
            // With 40 entries even the start of many of these windows lies beyond the data.
            d.FFTData.resize(40);
            draw(d);
        }
    }
}

} // namespace
