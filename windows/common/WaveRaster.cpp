#include "windows/common/WaveRaster.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>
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

constexpr int FontPixels = 11;

QFont pictureFont(bool bold, int pixels = FontPixels) {
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPixelSize(pixels);
    f.setBold(bold);
    f.setStyleStrategy(QFont::StyleStrategy(QFont::NoAntialias | QFont::PreferDefault));
    f.setHintingPreference(QFont::PreferFullHinting);
    return f;
}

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

Raster::Raster(QImage& image)
    : image_(image), bits_(image.bits()), stride_(image.bytesPerLine()), w_(image.width()),
      h_(image.height()) {}

void Raster::fill(QRgb colour) {
    image_.fill(colour);
}

void Raster::hline(int x1, int x2, int y, QRgb colour) {
    if (unsigned(y) >= unsigned(h_)) return;
    if (x1 > x2) std::swap(x1, x2);
    x1 = std::max(x1, 0);
    x2 = std::min(x2, w_ - 1);
    if (x1 > x2) return;
    std::fill_n(reinterpret_cast<std::uint32_t*>(bits_ + std::ptrdiff_t(y) * stride_) + x1, x2 - x1 + 1,
                colour);
}

void Raster::vline(int x, int y1, int y2, QRgb colour) {
    if (unsigned(x) >= unsigned(w_)) return;
    if (y1 > y2) std::swap(y1, y2);
    y1 = std::max(y1, 0);
    y2 = std::min(y2, h_ - 1);
    uchar* p = bits_ + std::ptrdiff_t(y1) * stride_ + std::ptrdiff_t(x) * 4;
    for (int y = y1; y <= y2; ++y, p += stride_)
        *reinterpret_cast<std::uint32_t*>(p) = colour;
}

void Raster::line(double fx1, double fy1, double fx2, double fy2, QRgb colour) {
    linePx(roundPixel(fx1), roundPixel(fy1), roundPixel(fx2), roundPixel(fy2), colour);
}

void Raster::linePx(int x1, int y1, int x2, int y2, QRgb colour) {
    if (y1 == y2) return hline(x1, x2, y1, colour);
    if (x1 == x2) return vline(x1, y1, y2, colour);
    const bool inside = unsigned(x1) < unsigned(w_) && unsigned(x2) < unsigned(w_) &&
                        unsigned(y1) < unsigned(h_) && unsigned(y2) < unsigned(h_);
    if (!inside) {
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
    const int x1 = roundPixel(fx1), y1 = roundPixel(fy1), x2 = roundPixel(fx2), y2 = roundPixel(fy2);
    if (y1 == y2) {
        hline(x1, x2, y1 - 1, colour);
        hline(x1, x2, y1, colour);
    } else {
        vline(x1 - 1, y1, y2, colour);
        vline(x1, y1, y2, colour);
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

void Raster::glyphs(int x, int y, const QString& s, QRgb colour, bool bold, int pixels, int right) {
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

void Raster::fittedText(int x, int y, const QString& s, QRgb colour, bool bold, int width) {
    // Trailing blanks need no room.
    qsizetype shown = s.size();
    while (shown > 0 && s[shown - 1] == QLatin1Char(' ')) --shown;
    const QString ink = s.first(shown);
    // Smaller sizes first; a bold text that is still too wide then drops its bold.
    int pixels = FontPixels;
    while (pixels > MinFitPixels && textWidth(ink, bold, pixels) > width) --pixels;
    if (bold && textWidth(ink, true, pixels) > width) {
        bold = false;
        for (pixels = FontPixels; pixels > MinFitPixels && textWidth(ink, false, pixels) > width;) --pixels;
    }
    // The smaller text keeps the line's baseline.
    const int drop = glyphCache().ascent(bold, FontPixels) - glyphCache().ascent(bold, pixels);
    glyphs(x, y + drop, s, colour, bold, pixels, x + std::max(width, 0));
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
