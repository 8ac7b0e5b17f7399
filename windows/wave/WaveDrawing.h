#pragma once
// The drawing of a waveform window as plain code: a record and a view in, pixels of a QImage out.
// A full redraw is DrawScrGrid, DrawOSC, DrawCursors in this order; print and preview draw the same
// three into their own image with ViewAtZoom(view, 2.0).
#include "sheet/Records.h"
#include "windows/wave/WaveView.h"

#include <QImage>
#include <QPoint>
#include <QPointF>
#include <QRgb>
#include <QSize>
#include <QString>
#include <vector>

// The picture size at a zoom: 350 x 250 scaled, rounded to whole pixels.
QSize WavePictureSize(double zoom);

// Copies the program-wide values the drawing reads (ON and Vrms words, HasLA) into the view.
void TakeProgramState(WaveView& view);

// Clears the image (resized to view.PictureSize when it differs) and draws the empty screen.
void DrawScrGrid(QImage& image, const WaveDoc& doc, const WaveView& view);
// Draws the record's traces, labels and trigger markers over the screen.
void DrawOSC(QImage& image, const WaveDoc& doc, const WaveView& view);
// Draws the cursors and their read-outs; positions outside their limits are drawn at the limits
// (ClampCursors makes that lasting).
void DrawCursors(QImage& image, const WaveDoc& doc, const WaveView& view);
// The three steps of a full redraw, after ClampCursors.
void DrawWavePicture(QImage& image, const WaveDoc& doc, WaveView& view);

// --- cursor arithmetic ---

// Pulls the cursor positions inside the grid, as the drawing shows them, and keeps them there.
void ClampCursors(WaveView& view, const WaveDoc& doc);
// The layout's step: moves the cursors in proportion to the change from the view's previous picture
// size to newSize about the grid origin (25, 25), then remembers newSize as the previous size. A
// previous size of 0 leaves the cursors where they are.
void RescaleCursors(WaveView& view, QSize newSize);
// A copy of the view at another zoom with the cursors moved to the same grid places (print and
// preview draw at double zoom).
WaveView ViewAtZoom(const WaveView& view, double zoom);

enum class PointerShape { Default, SizeWE, SizeNS };

// A press on the picture: picks at most one X and one Y cursor within 3 pixels (any button).
void CursorMouseDown(WaveView& view, const WaveDoc& doc, QPointF pos);
struct CursorMoveResult {
    bool redraw = false; // a cursor moved: draw the picture again
    PointerShape shape = PointerShape::Default;
};
// A move over the picture: drags the picked cursor or gives the pointer over a cursor.
CursorMoveResult CursorMouseMove(WaveView& view, const WaveDoc& doc, QPointF pos);
// The release: nothing is dragged any more.
void CursorMouseUp(WaveView& view);

// --- cursor read-outs ---

struct ReadoutLine {
    QString text;
    QPoint pos; // top-left corner of the text
    QRgb colour;
};
// The read-out lines of the cursors shown, in drawing order (DisplayCursorM draws them).
std::vector<ReadoutLine> CursorReadouts(const WaveDoc& doc, const WaveView& view);
