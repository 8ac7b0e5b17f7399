#pragma once
// The frame drawing of a record replay window: the empty screen (frame, axes, ticks, dotted grid
// and the maker's name), the channel marker and texts, the trigger markers and time texts, and the
// frame's trace, drawn from a RecordDoc into a QImage whose background the window chose.
#include "sheet/Records.h"

#include <QImage>
#include <QRgb>

namespace ReplayDrawing {

inline constexpr QRgb ColorCH1 = 0xffffff00;
inline constexpr QRgb ColorCH2 = 0xff00ffff;

// The background of a look: black for colour, white for black and white.
QRgb Background(bool colour);

// Clears the picture to its look's background and draws the whole current frame.
void DrawRecordFrame(QImage& picture, const RecordDoc& record);
// The empty screen alone.
void DrawRecordScreen(QImage& picture, bool colour);
// The trace colour of a record: its channel's colour in the colour look, else black.
QRgb TraceColour(const RecordDoc& record);

// The status strip: cleared to its dark background, the word in white bold at (30, 8) and, when
// withCounter, "current/count" in green at (width - 70, 8); in a narrow strip each keeps to its room
// (the word's ends before the counter) as a fitted text.
void DrawStatusStrip(QImage& strip, const QString& word, int currentFrame, int frameCount, bool withCounter);
// The word of a replay state in the interface language; "" for any other state or language.
QString StatusWord(std::uint8_t status);
// The strip of a replay: the record's state word, kept in its StatusText, and its frame counter.
void DrawReplayStatus(QImage& strip, RecordDoc& record);

} // namespace ReplayDrawing
