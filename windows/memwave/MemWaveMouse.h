#pragma once
// The mouse on the viewer's picture as plain code: grabbing and dragging the cursor lines, dragging
// a trace (offset and delay) or a digital channel (row and delay), and the pointer that shows what
// a press would grab. X and Y are picture pixels; Z is the window's zoom factor.
#include "sheet/Records.h"
#include "windows/memwave/MemWaveDraw.h"

#include <cstdint>

namespace MemWaveMouse {

enum class Pointer { Unchanged, Arrow, SizeWE, SizeNS, OverTrace, DraggingTrace };

struct DragState {
    bool DragX1 = false, DragX2 = false, DragY1 = false, DragY2 = false;
    bool DragX3 = false, DragX4 = false, DragY3 = false, DragY4 = false;
    bool DragCH1 = false, DragCH2 = false, DragLA = false;
    bool HoverCH1 = false, HoverCH2 = false, HoverLA = false;
    std::uint8_t HoverLAChannel = 0;
    float DragStartX = 0, DragStartY = 0;
    float DragStartCH1Offset = 0, DragStartCH2Offset = 0;
    double DragStartDelay = 0;

    bool traceDrag() const { return DragCH1 || DragCH2 || DragLA; }
};

// What a move asks of the window.
struct MoveResult {
    Pointer pointer = Pointer::Unchanged;
    bool redraw = false;
    int recompute = -1; // RecomputeDisplay selector, -1 for none
    bool modified = false;
};

// A press: grabs the cursors near it and starts a trace drag when the last hover found a trace.
Pointer MouseDown(const MemWaveDoc& doc, const MemWaveDraw::Cursors& cursors, DragState& drag, double x,
                  double y, double zoom);
// A move: drags what the press grabbed (changing the record or the cursors) or finds the pointer.
MoveResult MouseMove(MemWaveDoc& doc, MemWaveDraw::Cursors& cursors, DragState& drag, double x, double y,
                     double zoom);
void MouseUp(DragState& drag);

// The trace hit tests: sets the three hover flags (and the digital channel on a digital hit).
void LocateCursorOnWave(const MemWaveDoc& doc, DragState& drag, double x, double y, double zoom);
// Whether the row at the column lies on the trace of channel (0 CH1, 1 CH2, 2 logic analyser) whose
// screen buffer covers columns first..last.
bool FindWavePoint(const MemWaveDoc& doc, int channel, int row,
                   const std::array<std::int16_t, MemWaveDoc::ScreenSize>& buffer, int column, int first, int last,
                   std::uint8_t& hitChannel);
bool IsBetween(std::int16_t value, std::int16_t one, std::int16_t other);

} // namespace MemWaveMouse
