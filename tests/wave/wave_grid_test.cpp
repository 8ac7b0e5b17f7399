// The empty screen: frame, centre lines, tick marks, dotted grid and maker text.
#include "WaveFixtures.h"

#include <gtest/gtest.h>

using namespace WaveFixtures;

namespace {

// The record holds no data, only the three switches, since the grid is drawn without any. The
// image starts null and gets its size from DrawScrGrid.
QImage grid(double zoom, bool gridOn, bool split, bool colour = true) {
    WaveDoc d;
    d.GridOn = gridOn;
    d.SplitScreen = split;
    d.ColorDisplay = colour;
    WaveView v = viewAt(zoom);
    QImage img;
    DrawScrGrid(img, d, v);
    return img;
}

TEST(WaveGrid, PictureTakesTheViewSizeAndFrameFollowsTheZoom) {
    for (double zoom : {0.5, 1.0, 1.6, 2.0}) {
        const QImage img = grid(zoom, false, false);
        ASSERT_EQ(img.size(), WavePictureSize(zoom)) << zoom;
        // At zoom 1.6 the right edge is 480 + 25 = 505, the bottom 345 and the centre (265, 185).
        // The margin of 25 stays the same at every zoom.
        const int right = int(std::nearbyint(300 * zoom + 25)), bottom = int(std::nearbyint(200 * zoom + 25));
        const int cx = int(std::nearbyint(150 * zoom + 25)), cy = int(std::nearbyint(100 * zoom + 25));
        EXPECT_EQ(at(img, 25, 25), Grey) << zoom;
        EXPECT_EQ(at(img, 24, 100), Grey) << "the frame is two pixels wide";
        // At zoom 0.5 the picture is 175 x 125 and the frame ends at (174, 124), its very last
        // pixel.
        EXPECT_EQ(at(img, right - 1, bottom - 1), Grey) << zoom;
        EXPECT_EQ(at(img, 60, cy), Grey) << "horizontal centre line at " << zoom;
        EXPECT_EQ(at(img, cx, 60), Grey) << "vertical centre line at " << zoom;
        EXPECT_EQ(at(img, 10, 100), Black) << "the margin is background";
    }
    EXPECT_EQ(WavePictureSize(1.6), QSize(560, 400));
}

// Ticks stand 5 pixels apart counted from 25, and a major one marks each division of 25, which is
// why x 30 probes a minor tick and x 50 a major one.
TEST(WaveGrid, TickMarksAtZoomOneSitInsideFrameAndCentreLines) {
    const QImage img = grid(1.0, false, false);
    const struct {
        int x, y;
        bool set;
        const char* what;
    } probes[] = {
        {30, 26, true, "minor tick below the top frame"},
        {30, 27, false, "minor ticks are one pixel"},
        {50, 27, true, "major tick two pixels in"},
        {30, 223, true, "minor tick above the bottom frame"},
        {50, 222, true, "major tick three pixels in"},
        {30, 124, true, "minor tick above the centre line"},
        {30, 126, true, "minor tick below the centre line"},
        {26, 30, true, "minor column tick at the left"},
        {26, 31, false, "full layout: column ticks every 5"},
        {323, 30, true, "minor column tick at the right"},
        {32, 26, false, "between two minor ticks"},
    };
    // An unset probe passes for any colour but grey.
    for (const auto& p : probes)
        EXPECT_EQ(at(img, p.x, p.y) == Grey, p.set) << p.what << " (" << p.x << ", " << p.y << ")";
}

TEST(WaveGrid, NoTickMarksBelowZoomOneAndWiderBandsAboveIt) {
    // At 50 % only frame and centre lines remain: rows just inside the frame stay empty.
    const QImage half = grid(0.5, false, false);
    // Both boxes stop short of the centre lines, which cross at (100, 75) at this zoom and would
    // be counted otherwise.
    EXPECT_EQ(count(half, Grey, box(27, 26, 95, 27)), 0);
    EXPECT_EQ(count(half, Grey, box(26, 27, 27, 70)), 0);
    // At 500 % the forty-one passes reach about 5 (minor) and 10 (major) pixels in.
    const QImage five = grid(5.0, false, false);
    // x 50 is the first minor tick, 25 + 5 * 5, and x 150 the first major one, 25 + 25 * 5. The
    // frame edge is at 25, so the depths of 5 and 10 end at rows 30 and 35.
    EXPECT_EQ(at(five, 50, 30), Grey);
    EXPECT_EQ(at(five, 50, 31), Black);
    EXPECT_EQ(at(five, 150, 35), Grey);
    EXPECT_EQ(at(five, 150, 36), Black);
}

// Divisions are 25 pixels, so row and column 50 are the first dotted ones, with dots at 30, 35 and
// so on. In the split layout the rows come every 12.5 (37.5 is drawn at 38) and the column dots
// every 6.25 (31.25 is drawn at 31), which leaves (50, 35) empty.
TEST(WaveGrid, DottedGridInBothLayouts) {
    const QImage off = grid(1.0, false, false);
    const QImage full = grid(1.0, true, false);
    const QImage split = grid(1.0, true, true);
    EXPECT_EQ(at(off, 35, 50), Black) << "grid off";
    EXPECT_EQ(at(full, 35, 50), Grey) << "row every division, dot every 5";
    EXPECT_EQ(at(full, 50, 35), Grey) << "column every division, dot every 5";
    EXPECT_EQ(at(full, 35, 38), Black) << "full layout has no half-division rows";
    EXPECT_EQ(at(split, 35, 38), Grey) << "split layout: a row every half-division (37.5)";
    EXPECT_EQ(at(split, 50, 31), Grey) << "split layout: column dots every 6.25";
    EXPECT_EQ(at(split, 50, 35), Black);
    // Split: extra minor rows just above the upper centre and below the lower centre.
    EXPECT_EQ(at(split, 30, 74), Grey);
    // The halves have their centres at 75 and 175, so these rows lie one pixel outside them.
    EXPECT_EQ(at(split, 30, 176), Grey);
    EXPECT_EQ(at(full, 30, 74), Black);
    // Split: the column ticks step 6.25 instead of 5.
    EXPECT_EQ(at(split, 26, 30), Black);
    EXPECT_EQ(at(split, 26, 31), Grey);
}

// Without colour the paper is white and everything else black, so neither orange nor grey may
// remain. The text is only counted in its strip above the frame, which leaves its exact shape to
// the font.
TEST(WaveGrid, BlackAndWhiteAndMakerText) {
    const QImage colour = grid(1.0, true, false, true);
    const QImage bw = grid(1.0, true, false, false);
    EXPECT_EQ(at(bw, 10, 100), White);
    EXPECT_EQ(at(bw, 25, 25), Black);
    EXPECT_EQ(at(bw, 35, 50), Black);
    const QRect maker = box(25, 10, 75, 22);
    EXPECT_GT(count(colour, Orange, maker), 20);
    EXPECT_GT(count(bw, Black, maker), 20);
    EXPECT_EQ(count(bw, Orange, bw.rect()), 0);
    EXPECT_EQ(count(bw, Grey, bw.rect()), 0);
}

TEST(WaveGrid, RedrawStartsFromAClearPicture) {
    WaveDoc d = emptyYT();
    addCH1(d, 20);
    WaveView v = viewAt(1.0);
    QImage img;
    DrawWavePicture(img, d, v);
    // The copy shares its pixels with img only until the next drawing writes to img, so it keeps
    // the first picture.
    const QImage first = img;
    DrawWavePicture(img, d, v);
    EXPECT_EQ(img, first);
    // CH1 stays present and switched on, so this flag alone must keep the trace out of the reused
    // image.
    d.DataLoaded = false;
    DrawWavePicture(img, d, v);
    EXPECT_EQ(count(img, Yellow, img.rect()), 0) << "nothing of the earlier trace survives";
}

} // namespace
