#include "windows/wave/WaveDrawing.h"

#include <cmath>

QSize WavePictureSize(double zoom) {
    return QSize(int(std::nearbyint(350 * zoom)), int(std::nearbyint(250 * zoom)));
}

void TakeProgramState(WaveView&) {}

void DrawScrGrid(QImage& image, const WaveDoc&, const WaveView& view) {
    if (image.size() != view.PictureSize) image = QImage(view.PictureSize, QImage::Format_RGB32);
    image.fill(Qt::black);
}

void DrawOSC(QImage&, const WaveDoc&, const WaveView&) {}
void DrawCursors(QImage&, const WaveDoc&, const WaveView&) {}

void DrawWavePicture(QImage& image, const WaveDoc& doc, WaveView& view) {
    ClampCursors(view, doc);
    DrawScrGrid(image, doc, view);
    DrawOSC(image, doc, view);
    DrawCursors(image, doc, view);
}

void ClampCursors(WaveView&, const WaveDoc&) {}
void RescaleCursors(WaveView&, QSize) {}
WaveView ViewAtZoom(const WaveView& view, double) { return view; }
void CursorMouseDown(WaveView&, const WaveDoc&, QPointF) {}
CursorMoveResult CursorMouseMove(WaveView&, const WaveDoc&, QPointF) { return {}; }
void CursorMouseUp(WaveView&) {}
std::vector<ReadoutLine> CursorReadouts(const WaveDoc&, const WaveView&) { return {}; }
