#include "windows/memwave/MemWaveMouse.h"

#include "windows/memwave/MemWavePipeline.h"

#include <algorithm>
#include <cmath>

namespace MemWaveMouse {

namespace {

int nearest(double v) {
    if (!std::isfinite(v)) return 0;
    return int(std::clamp(std::nearbyint(v), -1.0e6, 1.0e6));
}

bool near(double p, double q) {
    return q - 3 < p && p < q + 3;
}

bool inside(double v, double lo, double hi) {
    return lo <= v && v <= hi;
}

} // namespace

bool IsBetween(std::int16_t value, std::int16_t a, std::int16_t b) {
    return (a <= value && value <= b) || (b <= value && value <= a);
}

Pointer MouseDown(const MemWaveDoc& d, const MemWaveDraw::Cursors& c, DragState& s, double x, double y, double z) {
    const bool alt = MemWavePipeline::isAlternation(d);
    if (!d.SplitScreen) {
        if (c.XShown) {
            if (near(x, c.X1))
                s.DragX1 = true;
            else if (near(x, c.X2))
                s.DragX2 = true;
        }
        if (c.YShown) {
            if (near(y, c.Y1))
                s.DragY1 = true;
            else if (near(y, c.Y2))
                s.DragY2 = true;
        }
    } else {
        const bool lower = y >= 25 + 100 * z;
        if (c.XShown) {
            if (lower) {
                if (near(x, c.X3))
                    s.DragX3 = true;
                else if (near(x, c.X4))
                    s.DragX4 = true;
            } else if (near(x, c.X1)) {
                s.DragX1 = true;
            } else if (near(x, c.X2)) {
                s.DragX2 = true;
            }
        }
        if (c.YShown) {
            if (lower) {
                if (near(y, c.Y3))
                    s.DragY3 = true;
                else if (near(y, c.Y4))
                    s.DragY4 = true;
            } else if (near(y, c.Y1)) {
                s.DragY1 = true;
            } else if (near(y, c.Y2)) {
                s.DragY2 = true;
            }
        }
    }
    const bool split = d.SplitScreen;
    if (s.HoverCH1) {
        s.DragCH1 = true;
        s.DragStartCH1Offset = d.CH1Offset;
        s.DragStartDelay = split ? d.CH1Delay : d.Delay;
    } else if (s.HoverCH2) {
        s.DragCH2 = true;
        s.DragStartCH2Offset = d.CH2Offset;
        s.DragStartDelay = split ? d.CH2Delay : d.Delay;
    } else if (s.HoverLA && !split && !alt) {
        s.DragLA = true;
        s.DragStartDelay = d.Delay;
    } else {
        return Pointer::Unchanged;
    }
    s.DragStartX = float(x);
    s.DragStartY = float(y);
    return Pointer::DraggingTrace;
}

void MouseUp(DragState& s) {
    s.DragX1 = s.DragX2 = s.DragY1 = s.DragY2 = false;
    s.DragX3 = s.DragX4 = s.DragY3 = s.DragY4 = false;
    s.DragCH1 = s.DragCH2 = s.DragLA = false;
    s.HoverCH1 = s.HoverCH2 = s.HoverLA = false;
}

namespace {

Pointer hover(const MemWaveDoc& d, DragState& s, double x, double y, double z) {
    if (x < 25 || x > 25 + 300 * z || y < 25 || y > 25 + 200 * z) return Pointer::Arrow;
    LocateCursorOnWave(d, s, x, y, z);
    return (s.HoverCH1 || s.HoverCH2 || s.HoverLA) ? Pointer::OverTrace : Pointer::Arrow;
}

MoveResult dragCursor(MemWaveDraw::Cursors& c, DragState& s, double x, double y) {
    MoveResult r;
    r.redraw = true;
    if (s.DragX1 || s.DragX2) {
        (s.DragX1 ? c.X1 : c.X2) = x;
        r.pointer = Pointer::SizeWE;
    } else if (s.DragX3 || s.DragX4) {
        (s.DragX3 ? c.X3 : c.X4) = x;
        r.pointer = Pointer::SizeWE;
    } else if (s.DragY1 || s.DragY2) {
        (s.DragY1 ? c.Y1 : c.Y2) = y;
        r.pointer = Pointer::SizeNS;
    } else if (s.DragY3) {
        c.Y3 = y;
        r.pointer = Pointer::SizeNS;
    } else if (s.DragY4) {
        c.Y4 = std::int16_t(std::clamp(nearest(y), -32768, 32767));
        r.pointer = Pointer::SizeNS;
    } else {
        r.redraw = false;
    }
    return r;
}

Pointer cursorPointer(const MemWaveDoc& d, const MemWaveDraw::Cursors& c, double x, double y, double z) {
    const double mid = 25 + 100 * z, bottom = 25 + 200 * z;
    if (c.YShown && 25 < x && x < 25 + 300 * z &&
        (near(y, c.Y1) || near(y, c.Y2) || (d.SplitScreen && (near(y, c.Y3) || near(y, c.Y4)))))
        return Pointer::SizeNS;
    if (c.XShown) {
        if (!d.SplitScreen && 25 < y && y < bottom && (near(x, c.X1) || near(x, c.X2))) return Pointer::SizeWE;
        if (d.SplitScreen && 25 < y && y < mid && (near(x, c.X1) || near(x, c.X2))) return Pointer::SizeWE;
        if (d.SplitScreen && mid < y && y < bottom && (near(x, c.X3) || near(x, c.X4))) return Pointer::SizeWE;
    }
    return Pointer::Unchanged;
}

MoveResult dragTrace(MemWaveDoc& d, DragState& s, double x, double y, double z) {
    MoveResult r;
    r.modified = true;
    r.redraw = true;
    r.recompute = MemWavePipeline::All;
    const double dX = (x - s.DragStartX) / z;
    const double dY = (y - s.DragStartY) / z;
    const bool alt = MemWavePipeline::isAlternation(d);
    const bool inX = inside(x, 25, 25 + 300 * z);
    if (s.DragCH1 && !alt) {
        if (inside(y, 25, 25 + 200 * z)) d.CH1Offset = float(s.DragStartCH1Offset - dY * d.CH1VoltDiv / 25);
        if (inX) d.Delay = s.DragStartDelay - dX * d.TimeDiv / 25;
    } else if (s.DragCH1) {
        if (inside(y, 25, 25 + 100 * z)) d.CH1Offset = float(s.DragStartCH1Offset - dY * d.CH1VoltDiv * 2 / 25);
        if (inX) d.CH1Delay = s.DragStartDelay - dX * d.CH1TimeDiv / 25;
        r.recompute = MemWavePipeline::CH1;
    } else if (s.DragCH2 && !alt) {
        if (inside(y, 25, 25 + 200 * z)) d.CH2Offset = float(s.DragStartCH2Offset - dY * d.CH2VoltDiv / 25);
        if (inX) d.Delay = s.DragStartDelay - dX * d.TimeDiv / 25;
    } else if (s.DragCH2) {
        if (inside(y, 25 + 100 * z, 25 + 200 * z))
            d.CH2Offset = float(s.DragStartCH2Offset - dY * d.CH2VoltDiv * 2 / 25);
        if (inX) d.CH2Delay = s.DragStartDelay - dX * d.CH2TimeDiv / 25;
        r.recompute = MemWavePipeline::CH2;
    } else {
        const int n = s.HoverLAChannel & 15;
        d.Para.LACurrentChannel = std::uint8_t(n);
        const int row = nearest((y - 25) / z + 25);
        const int k = nearest((222 - row) / 12.0);
        d.Para.LAChannelPos[size_t(n)] = std::int16_t(std::clamp(222 - 12 * k, 42, 222));
        if (inX) d.Delay = s.DragStartDelay - dX * d.TimeDiv / 25;
    }
    return r;
}

} // namespace

MoveResult MouseMove(MemWaveDoc& d, MemWaveDraw::Cursors& c, DragState& s, double x, double y, double z) {
    if (s.traceDrag()) return dragTrace(d, s, x, y, z);
    if (c.XShown || c.YShown) {
        MoveResult r = dragCursor(c, s, x, y);
        if (r.redraw) return r;
        r.pointer = cursorPointer(d, c, x, y, z);
        if (r.pointer == Pointer::Unchanged) r.pointer = hover(d, s, x, y, z);
        return r;
    }
    MoveResult r;
    r.pointer = hover(d, s, x, y, z);
    return r;
}

void LocateCursorOnWave(const MemWaveDoc& d, DragState& s, double x, double y, double z) {
    s.HoverCH1 = s.HoverCH2 = s.HoverLA = false;
    const int r = nearest((y - 25) / z);
    const int c = nearest((x - 25) / z);
    const bool alt = MemWavePipeline::isAlternation(d);
    const ParaBlock& p = d.Para;
    std::uint8_t hit = s.HoverLAChannel;
    if (d.CH1Present) {
        s.HoverCH1 = FindWavePoint(d, 0, r, d.CH1Screen, c, alt ? p.AltCH1PointFirst : p.PointFirst,
                                   alt ? p.AltCH1PointLast : p.PointLast, hit);
        if (s.HoverCH1) return;
    }
    if (d.CH2Present) {
        s.HoverCH2 = FindWavePoint(d, 1, r, d.CH2Screen, c, alt ? p.AltCH2PointFirst : p.PointFirst,
                                   alt ? p.AltCH2PointLast : p.PointLast, hit);
        if (s.HoverCH2) return;
    }
    // The digital traces are drawn over the logic analyser's own window.
    if (d.LAPresent && !alt) {
        s.HoverLA = FindWavePoint(d, 2, r, d.LAScreen, c, p.LAPointFirst, p.LAPointLast, hit);
        if (s.HoverLA) s.HoverLAChannel = hit;
    }
}

bool FindWavePoint(const MemWaveDoc& d, int channel, int r,
                   const std::array<std::int16_t, MemWaveDoc::ScreenSize>& buffer, int c, int first, int last,
                   std::uint8_t& hitChannel) {
    if (first < 0 || last > 299 || c < first || c > last) return false;
    const int k = 2 * (c - first);
    const int top = MemWaveDoc::ScreenSize - 1;
    const bool alt = MemWavePipeline::isAlternation(d);
    const double div = alt ? 2 : 1;
    const double off = (channel == 1 && alt) ? 100 : 0;
    auto hits = [r](double row) { return r - 3 < row && row < r + 3; };
    auto run = [&](auto row) {
        auto rounded = [&](int p) { return std::int16_t(std::clamp(nearest(row(p)), -32768, 32767)); };
        if (k + 1 > top) return false;
        if (hits(row(k)) || hits(rounded(k + 1))) return true;
        if (c + 1 <= last && k + 3 <= top) {
            if (hits(row(k + 2)) || hits(rounded(k + 3))) return true;
            if (IsBetween(std::int16_t(r), rounded(k + 2), rounded(k))) return true;
        }
        if (c - 1 < first || k < 2) return false;
        if (hits(row(k - 2)) || hits(rounded(k - 1))) return true;
        return IsBetween(std::int16_t(r), rounded(k - 1), rounded(k + 1));
    };
    if (channel != 2) return run([&](int p) { return buffer[size_t(p)] / div + off; });
    for (int n = 0; n < 16; ++n) {
        const auto row = [&](int p) {
            const int bit = (std::uint16_t(buffer[size_t(p)]) >> n) & 1;
            return double(d.Para.LAChannelPos[size_t(n)] - 10 * bit - 25);
        };
        if (run(row)) {
            hitChannel = std::uint8_t(n);
            return true;
        }
    }
    return false;
}

} // namespace MemWaveMouse
