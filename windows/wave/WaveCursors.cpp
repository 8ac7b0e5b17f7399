// The cursors: limits, following the picture size, picking and dragging, and their drawing.
#include "windows/common/CursorGdi.h"
#include "windows/wave/WaveDrawing.h"
#include "windows/wave/WavePaint.h"

#include <cmath>

using namespace WavePaint;
using WaveRaster::roundPixel;

namespace {

// Reach in pixels on each side of a cursor. near() excludes both ends: a cursor at 100 is hit at
// 102.9 but not at 103.
constexpr double Tolerance = 3;

bool near(double p, double v) {
    return p - Tolerance < v && v < p + Tolerance;
}

// At the smallest zooms the limits cross (lo > hi); a value below lo still takes lo, one above hi
// takes hi, in that order.
void clampTo(double& v, double lo, double hi) {
    if (v < lo)
        v = lo;
    else if (v > hi)
        v = hi;
}
void clampTo(std::int16_t& v, double lo, double hi) {
    if (v < lo)
        v = round16(lo);
    else if (v > hi)
        v = round16(hi);
}

// The Y of the border between the halves of a split screen: half the 200 * Z grid height below the
// 25-pixel margin, so 125 at zoom 1.
double splitLine(double Z) {
    return 200 * Z / 2 + 25;
}

} // namespace

// Keeps the cursors two pixels inside their part of the grid. At zoom 1 the grid spans 25 to 325
// across, so X stays in 27 to 323; Y stays in 27 to 223, or on a split screen in 27 to 123 above
// and 127 to 223 below. The main X pair is limited even while hidden, the other pairs only while
// shown.
void ClampCursors(WaveView& v, const WaveDoc& doc) {
    const double Z = v.ZoomFactor;
    const double right = 300 * Z + 23;
    clampTo(v.CursorX1, 27, right);
    clampTo(v.CursorX2, 27, right);
    if (v.ShowCursorX && doc.SplitScreen) {
        clampTo(v.LowerCursorX1, 27, right);
        clampTo(v.LowerCursorX2, 27, right);
    }
    if (!v.ShowCursorY) return;
    if (!doc.SplitScreen) {
        clampTo(v.CursorY1, 27, 200 * Z + 23);
        clampTo(v.CursorY2, 27, 200 * Z + 23);
    } else {
        clampTo(v.CursorY1, 27, 200 * Z / 2 + 23);
        clampTo(v.CursorY2, 27, 200 * Z / 2 + 23);
        clampTo(v.LowerCursorY1, 200 * Z / 2 + 27, 200 * Z + 23);
        clampTo(v.LowerCursorY2, 200 * Z / 2 + 27, 200 * Z + 23);
    }
}

namespace {

// Moves every cursor about the grid origin by the factors sx across and sy down.
void scaleCursors(WaveView& v, double sx, double sy) {
    // The grid starts at 25, so the margin is taken off before scaling and put back after: with a
    // factor of 2, a cursor at 75 goes to 50 * 2 + 25 = 125.
    for (double* x : {&v.CursorX1, &v.CursorX2, &v.LowerCursorX1, &v.LowerCursorX2})
        *x = (*x - 25) * sx + 25;
    v.CursorY1 = (v.CursorY1 - 25) * sy + 25;
    v.CursorY2 = round16((v.CursorY2 - 25) * sy + 25);
    v.LowerCursorY1 = (v.LowerCursorY1 - 25) * sy + 25;
    v.LowerCursorY2 = round16((v.LowerCursorY2 - 25) * sy + 25);
}

} // namespace

void RescaleCursors(WaveView& v, QSize newSize) {
    // A previous size of 0 gives no factor; that direction keeps its cursors.
    const double sx = v.PrevPicWidth != 0 ? newSize.width() / double(v.PrevPicWidth) : 1.0;
    const double sy = v.PrevPicHeight != 0 ? newSize.height() / double(v.PrevPicHeight) : 1.0;
    if (std::isfinite(sx) && std::isfinite(sy)) scaleCursors(v, sx, sy);
    v.PrevPicHeight = round16(newSize.height());
    v.PrevPicWidth = float(newSize.width());
}

// Returns a copy laid out for another zoom and leaves the given view alone. The cursors scale by
// the ratio of the zooms, not of the picture sizes, since the grid grows with the zoom while its
// 25-pixel margin does not: the middle of the grid, 175 at zoom 1, becomes 325 at zoom 2.
WaveView ViewAtZoom(const WaveView& view, double zoom) {
    WaveView v = view;
    const double s = view.ZoomFactor > 0 ? zoom / view.ZoomFactor : 1.0;
    v.ZoomFactor = zoom;
    v.PictureSize = WavePictureSize(zoom);
    scaleCursors(v, s, s);
    // With the new size recorded, a later RescaleCursors to that same size has a factor of 1 and
    // does not scale the cursors twice.
    v.PrevPicWidth = float(v.PictureSize.width());
    v.PrevPicHeight = round16(v.PictureSize.height());
    return v;
}

// Raises the drag flag of the cursor under the pointer for CursorMouseMove to act on. Flags are
// only raised here, so CursorMouseUp has to lower them between drags. Where two cursors cross, one
// press can raise both an X and a Y flag.
void CursorMouseDown(WaveView& v, const WaveDoc& doc, QPointF pos) {
    const double X = pos.x(), Y = pos.y();
    // The first cursor wins when both are within reach, so of two lying on top of each other a is
    // picked.
    auto pickPair = [](double val, double a, double b, bool& flagA, bool& flagB) {
        if (near(a, val))
            flagA = true;
        else if (near(b, val))
            flagB = true;
    };
    if (!doc.SplitScreen) {
        if (v.ShowCursorX) pickPair(X, v.CursorX1, v.CursorX2, v.DragX1, v.DragX2);
        if (v.ShowCursorY) pickPair(Y, v.CursorY1, v.CursorY2, v.DragY1, v.DragY2);
        return;
    }
    const bool lower = Y >= splitLine(v.ZoomFactor);
    if (v.ShowCursorX) {
        if (lower)
            pickPair(X, v.LowerCursorX1, v.LowerCursorX2, v.DragLowerX1, v.DragLowerX2);
        else
            pickPair(X, v.CursorX1, v.CursorX2, v.DragX1, v.DragX2);
    }
    if (v.ShowCursorY) {
        if (lower)
            pickPair(Y, v.LowerCursorY1, v.LowerCursorY2, v.DragLowerY1, v.DragLowerY2);
        else
            pickPair(Y, v.CursorY1, v.CursorY2, v.DragY1, v.DragY2);
    }
}

namespace {

// Horizontal cursors are tested first, so the up-down shape wins at a crossing. The bounds are
// strict: exactly on the frame or on the split border, no vertical cursor is reported.
PointerShape hoverShape(const WaveView& v, const WaveDoc& doc, double X, double Y) {
    const double Z = v.ZoomFactor;
    const bool split = doc.SplitScreen;
    if (v.ShowCursorY && 25 < X && X < 300 * Z + 25 &&
        (near(v.CursorY1, Y) || near(v.CursorY2, Y) ||
         (split && (near(v.LowerCursorY1, Y) || near(v.LowerCursorY2, Y)))))
        return PointerShape::SizeNS;
    if (!v.ShowCursorX) return PointerShape::Default;
    const bool onUpper = near(v.CursorX1, X) || near(v.CursorX2, X);
    if (!split) return (25 < Y && Y < 200 * Z + 25 && onUpper) ? PointerShape::SizeWE : PointerShape::Default;
    if (25 < Y && Y < splitLine(Z) && onUpper) return PointerShape::SizeWE;
    if (splitLine(Z) < Y && Y < 200 * Z + 25 && (near(v.LowerCursorX1, X) || near(v.LowerCursorX2, X)))
        return PointerShape::SizeWE;
    return PointerShape::Default;
}

} // namespace

// Moves the one cursor being dragged, or else only finds the pointer shape; the first member of
// the result tells which. The flags are tested in a fixed order, so with an X and a Y flag both
// raised only the X cursor moves. The position is stored as it comes, even outside the grid;
// ClampCursors brings it back at the next DrawWavePicture.
CursorMoveResult CursorMouseMove(WaveView& v, const WaveDoc& doc, QPointF pos) {
    if (!v.ShowCursorX && !v.ShowCursorY) return {false, PointerShape::Default};
    const double X = pos.x(), Y = pos.y();
    if (v.DragX1 || v.DragX2) {
        (v.DragX1 ? v.CursorX1 : v.CursorX2) = X;
        return {true, PointerShape::SizeWE};
    }
    if (v.DragLowerX1 || v.DragLowerX2) {
        (v.DragLowerX1 ? v.LowerCursorX1 : v.LowerCursorX2) = X;
        return {true, PointerShape::SizeWE};
    }
    if (v.DragY1 || v.DragY2) {
        // An if instead of the conditional used for X, because the two Y cursors are stored
        // differently: only the second is rounded to 16 bits.
        if (v.DragY1)
            v.CursorY1 = Y;
        else
            v.CursorY2 = round16(Y);
        return {true, PointerShape::SizeNS};
    }
    if (v.DragLowerY1 || v.DragLowerY2) {
        if (v.DragLowerY1)
            v.LowerCursorY1 = Y;
        else
            v.LowerCursorY2 = round16(Y);
        return {true, PointerShape::SizeNS};
    }
    return {false, hoverShape(v, doc, X, Y)};
}

void CursorMouseUp(WaveView& v) {
    v.DragX1 = v.DragX2 = v.DragLowerX1 = v.DragLowerX2 = false;
    v.DragY1 = v.DragY2 = v.DragLowerY1 = v.DragLowerY2 = false;
}

namespace {

// The dashes stop five pixels short of both ends, the depth of the triangles that verticalMarkers
// draws there.
void verticalCursor(WaveRaster::Raster& r, double x, double top, double bottom, QRgb pen) {
    const int px = roundPixel(x);
    r.dashLine(px, roundPixel(top + 5), px, roundPixel(bottom - 5), pen);
}

void verticalMarkers(WaveRaster::Raster& r, double x, double top, double bottom, QRgb pen) {
    r.line(x - 5, top, x + 5, top, pen);
    r.line(x + 5, top, x, top + 5, pen);
    r.line(x, top + 5, x - 5, top, pen);
    r.line(x - 5, bottom, x + 5, bottom, pen);
    r.line(x + 5, bottom, x, bottom - 5, pen);
    r.line(x, bottom - 5, x - 5, bottom, pen);
}

void horizontalCursor(WaveRaster::Raster& r, double y, double Z, QRgb pen) {
    const int py = roundPixel(y);
    r.dashLine(30, py, roundPixel(300 * Z + 20), py, pen);
}

void horizontalMarkers(WaveRaster::Raster& r, double y, double Z, QRgb pen) {
    const double right = 300 * Z + 25;
    r.line(25, y - 5, 25, y + 5, pen);
    r.line(25, y + 5, 30, y, pen);
    r.line(30, y, 25, y - 5, pen);
    r.line(right, y - 5, right, y + 5, pen);
    r.line(right, y + 5, right - 5, y, pen);
    r.line(right - 5, y, right, y - 5, pen);
}

// DisplayCursorM: the read-out lines over the cursors, each kept to the picture (an FFT line placed
// by its length starts at the left edge at most).
void DisplayCursorM(WaveRaster::Raster& r, const WaveDoc& doc, const WaveView& v) {
    for (const ReadoutLine& line : CursorReadouts(doc, v))
        r.fittedText(std::max(line.pos.x(), 0), line.pos.y(), line.text, line.colour, false, r.width());
}

} // namespace

void DrawCursors(QImage& image, const WaveDoc& doc, const WaveView& view) {
    if (image.isNull()) return;
    // The view is read-only here, so the limits are applied to a copy; the lines and the read-outs
    // both use it and so agree.
    WaveView v = view;
    ClampCursors(v, doc);
    WaveRaster::Raster r(image);
    const CursorGdi gdi = InitCursorGdi(doc.ColorDisplay);
    const QRgb pen = gdi.CursorPenColor;
    const double Z = v.ZoomFactor;
    const double bottom = 200 * Z + 25, mid = splitLine(Z);
    if (v.ShowCursorX) {
        if (!doc.SplitScreen) {
            for (double x : {v.CursorX1, v.CursorX2})
                verticalCursor(r, x, 25, bottom, pen);
            for (double x : {v.CursorX1, v.CursorX2})
                verticalMarkers(r, x, 25, bottom, pen);
        } else {
            for (double x : {v.CursorX1, v.CursorX2})
                verticalCursor(r, x, 25, mid, pen);
            for (double x : {v.CursorX1, v.CursorX2})
                verticalMarkers(r, x, 25, mid, pen);
            for (double x : {v.LowerCursorX1, v.LowerCursorX2})
                verticalCursor(r, x, mid, bottom, pen);
            for (double x : {v.LowerCursorX1, v.LowerCursorX2})
                verticalMarkers(r, x, mid, bottom, pen);
        }
    }
    if (v.ShowCursorY) {
        auto pair = [&](double y1, double y2) {
            horizontalCursor(r, y1, Z, pen);
            horizontalCursor(r, y2, Z, pen);
            horizontalMarkers(r, y1, Z, pen);
            horizontalMarkers(r, y2, Z, pen);
        };
        pair(v.CursorY1, v.CursorY2);
        if (doc.SplitScreen) pair(v.LowerCursorY1, v.LowerCursorY2);
    }
    DisplayCursorM(r, doc, v);
}
