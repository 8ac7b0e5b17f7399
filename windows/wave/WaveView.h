#pragma once
// What the drawing of a waveform window needs besides its record: the zoom, the picture size, the
// cursors with their drag state, the window's own previous picture size, and the few program-wide
// values the drawing reads (the ON and Vrms words of the current language, the model's logic
// analyser). The display options (colour, grid, best fit) are the record's own fields
// (WaveDoc::ColorDisplay, GridOn, BestFit); the drawing reads them there.
#include <QSize>
#include <QString>
#include <cstdint>

struct WaveView {
    // Picture scale: 1.0 is a 350 x 250 picture; never below 0.01.
    double ZoomFactor = 1.0;
    // Size of WavePic in pixels; DrawScrGrid gives the image this size (see WavePictureSize).
    QSize PictureSize{350, 250};

    // Cursors, in picture pixels at the current size. The values are those of a freshly loaded
    // window; the first layout scales them from the design picture size below.
    bool ShowCursorX = false;
    bool ShowCursorY = false;
    double CursorX1 = 52;
    double CursorX2 = 297;
    double LowerCursorX1 = 79;
    double LowerCursorX2 = 270;
    double CursorY1 = 59;
    std::int16_t CursorY2 = 259;
    double LowerCursorY1 = 162.5;
    std::int16_t LowerCursorY2 = 254;

    // The cursor being dragged (set by a press, cleared by the release).
    bool DragX1 = false;
    bool DragX2 = false;
    bool DragLowerX1 = false;
    bool DragLowerX2 = false;
    bool DragY1 = false;
    bool DragY2 = false;
    bool DragLowerY1 = false;
    bool DragLowerY2 = false;

    // This window's picture size at its last layout (at load: the design size, 381 x 333), so a
    // window rescales its cursors against its own picture and never against another window's.
    float PrevPicWidth = 381;
    std::int16_t PrevPicHeight = 333;

    // Program-wide values, copied in by TakeProgramState before a drawing.
    QString OnWord = QStringLiteral("ON");    // DisplayText 88 of the current language
    QString RmsWord = QStringLiteral("Vrms"); // DisplayText 150 of the current language
    std::uint8_t ModelHasLA = 1;              // LinkState::HasLA: 0 shifts the split FFT trace
};
