#include "windows/common/WaveRaster.h"

#include <QFont>
#include <QFontMetrics>
#include <QHash>
#include <QPainter>
#include <QPen>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <unordered_map>
#include <vector>

namespace WaveRaster {

namespace {

struct Glyph {
    int advance = 0;
    std::vector<std::pair<std::int16_t, std::int16_t>> pixels; // set pixels from the cell's top left
    int minX = 0, minY = 0, maxX = -1, maxY = -1;              // their bounds
};

// One-bit glyphs rendered once per character and weight; the picture draws on the UI thread only.
class GlyphCache {
public:
    const Glyph& get(char16_t c, bool bold, int pixels = FontPixels) {
        if (c < 128 && pixels == FontPixels) { // the texts are mostly ASCII: a plain table
            std::unique_ptr<Glyph>& slot = ascii_[bold ? 1 : 0][c];
            if (!slot) slot = std::make_unique<Glyph>(render(c, bold, pixels));
            return *slot;
        }
        const std::uint64_t key = std::uint64_t(c) | (bold ? 0x10000u : 0u) | (std::uint64_t(pixels) << 17);
        auto it = glyphs_.find(key);
        if (it != glyphs_.end()) return it->second;
        return glyphs_.emplace(key, render(c, bold, pixels)).first->second;
    }
    int ascent(bool bold, int pixels) {
        int& a = ascents_[bold ? 1 : 0][std::clamp(pixels, 0, FontPixels)];
        if (a == 0) a = QFontMetrics(pictureFont(bold, pixels)).ascent() + 1;
        return a - 1;
    }

private:
    static Glyph render(char16_t c, bool bold, int pixels) {
        const QFont font = pictureFont(bold, pixels);
        const QFontMetrics fm(font);
        const QString s(QChar{c});
        Glyph g;
        g.advance = fm.horizontalAdvance(s);
        const int pad = 4;
        QImage img(g.advance + 2 * pad, fm.height() + 2 * pad, QImage::Format_ARGB32_Premultiplied);
        img.fill(Qt::transparent);
        {
            QPainter p(&img);
            p.setRenderHint(QPainter::TextAntialiasing, false);
            p.setFont(font);
            p.setPen(Qt::white);
            p.drawText(pad, pad + fm.ascent(), s);
        }
        for (int y = 0; y < img.height(); ++y) {
            const auto* row = reinterpret_cast<const QRgb*>(img.constScanLine(y));
            for (int x = 0; x < img.width(); ++x)
                if (qAlpha(row[x]) >= 128)
                    g.pixels.emplace_back(std::int16_t(x - pad), std::int16_t(y - pad));
        }
        for (const auto& [x, y] : g.pixels) {
            g.minX = std::min<int>(g.minX, x), g.maxX = std::max<int>(g.maxX, x);
            g.minY = std::min<int>(g.minY, y), g.maxY = std::max<int>(g.maxY, y);
        }
        return g;
    }

    std::unique_ptr<Glyph> ascii_[2][128];
    std::unordered_map<std::uint64_t, Glyph> glyphs_;
    int ascents_[2][FontPixels + 1] = {};
};

GlyphCache& glyphCache() {
    static GlyphCache cache;
    return cache;
}

// The shaped texts' two weights, made once: every text shares their loaded font engines and
// ascents. Never freed, so they are not torn down after the application object.
struct ShapedFonts {
    QFont regular, bold;
    int regularAscent = 0, boldAscent = 0;
};
const ShapedFonts& shapedFonts() {
    static const ShapedFonts* made = [] {
        auto* f = new ShapedFonts;
        f->regular = QFont(QStringLiteral("DejaVu Sans"));
        f->regular.setPixelSize(11);
        f->regular.setStyleStrategy(QFont::NoAntialias);
        f->bold = f->regular;
        f->bold.setBold(true);
        f->regularAscent = QFontMetrics(f->regular).ascent();
        f->boldAscent = QFontMetrics(f->bold).ascent();
        return f;
    }();
    return *made;
}

// The pixels one shaped text sets, as offsets from its origin (the left end of its baseline). The
// texts are one-bit, so a text drawn by the painter once into a cell of its own sets the same
// pixels wherever it stands; writing them back is far cheaper than shaping the text every time.
struct TextPixels {
    std::vector<std::pair<std::int16_t, std::int16_t>> at;
    bool exact = true; // false: a pixel came out neither set nor clear, the painter draws this text
};

TextPixels renderText(const QString& s, bool bold) {
    const QFont& font = shapedFont(bold);
    const QRect ink = QFontMetrics(font).boundingRect(s);
    const int pad = 8; // room for ink the bounds leave out; ink on the cell's edge is not trusted
    QImage cell(ink.width() + 2 * pad, ink.height() + 2 * pad, QImage::Format_RGB32);
    const QRgb clear = qRgb(0, 0, 0), set = qRgb(255, 255, 255);
    cell.fill(clear);
    const QPoint origin(pad - ink.left(), pad - ink.top());
    {
        QPainter p(&cell);
        p.setRenderHint(QPainter::Antialiasing, false);
        p.setRenderHint(QPainter::TextAntialiasing, false);
        p.setFont(font);
        p.setPen(QPen(QColor(set), 1, Qt::SolidLine, Qt::SquareCap));
        p.drawText(origin, s);
    }
    TextPixels t;
    for (int y = 0; y < cell.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(cell.constScanLine(y));
        for (int x = 0; x < cell.width(); ++x) {
            if (row[x] == clear) continue;
            const bool edge = x == 0 || y == 0 || x == cell.width() - 1 || y == cell.height() - 1;
            if (row[x] != set || edge) t.exact = false;
            t.at.emplace_back(std::int16_t(x - origin.x()), std::int16_t(y - origin.y()));
        }
    }
    return t;
}

const TextPixels& textPixels(const QString& s, bool bold) {
    // Never freed (see shapedFonts()); read-outs change as cursors move, so the cache is bounded.
    static auto* const cache = new QHash<QString, TextPixels>[2];
    QHash<QString, TextPixels>& texts = cache[bold ? 1 : 0];
    const auto found = texts.constFind(s);
    if (found != texts.constEnd()) return *found;
    if (texts.size() >= 512) texts.clear();
    return *texts.insert(s, renderText(s, bold));
}

// Clips the segment to the rectangle [lo, hi] in both axes (Liang-Barsky); false when nothing is left.
bool clip(double& x1, double& y1, double& x2, double& y2, double xlo, double ylo, double xhi, double yhi) {
    double t0 = 0, t1 = 1;
    const double dx = x2 - x1, dy = y2 - y1;
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {x1 - xlo, xhi - x1, y1 - ylo, yhi - y1};
    for (int i = 0; i < 4; ++i) {
        if (p[i] == 0) {
            if (q[i] < 0) return false;
            continue;
        }
        const double t = q[i] / p[i];
        if (p[i] < 0)
            t0 = std::max(t0, t);
        else
            t1 = std::min(t1, t);
        if (t0 > t1) return false;
    }
    const double ox = x1, oy = y1;
    x1 = ox + t0 * dx;
    y1 = oy + t0 * dy;
    x2 = ox + t1 * dx;
    y2 = oy + t1 * dy;
    return true;
}

} // namespace

QFont pictureFont(bool bold, int pixels) {
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPixelSize(pixels);
    f.setBold(bold);
    f.setStyleStrategy(QFont::StyleStrategy(QFont::NoAntialias | QFont::PreferDefault));
    f.setHintingPreference(QFont::PreferFullHinting);
    return f;
}

const QFont& shapedFont(bool bold) {
    return bold ? shapedFonts().bold : shapedFonts().regular;
}

int shapedAscent(bool bold) {
    return bold ? shapedFonts().boldAscent : shapedFonts().regularAscent;
}

Raster::Raster(QImage& image, Clip clip)
    : image_(image), bits_(image.bits()), stride_(image.bytesPerLine()), w_(image.width()),
      h_(image.height()), clip_(clip) {}

void Raster::fill(QRgb colour) {
    image_.fill(colour);
}

void Raster::line(double fx1, double fy1, double fx2, double fy2, QRgb colour) {
    linePx(roundPixel(fx1), roundPixel(fy1), roundPixel(fx2), roundPixel(fy2), colour);
}

void Raster::linePx(int x1, int y1, int x2, int y2, QRgb colour) {
    if (y1 == y2) return hline(x1, x2, y1, colour);
    if (x1 == x2) return vline(x1, y1, y2, colour);
    if (detail::isSteepInside(w_, h_, x1, y1, x2, y2)) {
        // With both ends inside every pixel is inside: each column's run of rows is written as a
        // plain vertical run.
        detail::steepRuns(x1, y1, x2, y2, [&](int x, int y, int n, int sy) {
            const int lo = sy > 0 ? y : y - n + 1;
            columnRun(x, lo, lo + n - 1, colour);
        });
        return;
    }
    const bool inside = unsigned(x1) < unsigned(w_) && unsigned(x2) < unsigned(w_) &&
                        unsigned(y1) < unsigned(h_) && unsigned(y2) < unsigned(h_);
    if (!inside && clip_ == Clip::Segment) {
        double cx1 = x1, cy1 = y1, cx2 = x2, cy2 = y2;
        if (!clip(cx1, cy1, cx2, cy2, -1, -1, w_, h_)) return;
        x1 = roundPixel(cx1), y1 = roundPixel(cy1), x2 = roundPixel(cx2), y2 = roundPixel(cy2);
    }
    const int dx = std::abs(x2 - x1), sx = x1 < x2 ? 1 : -1;
    const int dy = -std::abs(y2 - y1), sy = y1 < y2 ? 1 : -1;
    int err = dx + dy;
    if (inside) {
        // Both ends inside: every pixel between is too.
        uchar* p = bits_ + std::ptrdiff_t(y1) * stride_ + std::ptrdiff_t(x1) * 4;
        const std::ptrdiff_t stepX = sx * 4, stepY = sy * stride_;
        for (;;) {
            *reinterpret_cast<std::uint32_t*>(p) = colour;
            if (x1 == x2 && y1 == y2) return;
            const int e2 = 2 * err;
            if (e2 >= dy) {
                err += dy;
                x1 += sx;
                p += stepX;
            }
            if (e2 <= dx) {
                err += dx;
                y1 += sy;
                p += stepY;
            }
        }
    }
    for (;;) {
        pixel(x1, y1, colour);
        if (x1 == x2 && y1 == y2) break;
        const int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x1 += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y1 += sy;
        }
    }
}

void Raster::wideLine(double fx1, double fy1, double fx2, double fy2, QRgb colour) {
    wideLinePx(roundPixel(fx1), roundPixel(fy1), roundPixel(fx2), roundPixel(fy2), colour, false);
}

void Raster::wideLinePx(int x1, int y1, int x2, int y2, QRgb colour, bool squareCaps) {
    const int cap = squareCaps ? 1 : 0;
    if (y1 == y2) {
        const int lo = std::min(x1, x2) - cap, hi = std::max(x1, x2);
        hline(lo, hi, y1 - 1, colour);
        hline(lo, hi, y1, colour);
    } else {
        const int lo = std::min(y1, y2) - cap, hi = std::max(y1, y2);
        vline(x1 - 1, lo, hi, colour);
        vline(x1, lo, hi, colour);
    }
}

void Raster::dashLine(int x1, int y1, int x2, int y2, QRgb colour) {
    // dash, dot, dot: 9 on, 3 off, 3 on, 3 off, 3 on, 3 off
    static constexpr bool pattern[24] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0,
                                         1, 1, 1, 0, 0, 0, 1, 1, 1, 0, 0, 0};
    const bool horizontal = y1 == y2;
    const int from = horizontal ? x1 : y1, to = horizontal ? x2 : y2;
    const int step = from <= to ? 1 : -1;
    if (std::abs(to - from) > 4 * (w_ + h_)) return; // never longer than the picture
    int n = 0;
    for (int v = from;; v += step, ++n) {
        if (pattern[n % 24]) horizontal ? pixel(v, y1, colour) : pixel(x1, v, colour);
        if (v == to) break;
    }
}

void Raster::widePoint(double x, double y, QRgb colour) {
    const int px = roundPixel(x), py = roundPixel(y);
    pixel(px - 1, py - 1, colour);
    pixel(px, py - 1, colour);
    pixel(px - 1, py, colour);
    pixel(px, py, colour);
}

void Raster::text(int x, int y, const QString& s, QRgb colour, bool bold) {
    glyphs(x, y, s, colour, bold, FontPixels, w_);
}

void Raster::glyphs(int x, int y, QStringView s, QRgb colour, bool bold, int pixels, int right) {
    if (y > h_ || y < -64) return;
    right = std::min(right, w_);
    for (QChar c : s) {
        if (x >= right) return;
        const Glyph& g = glyphCache().get(c.unicode(), bold, pixels);
        if (x + g.minX >= 0 && x + g.maxX < right && y + g.minY >= 0 && y + g.maxY < h_) {
            for (const auto& [dx, dy] : g.pixels)
                reinterpret_cast<std::uint32_t*>(bits_ + std::ptrdiff_t(y + dy) * stride_)[x + dx] = colour;
        } else {
            for (const auto& [dx, dy] : g.pixels)
                if (x + dx < right) pixel(x + dx, y + dy, colour);
        }
        x += g.advance;
    }
}

namespace {

// How many leading characters of s have their ink end before room columns (all but trailing ones
// that do not), and one past the last column their ink takes.
std::pair<qsizetype, int> wholeGlyphs(const QString& s, bool bold, int pixels, int room) {
    int pen = 0, ink = 0;
    qsizetype n = 0;
    for (QChar c : s) {
        const Glyph& g = glyphCache().get(c.unicode(), bold, pixels);
        const int end = g.pixels.empty() ? ink : std::max(ink, pen + g.maxX + 1);
        if (end > room) break;
        ink = end;
        pen += g.advance;
        ++n;
    }
    return {n, ink};
}

bool fits(const QString& s, bool bold, int pixels, int room) {
    return wholeGlyphs(s, bold, pixels, room).first == s.size();
}

} // namespace

int baselineOf(int y) {
    return y + glyphCache().ascent(false, FontPixels);
}

TextFit fitText(int x, int y, const QString& s, bool bold, int right, int baseLimit) {
    // A text that has to give way ends a few columns before its slot does, so that it does not read
    // on into the next one.
    constexpr int GiveWayGap = 3;
    const int room = fits(s, bold, FontPixels, right - x) ? right - x : right - x - GiveWayGap;
    int pixels = FontPixels;
    while (pixels > MinFitPixels && !fits(s, bold, pixels, room))
        --pixels;
    if (bold && !fits(s, true, pixels, room)) {
        // Without bold, from the full size again; at the smallest size the narrower weight shows more.
        bold = false;
        for (pixels = FontPixels; pixels > MinFitPixels && !fits(s, false, pixels, room);)
            --pixels;
    }
    TextFit f;
    f.pixels = pixels;
    f.bold = bold;
    const auto [shown, ink] = wholeGlyphs(s, bold, pixels, room);
    f.shown = shown;
    f.x = x;
    f.inkRight = x + ink;
    f.baseline = std::min(y + glyphCache().ascent(bold, FontPixels), baseLimit);
    f.y = f.baseline - glyphCache().ascent(bold, pixels);
    return f;
}

TextFit Raster::fittedText(int x, int y, const QString& s, QRgb colour, bool bold, int right, int baseLimit) {
    const TextFit f = fitText(x, y, s, bold, right, baseLimit);
    glyphs(f.x, f.y, QStringView(s).first(f.shown), colour, f.bold, f.pixels, right);
    return f;
}

bool Raster::shapedText(int x, int baseline, const QString& s, QRgb colour, bool bold) {
    const TextPixels& t = textPixels(s, bold);
    if (!t.exact) return false;
    for (const auto& [dx, dy] : t.at)
        pixel(x + dx, baseline + dy, colour);
    return true;
}

int textWidth(const QString& s, bool bold) {
    return textWidth(s, bold, FontPixels);
}

int textWidth(const QString& s, bool bold, int pixels) {
    int w = 0;
    for (QChar c : s)
        w += glyphCache().get(c.unicode(), bold, pixels).advance;
    return w;
}

} // namespace WaveRaster
