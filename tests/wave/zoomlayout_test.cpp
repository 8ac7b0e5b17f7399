// The arithmetic of a zoomed picture in its frame: best fit, the zoom box's texts, the scroll bars.
#include "windows/common/ZoomLayout.h"
#include "windows/wave/WaveDrawing.h"

#include <gtest/gtest.h>

using namespace ZoomLayout;

TEST(ZoomLayout, BestFitTakesTheSmallerFactorWithinTheBounds) {
    struct Case {
        double w, h, zoom;
        const char* text;
    } cases[] = {
        {700, 400, 1.6, "160%"},     // fy is the smaller
        {350, 250, 1.0, "100%"},     // exact fit
        {700, 500, 2.0, "200%"},     // a tie
        {300, 1000, 300.0 / 350, "86%"},
        {0, 0, MinZoom, "1%"},       // no frame at all
        {-40, 200, MinZoom, "1%"},   // a frame narrower than nothing
        {35000, 25000, MaxZoom, "1000%"},
        {70000, 50000, MaxZoom, "1000%"}, // a huge frame does not ask for a huge picture
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << " x " << c.h);
        EXPECT_DOUBLE_EQ(BestFitZoom(c.w, c.h), c.zoom);
        EXPECT_EQ(ZoomText(BestFitZoom(c.w, c.h)).toStdString(), c.text);
    }
}

TEST(ZoomLayout, ZoomTextIsTheWholePercentage) {
    EXPECT_EQ(ZoomText(0.8734).toStdString(), "87%");
    EXPECT_EQ(ZoomText(1.5).toStdString(), "150%");
    EXPECT_EQ(ZoomText(0.875).toStdString(), "88%");
    EXPECT_EQ(ZoomText(10).toStdString(), "1000%");
}

TEST(ZoomLayout, ACommittedTextIsAPercentageHeldBetweenTheBounds) {
    struct Case {
        const char* text;
        std::optional<double> zoom;
    } cases[] = {
        {"150%", 1.5},        {"87.5%", 0.875},   {"0%", MinZoom}, {"-50%", MinZoom},
        {"1000%", MaxZoom},   {"5000%", MaxZoom}, {"1e9%", MaxZoom},
        {"abc", std::nullopt}, {"150", std::nullopt}, {"%", std::nullopt}, {"", std::nullopt},
        {"15o%", std::nullopt}, {"150%%", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const auto got = ParseZoomText(QString::fromUtf8(c.text));
        ASSERT_EQ(got.has_value(), c.zoom.has_value());
        if (got) EXPECT_DOUBLE_EQ(*got, *c.zoom);
    }
}

TEST(ZoomLayout, PictureSizeFollowsTheZoom) {
    EXPECT_EQ(PictureSize(1.0), QSize(350, 250));
    EXPECT_EQ(PictureSize(1.6), QSize(560, 400));
    EXPECT_EQ(PictureSize(MaxZoom), QSize(3500, 2500));
    // Halves go to the even neighbour, the same in the layout as in the drawing.
    for (const double zoom : {1.15, 0.03, 0.05})
        EXPECT_EQ(PictureSize(zoom), WavePictureSize(zoom)) << zoom;
    EXPECT_EQ(PictureSize(1.15), QSize(402, 288));
    EXPECT_EQ(PictureSize(0.03), QSize(10, 8));
}

TEST(ZoomLayout, ScrollBarsAppearOnlyWhereThePictureOverflows) {
    const QRect frame(1100, 100, 9000, 4500); // twips of the window
    // 150 %: 525 x 375 in a 600 x 300 inside overflows only downwards.
    ScrollPlan p = PlanScrollBars(QSizeF(600, 300), QSizeF(525, 375), frame);
    EXPECT_FALSE(p.horizontal);
    ASSERT_TRUE(p.vertical);
    EXPECT_EQ(p.extentY, 75);
    EXPECT_EQ(p.largeChangeY, 80);
    EXPECT_EQ(p.verticalTwips, QRect(1100 + 9000 - 280, 120, ScrollBarTwips, 4500 - 45));

    // Exactly as large as the inside: no bar.
    p = PlanScrollBars(QSizeF(525, 375), QSizeF(525, 375), frame);
    EXPECT_FALSE(p.horizontal);
    EXPECT_FALSE(p.vertical);

    // Both directions: each bar leaves the corner to the other.
    p = PlanScrollBars(QSizeF(400, 200), QSizeF(700.5, 500), frame);
    ASSERT_TRUE(p.horizontal && p.vertical);
    EXPECT_FLOAT_EQ(p.extentX, 300.5f);
    EXPECT_EQ(p.extentY, 300);
    EXPECT_EQ(p.largeChangeX, 57);
    EXPECT_EQ(p.largeChangeY, 40);
    EXPECT_EQ(p.horizontalTwips, QRect(1120, 100 + 4500 - 280, 9000 - 290, ScrollBarTwips));
    EXPECT_EQ(p.verticalTwips, QRect(1100 + 9000 - 280, 120, ScrollBarTwips, 4500 - 295));

    // Only the width: the horizontal bar takes the whole width but 40 twips.
    p = PlanScrollBars(QSizeF(400, 600), QSizeF(700, 500), frame);
    ASSERT_TRUE(p.horizontal);
    EXPECT_FALSE(p.vertical);
    EXPECT_EQ(p.horizontalTwips.width(), 9000 - 40);
}

TEST(ZoomLayout, ABarsValueMovesThePictureByItsShareOfTheExtent) {
    EXPECT_EQ(ScrolledTop(40, 75), -30);
    EXPECT_EQ(ScrolledTop(0, 75), 0);
    EXPECT_EQ(ScrolledTop(100, 75), -75);
    EXPECT_FALSE(ScrolledTop(100, INT32_MAX).has_value()); // the product leaves 32 bits
    EXPECT_FLOAT_EQ(ScrolledLeft(50, 300.5f), -150.25f);
    EXPECT_FLOAT_EQ(ScrolledLeft(0, 300.5f), 0.0f);
}

TEST(ZoomLayout, TheProgressBoxSitsAtTheGridsTopRightCorner) {
    // Right edge 7 pixels past the grid's right edge, bottom edge 1 pixel above the grid.
    EXPECT_EQ(ProgressBoxPosition(QPointF(0, 0), 1.0, QSizeF(135, 19)), QPointF(25 + 300 - 135 + 7, 25 - 19 - 1));
    EXPECT_EQ(ProgressBoxPosition(QPointF(0, -30), 1.5, QSizeF(135, 19)), QPointF(25 + 450 - 128, -30 + 5));
}
