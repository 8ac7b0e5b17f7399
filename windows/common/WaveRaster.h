#pragma once
// The pixel layer of the three drawn windows (waveform, memory waveform viewer, record replay) over
// a 32-bit QImage: single pixels, lines, joined runs, dashed lines and texts from caches of their
// pixels. The pictures are thousands of short axis-parallel strokes and a few dozen short texts;
// writing them straight into the image keeps a full redraw close to the cost of clearing it.
// Where the windows round, clip or set texts differently, the difference is a parameter here.
#include <QFont>
#include <QImage>
#include <QRgb>
#include <QString>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace WaveRaster {

// Halves to the even neighbour, saturated far outside any picture so that it never overflows.
// Adding and taking away 1.5 x 2^52 rounds in the current (nearest-even) mode without a call.
inline int roundPixel(double v) {
    constexpr double Far = 1 << 24;
    constexpr double Magic = 6755399441055744.0;
    if (!(v > -Far)) return -int(Far); // NaN too
    if (v > Far) return int(Far);
    return int((v + Magic) - Magic);
}

// The viewer's rounding: the same halving to even, held within +-1e6, NaN and infinities giving 0.
inline int roundPixelBounded(double v) {
    constexpr double Magic = 6755399441055744.0;
    if (std::abs(v) < 1.0e6) return int((v + Magic) - Magic);
    if (!std::isfinite(v)) return 0;
    return v < 0 ? -1000000 : 1000000;
}

// How a slanted line that leaves the picture is drawn: cut to the picture first and stepped from
// the cut (Segment: the waveform and replay pictures), or stepped whole from its own ends with the
// pixels outside left out (Pixels: the viewer).
enum class Clip { Segment, Pixels };

// The picture font's size, and the smallest size a fitted text is drawn in, in pixels: at 9 pixels
// the capitals are still 7 pixels high and every letter keeps its counters; at 8 a bold "V" fills in.
constexpr int FontPixels = 11;
constexpr int MinFitPixels = 9;

// How a text is set in its slot, the columns from x up to right (exclusive), with its top-left
// corner at (x, y): in the picture font when its ink ends before right; otherwise it gives way and
// ends a few columns before right, in smaller sizes of the font down to MinFitPixels (a bold one
// first keeps its bold, then drops it), and what is still too wide is cut after its last whole
// glyph. A smaller text keeps the line's baseline, and no text's baseline (the row just below its
// capitals) stands lower than baseLimit.
constexpr int NoBaseLimit = 1 << 24;
struct TextFit {
    int x = 0, y = 0; // top-left corner at the size set
    int pixels = FontPixels;
    bool bold = false;
    qsizetype shown = 0; // characters set; the rest is cut
    int inkRight = 0;    // one past the last column the set glyphs' ink takes (x when none)
    int baseline = 0;
};
TextFit fitText(int x, int y, const QString& s, bool bold, int right, int baseLimit = NoBaseLimit);
// The row just below the capitals of a text set at the top y in the picture font.
int baselineOf(int y);

class Raster {
public:
    explicit Raster(QImage& image, Clip clip = Clip::Segment);

    int width() const { return w_; }
    int height() const { return h_; }

    void fill(QRgb colour);
    // Row y, which the caller has checked to lie inside the picture.
    std::uint32_t* scanLine(int y) {
        return reinterpret_cast<std::uint32_t*>(bits_ + std::ptrdiff_t(y) * stride_);
    }
    void pixel(int x, int y, QRgb colour) {
        if (unsigned(x) < unsigned(w_) && unsigned(y) < unsigned(h_))
            reinterpret_cast<std::uint32_t*>(bits_ + std::ptrdiff_t(y) * stride_)[x] = colour;
    }
    // Both end points drawn. Coordinates are rounded to whole pixels first.
    void line(double x1, double y1, double x2, double y2, QRgb colour);
    void linePx(int x1, int y1, int x2, int y2, QRgb colour); // in whole pixels
    // A 2-pixel line along an axis: the extra pixel row (column) lies above (left of) the line.
    void wideLine(double x1, double y1, double x2, double y2, QRgb colour);
    // The same in whole pixels; with square caps it starts one pixel before its first end, as a
    // painter's 2-pixel pen draws it.
    void wideLinePx(int x1, int y1, int x2, int y2, QRgb colour, bool squareCaps);
    // A dash-dot-dot line along an axis (the cursor lines).
    void dashLine(int x1, int y1, int x2, int y2, QRgb colour);
    // A 2 x 2 pixel point whose lower-right pixel is at (x, y).
    void widePoint(double x, double y, QRgb colour);
    // Text with its top-left corner at (x, y); bold is the label font attribute. Set glyph by glyph
    // in the hinted picture font (pictureFont).
    void text(int x, int y, const QString& s, QRgb colour, bool bold);
    // Text set as a whole (with the font's kerning) in the plain picture font (shapedFont), its
    // baseline's left end at (x, baseline). False, with nothing written, for a text whose pixels
    // are not all set or clear: the caller draws it with a painter.
    bool shapedText(int x, int baseline, const QString& s, QRgb colour, bool bold);
    // The glyph text in its slot, set as fitText says; returns where and how it was set.
    TextFit fittedText(int x, int y, const QString& s, QRgb colour, bool bold, int right,
                       int baseLimit = NoBaseLimit);
    // Axis-parallel runs in whole pixels, both ends included, clipped to the picture.
    void hline(int x1, int x2, int y, QRgb colour);
    void vline(int x, int y1, int y2, QRgb colour);

private:
    void columnRun(int x, int lo, int hi, QRgb colour); // lo..hi inside, lo <= hi
    void glyphs(int x, int y, QStringView s, QRgb colour, bool bold, int pixels, int right);

    QImage& image_;
    uchar* bits_;
    qsizetype stride_;
    int w_;
    int h_;
    Clip clip_;
};

// Runs of pixels of one colour gathered along a column (or a row) and written once. A run that
// touches the one before on the same column (row) joins it; nothing else may be drawn under the
// runs until they are written (at the latest when this goes away).
class JoinedRuns {
public:
    JoinedRuns(Raster& raster, bool vertical) : r(raster), vertical(vertical) {}
    ~JoinedRuns() { flush(); }
    JoinedRuns(const JoinedRuns&) = delete;
    JoinedRuns& operator=(const JoinedRuns&) = delete;

    void setColour(QRgb c) {
        flush();
        colour = c;
    }
    // Pixels lo..hi (lo <= hi) of column (row) at.
    void add(int at, int lo, int hi);
    // A one-pixel trace segment in whole pixels: its column runs (a vertical or steep segment
    // inside the picture) are joined, any other is drawn at once. A trace of tall min/max columns
    // writes most of each column twice (the segment into a point and the one out of it); joined,
    // it writes the same pixels for half the writes.
    void traceLine(int x1, int y1, int x2, int y2);

private:
    void flush();

    Raster& r;
    bool vertical;
    QRgb colour = 0;
    int runAt = 0, runLo = 0, runHi = -1;
};

// The width in pixels of a text in the picture font (or in a size of it).
int textWidth(const QString& s, bool bold);
int textWidth(const QString& s, bool bold, int pixels);

// The hinted picture font of the glyph texts (in a size), and the plain one of the shaped texts:
// DejaVu Sans at 11 pixels without antialiasing.
QFont pictureFont(bool bold, int pixels = FontPixels);
const QFont& shapedFont(bool bold);
int shapedAscent(bool bold);

// --- the hot paths, inline: a picture makes thousands of these calls ---

namespace detail {

// A steep line (one that moves a row at every step and a column only now and then) as its runs of
// rows: run(x, y, n, sy) for each column, n rows from row y in the direction sy. Each column's run
// follows from the error term at its start (the steps of the plain stepwise line, taken in one go).
template <typename Run> void steepRuns(int x1, int y1, int x2, int y2, Run&& run) {
    const int dx = std::abs(x2 - x1), rows = std::abs(y2 - y1);
    const int sx = x1 < x2 ? 1 : -1, sy = y1 < y2 ? 1 : -1;
    if (dx == 1) {
        // The usual trace segment (a zoom of 1 or 2), without a division: of its rows + 1 pixels
        // the first column takes (rows + 1) / 2, the second the rest.
        const int n = (rows + 1) / 2;
        run(x1, y1, n, sy);
        run(x2, y1 + n * sy, rows + 1 - n, sy);
        return;
    }
    int err = dx - rows;
    for (int i = 0, x = x1, y = y1;;) {
        const int need = -rows - 2 * err; // the column ends at the first step with 2 err >= -rows
        const int j = need <= 0 ? 0 : (need + 2 * dx - 1) / (2 * dx);
        const int n = std::min(j + 1, rows + 1 - i);
        run(x, y, n, sy);
        i += n;
        if (i > rows) return;
        y += n * sy;
        x += sx;
        err += (j + 1) * dx - rows;
    }
}

inline bool isSteepInside(int w, int h, int x1, int y1, int x2, int y2) {
    auto inside = [&](int x, int y) { return unsigned(x) < unsigned(w) && unsigned(y) < unsigned(h); };
    return std::abs(y2 - y1) > std::abs(x2 - x1) && inside(x1, y1) && inside(x2, y2);
}

} // namespace detail

inline void Raster::columnRun(int x, int lo, int hi, QRgb colour) {
    uchar* at = bits_ + std::ptrdiff_t(lo) * stride_ + std::ptrdiff_t(x) * 4;
    int n = hi - lo + 1;
    for (; n >= 4; n -= 4, at += 4 * stride_) {
        *reinterpret_cast<QRgb*>(at) = colour;
        *reinterpret_cast<QRgb*>(at + stride_) = colour;
        *reinterpret_cast<QRgb*>(at + 2 * stride_) = colour;
        *reinterpret_cast<QRgb*>(at + 3 * stride_) = colour;
    }
    for (; n > 0; --n, at += stride_)
        *reinterpret_cast<QRgb*>(at) = colour;
}

inline void Raster::hline(int x1, int x2, int y, QRgb colour) {
    if (unsigned(y) >= unsigned(h_)) return;
    if (x1 > x2) std::swap(x1, x2);
    x1 = std::max(x1, 0);
    x2 = std::min(x2, w_ - 1);
    if (x1 > x2) return;
    std::fill_n(reinterpret_cast<std::uint32_t*>(bits_ + std::ptrdiff_t(y) * stride_) + x1, x2 - x1 + 1,
                colour);
}

inline void Raster::vline(int x, int y1, int y2, QRgb colour) {
    if (unsigned(x) >= unsigned(w_)) return;
    if (y1 > y2) std::swap(y1, y2);
    y1 = std::max(y1, 0);
    y2 = std::min(y2, h_ - 1);
    if (y1 <= y2) columnRun(x, y1, y2, colour);
}

inline void JoinedRuns::add(int at, int lo, int hi) {
    if (at == runAt && lo <= runHi + 1 && hi >= runLo - 1) {
        runLo = std::min(runLo, lo);
        runHi = std::max(runHi, hi);
        return;
    }
    flush();
    runAt = at;
    runLo = lo;
    runHi = hi;
}

inline void JoinedRuns::flush() {
    if (runLo <= runHi)
        vertical ? r.vline(runAt, runLo, runHi, colour) : r.hline(runLo, runHi, runAt, colour);
    runLo = 0;
    runHi = -1;
}

inline void JoinedRuns::traceLine(int x1, int y1, int x2, int y2) {
    if (x1 == x2) {
        add(x1, std::min(y1, y2), std::max(y1, y2));
    } else if (detail::isSteepInside(r.width(), r.height(), x1, y1, x2, y2)) {
        detail::steepRuns(x1, y1, x2, y2, [&](int x, int y, int n, int sy) {
            const int lo = sy > 0 ? y : y - n + 1;
            add(x, lo, lo + n - 1);
        });
    } else {
        r.linePx(x1, y1, x2, y2, colour);
    }
}

} // namespace WaveRaster
