#pragma once
// The picture of the memory waveform viewer, drawn into a QImage from the record: the screen grid,
// the traces with their markers and labels, the sixteen digital channels, the trigger markers, the
// cursors and their read-outs. Z is the window's zoom factor: the grid spans (25, 25) to
// (25 + 300 Z, 25 + 200 Z); the margins and small offsets are fixed pixels.
#include "sheet/Records.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPoint>
#include <QSize>
#include <cstdint>

namespace MemWaveDraw {

// The trace colours of the two channels and the digital channels (the selected one in LA2).
inline const QColor ColorCH1{255, 255, 0};
inline const QColor ColorCH2{0, 255, 255};
inline const QColor ColorLA{0, 255, 0};
inline const QColor ColorLA2{255, 0, 0};

// The cursor positions of one window, in picture pixels, with the load defaults.
struct Cursors {
    double X1 = 50, X2 = 295, X3 = 74, X4 = 270;
    double Y1 = 55, Y2 = 239, Y3 = 162.5;
    std::int16_t Y4 = 254; // whole pixels; every value stored is rounded
    bool XShown = false;
    bool YShown = false;
};

// A one-pixel solid line into a 32-bit picture, both end points included (every trace and thin line
// of the picture); pixels outside the picture are left out.
void DrawThinLine(QImage& image, QPoint from, QPoint to, QRgb rgb);

// The picture's size at a zoom: 350 x 250 pixels times the zoom.
QSize pictureSize(double zoom);
// A picture of that size, ready to draw on.
QImage newPicture(double zoom);
// The picture's font (a small font of the usual dialog size; the fixed text offsets fit it).
QFont pictureFont();

// Background, frame, axes, tick marks, the dotted grid and the maker text.
void DrawScrGrid(QImage& picture, const MemWaveDoc& doc, double zoom);
// Everything that depends on the loaded waveform, over the background.
void DrawOSC(QImage& picture, const MemWaveDoc& doc, double zoom);
// Cursor lines, markers and read-outs over the picture; clamps the cursors onto the grid first.
void DrawCursors(QImage& picture, const MemWaveDoc& doc, Cursors& cursors, double zoom);
// All three in order.
void RedrawMemoryWave(QImage& picture, const MemWaveDoc& doc, Cursors& cursors, double zoom);

// The read-out lines DrawCursors writes, top to bottom, with where they stand (for tests and the
// drawing). Empty when the record holds no channel.
struct ReadoutLine {
    int x, y;
    QColor colour;
    QString text;
};
std::vector<ReadoutLine> cursorReadouts(const MemWaveDoc& doc, const Cursors& cursors, double zoom);

// When a newly read file switches between the full and the split layout: the Y cursors of the full
// layout move to the upper half and back (only while they are shown).
void RescaleCursorsY(Cursors& cursors, bool newSplit, bool oldSplit);

} // namespace MemWaveDraw
