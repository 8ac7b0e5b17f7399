// Records from a sheet file can hold anything: drawing random records must stay inside the arrays
// and the picture (the sanitizer build checks the reads and the arithmetic).
#include "WaveFixtures.h"

#include "sheet/ParaBlock.h"

#include <gtest/gtest.h>
#include <random>

using namespace WaveFixtures;

namespace {

TEST(WaveRecords, RandomRecordsDrawWithinBounds) {
    // The fixed seed repeats the same records on every run, so a reported round number can be
    // reproduced. Adding or removing a random draw changes everything drawn after it.
    std::mt19937 rng(7);
    // Yields 0 to n - 1, so n must be above zero.
    auto pick = [&](int n) { return int(rng() % unsigned(n)); };
    // Four kinds of value are mixed: any 32-bit pattern, a byte, a value near the screen from -100
    // to 299, and the two limits of the type. Purely random bits would almost never land on the
    // screen or exactly on a limit.
    auto anyInt = [&]() -> std::int32_t {
        switch (pick(4)) {
        case 0:
            return std::int32_t(rng());
        case 1:
            return pick(256);
        case 2:
            return pick(400) - 100;
        default:
            return pick(2) ? INT32_MAX : INT32_MIN;
        }
    };
    auto array = [&]() {
        // One array in four has fewer than 20 entries and may be empty. The others have up to
        // 8999, so readers meet arrays both shorter and longer than the record suggests.
        std::vector<std::int32_t> a(std::size_t(pick(4) == 0 ? pick(20) : pick(9000)));
        for (auto& v : a)
            v = anyInt();
        return a;
    };
    // The texts mix readable values, zeros, a negative one, a number near the upper end of double,
    // and words that are no number at all.
    const QString texts[] = {
        QStringLiteral(""),       QStringLiteral("0.00V"), QStringLiteral("1.00mV"),
        QStringLiteral("-3.5ms"), QStringLiteral("0s"),    QStringLiteral("1e308s"),
        QStringLiteral("junk"),   QStringLiteral("ON"),    QStringLiteral("ALTERNATION")};
    auto text = [&]() { return texts[pick(int(std::size(texts)))]; };
    for (int round = 0; round < 300; ++round) {
        std::array<std::uint8_t, ParaBlock::Size> bytes{};
        for (auto& b : bytes)
            b = std::uint8_t(rng());
        WaveDoc d;
        // Decoding random bytes lets the fields take values that no sensible record would hold.
        d.Para = decodeParaBlock(bytes);
        d.DataLoaded = true;
        d.YTFormat = pick(2);
        d.FormatFlag = pick(2);
        d.XYFormat = pick(2);
        d.ColorDisplay = pick(2);
        d.GridOn = pick(2);
        d.SplitScreen = pick(2);
        d.HasCH1 = d.HasCH2 = d.HasMath = d.HasLA = true;
        d.ShowMath = pick(2);
        // Two rounds in three use the plain count of 600, so that traces are really drawn and not
        // just rejected.
        d.PointCount = pick(3) ? 600 : anyInt();
        d.CH1Data = array();
        d.CH2Data = array();
        d.MathData = array();
        d.FFTData = array();
        d.LAData = array();
        d.TriggerMode = pick(2) ? QStringLiteral("ALTERNATION") : text();
        d.FFTDisplay = pick(2) ? QStringLiteral("ON") : text();
        for (QString* t : {&d.CH1OffsetText, &d.CH2OffsetText, &d.CH1ScaleText, &d.CH2ScaleText,
                           &d.TimeScaleText, &d.TimeDelayText, &d.AltCH1TimeScaleText, &d.AltCH2TimeScaleText,
                           &d.AltCH1DelayText, &d.AltCH2DelayText})
            *t = text();
        // Zooms run from 0.2 to 2.5 in steps of a tenth.
        WaveView v = viewAt(0.2 + pick(24) / 10.0);
        v.ModelHasLA = std::uint8_t(pick(2));
        v.ShowCursorX = pick(2);
        v.ShowCursorY = pick(2);
        v.CursorX1 = anyInt();
        v.CursorY2 = std::int16_t(anyInt());
        // Far beyond every integer type, so the drawing must limit the value before it converts it
        // to a pixel.
        v.LowerCursorX2 = pick(2) ? 1e300 : -1e300;
        const QImage img = render(d, v);
        ASSERT_EQ(img.size(), WavePictureSize(v.ZoomFactor)) << round;
        // The cursors are clamped only after drawing, so render has to cope with the raw values.
        // Afterwards X1 lies between 27 and 300 * zoom + 23, which is 623 at zoom 2.
        ClampCursors(v, d);
        EXPECT_GE(v.CursorX1, 27) << round;
        EXPECT_LE(v.CursorX1, 300 * v.ZoomFactor + 23) << round;
    }
}

// A record read from a sheet holds its arrays only up to the file's last sample and stands for the
// whole 0..65536 with zeros past it: every reader must see exactly the zero-filled arrays, neither
// stopping at the held entries nor reading past them (the sanitizer build checks the reads).
TEST(WaveRecords, SheetRecordDrawsAsItsWholeZeroFilledArrays) {
    std::mt19937 rng(11);
    auto pick = [&](int n) { return int(rng() % unsigned(n)); };
    // Builds an array whose entry 0 stays zero and whose other entries lie between -10 and 209, so
    // some rows fall just outside the 0 to 200 of the grid.
    auto held = [&](std::size_t size) {
        std::vector<std::int32_t> a(size);
        for (std::size_t k = 1; k < size; ++k)
            a[k] = pick(220) - 10;
        return a;
    };
    for (int round = 0; round < 120; ++round) {
        WaveDoc d = emptyYT();
        std::array<std::uint8_t, ParaBlock::Size> bytes{};
        for (auto& b : bytes)
            b = std::uint8_t(rng());
        d.Para = decodeParaBlock(bytes);
        // Both ends are kept on the screen but drawn independently, so the window may also be
        // reversed.
        d.Para.PointFirst = std::int16_t(pick(300));
        d.Para.PointLast = std::int16_t(pick(300));
        d.YTFormat = pick(3) != 0;
        d.XYFormat = !d.YTFormat;
        d.FormatFlag = pick(2);
        d.ColorDisplay = pick(2);
        d.HasCH1 = d.HasCH2 = d.HasMath = d.HasLA = true;
        d.ShowMath = pick(2);
        // Counts above the 1024 samples send the trace into the zeros the sheet did not hold.
        const std::int32_t counts[] = {600, 1024, 1100, 4096, 65536, 70000};
        // 70000 goes past even the last index of the widened arrays, 65536.
        d.PointCount = counts[pick(int(std::size(counts)))];
        d.TriggerMode = pick(2) ? QStringLiteral("ALTERNATION") : QStringLiteral("EDGE");
        d.FFTDisplay = pick(2) ? QStringLiteral("ON") : QStringLiteral("OFF");
        // 1025 entries are the indices 0 to 1024, and the 2049 of the logic data are 0 to 2048.
        d.CH1Data = held(1025);
        d.CH2Data = held(1025);
        d.MathData = held(1025);
        d.FFTData = held(1025);
        d.LAData = held(2049);
        // These flags mark the arrays as shortened. They tell the readers that entries past the
        // end count as zeros, instead of the trace ending there.
        d.SheetArrays = WaveDoc::SheetCH1 | WaveDoc::SheetCH2 | WaveDoc::SheetLA | WaveDoc::SheetMath |
                        WaveDoc::SheetFFT;
        // The copy is made before widening, so `d` keeps its short arrays and both records are
        // otherwise equal.
        WaveDoc whole = d;
        whole.widenSheetArrays();
        ASSERT_EQ(whole.CH1Data.size(), 65537u);
        ASSERT_EQ(whole.LAData.size(), 65537u);
        WaveView v = viewAt(0.5 + pick(20) / 10.0);
        v.ModelHasLA = std::uint8_t(pick(2));
        // Each render gets its own view, so nothing that one leaves in it can influence the other.
        WaveView wv = v;
        EXPECT_EQ(render(d, v), render(whole, wv)) << round;
    }
}

} // namespace
