#pragma once
// The arithmetic of a zoomed drawing picture inside its frame, shared by the windows that show one
// (waveform, memory waveform): best fit, the zoom box's text, the scroll bars' extents, the place of
// the progress box. Plain code; windows/common/ZoomScroll.h applies it to the controls.
#include <QPointF>
#include <QRect>
#include <QSize>
#include <QSizeF>
#include <QString>
#include <cstdint>
#include <optional>

namespace ZoomLayout {

// A typed zoom is held between these, so that no text can ask for a picture that exhausts memory.
constexpr double MinZoom = 0.01;
constexpr double MaxZoom = 10.0;
// At zoom 1 the picture is the 300 x 200 grid with a 25-pixel margin on every side.
constexpr int PictureWidth = 350;
constexpr int PictureHeight = 250;
constexpr int Margin = 25;
constexpr int GridWidth = 300;
constexpr int GridHeight = 200;
// The design thickness of a scroll bar, in twips.
constexpr int ScrollBarTwips = 255;

double ClampZoom(double zoom);

// The larger zoom at which the picture fits the frame's inside (the smaller of the two factors; a
// tie takes the width's), held between MinZoom and MaxZoom.
double BestFitZoom(double innerWidth, double innerHeight);

// The zoom as the box shows it: a whole percentage ("0%": 0.8734 reads "87%").
QString ZoomText(double zoom);

// A committed zoom text: a number followed by "%", as a factor held between MinZoom and MaxZoom.
// Nothing when the text does not end in "%" or the rest is no number.
std::optional<double> ParseZoomText(const QString& text);

// The picture's size at a zoom, in whole pixels (halves to the even neighbour, like every pixel).
QSize PictureSize(double zoom);

// Which scroll bars a picture needs in its frame and how they are set. A direction overflows when
// the picture is strictly larger than the frame's inside. Bar rectangles are in twips of the window,
// from the frame's outer rectangle in twips; a bar's value runs 0..100 as the scrolled percentage
// of its extent.
struct ScrollPlan {
    bool horizontal = false;
    bool vertical = false;
    float extentX = 0;        // pixels by which the picture is wider than the frame's inside
    std::int32_t extentY = 0; // the same for the heights, rounded
    int largeChangeX = 0;     // 100 x inside / picture, rounded
    int largeChangeY = 0;
    QRect horizontalTwips; // left, top, width (height ScrollBarTwips)
    QRect verticalTwips;   // left, top, height (width ScrollBarTwips)
};
ScrollPlan PlanScrollBars(QSizeF frameInner, QSizeF picture, QRect frameTwips);

// Where the picture sits when a bar stands at value: its left (a fraction of a pixel is kept) or
// its top (whole pixels; nothing when the product leaves the 32-bit range).
float ScrolledLeft(int value, float extentX);
std::optional<std::int32_t> ScrolledTop(int value, std::int32_t extentY);

// The progress box's top-left corner: its right edge 7 pixels right of the grid's right edge, its
// bottom edge 1 pixel above the grid's top edge.
QPointF ProgressBoxPosition(QPointF pictureTopLeft, double zoom, QSizeF box);

} // namespace ZoomLayout
