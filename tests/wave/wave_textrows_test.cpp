// The texts below the grid at zooms where the picture is too small for them: each keeps to its
// place in the row, in a size that stays legible, inside the picture.
#include "WaveFixtures.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace WaveFixtures;

namespace {

// Where the pixels of one colour lie below a row of the picture (left of x = 25 stand the level
// markers).
struct Ink {
    int left = 1 << 20, right = -1, top = 1 << 20, bottom = -1;
    bool any() const { return right >= 0; }
};
Ink inkOf(const QImage& img, QRgb colour, int fromRow) {
    Ink k;
    for (int y = std::max(fromRow, 0); y < img.height(); ++y)
        for (int x = 25; x < img.width(); ++x)
            if (at(img, x, y) == colour) {
                k.left = std::min(k.left, x), k.right = std::max(k.right, x);
                k.top = std::min(k.top, y), k.bottom = std::max(k.bottom, y);
            }
    return k;
}

// Both channels present with their traces off, so only the texts show in the channels' colours.
WaveDoc labelsOnly() {
    WaveDoc d = emptyYT();
    addCH1(d, 100);
    addCH2(d, 100);
    d.Para.CH1On = d.Para.CH2On = 0;
    d.TimeDelayText = QStringLiteral("-2.000ms");
    return d;
}

// Capitals of the smallest size a text is set in are 7 pixels high.
constexpr int LegibleCapitals = 7;

TEST(WaveTextRows, AtSmallZoomsTheScaleRowTextsStayApartLegibleAndInsideThePicture) {
    for (const double zoom : {0.44, 0.5, 0.76}) {
        SCOPED_TRACE(zoom);
        const QImage img = render(labelsOnly(), viewAt(zoom));
        // The band of the row: from a line above the grid's bottom edge (the row is lifted into a
        // picture too low for it) to the picture's bottom.
        const int band = std::min(int(200 * zoom + 25), img.height()) - 16;
        const QRgb order[] = {Yellow, Cyan, White, Orange}; // CH1, CH2, time/div, delay
        Ink prev;
        for (const QRgb colour : order) {
            const Ink k = inkOf(img, colour, band);
            ASSERT_TRUE(k.any()) << std::hex << colour;
            EXPECT_GE(k.bottom - k.top + 1, LegibleCapitals) << std::hex << colour;
            EXPECT_LT(k.bottom, img.height());
            if (prev.any())
                EXPECT_LT(prev.right + 1, k.left) << std::hex << colour << " runs into the text before";
            prev = k;
        }
    }
}

TEST(WaveTextRows, TheMathRowStaysBelowTheScaleRowAndLegible) {
    for (const double zoom : {0.5, 0.76}) {
        SCOPED_TRACE(zoom);
        WaveDoc d = labelsOnly();
        d.HasMath = d.ShowMath = true;
        d.Para.MathOn = 0;
        d.Para.MathScale = 2.0f;
        d.Para.MathPosition = 0;
        const QImage img = render(d, viewAt(zoom));
        const int band = std::min(int(200 * zoom + 25), img.height()) - 28;
        const Ink scale = inkOf(img, Yellow, band), math = inkOf(img, Purple, band);
        ASSERT_TRUE(scale.any());
        ASSERT_TRUE(math.any());
        EXPECT_LT(scale.bottom, math.top);
        EXPECT_GE(math.bottom - math.top + 1, LegibleCapitals);
        EXPECT_GE(scale.bottom - scale.top + 1, LegibleCapitals);
    }
}

} // namespace
