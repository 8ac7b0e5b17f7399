// The shared pixel layer: its rounding and clipping parameters, the square caps of 2-pixel lines,
// and that steep lines and joined runs set exactly the pixels of the plain stepwise line.
#include "windows/common/WaveRaster.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <random>
#include <set>

namespace {

using Pixels = std::set<std::pair<int, int>>;

// The stepwise line from end to end, both ends included, kept where it lies inside w x h.
Pixels stepwise(int x1, int y1, int x2, int y2, int w, int h) {
    // Walks from one end to the other with a running error term. From (0,0) to (3,1): dx is 3, dy
    // is -1 and err starts at 2, so the walk goes through (1,0) and (2,1) to (3,1).
    Pixels out;
    const int dx = std::abs(x2 - x1), sx = x1 < x2 ? 1 : -1;
    const int dy = -std::abs(y2 - y1), sy = y1 < y2 ? 1 : -1;
    for (int err = dx + dy;;) {
        // A point outside the picture is left out but the walk goes on, so the line enters the
        // picture with the error it built up on the way.
        if (x1 >= 0 && y1 >= 0 && x1 < w && y1 < h) out.insert({x1, y1});
        // Tested after the insert, so the far end belongs to the set and a line of zero length
        // gives one pixel.
        if (x1 == x2 && y1 == y2) return out;
        // Both decisions below use the error from before the step. Reading err again after the x
        // step would change which pixels are chosen.
        const int e2 = 2 * err;
        if (e2 >= dy) err += dy, x1 += sx;
        if (e2 <= dx) err += dx, y1 += sy;
    }
}

// A pixel counts as set when it is anything but opaque black, so the tests compare places and not
// colours.
Pixels set(const QImage& img) {
    Pixels out;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (img.pixel(x, y) != 0xff000000) out.insert({x, y});
    return out;
}

// The size must match the 60 and 40 handed to stepwise. The fill is needed because a new QImage
// has undefined contents.
QImage blank() {
    QImage img(60, 40, QImage::Format_RGB32);
    img.fill(0xff000000);
    return img;
}

} // namespace

TEST(WaveRaster, TheTwoRoundingsDifferOnlyFarOut) {
    const double nan = std::numeric_limits<double>::quiet_NaN(),
                 inf = std::numeric_limits<double>::infinity();
    // Halves go to the even neighbour, so 2.5 gives 2 and 3.5 gives 4. The wide rounding stops at
    // 16777216 either way and sends NaN to its lower limit; the bounded one stops at a million and
    // turns NaN and infinity into 0.
    struct Case {
        double v;
        int wide, bounded;
    } cases[] = {
        {2.5, 2, 2},
        {3.5, 4, 4},
        {-2.5, -2, -2},
        {1e7, 10000000, 1000000},
        {-1e9, -16777216, -1000000},
        {nan, -16777216, 0},
        {inf, 16777216, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.v);
        EXPECT_EQ(WaveRaster::roundPixel(c.v), c.wide);
        EXPECT_EQ(WaveRaster::roundPixelBounded(c.v), c.bounded);
    }
}

TEST(WaveRaster, LinesSetThePixelsOfTheStepwiseLine) {
    std::mt19937 random(7);
    std::uniform_int_distribution<int> inX(0, 59), inY(0, 39), outX(-40, 100), outY(-40, 80);
    for (int k = 0; k < 2000; ++k) {
        // Even rounds keep both ends inside the picture; odd rounds may put them about 40 pixels
        // beyond any side.
        const bool inside = k % 2 == 0;
        const int x1 = inside ? inX(random) : outX(random), y1 = inside ? inY(random) : outY(random);
        const int x2 = inside ? inX(random) : outX(random), y2 = inside ? inY(random) : outY(random);
        SCOPED_TRACE(testing::Message() << x1 << "," << y1 << " to " << x2 << "," << y2);
        QImage img = blank();
        WaveRaster::Raster(img, WaveRaster::Clip::Pixels).linePx(x1, y1, x2, y2, 0xffffffff);
        ASSERT_EQ(set(img), stepwise(x1, y1, x2, y2, 60, 40));
        if (inside) {
            QImage cut = blank();
            WaveRaster::Raster(cut, WaveRaster::Clip::Segment).linePx(x1, y1, x2, y2, 0xffffffff);
            ASSERT_EQ(set(cut), set(img)) << "inside the picture both clippings agree";
        }
    }
}

TEST(WaveRaster, ASegmentCutToThePictureStepsFromTheCut) {
    // From far outside the stepwise line and the cut one part on the picture.
    QImage whole = blank(), cut = blank();
    WaveRaster::Raster(whole, WaveRaster::Clip::Pixels).linePx(-997, -300, 50, 30, 0xffffffff);
    WaveRaster::Raster(cut, WaveRaster::Clip::Segment).linePx(-997, -300, 50, 30, 0xffffffff);
    EXPECT_EQ(set(whole), stepwise(-997, -300, 50, 30, 60, 40));
    EXPECT_NE(set(cut), set(whole)) << "the two clippings are a real choice";
    EXPECT_TRUE(set(cut).count({50, 30}));
}

TEST(WaveRaster, SquareCapsStartAWideLineOnePixelEarlier) {
    for (bool caps : {false, true}) {
        SCOPED_TRACE(caps);
        QImage h = blank(), v = blank();
        // This line runs from right to left and the other downwards, yet the cap is expected at
        // the smaller coordinate in both: x 4 before 5, y 11 before 12.
        WaveRaster::Raster(h).wideLinePx(10, 7, 5, 7, 0xffffffff, caps);
        WaveRaster::Raster(v).wideLinePx(20, 12, 20, 16, 0xffffffff, caps);
        Pixels wantH, wantV;
        for (int x = caps ? 4 : 5; x <= 10; ++x)
            wantH.insert({x, 6}), wantH.insert({x, 7});
        for (int y = caps ? 11 : 12; y <= 16; ++y)
            wantV.insert({19, y}), wantV.insert({20, y});
        EXPECT_EQ(set(h), wantH);
        EXPECT_EQ(set(v), wantV);
    }
}

TEST(WaveRaster, JoinedTraceRunsSetTheSamePixelsAsTheSegments) {
    // Nine segments, with steep ones, a flat one from 39 to 39 and, for i of 0, 3 and 6, vertical
    // ones. After a vertical one the next starts 3 pixels further on, so the runs are broken there
    // too.
    const int ys[] = {5, 35, 2, 38, 20, 21, 0, 39, 39, 10};
    QImage joined = blank(), plain = blank();
    WaveRaster::Raster jr(joined, WaveRaster::Clip::Pixels), pr(plain, WaveRaster::Clip::Pixels);
    {
        // The inner block destroys the runs object before the two pictures are compared.
        WaveRaster::JoinedRuns runs(jr, true);
        runs.setColour(0xffffffff);
        for (int i = 0; i + 1 < 10; ++i) {
            runs.traceLine(3 * i, ys[i], 3 * i + (i % 3 == 0 ? 0 : 3), ys[i + 1]);
            pr.linePx(3 * i, ys[i], 3 * i + (i % 3 == 0 ? 0 : 3), ys[i + 1], 0xffffffff);
        }
    }
    EXPECT_EQ(set(joined), set(plain));
}
