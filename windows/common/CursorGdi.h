#pragma once
// The colours of the cursor layer of the waveform window and the memory waveform viewer: the pens
// of the cursor lines and markers, the layer's background and the four read-out text colours. The
// layer is drawn straight into the picture within one drawing, so nothing outlives that drawing.
#include <QRgb>

struct CursorGdi {
    QRgb CursorPenColor;
    QRgb CursorBackColor;
    QRgb CursorCH1TextColor;
    QRgb CursorCH2TextColor;
    QRgb CursorTimeTextColor;
    QRgb CursorFFTTextColor;
};

// The set of a display mode: colour (true) or black and white.
constexpr CursorGdi InitCursorGdi(bool colorDisplay) {
    if (colorDisplay)
        return {qRgb(230, 200, 150), qRgb(0, 0, 0),     qRgb(255, 255, 0),
                qRgb(0, 255, 255),   qRgb(255, 0, 255), qRgb(128, 0, 255)};
    return {qRgb(0, 0, 0),       qRgb(255, 255, 255), qRgb(192, 192, 192),
            qRgb(192, 192, 192), qRgb(192, 192, 192), qRgb(192, 192, 192)};
}
