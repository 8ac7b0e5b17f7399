// The zoom pipeline through the real libraries: sample windows, covered columns and the screen
// buffers at several zooms, checked against plain loops over the same samples.
#include "WfmTestDoc.h"

#include "core/NativeLibs.h"
#include "windows/memwave/MemWaveDraw.h"
#include "windows/memwave/MemWavePipeline.h"
#include "windows/memwave/WfmFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

using WfmTest::fromSpec;
using WfmTest::Spec;
namespace P = MemWavePipeline;

// A slow sine with a little noise, within 30..220, so every column differs.
std::vector<std::uint8_t> wave(int n) {
    std::vector<std::uint8_t> v(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) v[size_t(i)] = std::uint8_t(125 + 90 * std::sin(i / 900.0) + (i * 7919 % 11) - 5);
    return v;
}

// The screen row of a stored sample at equal shown and acquisition scales.
int row(int sample) {
    return std::clamp(sample, 25, 224) - 25;
}

TEST(ZoomPipeline, AWindowInsideTheMemoryGivesEachColumnItsMinimumAndMaximum) {
    for (const std::int64_t timeDivPs : {4000000LL, 1000000LL, 250000LL}) {
        SCOPED_TRACE(timeDivPs);
        Spec s;
        s.points = 60000;
        s.rate = 1e9f; // 999 ps a sample
        s.timeDivPs = timeDivPs;
        s.ch1 = wave(s.points);
        s.ch2Byte = 0;
        MemWaveDoc d = fromSpec(s);
        ASSERT_TRUE(P::RecomputeDisplay(d, P::All)) << NativeLibs::lastError().toStdString();
        EXPECT_EQ(d.Para.PointFirst, 0);
        EXPECT_EQ(d.Para.PointLast, 299);
        const std::int32_t n = d.LastIndex - d.FirstIndex + 1;
        // The screen spans 11.98 divisions of samples, centred a fiftieth of a division left of the
        // memory's middle (999 ps a sample).
        EXPECT_NEAR(n, 11.98 * timeDivPs / 999.0, 2);
        EXPECT_NEAR(d.FirstIndex + n / 2.0, (60000 * 999 / 2 - 0.01 * timeDivPs) / 999.0, 2);
        // Each column takes n / 300 samples (one more as the remainder accumulates).
        const std::int32_t q = n / 300, r = n % 300;
        std::int32_t at = d.FirstIndex, acc = 0;
        for (int col = 0; col < 300; ++col) {
            acc += r;
            std::int32_t take = q;
            if (acc >= 300) {
                acc -= 300;
                ++take;
            }
            const auto [lo, hi] =
                std::minmax_element(d.CH1Data.begin() + at, d.CH1Data.begin() + at + take);
            at += take;
            const auto pair = std::minmax(d.CH1Screen[size_t(2 * col)], d.CH1Screen[size_t(2 * col + 1)]);
            ASSERT_EQ(pair.first, row(*lo)) << "column " << col;
            ASSERT_EQ(pair.second, row(*hi)) << "column " << col;
        }
    }
}

TEST(ZoomPipeline, ZoomedInTheSamplesLieOnTheirEdgesAndTheLineJoinsThem) {
    Spec s;
    s.alternation = true;
    s.points = 600;
    s.rate = 1e6f; // 999999 ps a sample
    s.timeDivPs = 10000000;    // 10 us a division: 2.5 samples a division
    s.delayPs = 1234567;
    s.ch1 = wave(600);
    s.ch2Byte = 0;
    MemWaveDoc d = fromSpec(s);
    d.CH1Screen.fill(250);
    ASSERT_TRUE(P::RecomputeDisplay(d, P::CH1));
    ASSERT_EQ(d.Para.AltCH1PointFirst, 0);
    ASSERT_EQ(d.Para.AltCH1PointLast, 299);
    ASSERT_GT(d.FirstEdge, 0);
    // The first sample inside the window stands at its edge, the columns before it continue the
    // line from the sample before the window; every one of the 600 values was written.
    EXPECT_EQ(d.CH1Screen[size_t(2 * d.FirstEdge)], row(d.CH1Data[size_t(d.FirstIndex)]));
    const int lo = row(std::min(d.CH1Data[size_t(d.FirstIndex - 1)], d.CH1Data[size_t(d.FirstIndex)]));
    const int hi = row(std::max(d.CH1Data[size_t(d.FirstIndex - 1)], d.CH1Data[size_t(d.FirstIndex)]));
    for (int k = 0; k < 2 * d.FirstEdge; ++k) {
        EXPECT_GE(d.CH1Screen[size_t(k)], lo - 30) << k;
        EXPECT_LE(d.CH1Screen[size_t(k)], hi + 30) << k;
    }
    for (int k = 0; k < 600; ++k) EXPECT_NE(d.CH1Screen[size_t(k)], 250) << k;
}

TEST(ZoomPipeline, DataStartingInsideTheScreenFillFromTheirFirstColumn) {
    Spec s;
    s.points = 600;
    s.ch1 = {200};
    s.ch2Byte = 0;
    s.delayPs = -3000000; // the memory starts three divisions right of the screen's left edge
    s.timeDivPs = 1000000;
    MemWaveDoc d = fromSpec(s);
    d.CH1Screen.fill(7);
    ASSERT_TRUE(P::RecomputeDisplay(d, P::All));
    EXPECT_EQ(d.FirstIndex, 0);
    EXPECT_GT(d.Para.PointFirst, 0);
    const int count = 2 * (d.Para.PointLast - d.Para.PointFirst + 1);
    for (int k = 0; k < count; ++k) ASSERT_EQ(d.CH1Screen[size_t(k)], row(200)) << k;
    EXPECT_EQ(d.CH1Screen[size_t(count)], 7); // beyond the count the buffer keeps its content
}

TEST(ZoomPipeline, AnEmptyWindowLeavesTheBufferAsItWas) {
    struct Case {
        const char* name;
        Spec spec;
    };
    Spec wide; // one sample every 8 divisions, the screen between two of them
    wide.points = 10;
    wide.rate = 50000; // 20 divisions a sample
    wide.timeDivPs = 1000000;
    wide.delayPs = 10000000;
    wide.ch2Byte = 0;
    Spec altWide = wide;
    altWide.alternation = true;
    Spec past; // the screen starts just after the last sample
    past.points = 600;
    past.ch2Byte = 0;
    past.delayPs = 11999701;
    for (const Case& c : {Case{"edge, no sample on screen", wide}, Case{"alternation, no sample", altWide},
                          Case{"after the last sample", past}}) {
        SCOPED_TRACE(c.name);
        MemWaveDoc d = fromSpec(c.spec);
        d.CH1Screen.fill(33);
        ASSERT_TRUE(P::RecomputeDisplay(d, P::All));
        EXPECT_NE(P::ZoomAnalogData(d, 0), P::Zoomed::Filled);
        EXPECT_TRUE(std::all_of(d.CH1Screen.begin(), d.CH1Screen.end(), [](auto v) { return v == 33; }));
    }
    MemWaveDoc d = fromSpec(past);
    P::ComputeAnalogWindows(d);
    EXPECT_EQ(d.FirstIndex, -1); // the case the zoom must not start one before the samples
    EXPECT_EQ(d.Para.PointFirst, -1);
    EXPECT_EQ(d.Para.PointLast, 0);
}

TEST(ZoomPipeline, OneSampleBetweenTheEdgesFillsTheWholeCount) {
    Spec s;
    s.alternation = true;
    s.points = 10;
    s.rate = 125000; // a sample every 8 divisions of 1 us
    s.timeDivPs = 1000000;
    s.ch1 = {150};
    s.ch2Byte = 0;
    bool found = false;
    for (std::int64_t delay = 0; delay < 8000000 && !found; delay += 250000) {
        s.delayPs = delay;
        MemWaveDoc d = fromSpec(s);
        P::ComputeAnalogWindows(d);
        if (d.FirstIndex != d.LastIndex || d.FirstEdge < 0 || d.FirstEdge > d.LastEdge) continue;
        if (d.Para.AltCH1PointFirst != 0 || d.Para.AltCH1PointLast != 299) continue;
        found = true;
        d.CH1Screen.fill(77);
        ASSERT_EQ(P::ZoomAnalogData(d, 0), P::Zoomed::Filled);
        for (int k = 0; k < 600; ++k) ASSERT_EQ(d.CH1Screen[size_t(k)], row(150)) << k;
    }
    EXPECT_TRUE(found);
}

TEST(ZoomPipeline, LogicAnalyserWordsReduceToAndAndOrOrCopyAtOneToOne) {
    struct Case {
        std::int64_t timeDivPs, delayPs;
        int wordsPerColumn; // 0: fewer words than outputs
    };
    Spec s;
    s.points = 1300;
    s.ch1Byte = s.ch2Byte = 0;
    s.laByte = 1;
    s.rate = 1e8f;        // 9999 ps a sample
    s.acqTimeDivPs = 1e6; // the logic analyser runs at the file's rate
    s.la.clear();
    for (int i = 0; i < 1300; ++i) s.la.push_back(std::uint16_t(i * 2654435761u >> 16));
    // Windows of exactly 1200 and 600 words from word 1, and a zoom-in.
    for (const Case c : {Case{1001000, -485350, 4}, Case{500500, -3491350, 2}, Case{100100, 0, 0}}) {
        SCOPED_TRACE(c.timeDivPs);
        s.timeDivPs = c.timeDivPs;
        s.delayPs = c.delayPs;
        MemWaveDoc d = fromSpec(s);
        ASSERT_TRUE(P::RecomputeDisplay(d, P::All));
        ASSERT_EQ(d.Para.LAPointFirst, 0);
        ASSERT_EQ(d.Para.LAPointLast, 299);
        const std::int32_t n = d.LALastIndex - d.LAFirstIndex + 1;
        if (c.wordsPerColumn == 0) {
            EXPECT_LT(n, 600);
            EXPECT_EQ(d.LAScreen[0], d.LAData[size_t(d.LAFirstIndex)]);
            EXPECT_EQ(d.LAScreen[599], d.LAData[size_t(d.LALastIndex)]);
            continue;
        }
        ASSERT_EQ(n, 300 * c.wordsPerColumn);
        for (int col = 0; col < 300; ++col) {
            std::uint16_t andW = 0xFFFF, orW = 0;
            for (int j = 0; j < c.wordsPerColumn; ++j) {
                const auto w = std::uint16_t(d.LAData[size_t(d.LAFirstIndex + col * c.wordsPerColumn + j)]);
                andW &= w;
                orW |= w;
            }
            if (c.wordsPerColumn == 2) { // taken unchanged, two a column
                ASSERT_EQ(std::uint16_t(d.LAScreen[size_t(2 * col)]),
                          std::uint16_t(d.LAData[size_t(d.LAFirstIndex + 2 * col)]));
                continue;
            }
            ASSERT_EQ(std::uint16_t(d.LAScreen[size_t(2 * col)]), andW) << col;
            ASSERT_EQ(std::uint16_t(d.LAScreen[size_t(2 * col + 1)]), orW) << col;
        }
    }
}

TEST(ZoomPipeline, TheLogicAnalyserSpansOnlyTheWordsItHolds) {
    struct Case {
        std::int32_t points, words;
    };
    for (const Case c : {Case{600, 600}, Case{524288, 524288}, Case{700000, 350000}, Case{1048576, 524288},
                         Case{2000000, 524288}}) {
        MemWaveDoc d;
        d.Points = c.points;
        d.LAData.assign(size_t(Wfm::laBlockBytes(c.points)) + 1, 0);
        EXPECT_EQ(P::laSampleCount(d), c.words) << c.points;
    }
    // The window is computed over those words: its end is the last word held.
    MemWaveDoc d;
    d.Points = 700000;
    d.LAData.assign(700001, 0);
    d.SampleRate = 1e8f;
    d.AcqTimeDiv = 1;
    d.TimeDiv = 0.001;
    d.Delay = 0.002;
    ASSERT_TRUE(P::ComputeLAWindow(d));
    EXPECT_EQ(d.LALastIndex, 349999);
}

// A memory longer than 524288 points places the logic analyser's window as over 524288 samples,
// whose middle lies past the middle of the words held; columns past the last word held draw no level.
TEST(ZoomPipeline, ALongMemoryPlacesTheLogicAnalyserOver524288Samples) {
    Spec s;
    s.points = 600000;
    s.ch1Byte = s.ch2Byte = 0;
    s.laByte = 1;
    s.laMask = 0x0001;
    s.la = {0x0001};      // D0 high in every word held
    s.rate = 1e8f;        // 9999 ps a sample
    s.acqTimeDivPs = 1e6; // the file's rate
    s.timeDivPs = 9999;   // one sample a division: the window is the middle word +-6
    MemWaveDoc d = fromSpec(s);
    ASSERT_TRUE(P::RecomputeDisplay(d, P::All));
    EXPECT_EQ(d.LAFirstIndex, 262138);
    EXPECT_EQ(d.Para.LAPointLast, 299);

    // Moved so that the window reaches 4 words past the 300000 held: those columns stay empty.
    s.delayPs = std::int64_t(299998 - 262144) * 9999;
    d = fromSpec(s);
    d.ColorDisplay = true;
    ASSERT_TRUE(P::RecomputeDisplay(d, P::All));
    EXPECT_EQ(d.LAFirstIndex, 299992);
    EXPECT_EQ(d.LALastIndex, 299999);
    const int cut = d.Para.LAPointLast;
    EXPECT_GT(cut, 150);
    EXPECT_LT(cut, 200);
    const QImage img = [&] {
        QImage i = MemWaveDraw::newPicture(1);
        MemWaveDraw::DrawScrGrid(i, d, 1);
        MemWaveDraw::DrawOSC(i, d, 1);
        return i;
    }();
    const int yHigh = 222 - 25 + 25 - 9; // D0's high level
    EXPECT_EQ(img.pixel(25 + cut - 5, yHigh), MemWaveDraw::ColorLA.rgb());
    for (int x = 25 + cut + 2; x < 25 + 300; ++x) {
        ASSERT_NE(img.pixel(x, yHigh), MemWaveDraw::ColorLA.rgb()) << x;
        ASSERT_NE(img.pixel(x, yHigh + 9), MemWaveDraw::ColorLA.rgb()) << x;
    }
}

TEST(ZoomPipeline, AnAcquisitionOf200NsADivisionUsesTheFastLogicAnalyserRate) {
    for (const double acq : {2e-7, 2.0000001e-7}) {
        MemWaveDoc d;
        d.Points = 1000;
        d.LAData.assign(2001, 0);
        d.SampleRate = 1e6f;
        d.AcqTimeDiv = acq;
        d.TimeDiv = 1e-6;
        ASSERT_TRUE(P::ComputeLAWindow(d));
        NativeLibs::ScreenWindow w;
        NativeLibs::devGetStopScrWave64(0, acq <= 2e-7 ? 2e8f : 1e6f, 1000, 0, 0, 1e-6, 0, w);
        EXPECT_EQ(d.LAFirstIndex, w.firstIndex) << acq;
        EXPECT_EQ(d.LALastIndex, w.lastIndex) << acq;
    }
}

TEST(ZoomPipeline, AMissingLibraryFailsTheRecomputeAndChangesNoBuffer) {
    MemWaveDoc d = fromSpec(Spec{});
    d.CH1Screen.fill(5);
    NativeLibs::setLibraryFolder(QStringLiteral("/nonexistent"));
    EXPECT_FALSE(P::RecomputeDisplay(d, P::All));
    NativeLibs::setLibraryFolder(QString());
    EXPECT_EQ(d.CH1Screen[0], 5);
    EXPECT_TRUE(P::RecomputeDisplay(d, P::All));
}

} // namespace
