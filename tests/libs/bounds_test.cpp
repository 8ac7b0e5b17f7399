// Arbitrary arguments within what the callers guarantee (readable windows with their neighbours) must
// never make a routine touch memory outside the buffers its interface defines.
#include "Guarded.h"
#include "libs/zoomlet/Zoomlet.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace {

using Words = std::vector<uint16_t>;

TEST(LibraryBounds, ZoomStaysInsideTwiceColsPlusOne) {
    std::mt19937 rng(11);
    // Both ends are included: pick(-40, 420) takes the remainder by 461, 0 to 460, and shifts it
    // to -40 to 420.
    const auto pick = [&](int lo, int hi) { return int(rng() % uint32_t(hi - lo + 1)) + lo; };
    for (int round = 0; round < 3000; ++round) {
        const int n = pick(1, 1500);
        Words src(size_t(n) + 2); // one readable neighbour on each side of the window
        // About three in four samples stay below 256, the rest take any 16-bit value.
        for (auto& v : src)
            v = uint16_t(rng() % 4 ? rng() % 256 : rng());
        const int16_t cols = int16_t(pick(1, 400));
        const int16_t firstCol = int16_t(pick(-40, 420));
        // The last column may lie up to two before the first, and both may lie beyond cols, so
        // reversed and off-screen ranges are tried too.
        const int16_t lastCol = int16_t(pick(firstCol - 2, 450));
        Guarded<uint16_t> dst(2 * size_t(cols) + 1);
        // The window is src[1] to src[n], which leaves src[0] and src[n + 1] as the neighbours.
        WaveZoom(src.data(), dst.data(), 1, n, firstCol, lastCol, cols);
        ASSERT_TRUE(dst.guardsIntact())
            << "n " << n << " cols " << cols << " columns " << firstCol << ".." << lastCol;
    }
}

TEST(LibraryBounds, LogicAnalyserZoomsStayInsideTheirOutputs) {
    std::mt19937 rng(12);
    const auto pick = [&](int lo, int hi) { return int(rng() % uint32_t(hi - lo + 1)) + lo; };
    for (int round = 0; round < 3000; ++round) {
        const int nSrc = pick(0, 700);
        Words src(size_t(nSrc) + 1); // the word before the window
        for (auto& v : src)
            v = uint16_t(rng());
        const int firstCol = pick(0, 320), lastCol = pick(firstCol - 3, 330), nOut = pick(0, 700);
        // Two words for each column before firstCol, then nOut words: firstCol 3 and nOut 10 give
        // 16. With both 0 the buffer is empty and the guard words adjoin.
        Guarded<uint16_t> in(2 * size_t(firstCol) + size_t(nOut));
        LAZoomIn(src.data() + 1, in.data(), 0, nSrc, nOut, firstCol, lastCol);
        ASSERT_TRUE(in.guardsIntact())
            << "LAZoomIn " << nSrc << " " << nOut << " " << firstCol << " " << lastCol;

        const int cols = pick(1, 330);
        Guarded<uint16_t> spread(2 * size_t(cols));
        LaWaveZoomIn(src.data() + 1, spread.data(), nSrc, firstCol, lastCol, cols);
        ASSERT_TRUE(spread.guardsIntact())
            << "LaWaveZoomIn " << nSrc << " " << firstCol << " " << lastCol << " " << cols;

        const int width = pick(0, 700);
        // An odd width is rounded up to a whole pair of words: width 5 needs 6.
        Guarded<uint16_t> out(2 * size_t((width + 1) / 2));
        LaWaveZoomOut(src.data() + 1, out.data(), nSrc, width);
        ASSERT_TRUE(out.guardsIntact()) << "LaWaveZoomOut " << nSrc << " " << width;
    }
}

TEST(LibraryBounds, DisplayWindowHasNoUndefinedArithmetic) {
    std::mt19937_64 rng(13);
    std::uniform_real_distribution<double> exponent(-15, 15);
    // Magnitudes run from 1e-15 to 1e15 with either sign, far beyond what a 32-bit integer holds,
    // so an unclamped conversion inside the routine would be undefined.
    const auto value = [&] { return (rng() % 2 ? 1 : -1) * std::pow(10.0, exponent(rng)); };
    for (int round = 0; round < 5000; ++round) {
        int32_t fi, li;
        int16_t fe, le, fc, lc;
        // The compiler may evaluate these arguments in any order, so the same seed can give
        // different calls on another compiler.
        devGetStopScrWave64(0, float(std::abs(value())), int32_t(rng()), value(), value(), value(),
                            int32_t(rng() % 1000), &fi, &li, &fe, &le, &fc, &lc);
        ASSERT_GE(fe, -3000);
        ASSERT_LE(fe, 3000);
        ASSERT_GE(le, -3000);
        ASSERT_LE(le, 3000);
    }
}

} // namespace
