/*
 * Works out the numbers of a zoomed picture in its frame. A typed text becomes a factor held
 * within limits, the factor gives the picture's size, and that size against the frame's inside
 * decides the bars, their extents and their steps. A bar's value from 0 to 100 then turns an
 * extent into the picture's offset. Nothing here keeps state or touches a control, so the caller
 * carries the extents from the plan to the scrolling.
 */
#include "windows/common/ZoomLayout.h"

#include "core/Numbers.h"
#include "windows/common/WaveRaster.h"

#include <algorithm>
#include <cmath>

namespace ZoomLayout {

double ClampZoom(double zoom) {
    if (!(zoom >= MinZoom)) return MinZoom; // also a NaN
    return std::min(zoom, MaxZoom);
}

double BestFitZoom(double innerWidth, double innerHeight) {
    const double fx = innerWidth / PictureWidth;
    const double fy = innerHeight / PictureHeight;
    return ClampZoom(fx > fy ? fy : fx);
}

QString ZoomText(double zoom) {
    return Num::formatNumber(zoom, u"0%");
}

std::optional<double> ParseZoomText(const QString& text) {
    if (!text.endsWith(QLatin1Char('%'))) return std::nullopt;
    const auto number = Num::toNumber(QStringView(text).chopped(1));
    if (!number) return std::nullopt;
    return ClampZoom(*number / 100.0);
}

QSize PictureSize(double zoom) {
    return {WaveRaster::roundPixel(PictureWidth * zoom), WaveRaster::roundPixel(PictureHeight * zoom)};
}

namespace {
// The visible share of the picture in percent; the fallback of 100 keeps a zero size from being a
// divisor.
int largeChange(double inner, double picture) {
    return picture > 0 ? static_cast<int>(std::lround(100.0 * inner / picture)) : 100;
}
} // namespace

ScrollPlan PlanScrollBars(QSizeF frameInner, QSizeF picture, QRect f) {
    ScrollPlan p;
    p.horizontal = picture.width() > frameInner.width();
    p.vertical = picture.height() > frameInner.height();
    if (p.horizontal) {
        p.extentX = static_cast<float>(picture.width() - frameInner.width());
        // With a frame 350 wide inside and a picture 700 wide, the extent is 350 pixels and the
        // page step 50, half the bar's range.
        p.largeChangeX = largeChange(frameInner.width(), picture.width());
        // With both bars the horizontal one leaves the corner to the vertical one.
        const int width = p.vertical ? f.width() - 290 : f.width() - 40;
        p.horizontalTwips = QRect(f.left() + 20, f.top() + f.height() - 280, width, ScrollBarTwips);
    }
    if (p.vertical) {
        p.extentY = static_cast<std::int32_t>(std::lround(picture.height() - frameInner.height()));
        p.largeChangeY = largeChange(frameInner.height(), picture.height());
        const int height = p.horizontal ? f.height() - 295 : f.height() - 45;
        p.verticalTwips = QRect(f.left() + f.width() - 280, f.top() + 20, ScrollBarTwips, height);
    }
    return p;
}

float ScrolledLeft(int value, float extentX) {
    return -static_cast<float>(value) * extentX / 100.0f;
}

std::optional<std::int32_t> ScrolledTop(int value, std::int32_t extentY) {
    // The product is formed in 64 bits so that the range test sees the true value; at value 100 an
    // extent of 21474836 still passes and 21474837 gives nothing.
    const std::int64_t product = static_cast<std::int64_t>(value) * extentY;
    if (product > INT32_MAX || product < INT32_MIN) return std::nullopt;
    return static_cast<std::int32_t>(std::lround(-static_cast<double>(product) / 100.0));
}

QPointF ProgressBoxPosition(QPointF topLeft, double zoom, QSizeF box) {
    return {topLeft.x() + Margin + GridWidth * zoom - box.width() + 7, topLeft.y() + Margin - box.height() - 1};
}

} // namespace ZoomLayout
