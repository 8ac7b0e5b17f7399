/*
 * Turns mouse presses, moves and releases over the waveform picture into cursor moves, trace
 * offsets, delays and digital channel rows. A move with nothing held looks for a cursor or trace
 * under the pointer and notes a trace in the hover flags; a press turns those flags into a drag
 * and saves the starting values; further moves apply the distance from that start; a release
 * clears the drag. DragState carries this between calls, so a trace can be picked up only after a
 * move has found it. Hit tests and trace drags divide by the zoom, while cursors stay in picture
 * pixels.
 */
#include "windows/memwave/MemWaveMouse.h"

#include "windows/memwave/MemWavePipeline.h"

#include <algorithm>
#include <cmath>

namespace MemWaveMouse {

namespace {

// Non-finite input gives 0, and the clamp comes before the cast because converting a double beyond
// the range of int is undefined.
int nearest(double value) {
    if (!std::isfinite(value)) return 0;
    return int(std::clamp(std::nearbyint(value), -1.0e6, 1.0e6));
}

// Both bounds are exclusive: a cursor at 50 is caught from whole pixels 48 to 52.
bool near(double value, double mark) {
    return mark - 3 < value && value < mark + 3;
}

bool inside(double value, double lo, double hi) {
    return lo <= value && value <= hi;
}

} // namespace

// Accepts the two ends in either order, so rising and falling edges need no separate test.
bool IsBetween(std::int16_t value, std::int16_t one, std::int16_t other) {
    return (one <= value && value <= other) || (other <= value && value <= one);
}

// Cursors and traces are tested independently. Taking a cursor alone still returns Unchanged, as
// the return value reports trace drags; the caller learns of a cursor drag from the flags.
Pointer MouseDown(const MemWaveDoc& doc, const MemWaveDraw::Cursors& cursors, DragState& drag, double x,
                  double y, double zoom) {
    const bool alt = MemWavePipeline::isAlternation(doc);
    if (!doc.SplitScreen) {
        if (cursors.XShown) {
            // Where both cursors are within reach, the first one tested wins, so one press never
            // moves the pair.
            if (near(x, cursors.X1))
                drag.DragX1 = true;
            else if (near(x, cursors.X2))
                drag.DragX2 = true;
        }
        if (cursors.YShown) {
            if (near(y, cursors.Y1))
                drag.DragY1 = true;
            else if (near(y, cursors.Y2))
                drag.DragY2 = true;
        }
    } else {
        // In the split layout the pointer's half decides which cursor pair can be taken: at zoom
        // 1, y = 125 already belongs to the lower half.
        const bool lower = y >= 25 + 100 * zoom;
        if (cursors.XShown) {
            if (lower) {
                if (near(x, cursors.X3))
                    drag.DragX3 = true;
                else if (near(x, cursors.X4))
                    drag.DragX4 = true;
            } else if (near(x, cursors.X1)) {
                drag.DragX1 = true;
            } else if (near(x, cursors.X2)) {
                drag.DragX2 = true;
            }
        }
        if (cursors.YShown) {
            if (lower) {
                if (near(y, cursors.Y3))
                    drag.DragY3 = true;
                else if (near(y, cursors.Y4))
                    drag.DragY4 = true;
            } else if (near(y, cursors.Y1)) {
                drag.DragY1 = true;
            } else if (near(y, cursors.Y2)) {
                drag.DragY2 = true;
            }
        }
    }
    const bool split = doc.SplitScreen;
    // The offset and delay are saved here because dragTrace computes from them on every move. A
    // digital channel needs no saved offset, since its row follows from the pointer position
    // alone.
    if (drag.HoverCH1) {
        drag.DragCH1 = true;
        drag.DragStartCH1Offset = doc.CH1Offset;
        drag.DragStartDelay = split ? doc.CH1Delay : doc.Delay;
    } else if (drag.HoverCH2) {
        drag.DragCH2 = true;
        drag.DragStartCH2Offset = doc.CH2Offset;
        drag.DragStartDelay = split ? doc.CH2Delay : doc.Delay;
    } else if (drag.HoverLA && !split && !alt) {
        drag.DragLA = true;
        drag.DragStartDelay = doc.Delay;
    } else {
        return Pointer::Unchanged;
    }
    drag.DragStartX = float(x);
    drag.DragStartY = float(y);
    return Pointer::DraggingTrace;
}

// Hover flags go too, so the next press takes no trace until a move has located one again.
// HoverLAChannel keeps its value.
void MouseUp(DragState& drag) {
    drag.DragX1 = drag.DragX2 = drag.DragY1 = drag.DragY2 = false;
    drag.DragX3 = drag.DragX4 = drag.DragY3 = drag.DragY4 = false;
    drag.DragCH1 = drag.DragCH2 = drag.DragLA = false;
    drag.HoverCH1 = drag.HoverCH2 = drag.HoverLA = false;
}

namespace {

Pointer hover(const MemWaveDoc& doc, DragState& drag, double x, double y, double zoom) {
    if (x < 25 || x > 25 + 300 * zoom || y < 25 || y > 25 + 200 * zoom) return Pointer::Arrow;
    LocateCursorOnWave(doc, drag, x, y, zoom);
    return (drag.HoverCH1 || drag.HoverCH2 || drag.HoverLA) ? Pointer::OverTrace : Pointer::Arrow;
}

// A false redraw tells MouseMove that no cursor is held and that it should look for something to
// point at instead. Positions are stored unclamped; DrawCursors brings them onto the grid.
MoveResult dragCursor(MemWaveDraw::Cursors& cursors, DragState& drag, double x, double y) {
    MoveResult result;
    result.redraw = true;
    if (drag.DragX1 || drag.DragX2) {
        (drag.DragX1 ? cursors.X1 : cursors.X2) = x;
        result.pointer = Pointer::SizeWE;
    } else if (drag.DragX3 || drag.DragX4) {
        (drag.DragX3 ? cursors.X3 : cursors.X4) = x;
        result.pointer = Pointer::SizeWE;
    } else if (drag.DragY1 || drag.DragY2) {
        (drag.DragY1 ? cursors.Y1 : cursors.Y2) = y;
        result.pointer = Pointer::SizeNS;
    } else if (drag.DragY3) {
        cursors.Y3 = y;
        result.pointer = Pointer::SizeNS;
    } else if (drag.DragY4) {
        // nearest can return up to a million either way, so the value is limited to 16 bits before
        // narrowing.
        cursors.Y4 = std::int16_t(std::clamp(nearest(y), -32768, 32767));
        result.pointer = Pointer::SizeNS;
    } else {
        result.redraw = false;
    }
    return result;
}

// Unchanged means no cursor is near, which lets MouseMove go on to the traces. Y cursors are
// tested first and win where a horizontal and a vertical line cross.
Pointer cursorPointer(const MemWaveDoc& doc, const MemWaveDraw::Cursors& cursors, double x, double y,
                      double zoom) {
    const double mid = 25 + 100 * zoom, bottom = 25 + 200 * zoom;
    if (cursors.YShown && 25 < x && x < 25 + 300 * zoom &&
        (near(y, cursors.Y1) || near(y, cursors.Y2) ||
         (doc.SplitScreen && (near(y, cursors.Y3) || near(y, cursors.Y4)))))
        return Pointer::SizeNS;
    if (cursors.XShown) {
        if (!doc.SplitScreen && 25 < y && y < bottom && (near(x, cursors.X1) || near(x, cursors.X2)))
            return Pointer::SizeWE;
        if (doc.SplitScreen && 25 < y && y < mid && (near(x, cursors.X1) || near(x, cursors.X2)))
            return Pointer::SizeWE;
        if (doc.SplitScreen && mid < y && y < bottom && (near(x, cursors.X3) || near(x, cursors.X4)))
            return Pointer::SizeWE;
    }
    return Pointer::Unchanged;
}

// Works from the values saved at the press rather than from the previous move, so rounding does
// not build up and returning to the start restores them. 25 unzoomed pixels are one division: at
// zoom 2, dragging 50 pixels down gives dY = 25 and lowers the offset by one CH1VoltDiv. Dragging
// right reduces the delay.
MoveResult dragTrace(MemWaveDoc& doc, DragState& drag, double x, double y, double zoom) {
    MoveResult result;
    result.modified = true;
    result.redraw = true;
    result.recompute = MemWavePipeline::All;
    const double dX = (x - drag.DragStartX) / zoom;
    const double dY = (y - drag.DragStartY) / zoom;
    const bool alt = MemWavePipeline::isAlternation(doc);
    const bool inX = inside(x, 25, 25 + 300 * zoom);
    if (drag.DragCH1 && !alt) {
        // The axes are limited separately: leaving the grid vertically freezes the offset while
        // the delay still follows x, and the reverse.
        if (inside(y, 25, 25 + 200 * zoom))
            doc.CH1Offset = float(drag.DragStartCH1Offset - dY * doc.CH1VoltDiv / 25);
        if (inX) doc.Delay = drag.DragStartDelay - dX * doc.TimeDiv / 25;
    } else if (drag.DragCH1) {
        // In alternation a trace has half the height, so the same distance counts for twice the
        // volts. Delay and recompute then concern this channel alone.
        if (inside(y, 25, 25 + 100 * zoom))
            doc.CH1Offset = float(drag.DragStartCH1Offset - dY * doc.CH1VoltDiv * 2 / 25);
        if (inX) doc.CH1Delay = drag.DragStartDelay - dX * doc.CH1TimeDiv / 25;
        result.recompute = MemWavePipeline::CH1;
    } else if (drag.DragCH2 && !alt) {
        if (inside(y, 25, 25 + 200 * zoom))
            doc.CH2Offset = float(drag.DragStartCH2Offset - dY * doc.CH2VoltDiv / 25);
        if (inX) doc.Delay = drag.DragStartDelay - dX * doc.TimeDiv / 25;
    } else if (drag.DragCH2) {
        if (inside(y, 25 + 100 * zoom, 25 + 200 * zoom))
            doc.CH2Offset = float(drag.DragStartCH2Offset - dY * doc.CH2VoltDiv * 2 / 25);
        if (inX) doc.CH2Delay = drag.DragStartDelay - dX * doc.CH2TimeDiv / 25;
        result.recompute = MemWavePipeline::CH2;
    } else {
        const int channel = drag.HoverLAChannel & 15;
        doc.Para.LACurrentChannel = std::uint8_t(channel);
        // Snaps to one of 16 rows, 12 apart, from 222 up to 42. At zoom 1, y = 112 gives row 112,
        // step 9 and position 114. Two channels may share a row.
        const int row = nearest((y - 25) / zoom + 25);
        const int step = nearest((222 - row) / 12.0);
        doc.Para.LAChannelPos[size_t(channel)] = std::int16_t(std::clamp(222 - 12 * step, 42, 222));
        if (inX) doc.Delay = drag.DragStartDelay - dX * doc.TimeDiv / 25;
    }
    return result;
}

} // namespace

// A held trace comes before a held cursor, and a cursor under the pointer before a trace there.
MoveResult MouseMove(MemWaveDoc& doc, MemWaveDraw::Cursors& cursors, DragState& drag, double x, double y,
                     double zoom) {
    if (drag.traceDrag()) return dragTrace(doc, drag, x, y, zoom);
    if (cursors.XShown || cursors.YShown) {
        MoveResult result = dragCursor(cursors, drag, x, y);
        if (result.redraw) return result;
        result.pointer = cursorPointer(doc, cursors, x, y, zoom);
        if (result.pointer == Pointer::Unchanged) result.pointer = hover(doc, drag, x, y, zoom);
        return result;
    }
    MoveResult result;
    result.pointer = hover(doc, drag, x, y, zoom);
    return result;
}

// Flags are cleared first and the search stops at the first hit, so at most one is set: CH1 before
// CH2 before the digital channels.
void LocateCursorOnWave(const MemWaveDoc& doc, DragState& drag, double x, double y, double zoom) {
    drag.HoverCH1 = drag.HoverCH2 = drag.HoverLA = false;
    const int row = nearest((y - 25) / zoom);
    const int column = nearest((x - 25) / zoom);
    const bool alt = MemWavePipeline::isAlternation(doc);
    const ParaBlock& para = doc.Para;
    std::uint8_t hit = drag.HoverLAChannel;
    if (doc.CH1Present) {
        drag.HoverCH1 =
            FindWavePoint(doc, 0, row, doc.CH1Screen, column, alt ? para.AltCH1PointFirst : para.PointFirst,
                          alt ? para.AltCH1PointLast : para.PointLast, hit);
        if (drag.HoverCH1) return;
    }
    if (doc.CH2Present) {
        drag.HoverCH2 =
            FindWavePoint(doc, 1, row, doc.CH2Screen, column, alt ? para.AltCH2PointFirst : para.PointFirst,
                          alt ? para.AltCH2PointLast : para.PointLast, hit);
        if (drag.HoverCH2) return;
    }
    // The digital traces are drawn over the logic analyser'drag own window.
    if (doc.LAPresent && !alt) {
        drag.HoverLA =
            FindWavePoint(doc, 2, row, doc.LAScreen, column, para.LAPointFirst, para.LAPointLast, hit);
        if (drag.HoverLA) drag.HoverLAChannel = hit;
    }
}

// The buffer holds two points per column, starting at column first. With first = 40, column 100
// reads points 120 and 121. hitChannel is written only when a digital line is hit.
bool FindWavePoint(const MemWaveDoc& doc, int channel, int row,
                   const std::array<std::int16_t, MemWaveDoc::ScreenSize>& buffer, int column, int first,
                   int last, std::uint8_t& hitChannel) {
    if (first < 0 || last > 299 || column < first || column > last) return false;
    const int sample = 2 * (column - first);
    const int top = MemWaveDoc::ScreenSize - 1;
    const bool alt = MemWavePipeline::isAlternation(doc);
    const double div = alt ? 2 : 1;
    // Alternation halves the rows and puts the second channel in the lower half: a stored 60
    // becomes 30 for channel 0 and 130 for channel 1.
    const double off = (channel == 1 && alt) ? 100 : 0;
    auto hits = [row](double traceRow) { return row - 3 < traceRow && traceRow < row + 3; };
    // Tries the pointer's own column, then the right neighbour, then the left, with bounds checks
    // ahead of the reads.
    auto run = [&](auto rowOf) {
        auto rounded = [&](int point) {
            return std::int16_t(std::clamp(nearest(rowOf(point)), -32768, 32767));
        };
        if (sample + 1 > top) return false;
        if (hits(rowOf(sample)) || hits(rounded(sample + 1))) return true;
        if (column + 1 <= last && sample + 3 <= top) {
            if (hits(rowOf(sample + 2)) || hits(rounded(sample + 3))) return true;
            // Catches steep edges: with neighbouring points at rows 20 and 80, a pointer at row 50
            // is on the trace although no point lies within 3 rows.
            if (IsBetween(std::int16_t(row), rounded(sample + 2), rounded(sample))) return true;
        }
        if (column - 1 < first || sample < 2) return false;
        if (hits(rowOf(sample - 2)) || hits(rounded(sample - 1))) return true;
        return IsBetween(std::int16_t(row), rounded(sample - 1), rounded(sample + 1));
    };
    if (channel != 2) return run([&](int point) { return buffer[size_t(point)] / div + off; });
    // Where digital traces overlap, the lowest line number wins.
    for (int line = 0; line < 16; ++line) {
        const auto rowOf = [&](int point) {
            const int bit = (std::uint16_t(buffer[size_t(point)]) >> line) & 1;
            // A set bit lies 10 rows higher, and 25 is taken off because row is counted from the
            // grid's top: position 222 gives 197 for a 0 and 187 for a 1.
            return double(doc.Para.LAChannelPos[size_t(line)] - 10 * bit - 25);
        };
        if (run(rowOf)) {
            hitChannel = std::uint8_t(line);
            return true;
        }
    }
    return false;
}

} // namespace MemWaveMouse
