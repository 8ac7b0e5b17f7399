// The simulated instrument's screen signals look like what they claim to be, so a screenshot of a
// waveform window shows whether each trace kind is drawn right.
#include "tools/sim/SimSignals.h"

#include <gtest/gtest.h>
#include <algorithm>
#include <set>

using namespace Sim::Signals;

TEST(SimSignals, AnalogChannelsAreASineAndASquare) {
    std::set<int> ch2Rows;
    int lowest = 255, highest = 0;
    for (int i = 0; i < ScreenSamples; ++i) {
        const int row = ScreenRow(Ch1Volts(i, 0), 1.0, 0);
        lowest = std::min(lowest, row);
        highest = std::max(highest, row);
        ch2Rows.insert(ScreenRow(Ch2Volts(i, 0), 0.5, 0));
    }
    EXPECT_EQ(lowest, 100); // 1 V at 1 V a division: one division above and below the centre
    EXPECT_EQ(highest, 150);
    EXPECT_EQ(ScreenRow(Ch1Volts(SinePeriod / 4, 0), 1.0, 0), 100);
    EXPECT_EQ(ch2Rows, (std::set<int>{100, 150}));
    EXPECT_EQ(ScreenRow(0.5, 0.0, 0), 125);      // no scale: the centre
    EXPECT_EQ(ScreenRow(-100.0, 0.01, 0), 255);  // held within a byte
}

TEST(SimSignals, TheSpectrumPeaksAtTheSinesBin) {
    const int peak = FftPoints / SinePeriod; // 8.53: bins 8 and 9
    int best = 0;
    for (int k = 1; k < 512; ++k)
        if (Ch1SpectrumDb(k, 0) > Ch1SpectrumDb(best, 0)) best = k;
    EXPECT_TRUE(best == peak || best == peak + 1) << best;
    EXPECT_GT(Ch1SpectrumDb(best, 0), -6.0);  // about -3 dBV for 1 V peak
    EXPECT_LT(Ch1SpectrumDb(200, 0), -60.0);  // far from the sine: the floor
    const QByteArray split = FftRows(0, false);
    ASSERT_EQ(split.size(), 512);
    const auto row = [&](int k) { return static_cast<std::uint8_t>(split[k]); };
    EXPECT_LT(row(best), 40);
    EXPECT_EQ(row(200), 113); // the bottom of the split screen's half (12.5 + 100, rounded)
    EXPECT_NEAR(FftHzPerDiv(1e-3), 2 * 25 * 50e3 / 1024, 1e-9);
}

TEST(SimSignals, TheLogicAnalyserCounts) {
    EXPECT_EQ(LAWord(0, 0, 0xFFFF), 0xFF00);
    EXPECT_EQ(LAWord(4, 0, 0xFFFF) & 0xFF, 1);  // D0..D7 count up every 4 samples
    EXPECT_EQ(LAWord(8, 0, 0xFFFF) & 0xFF, 2);
    EXPECT_EQ(LAWord(2, 0, 0xFFFF) >> 8, 0xFE); // D8..D15 count down every 2 samples
    EXPECT_EQ(LAWord(4, 0, 0x0001), 1);         // channels outside the mask stay low
    EXPECT_EQ(LAWord(0, 0, 0x00FF), 0);
    EXPECT_EQ(LAWord(0, 4, 0x00FF), 1);         // the phase moves every channel
}
