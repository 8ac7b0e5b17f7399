// Rows and columns are not checked against the plot area: whatever they are, the plots must stay
// inside the 660 x 540 frame and grid.
#include "Guarded.h"
#include "libs/plotmere/Plotmere.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace {

TEST(LibraryBounds, PlotsStayInsideFrameAndGrid) {
    std::mt19937 rng(21);
    // Both ends are included, so pick(0, 16) can return any of the seventeen history slots.
    const auto pick = [&](int lo, int hi) { return int(rng() % uint32_t(hi - lo + 1)) + lo; };
    // About two rows in three fall in 0 to 559, some of them just past the last row, 539; the
    // others can be any 16-bit value.
    const auto row = [&] { return uint16_t(rng() % 3 ? rng() % 560 : rng()); };
    constexpr int32_t pitch = PlotmereWidth * 4;
    std::vector<uint32_t> table(PlotmereTableSize);
    SetColorTable(table.data(), 0x00FFFFFF, 0.4f);
    Guarded<uint32_t> frame(size_t(PlotmereWidth) * PlotmereHeight, 0, 0x5A5A5A5A);
    Guarded<uint32_t> grid(size_t(PlotmereWidth) * PlotmereHeight, 0, 0x5A5A5A5A);
    // Seventeen slots of 1402 rows, which is two rows for each of the columns 0 to 700.
    std::vector<uint16_t> history(17 * 1402);
    for (int round = 0; round < 100; ++round) {
        for (auto& v : history)
            v = row();
        // The last column can lie up to two before the first, giving a reversed range, or far
        // beyond the right edge.
        const int drawFirst = pick(-20, 700), drawLast = drawFirst + pick(-2, 660);
        // The cap keeps reads inside a slot: even counted from column 0, the pair of column 700
        // ends at index 1401, the slot's last row.
        const PlotWindow dxo{0, 0, 0, 0, drawFirst, std::min(drawLast, 700)};
        PlotDXO(history.data(), frame.data(), table.data(), pitch, grid.data(), 0, int16_t(pick(0, 16)),
                int16_t(pick(0, 40)), 1402, &dxo, uint8_t(pick(0, 1)));
        PlotVect(history.data(), frame.data(), 1, pitch, int16_t(drawFirst), int16_t(dxo.DrawLast));

        const int n = pick(1, 4000);
        const int columnFirst = pick(-20, 700), columnLast = columnFirst + pick(-2, 700);
        const PlotWindow w{1, n, columnFirst, columnLast, drawFirst, drawLast};
        PlotGrade(history.data(), grid.data(), &w, 0);
        PlotStop(history.data(), frame.data(), table.data(), pitch, &w, uint8_t(pick(0, 1)));

        std::vector<int16_t> x(50), y(50);
        for (size_t i = 0; i < x.size(); ++i)
            x[i] = int16_t(rng()), y[i] = int16_t(rng());
        PlotXY(x.data(), y.data(), 50, frame.data(), pitch, PlotmereWidth, PlotmereHeight, 2);
        ASSERT_TRUE(frame.guardsIntact() && grid.guardsIntact())
            << "round " << round << " draw " << drawFirst << ".." << drawLast << " columns " << columnFirst
            << ".." << columnLast << " samples " << n;
    }
    // The grid is not cleared between rounds, so CopyGrade gets whatever counts the hundred rounds
    // have left.
    CopyGrade(grid.data(), frame.data(), pitch, 100);
    ClrGrade(grid.data());
    EXPECT_TRUE(frame.guardsIntact() && grid.guardsIntact());
}

} // namespace
