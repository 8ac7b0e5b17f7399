#pragma once
// A small pixel layer over a 32-bit QImage: single pixels, clipped lines, dashed lines and text from
// a cache of one-bit glyphs. The waveform pictures are thousands of short axis-parallel strokes and
// a few dozen short texts; writing them straight into the image keeps a full redraw close to the
// cost of clearing the picture.
#include <QImage>
#include <QRgb>
#include <QString>
#include <cstdint>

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

class Raster {
public:
    explicit Raster(QImage& image);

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
    // A dash-dot-dot line along an axis (the cursor lines).
    void dashLine(int x1, int y1, int x2, int y2, QRgb colour);
    // A 2 x 2 pixel point whose lower-right pixel is at (x, y).
    void widePoint(double x, double y, QRgb colour);
    // Text with its top-left corner at (x, y); bold is the label font attribute.
    void text(int x, int y, const QString& s, QRgb colour, bool bold);
    // The same within a slot of width pixels from x: a text wider than its slot is drawn in a
    // smaller size of the picture font (on the same baseline, down to MinFitPixels; a bold one then
    // without bold), and what is still wider is cut at the slot's end.
    void fittedText(int x, int y, const QString& s, QRgb colour, bool bold, int width);
    // Axis-parallel runs in whole pixels, both ends included, clipped to the picture.
    void hline(int x1, int x2, int y, QRgb colour);
    void vline(int x, int y1, int y2, QRgb colour);

private:
    void glyphs(int x, int y, const QString& s, QRgb colour, bool bold, int pixels, int right);

    QImage& image_;
    uchar* bits_;
    qsizetype stride_;
    int w_;
    int h_;
};

// The smallest size, in pixels, a fitted text is drawn in.
constexpr int MinFitPixels = 8;

// The width in pixels of a text in the picture font (or in a size of it).
int textWidth(const QString& s, bool bold);
int textWidth(const QString& s, bool bold, int pixels);

} // namespace WaveRaster
