/*
 * Tests the library that maps sampled memory to a screen of columns with two outputs each.
 * devGetStopScrWave64 finds which samples and columns are visible; WaveZoom then copies,
 * interpolates or reduces samples to extremes, and the logic routines do the same for words of
 * bits by repeating them or combining them with AND and OR. Small cases are worked out by hand,
 * while the fast block-wise paths are compared with plain loops over random and awkward data.
 * Unwritten outputs are recognised by their fill.
 */
#include "Guarded.h"
#include "libs/zoomlet/Zoomlet.h"
#include "libs/zoomlet/ZoomCore.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>
#include <vector>

namespace {

using Words = std::vector<uint16_t>;

// The first fields use -1 and the last fields -2 when that side of the window has no place on the
// screen.
struct Window {
    int32_t firstIndex, lastIndex;
    int16_t firstEdge, lastEdge, firstCol, lastCol;
    bool operator==(const Window&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Window& w) {
    return os << "first " << w.firstIndex << "/" << w.firstEdge << "/" << w.firstCol << " last "
              << w.lastIndex << "/" << w.lastEdge << "/" << w.lastCol;
}

Window screenWindow(uint8_t mode, float rate, int32_t points, double delay, double timeDiv, int32_t g = 0) {
    // Six different starting values, so that an output left unwritten, or two outputs swapped, can
    // be told apart in a failure.
    Window w{111, 222, 333, 444, 555, 666};
    devGetStopScrWave64(mode, rate, points, delay, 0.0, timeDiv, g, &w.firstIndex, &w.lastIndex, &w.firstEdge,
                        &w.lastEdge, &w.firstCol, &w.lastCol);
    return w;
}

// Delays are given in picoseconds, chosen so that they survive the trip through seconds exactly.
TEST(ZoomletWindow, EdgesIndicesAndSentinels) {
    // The screen reaches six divisions, 1200000 ps, to either side of the delay, and the memory
    // 249950 ps to either side of zero. They just touch at a delay of 1200000 + 249950 = 1449950.
    // At 975045 the screen starts at -224955, which is 24995 ps or exactly five periods into the
    // memory, hence first index 5.
    struct Case {
        const char* name;
        float rate;
        int32_t points;
        int64_t delayPs;
        Window expected;
    };
    // rate 2e8 gives a period of 4999 ps; 100 points are S = 499900 ps; 200 ns/div is T = 200000.
    const Case cases[] = {
        {"memory inside the screen", 2e8f, 100, 0, {0, 99, 119, 180, 119, 180}},
        {"left edge exactly at the memory end", 2e8f, 100, 1449950, {100, 99, 0, 0, 0, 0}},
        {"left edge just past the memory end", 2e8f, 100, 1449951, {-1, 99, -1, 0, -1, 0}},
        {"right edge exactly at the memory end", 2e8f, 100, -946050, {0, 99, 238, 298, 238, 298}},
        {"right edge just inside the memory", 2e8f, 100, -946051, {0, 99, 238, 299, 238, 299}},
        {"left edge exactly twelve divisions before", 2e8f, 100, -1449950, {-1, -2, -1, -2, -1, -2}},
        {"left edge just inside twelve divisions", 2e8f, 100, -1449949, {0, -2, 300, -2, 300, -2}},
        {"right edge exactly twelve divisions after", 2e8f, 100, 1453950, {-1, -2, -1, -2, -1, -2}},
        {"left edge on a sample", 2e8f, 100, 975045, {5, 99, 0, 58, 0, 58}},
        // 1e6 samples/s: a sample is 999999 ps, five divisions wide.
        {"wide samples", 1e6f, 10, -399998, {4, 5, 74, 200, 0, 299}},
        // 1e3 samples/s: a sample spans 5000 divisions, so the edges are held to 3000.
        {"edges held to 3000", 1e3f, 10, -101195995, {5, 4, 3000, -3000, 0, 299}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(screenWindow(0, c.rate, c.points, double(c.delayPs) * 1e-12, 200e-9), c.expected) << c.name;
}

TEST(ZoomletWindow, ModeTwoAndUndefinedScalesWriteNoGarbage) {
    // All six starting values come back, so mode 2 touches none of the outputs.
    EXPECT_EQ(screenWindow(2, 2e8f, 100, 0, 200e-9), (Window{111, 222, 333, 444, 555, 666}));
    const Window outside{-1, -2, -1, -2, -1, -2};
    EXPECT_EQ(screenWindow(0, 2e8f, 100, 0, 0.0), outside) << "zero time per division";
    EXPECT_EQ(screenWindow(0, 2e8f, 100, 0, -1e-6), outside) << "negative time per division";
    EXPECT_EQ(screenWindow(0, 0.0f, 100, 0, 200e-9), outside) << "zero rate";
    // This rate has a period of half a picosecond, which is 0 in whole picoseconds and cannot
    // serve as a divisor.
    EXPECT_EQ(screenWindow(0, 2e12f, 100, 0, 200e-9), outside) << "rate giving a zero period";
    // Values far beyond any instrument must not overflow into undefined arithmetic.
    screenWindow(0, 1.0f, 2147483647, 1e300, 1e300);
}

struct ZoomCase {
    const char* name;
    Words src;
    int32_t start, end;
    int16_t firstCol, lastCol, cols;
    int32_t result;
    Words expected; // dst from 0; every later element keeps its fill
};

void runZoomCases(const std::vector<ZoomCase>& cases) {
    for (const ZoomCase& c : cases) {
        // Two outputs per column and one more, because interpolation also writes the end point of
        // its last segment. A column count of zero still gets one element, to show that nothing is
        // written.
        Guarded<uint16_t> dst(2 * size_t(std::max<int16_t>(c.cols, 0)) + 1);
        const Words src = c.src; // exact size: the sanitizer sees a read past it
        EXPECT_EQ(WaveZoom(src.data(), dst.data(), c.start, c.end, c.firstCol, c.lastCol, c.cols), c.result)
            << c.name;
        // Taken from dst just for its size: the next two lines overwrite every element, first with
        // the expected values and then with the fill.
        Words want = dst.values();
        std::copy(c.expected.begin(), c.expected.end(), want.begin());
        std::fill(want.begin() + std::ptrdiff_t(c.expected.size()), want.end(), 0xEEEE);
        EXPECT_EQ(dst.values(), want) << c.name;
        EXPECT_TRUE(dst.guardsIntact()) << c.name;
    }
}

// Which path runs depends on the samples n and the columns k in use. With n = 2k the samples are
// copied one to one; with fewer, lines are drawn over 2k steps, so 10 to 20 over two columns moves
// by 2.5 and truncates to 10, 12, 15, 17, 20. Output stops after 2 * cols + 1 values, which is why
// a copy of ten samples onto two columns ends at the fifth.
TEST(ZoomletWaveZoom, CopyRejectConstantAndInterpolation) {
    // Columns outside firstCol to lastCol are filled from the samples next to the window, so
    // src[start - 1] and src[end + 1] are read when those columns exist. In the lead-in case the
    // line from 4 to 10 has a step of 1.5, giving 8 and 7 going left from 10. In the tail case the
    // line from 20 to 60 has a step of 10, and its first value, 30, takes the place where the end
    // point 20 would stand.
    runZoomCases({
        {"n = 2k copies from dst[0] even with firstCol > 0",
         {0, 1, 2, 3, 4, 5, 6, 7, 8, 9},
         2,
         7,
         5,
         7,
         10,
         1,
         {2, 3, 4, 5, 6, 7}},
        {"empty window is rejected", {1, 2, 3}, 2, 1, 0, 1, 2, 0, {}},
        {"no columns is rejected", {1, 2, 3}, 0, 2, 3, 2, 4, 0, {}},
        {"no screen is rejected", {1, 2, 3}, 0, 2, 0, 1, 0, 0, {}},
        {"one sample fills all outputs", {7, 42, 9}, 1, 1, 0, 2, 3, 1, {42, 42, 42, 42, 42, 42}},
        {"two samples over two columns", {10, 20}, 0, 1, 0, 1, 2, 1, {10, 12, 15, 17, 20}},
        {"a zero sample makes its segments flat", {10, 0, 30}, 0, 2, 0, 1, 2, 1, {10, 10, 0, 0, 30}},
        {"start 0: no lead-in, output from dst[0]", {10, 20}, 0, 1, 40, 41, 42, 1, {10, 12, 15, 17, 20}},
        // W = 8 over m = 3 intervals: segments of 2, 3 and 3 outputs; the steps truncate.
        {"uneven segments", {10, 40, 100, 71}, 0, 3, 0, 3, 4, 1, {10, 25, 40, 60, 80, 100, 90, 80, 71}},
        {"lead-in continues the line to the left", {4, 10, 20}, 1, 2, 1, 2, 3, 1, {7, 8, 10, 12, 15, 17, 20}},
        {"lead-in below zero is held at 0",
         {0, 250, 251},
         1,
         2,
         3,
         4,
         5,
         1,
         {0, 0, 0, 62, 125, 187, 250, 250, 250, 250, 251}},
        {"tail continues the line to the right", {10, 20, 60}, 0, 1, 0, 1, 3, 1, {10, 12, 15, 17, 30, 40}},
        {"flat tail", {10, 20, 20}, 0, 1, 0, 1, 3, 1, {10, 12, 15, 17, 20, 20}},
        {"a copy longer than the screen stops at its end",
         {1, 2, 3, 4, 5, 6, 7, 8, 9, 10},
         0,
         9,
         0,
         4,
         2,
         1,
         {1, 2, 3, 4, 5}},
    });
}

TEST(ZoomletWaveZoom, ReductionOrderAndRemainder) {
    // 601 samples over 300 columns leave a remainder of 1, which adds up to a whole sample only at
    // the last column. The first 598 samples make 299 equal pairs; the last column must take 1,
    // 200 and 100 together and give 1 and 200.
    Words last3(601);
    for (size_t i = 0; i < 598; ++i)
        last3[i] = uint16_t(i % 2 ? 100 : 50);
    last3[598] = 1, last3[599] = 200, last3[600] = 100;
    Words expect601;
    for (int j = 0; j < 299; ++j)
        expect601.insert(expect601.end(), {50, 100});
    expect601.insert(expect601.end(), {1, 200});
    runZoomCases({
        {"maximum then minimum: max first", {5, 9, 3}, 0, 2, 0, 0, 1, 1, {9, 3}},
        {"minimum then maximum: min first", {3, 9, 9}, 0, 2, 0, 0, 1, 1, {3, 9}},
        {"descending pair", {8, 2, 5}, 0, 2, 0, 0, 1, 1, {8, 2}},
        {"samples above 1000 keep their own minimum", {5000, 4000, 6000}, 0, 2, 0, 0, 1, 1, {4000, 6000}},
        {"601 over 300: the last column takes three", last3, 0, 600, 0, 299, 300, 1, expect601},
    });
}

// Plain sequential reference of the reduction, for the block-wise fast path.
Words referenceReduction(const Words& src, int32_t start, int32_t end, int k) {
    // Each column takes q samples, and the remainder r builds up in acc until it is worth one
    // more.
    const int n = end - start + 1, q = n / k, r = n % k;
    Words out;
    int acc = 0, i = start;
    bool flag = false;
    for (int j = 0; j < k; ++j) {
        int count = q;
        if ((acc += r) >= k) acc -= k, ++count;
        uint16_t mx = 0, mn = 0xFFFF;
        for (int x = 0; x < count; ++x, ++i) {
            // The flag tells which extreme moved last, and so which one is written second. A first
            // sample that moves both leaves it false, because the minimum is tested after the
            // maximum. For 5, 9, 3 the minimum moves last and the output is 9, 3; for 3, 9, 9 it
            // is 3, 9, since an equal sample moves nothing.
            if (src[size_t(i)] > mx) mx = src[size_t(i)], flag = true;
            if (src[size_t(i)] < mn) mn = src[size_t(i)], flag = false;
        }
        out.push_back(flag ? mn : mx);
        out.push_back(flag ? mx : mn);
    }
    return out;
}

TEST(ZoomletWaveZoom, ReductionMatchesPlainLoop) {
    std::mt19937 rng(7);
    struct Shape {
        const char* name;
        std::function<uint16_t(size_t)> sample;
    };
    const Shape shapes[] = {
        {"noise", [&](size_t) { return uint16_t(rng() % 256); }},
        {"full range noise", [&](size_t) { return uint16_t(rng()); }},
        {"rising ramp", [](size_t i) { return uint16_t(i / 7); }},
        {"falling ramp", [](size_t i) { return uint16_t(60000 - i / 7); }},
        {"square wave", [](size_t i) { return uint16_t((i / 300) % 2 ? 200 : 20); }},
        {"constant", [](size_t) { return uint16_t(77); }},
        // Every sample a new maximum or minimum, alternating, so both extremes move in every block.
        {"alternating, ever wider", [](size_t i) {
             return uint16_t(i % 2 ? 32768 + (i % 4000) / 2 : 32767 - (i % 4000) / 2);
         }},
        {"ties of few values", [&](size_t) { return uint16_t(100 + rng() % 3); }},
        {"the ends of the range", [&](size_t) {
             const unsigned r = rng() % 3;
             return uint16_t(r == 0 ? 0 : r == 1 ? 65535 : 30000);
         }},
        {"all zero", [](size_t) { return uint16_t(0); }},
        {"all 65535", [](size_t) { return uint16_t(65535); }},
    };
    // The windows mix odd starts, uneven divisions and very long columns. The one from 3 to 603
    // holds 601 samples, the smallest remainder possible over 300 columns, and the last holds
    // 1048576.
    const struct {
        int32_t start, end;
        int16_t cols;
    } windows[] = {{0, 99999, 300}, {13, 70012, 300}, {5, 1000, 17},    {1, 64, 1},
                   {3, 3 + 2 * 300, 300}, {7, 200006, 3},  {0, 1048575, 300}};
    for (const Shape& shape : shapes)
        for (const auto& w : windows) {
            // The source ends exactly at the window's last sample, so a block read beyond it
            // leaves the vector.
            Words src(size_t(w.end) + 1);
            for (size_t i = 0; i < src.size(); ++i)
                src[i] = shape.sample(i);
            Guarded<uint16_t> dst(2 * size_t(w.cols) + 1);
            ASSERT_EQ(WaveZoom(src.data(), dst.data(), w.start, w.end, 0, int16_t(w.cols - 1), w.cols), 1);
            Words got = dst.values();
            // The spare element after the two outputs per column has no counterpart in the
            // reference.
            got.pop_back();
            EXPECT_EQ(got, referenceReduction(src, w.start, w.end, w.cols))
                << shape.name << " " << w.start << ".." << w.end << " over " << w.cols;
            EXPECT_TRUE(dst.guardsIntact());
        }
}

// The vector scans (SSE2, and AVX2 where the processor has it) give the extremes and the order flag
// of the plain loop, for column lengths around the block size and running values carried in.
TEST(ZoomletWaveZoom, VectorScansMatchThePlainScan) {
    std::mt19937 rng(11);
    const std::function<uint16_t(size_t)> shapes[] = {
        [&](size_t) { return uint16_t(rng() % 256); },
        [&](size_t) { return uint16_t(rng()); },
        [](size_t i) { return uint16_t(i % 2 ? 32768 + i / 2 : 32767 - i / 2); },
        [&](size_t) { return uint16_t(100 + rng() % 2); },
        [](size_t i) { return uint16_t(i / 5); },
        [](size_t i) { return uint16_t(65535 - i / 5); },
    };
    // The AVX2 path joins only if it was compiled in and the processor has it; running it
    // elsewhere would be an illegal instruction.
    std::vector<ZoomCore::ScanPath> paths{ZoomCore::ScanPath::Sse2};
#if defined(ZOOMCORE_AVX2)
    if (ZoomCore::haveAvx2()) paths.push_back(ZoomCore::ScanPath::Avx2);
#endif
    // The scan continues from values found earlier. With 65535 and 0 carried in, no sample can
    // move an extreme, so the flag must come back as it went in; with a count of 0 this holds for
    // all four starts.
    const struct {
        uint16_t mx, mn;
        bool flag;
    } starts[] = {{0, 0xFFFF, false}, {0, 0xFFFF, true}, {120, 90, true}, {65535, 0, false}};
    for (const auto& shape : shapes)
        for (int64_t count : {0, 1, 127, 128, 129, 255, 256, 383, 1000, 3495, 4103}) {
            // The extra element keeps the vector from being empty when the count is 0.
            Words v(size_t(count) + 1);
            for (auto& x : v)
                x = shape(size_t(&x - v.data()));
            for (const auto& st : starts) {
                uint16_t mx = st.mx, mn = st.mn;
                bool flag = st.flag;
                ZoomCore::scanSamples(v.data(), count, mx, mn, flag, ZoomCore::ScanPath::Plain);
                for (ZoomCore::ScanPath path : paths) {
                    uint16_t gotMx = st.mx, gotMn = st.mn;
                    bool gotFlag = st.flag;
                    ZoomCore::scanSamples(v.data(), count, gotMx, gotMn, gotFlag, path);
                    EXPECT_EQ(gotMx, mx) << "path " << int(path) << " count " << count;
                    EXPECT_EQ(gotMn, mn) << "path " << int(path) << " count " << count;
                    EXPECT_EQ(gotFlag, flag) << "path " << int(path) << " count " << count;
                }
            }
        }
}

TEST(ZoomletLogic, ZoomOutAndOrPerColumn) {
    // 1200 words over 600 outputs make 300 columns of four words. Bit 8 is set in every word and
    // bits 0 to 3 in one word each, so the AND is 0x100 and the OR 0x10F, written in that order.
    Words words(1200);
    for (size_t i = 0; i < words.size(); ++i)
        words[i] = uint16_t(1u << (i % 4) | 0x100);
    Guarded<uint16_t> dst(600);
    LaWaveZoomOut(words.data(), dst.data(), 1200, 600);
    for (size_t j = 0; j < 300; ++j) {
        ASSERT_EQ(dst[2 * j], 0x100) << j;
        ASSERT_EQ(dst[2 * j + 1], 0x10F) << j;
    }
    EXPECT_TRUE(dst.guardsIntact());

    // Long columns of random words (the vector path) against a plain AND and OR of each column.
    {
        std::mt19937 rng(5);
        Words many(524288 + 7);
        for (auto& w : many)
            w = uint16_t(rng() | rng() | rng()); // mostly set bits, so the AND is not simply 0
        Guarded<uint16_t> out(600);
        LaWaveZoomOut(many.data(), out.data(), int32_t(many.size()), 600);
        // 524295 words over 300 columns give q = 1747 and r = 195, so column lengths vary between
        // 1747 and 1748.
        const int64_t q = int64_t(many.size()) / 300, r = int64_t(many.size()) % 300;
        int64_t i = 0, acc = 0;
        for (size_t j = 0; j < 300; ++j) {
            int64_t end = i + q;
            if ((acc += r) >= 300) acc -= 300, ++end;
            uint16_t a = 0xFFFF, o = 0;
            for (int64_t x = i; x < end; ++x)
                a &= many[size_t(x)], o |= many[size_t(x)];
            ASSERT_EQ(out[2 * j], a) << "column " << j;
            ASSERT_EQ(out[2 * j + 1], o) << "column " << j;
            i = end;
        }
        EXPECT_TRUE(out.guardsIntact());
    }

    struct Case {
        const char* name;
        Words src;
        int32_t count, width;
        Words expected;
    };
    // An output width of 6 means three columns. Seven words split 2, 2 and 3: the last column has
    // 4, 12 and 8, whose AND is 0 and OR 12. Two words over three columns have quotient 0, so
    // column 0 shows the word 5 without using it up, column 1 uses it, and column 2 gets 9. Width
    // 5 still writes six values, so the buffer must have room for an even number.
    const Case cases[] = {
        {"remainder gives the last column three words", {1, 3, 2, 6, 4, 12, 8}, 7, 6, {1, 3, 2, 6, 0, 12}},
        {"columns without a word of their own repeat the current one", {5, 9}, 2, 6, {5, 5, 5, 5, 9, 9}},
        {"odd width rounds the columns up", {1, 2, 4}, 3, 5, {1, 1, 2, 2, 4, 4}},
        {"no words write nothing", {}, 0, 6, {0xEEEE, 0xEEEE, 0xEEEE, 0xEEEE, 0xEEEE, 0xEEEE}},
        {"no width writes nothing", {1}, 1, 0, {0xEEEE, 0xEEEE, 0xEEEE, 0xEEEE, 0xEEEE, 0xEEEE}},
    };
    for (const Case& c : cases) {
        Guarded<uint16_t> out(6);
        LaWaveZoomOut(c.src.data(), out.data(), c.count, c.width);
        EXPECT_EQ(out.values(), c.expected) << c.name;
        EXPECT_TRUE(out.guardsIntact()) << c.name;
    }
}

struct RepeatCase {
    const char* name;
    Words src; // src[0] is the word before the window
    int32_t nSrc, nOut, firstCol, lastCol;
    Words expected; // the whole output room
};

TEST(ZoomletLogic, ZoomInRepeatsWords) {
    Words hundred(101);
    hundred[0] = 0xFFFF;
    Words sixTimes;
    for (uint16_t w = 1; w <= 100; ++w) {
        hundred[w] = w;
        sixTimes.insert(sixTimes.end(), 6, w);
    }
    // A value that no source word uses, so outputs taken from the word before the window stand
    // out.
    const uint16_t P = 0xAAAA;
    // Outputs before firstCol get the word ahead of the window: data from column 2 leaves four of
    // them at P. The words are then spread over the outputs that remain, and nothing is written
    // past nOut, which is why the second case keeps its fill in the last two elements.
    const RepeatCase cases[] = {
        {"100 words over 600 outputs, six each", hundred, 100, 600, 0, 299, sixTimes},
        {"one word fills everything", {P, 7}, 1, 6, 1, 3, {7, 7, 7, 7, 7, 7, 0xEEEE, 0xEEEE}},
        {"no words give the word before", {P}, 0, 4, 0, 1, {P, P, P, P}},
        // Data starting inside the screen: the last column gets the last word, not left unwritten.
        {"data from column 2", {P, 1, 2, 3}, 3, 6, 2, 4, {P, P, P, P, 1, 1, 2, 2, 3, 3}},
        // The last word is not dropped for a step back when it has not been shown yet.
        {"last word in the last column", {P, 1, 2, 3, 4}, 4, 6, 0, 2, {1, 2, 2, 3, 4, 4}},
        {"uneven repeats", {P, 1, 2, 3}, 3, 8, 0, 3, {1, 1, 2, 2, 2, 3, 3, 3}},
    };
    for (const RepeatCase& c : cases) {
        Guarded<uint16_t> dst(c.expected.size(), 0xEEEE);
        // The pointer is moved on by one because the routine reads the word just before the
        // window; a caller must have a readable element there, even with no words at all.
        LAZoomIn(c.src.data() + 1, dst.data(), 0, c.nSrc, c.nOut, c.firstCol, c.lastCol);
        EXPECT_EQ(dst.values(), c.expected) << c.name;
        EXPECT_TRUE(dst.guardsIntact()) << c.name;
    }
}

TEST(ZoomletLogic, WaveZoomInSpreadsWordsBetweenColumns) {
    const uint16_t P = 0xAAAA;
    // Two outputs per column: columns before firstCol show the word ahead of the window, and
    // columns after lastCol repeat the last word. With words 1, 2, 3 on columns 1 to 3 of five,
    // column 0 is P and column 4 is 3 again. A firstCol past the screen leaves only the word
    // before.
    const struct {
        const char* name;
        Words src;
        int32_t nSrc, firstCol, lastCol, cols;
        Words expected;
    } cases[] = {
        {"three words from column 1 to 3", {P, 1, 2, 3}, 3, 1, 3, 5, {P, P, 1, 1, 2, 2, 3, 3, 3, 3}},
        {"one word after the word before", {P, 9}, 1, 1, 3, 3, {P, P, 9, 9, 9, 9}},
        {"no words give the word before", {P}, 0, 1, 3, 2, {P, P, P, P}},
        {"first column beyond the screen stays inside", {P, 9}, 1, 5, 6, 2, {P, P, P, P}},
    };
    for (const auto& c : cases) {
        Guarded<uint16_t> dst(c.expected.size());
        LaWaveZoomIn(c.src.data() + 1, dst.data(), c.nSrc, c.firstCol, c.lastCol, c.cols);
        EXPECT_EQ(dst.values(), c.expected) << c.name;
        EXPECT_TRUE(dst.guardsIntact()) << c.name;
    }
}

TEST(ZoomletMisc, SmallExports) {
    EXPECT_EQ(AddNum(2, 40), 42);
    // The sum wraps round to the smallest int. It is written as a subtraction because 2147483648
    // does not fit an int literal.
    EXPECT_EQ(AddNum(2147483647, 1), -2147483647 - 1);
    EXPECT_EQ(fnZoomlet(), 42);
    EXPECT_EQ(nZoomlet, 0);
}

} // namespace
