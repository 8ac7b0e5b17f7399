/*
 * Tests the plotting library from the rescaling of samples to the painted pixels. Rescaling cases
 * compare short output arrays, while drawing cases work on a Frame of pixels and a Grid of hit
 * counts, which PlotGrade and PlotDXO fill and CopyGrade turns into colours. The index table
 * stands in for real colours, so that a pixel shows the index it was given. SetColorTable does
 * more than fill a table: it also sets the grading step that later drawing calls use, so the order
 * of calls matters.
 */
#include "Guarded.h"
#include "core/NativeLibs.h"
#include "libs/plotmere/Plotmere.h"

#include <gtest/gtest.h>

#include <numeric>
#include <vector>

namespace {

using Words = std::vector<uint16_t>;

// A frame wider than the plot area, so a routine that ignores the pitch shows.
struct Frame {
    static constexpr int pitchPixels = 672;
    static constexpr int32_t pitch = pitchPixels * 4;
    // The fill means "not painted" to paintedRows and paintedCount, so no test may draw in 0xDEAD
    // itself.
    Guarded<uint32_t> pixels{size_t(pitchPixels) * PlotmereHeight, 0xDEAD};
    uint32_t* data() { return pixels.data(); }
    uint32_t at(int x, int y) { return pixels[size_t(y) * pitchPixels + size_t(x)]; }
    // The rows of column x that are no longer the fill.
    std::vector<int> paintedRows(int x) {
        std::vector<int> rows;
        for (int y = 0; y < PlotmereHeight; ++y)
            if (at(x, y) != 0xDEAD) rows.push_back(y);
        return rows;
    }
    size_t paintedCount() {
        const auto v = pixels.values();
        return size_t(std::count_if(v.begin(), v.end(), [](uint32_t p) { return p != 0xDEAD; }));
    }
};

struct Grid {
    // Cells are packed 660 to a row with no spare pitch, unlike Frame, and start at zero because
    // the plotting calls add to what is there.
    Guarded<uint32_t> cells{size_t(PlotmereWidth) * PlotmereHeight, 0};
    uint32_t* data() { return cells.data(); }
    uint32_t at(int x, int row) { return cells[size_t(row) * PlotmereWidth + size_t(x)]; }
    uint64_t columnSum(int x) {
        // 64 bits, because 540 cells of 32 bits each could overflow a 32-bit sum.
        uint64_t sum = 0;
        for (int row = 0; row < PlotmereHeight; ++row)
            sum += at(x, row);
        return sum;
    }
};

// A table whose entry i is i, so a pixel shows the colour index it got.
std::vector<uint32_t> indexTable() {
    std::vector<uint32_t> t(PlotmereTableSize);
    std::iota(t.begin(), t.end(), 0u);
    return t;
}

// The grading step, seen through the one colour of a stopped dot plot drawn with the index table.
uint32_t gradeStep() {
    // PlotStop takes no step as an argument; it uses the one left in the library by the last
    // SetColorTable call. A single sample in a column gets exactly one full step as its index, and
    // the index table makes that index readable as the pixel at row 100.
    Frame f;
    const Words one{100, 100};
    // The fields are the first and last sample, the first and last column the samples spread over,
    // and the first and last column drawn.
    const PlotWindow w{0, 0, 0, 0, 0, 0};
    const auto table = indexTable();
    PlotStop(one.data(), f.data(), table.data(), Frame::pitch, &w, 1);
    return f.at(0, 100);
}

// Scales are compared in whole millivolts. With 5 shown and 10 acquired, the 25 rows that sample
// 150 lies from the zero level become 50 and give row 175; with 4 and 9 they would become 56 and
// give 181.
TEST(PlotmereRescale, WaveZoomV) {
    struct Case {
        const char* name;
        uint8_t sample;
        uint8_t invert;
        int16_t h;
        float voltDiv, offset, acqVoltDiv, acqOffset;
        uint16_t expected;
    };
    // At height 200 the zero level is row 125 and a division is 25 rows. Twice the scale halves
    // the distance to row 125 and drops the fraction: 150 gives 125 + 12 = 137 and 100 gives 125 -
    // 12 = 113. The acquisition offset is added first, then the row is mirrored about 125, then
    // the shown offset is taken off, so 150 inverts to 100 and one division of shown offset leaves
    // 75. Height 100 halves the result, so 125 becomes 62.
    const Case cases[] = {
        {"equal scales keep the row", 37, 0, 200, 0.5f, 0.2f, 0.5f, 0.2f, 37},
        {"equal scales keep the top row", 255, 0, 200, 0.02f, -0.04f, 0.02f, -0.04f, 255},
        {"twice the scale: below the centre", 150, 0, 200, 2.0f, 0, 1.0f, 0, 137},
        {"twice the scale: above the centre", 100, 0, 200, 2.0f, 0, 1.0f, 0, 113},
        {"held at 0", 0, 0, 200, 0.1f, 0, 1.0f, 0, 0},
        {"held at 255", 255, 0, 200, 0.1f, 0, 1.0f, 0, 255},
        {"inverted about the zero level", 150, 1, 200, 1.0f, 0, 1.0f, 0, 100},
        {"offset shown moves the rows", 125, 0, 200, 1.0f, 1.0f, 1.0f, 0, 100},
        {"inverted before the shown offset", 150, 1, 200, 1.0f, 1.0f, 1.0f, 0, 75},
        {"acquisition offset counts before the inversion", 125, 1, 200, 1.0f, 0, 1.0f, 1.0f, 100},
        // 5 mV and 10 mV per division are 5 and 10 whole millivolts, not 4 and 9.
        {"small scales in whole millivolts", 150, 0, 200, 0.005f, 0, 0.01f, 0, 175},
        {"other heights scale the rows", 125, 0, 100, 1.0f, 0, 1.0f, 0, 62},
        {"other heights hold at their top", 255, 0, 100, 0.1f, 0, 1.0f, 0, 127},
    };
    for (const Case& c : cases) {
        const std::vector<uint8_t> src{c.sample, c.sample};
        // The third element lies past the count of 2 and must keep its fill.
        Guarded<uint16_t> dst(3);
        WaveZoomV(src.data(), dst.data(), c.invert, c.h, 2, c.voltDiv, c.offset, c.acqVoltDiv, c.acqOffset);
        EXPECT_EQ(dst.values(), (Words{c.expected, c.expected, 0xEEEE})) << c.name;
        EXPECT_TRUE(dst.guardsIntact()) << c.name;
    }
    const std::vector<uint8_t> src{10};
    Guarded<uint16_t> dst(1);
    WaveZoomV(src.data(), dst.data(), 0, 200, 1, 0.0005f, 0, 1.0f, 0);
    EXPECT_EQ(dst[0], 0xEEEE) << "a shown scale below 1 mV writes nothing";
}

TEST(PlotmereRescale, OwnWaveZoomRampsAndConstants) {
    // Zoomlet has a WaveZoom too, with other results: there a single sample fills the outputs
    // unchanged, here it ramps. Resolving by library and name picks the one meant.
    const auto zoom =
        reinterpret_cast<PlotmereWaveZoomFn>(NativeLibs::resolve(NativeLibs::Library::Plotmere, "WaveZoom"));
    ASSERT_NE(zoom, nullptr) << NativeLibs::lastError().toStdString();
    struct Case {
        const char* name;
        Words src;
        int32_t start, end;
        int16_t firstCol, lastCol, cols;
        Words expected;
    };
    // With one sample in the window, the step is the difference to the next sample divided by
    // lastCol - firstCol, and the first output is already one step on. From 10 to 40 over columns
    // 0 to 3 the step is 10, so the outputs start at 20 and run past the next sample up to 90. The
    // source therefore needs one more element after the window.
    const Case cases[] = {
        {"one sample ramps to the next",
         {0, 0, 0, 0, 0, 10, 40},
         5,
         5,
         0,
         3,
         4,
         {20, 30, 40, 50, 60, 70, 80, 90}},
        {"one sample ramps down, a step per output", {50, 40}, 0, 0, 0, 2, 3, {45, 40, 35, 30, 25, 20}},
        {"a steep ramp down is held at 0", {50, 10}, 0, 0, 0, 1, 2, {10, 0, 0, 0}},
        {"one sample beside an equal one", {8, 8}, 0, 0, 0, 1, 2, {8, 8, 8, 8}},
        {"two samples give the first one", {10, 20}, 0, 1, 0, 1, 2, {10, 10, 10, 10}},
        {"copy as in the other library", {1, 2, 3, 4}, 0, 3, 0, 1, 2, {1, 2, 3, 4}},
        {"min and max as in the other library", {5, 9, 3}, 0, 2, 0, 0, 1, {9, 3}},
        {"three samples interpolate", {10, 20, 30}, 0, 2, 0, 1, 2, {10, 15, 20, 25, 30}},
        {"empty window writes nothing", {1}, 1, 0, 0, 1, 2, {}},
    };
    for (const Case& c : cases) {
        // Interpolation writes one value beyond the two per column: three samples over two columns
        // give five outputs. Cases that do not reach this extra element must leave it at the fill.
        Guarded<uint16_t> dst(2 * size_t(c.cols) + 1);
        zoom(c.src.data(), dst.data(), c.start, c.end, c.firstCol, c.lastCol, c.cols);
        Words want(dst.size(), 0xEEEE);
        std::copy(c.expected.begin(), c.expected.end(), want.begin());
        EXPECT_EQ(dst.values(), want) << c.name;
        EXPECT_TRUE(dst.guardsIntact()) << c.name;
    }
}

TEST(PlotmereGrading, ColourTableAndGradeStep) {
    struct Case {
        const char* name;
        uint32_t base;
        float intensity;
        uint32_t entry0, entry64, entry127, step;
    };
    // Entry i has the brightness intensity + i / 128, held at 1, and fractions are dropped. At
    // 0.1, entry 0 is 25 of 255 (0x19) and entry 64 is 0.6 * 255 = 153 (0x99). The step is the
    // whole part of intensity * 128: 0.5 gives 64 and 0.1 gives 12, while full intensity gives 128
    // and shows as 127.
    const Case cases[] = {
        {"half intensity rises to full at 64", 0x00FFFFFF, 0.5f, 0x007F7F7F, 0x00FFFFFF, 0x00FFFFFF, 64},
        {"above 1 acts as 1", 0x00FFFFFF, 2.0f, 0x00FFFFFF, 0x00FFFFFF, 0x00FFFFFF, 127},
        {"below 0.1 acts as 0.1", 0x00FFFFFF, 0.0f, 0x00191919, 0x00999999, 0x00FFFFFF, 12},
        {"bytes keep their places, byte 3 is dropped", 0xAA102030, 1.0f, 0x00102030, 0x00102030, 0x00102030,
         127},
    };
    for (const Case& c : cases) {
        Guarded<uint32_t> table(PlotmereTableSize, 0xDEAD);
        SetColorTable(table.data(), c.base, c.intensity);
        EXPECT_EQ(table[0], c.entry0) << c.name;
        EXPECT_EQ(table[64], c.entry64) << c.name;
        EXPECT_EQ(table[127], c.entry127) << c.name;
        EXPECT_TRUE(table.guardsIntact()) << c.name;
        // No other SetColorTable call may come between the one above and this check, as it would
        // replace the step.
        EXPECT_EQ(gradeStep(), c.step) << c.name;
    }
    // Rising: never darker than the entry before.
    std::vector<uint32_t> table(PlotmereTableSize);
    // With a single byte in the base colour, comparing entries as numbers compares their
    // brightness.
    SetColorTable(table.data(), 0x000000FF, 0.3f);
    EXPECT_TRUE(std::is_sorted(table.begin(), table.end()));
}

TEST(PlotmereGrading, CopyGradeSevenColoursByPowersOfTwo) {
    Grid grid;
    Frame frame;
    // The band limits are the maximum of 1000 halved again and again with the fraction dropped:
    // 500, 250, 125, 62, 31 and 15. Each limit belongs to the band below it, which is why the
    // cases come in pairs such as 62 and 63. A count above the maximum is not drawn.
    const struct {
        uint32_t count, colour;
    } cases[] = {{0, 0x0000FF00},   {15, 0x0000FF00},   {16, 0x00FF0000},  {31, 0x00FF0000},
                 {32, 0x00FF00FF},  {62, 0x00FF00FF},   {63, 0x000000FF},  {125, 0x000000FF},
                 {126, 0x004080FF}, {250, 0x004080FF},  {251, 0x0000FFFF}, {500, 0x0000FFFF},
                 {501, 0x00FFFFFF}, {1000, 0x00FFFFFF}, {1001, 0xDEAD}};
    // The counts go leftwards from the last cell of the last row, so the far corner of the grid is
    // covered as well.
    for (size_t i = 0; i < std::size(cases); ++i)
        grid.cells[size_t(PlotmereWidth) * 539 + 659 - i] = cases[i].count;
    CopyGrade(grid.data(), frame.data(), Frame::pitch, 1000);
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(frame.at(int(659 - i), 539), cases[i].colour) << "count " << cases[i].count;
    // Count 0 is drawn too: an empty cell gets the lowest colour and does not keep what was in the
    // frame.
    EXPECT_EQ(frame.at(0, 0), 0x0000FF00u);
    EXPECT_EQ(frame.at(660, 0), 0xDEADu) << "the pitch beyond the plot area is not drawn";
    EXPECT_TRUE(frame.pixels.guardsIntact());
}

TEST(PlotmereGrading, PlotGradeSpreadsSamplesOverColumns) {
    struct Case {
        const char* name;
        int32_t samples, columnLast;
        std::vector<int> firstCounts; // hits of the first columns
        uint64_t total;
    };
    // A column gets the whole quotient, and the remainder adds up until it yields one extra
    // sample, which goes to the column after. With 750 over 300 the quotient is 2 and the
    // remainder 150, so columns 2, 4 and so on up to 298 take a third sample: 600 + 149 = 749.
    // With 601 over 300 the extra one would fall in column 300, past the last.
    const Case cases[] = {
        {"600 over 300: two each", 600, 299, {2, 2, 2, 2}, 600},
        {"750 over 300: the remainder lags a column", 750, 299, {2, 2, 3, 2, 3}, 749},
        {"601 over 300: the last sample is left out", 601, 299, {2, 2, 2}, 600},
        {"3 over 10: one column in three", 3, 9, {1, 0, 0, 1, 0, 0, 1, 0}, 3},
    };
    for (const Case& c : cases) {
        Grid grid;
        // All samples lie on row 7, so the cells of that row tell how many samples each column
        // took.
        const Words rows(size_t(c.samples) + 5, 7);
        const PlotWindow w{5, 5 + c.samples - 1, 0, c.columnLast, 0, 0};
        ClrGrade(grid.data());
        PlotGrade(rows.data(), grid.data(), &w, 0);
        for (size_t j = 0; j < c.firstCounts.size(); ++j)
            EXPECT_EQ(grid.at(int(j), 7), uint32_t(c.firstCounts[j])) << c.name << " column " << j;
        uint64_t total = 0;
        for (int x = 0; x < PlotmereWidth; ++x)
            total += grid.columnSum(x);
        EXPECT_EQ(total, c.total) << c.name;
        EXPECT_TRUE(grid.cells.guardsIntact()) << c.name;
    }
    Grid grid;
    std::fill_n(grid.data(), size_t(PlotmereWidth) * PlotmereHeight, 9u);
    ClrGrade(grid.data());
    EXPECT_EQ(grid.cells.values(), std::vector<uint32_t>(size_t(PlotmereWidth) * PlotmereHeight, 0u));
    // One sample goes to each column: rows 540 and 60000 miss the 540 rows of the grid, and row 3
    // falls to column 660, one past the last.
    const Words outside{540, 60000, 3};
    const PlotWindow w{0, 2, 658, 660, 0, 0};
    PlotGrade(outside.data(), grid.data(), &w, 0);
    EXPECT_EQ(grid.columnSum(658) + grid.columnSum(659), 0u) << "rows and columns off the grid are dropped";
    EXPECT_TRUE(grid.cells.guardsIntact());
}

TEST(PlotmerePlots, XYVectAndStopOneColour) {
    Frame f;
    // Sample x = 0 lands at 330 - 270 = 60, which centres a 540 wide square in 660 columns.
    // Positions are held, not dropped: x stays within -5 to 545, giving columns 55 and 605, and y
    // within 0 to 539.
    const std::vector<int16_t> x{-1000, 1000, 0}, y{-5, 9999, 17};
    PlotXY(x.data(), y.data(), 3, f.data(), Frame::pitch, 660, 540, 0x123456);
    EXPECT_EQ(f.at(55, 0), 0x123456u);
    EXPECT_EQ(f.at(605, 539), 0x123456u);
    EXPECT_EQ(f.at(660 / 2 - 540 / 2, 17), 0x123456u);
    EXPECT_EQ(f.paintedCount(), 3u);

    Frame v;
    // The first pair belongs to the first drawn column, here 10, whatever its number. The spans 5
    // to 8 and 12 to 12 leave a gap that both columns close up to its middle, row 10, so column 10
    // paints six rows and column 11 three.
    const Words pairs{5, 8, 12, 12};
    PlotVect(pairs.data(), v.data(), 7, Frame::pitch, 10, 11);
    EXPECT_EQ(v.paintedRows(10), (std::vector<int>{5, 6, 7, 8, 9, 10}));
    EXPECT_EQ(v.paintedRows(11), (std::vector<int>{10, 11, 12}));
    EXPECT_EQ(v.paintedCount(), 9u);
    PlotVect(pairs.data(), v.data(), 7, Frame::pitch, 11, 10);
    EXPECT_EQ(v.paintedCount(), 9u) << "last column before the first draws nothing";

    // Vectors with two samples per column: the zoomed pairs drawn in the colour of the grading step.
    std::vector<uint32_t> table(PlotmereTableSize);
    SetColorTable(table.data(), 0x00FFFFFF, 1.0f);
    // The call above was needed for its grading step; its colours are replaced so that pixels show
    // indices again.
    table = indexTable();
    Frame s;
    const Words two{10, 20};
    const PlotWindow w{0, 1, 5, 5, 5, 5};
    PlotStop(two.data(), s.data(), table.data(), Frame::pitch, &w, 0);
    EXPECT_EQ(s.paintedRows(5).size(), 11u);
    EXPECT_EQ(s.at(5, 10), 127u);
    EXPECT_EQ(s.paintedCount(), 11u);
    EXPECT_TRUE(f.pixels.guardsIntact() && v.pixels.guardsIntact() && s.pixels.guardsIntact());
}

TEST(PlotmerePlots, PlotStopGradesCrowdedColumns) {
    const auto table = indexTable();
    // Each column gets four samples, so with the step of 128 that full intensity sets, one sample
    // is worth 32: two on row 10 give 64 and four on row 20 give 128. This test calls no
    // SetColorTable itself and counts on that step.
    const Words rows{10, 10, 12, 14, 20, 20, 20, 20};
    const PlotWindow w{0, 7, 0, 1, 0, 1};
    Frame dots;
    PlotStop(rows.data(), dots.data(), table.data(), Frame::pitch, &w, 1);
    EXPECT_EQ(dots.at(0, 10), 64u) << "two of four samples";
    EXPECT_EQ(dots.at(0, 12), 32u);
    EXPECT_EQ(dots.at(1, 20), 127u) << "index 128 shows the brightest entry";
    EXPECT_EQ(dots.paintedCount(), 4u);

    Frame vec;
    PlotStop(rows.data(), vec.data(), table.data(), Frame::pitch, &w, 0);
    // The last row of column 0 is 14 and the first of column 1 is 20; both columns draw towards
    // the middle, row 17, and both paint it.
    EXPECT_EQ(vec.paintedRows(0), (std::vector<int>{10, 11, 12, 13, 14, 15, 16, 17}));
    EXPECT_EQ(vec.at(0, 10), 127u) << "first hit row";
    EXPECT_EQ(vec.at(0, 11), 127u) << "its half of the gap";
    EXPECT_EQ(vec.at(0, 12), 32u);
    EXPECT_EQ(vec.at(0, 16), 32u) << "join to the next column in the last row's colour";
    EXPECT_EQ(vec.paintedRows(1), (std::vector<int>{17, 18, 19, 20}));
    EXPECT_EQ(vec.at(1, 17), 127u);
    EXPECT_TRUE(dots.pixels.guardsIntact() && vec.pixels.guardsIntact());
}

TEST(PlotmerePersistence, PlotDXO) {
    const auto table = indexTable();
    Words trace(2 * PlotmereWidth, 0);
    // The grid comes from the caller because the persistence lives in it: calls that share a grid
    // build on each other, and a new Grid starts afresh.
    const auto frameOf = [&](const Words& history, int16_t slot, int16_t depth, int16_t stride,
                             const PlotWindow& w, uint8_t dotsFlag, Grid& grid, Frame& f) {
        PlotDXO(history.data(), f.data(), table.data(), Frame::pitch, grid.data(), 0, slot, depth, stride, &w,
                dotsFlag);
    };
    {
        Grid grid;
        Frame f;
        frameOf(trace, 0, 0, 0, PlotWindow{0, 0, 0, 0, 0, 10}, 0, grid, f);
        frameOf(trace, 0, 1, 0, PlotWindow{0, 0, 0, 0, 0, 661}, 0, grid, f);
        frameOf(trace, 0, 1, 0, PlotWindow{0, 0, 0, 0, 5, 4}, 0, grid, f);
        EXPECT_EQ(f.paintedCount(), 0u) << "depth 0, too wide or reversed ranges draw nothing";
        EXPECT_EQ(grid.columnSum(0), 0u);
    }
    {
        // A ridge over one span: 128 at the middle and the row after it, falling off to both ends.
        Grid grid;
        Frame f;
        const Words one{10, 14};
        frameOf(one, 0, 16, 0, PlotWindow{0, 0, 0, 0, 3, 3}, 0, grid, f);
        EXPECT_EQ((std::vector<uint32_t>{grid.at(3, 10), grid.at(3, 11), grid.at(3, 12), grid.at(3, 13),
                                         grid.at(3, 14)}),
                  (std::vector<uint32_t>{43, 86, 128, 128, 86}));
        // 128 / 16 = 8, and 43 / 16 = 2 with the fraction dropped.
        EXPECT_EQ(f.at(3, 12), 8u) << "colour index count / depth";
        EXPECT_EQ(f.at(3, 10), 2u);
    }
    {
        // Neighbouring spans apart: the gap is filled with the grading step shared over the span;
        // far apart: with 1 each.
        SetColorTable(std::vector<uint32_t>(PlotmereTableSize).data(), 0xFFFFFF, 0.75f); // step 96
        Grid grid;
        Frame f;
        // In the near case column 1 spans three rows, so each filled row gets 96 / 3 = 32, from
        // row 12, where column 0 ended, to row 22. In the far case rows 12 to 42 get 1 each, which
        // makes the column sum 31.
        const Words near{10, 12, 20, 22}, far{10, 12, 40, 42};
        frameOf(near, 0, 1, 0, PlotWindow{0, 0, 0, 0, 0, 1}, 0, grid, f);
        EXPECT_EQ(grid.at(1, 12), 32u);
        EXPECT_EQ(grid.at(1, 22), 32u);
        EXPECT_EQ(grid.at(1, 11), 0u);
        EXPECT_EQ(grid.at(1, 23), 0u);
        Grid grid2;
        frameOf(far, 0, 1, 0, PlotWindow{0, 0, 0, 0, 0, 1}, 0, grid2, f);
        EXPECT_EQ(grid2.columnSum(1), uint64_t(42 - 12 + 1));
    }
    {
        // Seventeen slots: each frame takes away the trace added sixteen frames before.
        const int16_t stride = 2 * 4;
        Words history(17 * size_t(stride), 0);
        const auto put = [&](int slot, uint16_t row) {
            std::fill_n(history.begin() + slot * stride, stride, row);
        };
        Grid grid;
        Frame f;
        const PlotWindow w{0, 0, 0, 0, 0, 3};
        for (int16_t slot = 0; slot < 17; ++slot) {
            put(slot, uint16_t(100 + slot));
            frameOf(history, slot, 17, stride, w, 1, grid, f);
        }
        // Slot 0 is overwritten only now, after its old trace on row 100 left the grid when slot
        // 16 was drawn. Sixteen traces stay in the grid at a time, although the history has
        // seventeen slots.
        put(0, 300);
        frameOf(history, 0, 17, stride, w, 1, grid, f);
        EXPECT_EQ(grid.at(2, 100), 0u) << "the first slot 0, taken away when slot 16 was drawn";
        EXPECT_EQ(grid.at(2, 101), 0u) << "slot 1, taken away now";
        EXPECT_EQ(grid.at(2, 102), 16u);
        EXPECT_EQ(grid.at(2, 300), 16u);
        EXPECT_EQ(grid.at(2, 116), 16u);
        EXPECT_EQ(f.at(2, 300), 16u) << "dots use the count itself as the index";
        EXPECT_TRUE(grid.cells.guardsIntact() && f.pixels.guardsIntact());
    }
}

} // namespace
