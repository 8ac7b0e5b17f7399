#include "windows/memwave/MemWaveDraw.h"

#include "core/Numbers.h"
#include "core/Texts.h"
#include "link/ValueFormat.h"
#include "windows/common/CursorGdi.h"
#include "windows/common/ValueTexts.h"
#include "windows/common/ZoomLayout.h"

#include <QFontMetrics>
#include <QHash>
#include <QPainter>
#include <QPen>
#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

namespace MemWaveDraw {

namespace {

const QColor Black{0, 0, 0};
const QColor White{255, 255, 255};
const QColor Grey{192, 192, 192};
const QColor Orange{255, 128, 0};
const QColor Green{0, 255, 0};

// Pixel positions are rounded to the nearest integer, ties to even, and held within +-1e6 (NaN and
// infinities give 0). Adding and taking away 1.5 x 2^52 rounds in the current (nearest-even) mode
// without a library call, which matters at the thousands of points a picture rounds.
inline int px(double v) {
    constexpr double Magic = 6755399441055744.0;
    if (std::abs(v) < 1.0e6) return int((v + Magic) - Magic);
    if (!std::isfinite(v)) return 0;
    return v < 0 ? -1000000 : 1000000;
}
// Positions taken through single precision first, as the trace loops do.
inline int pxSingle(double v) {
    return px(double(float(v)));
}

bool isOnWord(const QString& word) {
    return word == Lang::DisplayText[88];
}

bool isAlternation(const MemWaveDoc& d) {
    return d.TriggerMode == QLatin1String("ALTERNATION");
}

// A steep line (one that moves a row at every step and a column only now and then) with both ends
// inside the picture, as its runs of rows: run(x, y, n, sy) for each column, n rows from row y in
// the direction sy. Each column's run follows from the error term at its start (the steps of the
// plain stepwise line, taken in one go).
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

// A run of rows lo..hi (lo <= hi) of column x, all inside the picture.
inline void columnRun(uchar* bits, qsizetype stride, int x, int lo, int hi, QRgb rgb) {
    uchar* at = bits + qsizetype(lo) * stride + qsizetype(x) * qsizetype(sizeof(QRgb));
    int n = hi - lo + 1;
    for (; n >= 4; n -= 4, at += 4 * stride) {
        *reinterpret_cast<QRgb*>(at) = rgb;
        *reinterpret_cast<QRgb*>(at + stride) = rgb;
        *reinterpret_cast<QRgb*>(at + 2 * stride) = rgb;
        *reinterpret_cast<QRgb*>(at + 3 * stride) = rgb;
    }
    for (; n > 0; --n, at += stride) *reinterpret_cast<QRgb*>(at) = rgb;
}

bool isSteepInside(int w, int h, int x1, int y1, int x2, int y2) {
    auto inside = [&](int x, int y) { return unsigned(x) < unsigned(w) && unsigned(y) < unsigned(h); };
    return std::abs(y2 - y1) > std::abs(x2 - x1) && inside(x1, y1) && inside(x2, y2);
}

// A one-pixel line into a 32-bit image, both end points included; pixels outside the image are
// left out.
void rasterLine(uchar* bits, qsizetype stride, int w, int h, int x1, int y1, int x2, int y2, QRgb rgb) {
    auto inside = [&](int x, int y) { return x >= 0 && y >= 0 && x < w && y < h; };
    if (y1 == y2) {
        if (y1 < 0 || y1 >= h) return;
        const int lo = std::max(std::min(x1, x2), 0), hi = std::min(std::max(x1, x2), w - 1);
        QRgb* row = reinterpret_cast<QRgb*>(bits + qsizetype(y1) * stride);
        for (int x = lo; x <= hi; ++x) row[x] = rgb;
        return;
    }
    if (x1 == x2) {
        if (x1 < 0 || x1 >= w) return;
        const int lo = std::max(std::min(y1, y2), 0), hi = std::min(std::max(y1, y2), h - 1);
        if (lo <= hi) columnRun(bits, stride, x1, lo, hi, rgb);
        return;
    }
    if (isSteepInside(w, h, x1, y1, x2, y2)) {
        // Every trace column: with both ends inside every pixel is inside, so each column's run of
        // rows is written as a plain vertical run.
        steepRuns(x1, y1, x2, y2, [&](int x, int y, int n, int sy) {
            const int lo = sy > 0 ? y : y - n + 1;
            columnRun(bits, stride, x, lo, lo + n - 1, rgb);
        });
        return;
    }
    const int dx = std::abs(x2 - x1), dy = -std::abs(y2 - y1);
    const int sx = x1 < x2 ? 1 : -1, sy = y1 < y2 ? 1 : -1;
    int err = dx + dy;
    for (;;) {
        if (inside(x1, y1)) reinterpret_cast<QRgb*>(bits + qsizetype(y1) * stride)[x1] = rgb;
        if (x1 == x2 && y1 == y2) return;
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

// The picture's two weights, made once: every text shares their loaded font engines and ascents.
// Never freed, so they are not torn down after the application object.
struct Fonts {
    QFont regular, bold;
    int regularAscent = 0, boldAscent = 0;
};
const Fonts& fonts() {
    static const Fonts* made = [] {
        auto* f = new Fonts;
        f->regular = pictureFont();
        f->bold = f->regular;
        f->bold.setBold(true);
        f->regularAscent = QFontMetrics(f->regular).ascent();
        f->boldAscent = QFontMetrics(f->bold).ascent();
        return f;
    }();
    return *made;
}

void setUpPainter(QPainter& p) {
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setRenderHint(QPainter::TextAntialiasing, false);
}

// The pixels one text sets, as offsets from its origin (the left end of its baseline). The texts
// are one-bit glyphs, so a text drawn by the painter once into a cell of its own sets the same
// pixels wherever it stands; writing them back is far cheaper than shaping the text every time.
struct TextPixels {
    std::vector<std::pair<std::int16_t, std::int16_t>> at;
    bool exact = true; // false: a pixel came out neither set nor clear, the painter draws this text
};

TextPixels renderText(const QString& s, bool bold) {
    const QFont& font = bold ? fonts().bold : fonts().regular;
    const QRect ink = QFontMetrics(font).boundingRect(s);
    const int pad = 8; // room for ink the bounds leave out; ink on the cell's edge is not trusted
    QImage cell(ink.width() + 2 * pad, ink.height() + 2 * pad, QImage::Format_RGB32);
    const QRgb clear = qRgb(0, 0, 0), set = qRgb(255, 255, 255);
    cell.fill(clear);
    const QPoint origin(pad - ink.left(), pad - ink.top());
    {
        QPainter p(&cell);
        setUpPainter(p);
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
    // Never freed (see fonts()); the read-outs change as the cursors move, so the cache is bounded.
    static auto* const cache = new QHash<QString, TextPixels>[2];
    QHash<QString, TextPixels>& texts = cache[bold ? 1 : 0];
    const auto found = texts.constFind(s);
    if (found != texts.constEnd()) return *found;
    if (texts.size() >= 512) texts.clear();
    return *texts.insert(s, renderText(s, bold));
}

// The picture's pen, current position and font, as the drawing code of every Part uses them. Most
// of the picture is written straight into the image; the painter is begun only for what needs it
// (dashed and slanted wide lines, a text that is not one-bit).
class Surface {
public:
    explicit Surface(QImage& image)
        : image(image), bits(image.bits()), stride(image.bytesPerLine()), w(image.width()), h(image.height()) {
        setColour(Black);
    }

    void setColour(const QColor& c) {
        colour = c;
        rgb = c.rgb();
    }
    void setWidth(int pixels) { width = pixels; }
    void setDashed(bool d) { dashed = d; }
    void setBold(bool b) { isBold = b; }

    // A single pixel in the foreground colour, written straight into the image.
    void point(double x, double y) { plot(px(x), px(y)); }
    void line(double x1, double y1, double x2, double y2) {
        const int a = px(x1), b = px(y1), c = px(x2), d = px(y2);
        if (width == 1 && !dashed)
            thinLine(a, b, c, d);
        else if (width == 2 && !dashed && (a == c || b == d))
            wideLine(a, b, c, d);
        else
            painter().drawLine(a, b, c, d);
        cx = x2;
        cy = y2;
    }
    void lineTo(double x, double y) { line(cx, cy, x, y); }
    // A closed shape: a line from the first point through the others and back.
    void shape(std::initializer_list<QPointF> points) {
        const QPointF first = *points.begin();
        cx = first.x();
        cy = first.y();
        for (auto it = points.begin() + 1; it != points.end(); ++it) lineTo(it->x(), it->y());
        lineTo(first.x(), first.y());
    }
    // Text with its top-left corner at (x, y).
    void text(double x, double y, const QString& s) {
        const QPoint origin(px(x), px(y) + (isBold ? fonts().boldAscent : fonts().regularAscent));
        const TextPixels& t = textPixels(s, isBold);
        if (!t.exact) {
            painter().drawText(origin, s);
            return;
        }
        for (const auto& [dx, dy] : t.at) plot(origin.x() + dx, origin.y() + dy);
    }
    // A filled square of size x size pixels from (x, y).
    void block(double x, double y, int size) {
        const int x1 = std::max(px(x), 0), x2 = std::min(px(x) + size - 1, w - 1);
        const int y1 = std::max(px(y), 0), y2 = std::min(px(y) + size - 1, h - 1);
        for (int yy = y1; yy <= y2; ++yy) std::fill(row(yy) + x1, row(yy) + x2 + 1, rgb);
    }

    // Axis-parallel one-pixel runs in whole pixels, both ends included, clipped to the picture: the
    // same pixels as line() draws for them.
    void hrun(int x1, int x2, int y) {
        if (unsigned(y) >= unsigned(h)) return;
        const int lo = std::max(std::min(x1, x2), 0), hi = std::min(std::max(x1, x2), w - 1);
        if (lo <= hi) std::fill(row(y) + lo, row(y) + hi + 1, rgb);
    }
    void vrun(int x, int y1, int y2) {
        if (unsigned(x) >= unsigned(w)) return;
        const int lo = std::max(std::min(y1, y2), 0), hi = std::min(std::max(y1, y2), h - 1);
        if (lo <= hi) columnRun(bits, stride, x, lo, hi, rgb);
    }
    int pictureWidth() const { return w; }
    int pictureHeight() const { return h; }
    void thinLine(int x1, int y1, int x2, int y2) { rasterLine(bits, stride, w, h, x1, y1, x2, y2, rgb); }
    void plot(int x, int y) {
        if (unsigned(x) < unsigned(w) && unsigned(y) < unsigned(h)) row(y)[x] = rgb;
    }

private:
    QRgb* row(int y) { return reinterpret_cast<QRgb*>(bits + qsizetype(y) * stride); }
    // A 2-pixel line along an axis with square caps, as the painter draws it: from one pixel before
    // its start to its end, the extra row (column) above (left of) it.
    void wideLine(int x1, int y1, int x2, int y2) {
        if (y1 == y2) {
            const int lo = std::min(x1, x2) - 1, hi = std::max(x1, x2);
            hrun(lo, hi, y1 - 1);
            hrun(lo, hi, y1);
        } else {
            const int lo = std::min(y1, y2) - 1, hi = std::max(y1, y2);
            vrun(x1 - 1, lo, hi);
            vrun(x1, lo, hi);
        }
    }

    QPainter& painter() {
        if (!painting) {
            painting.emplace(&image);
            setUpPainter(*painting);
        }
        // Square caps: a line covers both of its end points.
        painting->setPen(QPen(colour, width, dashed ? Qt::DashDotDotLine : Qt::SolidLine, Qt::SquareCap));
        painting->setFont(isBold ? fonts().bold : fonts().regular);
        return *painting;
    }

    QImage& image;
    uchar* bits;
    qsizetype stride;
    int w, h;
    std::optional<QPainter> painting; // last member: it ends before the rest
    bool isBold = false;
    QColor colour;
    QRgb rgb = 0;
    int width = 1;
    bool dashed = false;
    double cx = 0, cy = 0;
};

// Runs of pixels of one colour gathered along a column (or a row) and written once. A run that
// touches the one before on the same column (row) joins it; nothing else may be drawn under the
// runs until they are written (at the latest when this goes away).
class JoinedRuns {
public:
    JoinedRuns(Surface& s, bool vertical) : s(s), vertical(vertical) {}
    ~JoinedRuns() { flush(); }

    // Pixels lo..hi (lo <= hi) of column (row) at.
    void add(int at, int lo, int hi) {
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

private:
    void flush() {
        if (runLo <= runHi) vertical ? s.vrun(runAt, runLo, runHi) : s.hrun(runLo, runHi, runAt);
        runLo = 0;
        runHi = -1;
    }

    Surface& s;
    bool vertical;
    int runAt = 0, runLo = 0, runHi = -1;
};

// A trace segment. A trace of tall min/max columns writes most of each column twice (the segment
// into a point and the one out of it): its column runs are joined and written once, the same
// pixels for half the writes.
void traceLine(Surface& s, JoinedRuns& columns, int x1, int y1, int x2, int y2) {
    if (x1 == x2) {
        columns.add(x1, std::min(y1, y2), std::max(y1, y2));
    } else if (isSteepInside(s.pictureWidth(), s.pictureHeight(), x1, y1, x2, y2)) {
        steepRuns(x1, y1, x2, y2, [&](int x, int y, int n, int sy) {
            const int lo = sy > 0 ? y : y - n + 1;
            columns.add(x, lo, lo + n - 1);
        });
    } else {
        s.thinLine(x1, y1, x2, y2);
    }
}

QString generalVolt(double v) {
    return FormatVolt(Num::numberText(v));
}
QString generalTime(double v) {
    return FormatTime4(Num::numberText(v));
}

// --- grid ---

// The dotted lines of the grid and its tick marks, in one colour. The tick marks step a tenth of a
// pixel at a time, so most of them fall on a row or column already dotted: the points along a
// line depend only on its spacing and are worked out once per spacing, and a line already dotted
// is not dotted again.
class Dots {
public:
    Dots(Surface& s, double z) : s(s), z(z) {}
    void row(double y, double spacing) { line(false, px(y), spacing); }
    void column(double x, double spacing) { line(true, px(x), spacing); }

private:
    struct Kind {
        bool vertical;
        double spacing;
        std::vector<int> along; // the points' positions along the line
        std::vector<int> done;  // the rows (columns) dotted
    };
    void line(bool vertical, int at, double spacing) {
        if (spacing <= 0) return;
        Kind& k = kind(vertical, spacing);
        if (std::find(k.done.begin(), k.done.end(), at) != k.done.end()) return;
        k.done.push_back(at);
        for (int v : k.along) vertical ? s.plot(at, v) : s.plot(v, at);
    }
    Kind& kind(bool vertical, double spacing) {
        for (Kind& k : kinds)
            if (k.vertical == vertical && k.spacing == spacing) return k;
        Kind& k = kinds.emplace_back(Kind{vertical, spacing, {}, {}});
        const double length = (vertical ? 200 : 300) * z;
        for (double u = 0; u <= length; u += spacing) k.along.push_back(px(25 + u));
        return k;
    }

    Surface& s;
    double z;
    std::vector<Kind> kinds;
};

// --- analog traces and labels ---

void DrawChannelWave(Surface& s, const std::array<std::int16_t, MemWaveDoc::ScreenSize>& buffer, std::int32_t count,
                     bool ch1, const ParaBlock& para, bool alt, bool fftOn, double z) {
    int first, last;
    double top = 25, scale = z; // y(v) = v * scale + top
    bool halfVariant = false;
    if (alt) {
        first = ch1 ? para.AltCH1PointFirst : para.AltCH2PointFirst;
        last = ch1 ? para.AltCH1PointLast : para.AltCH2PointLast;
        scale = z / 2;
        if (!ch1) top = 100 * z + 25;
    } else {
        first = para.PointFirst;
        last = para.PointLast;
        if (fftOn && para.FFTFullScreen == 0) {
            halfVariant = true;
            scale = z / 2;
        }
    }
    // A window outside the screen (or outside the memory) has no trace.
    if (last > 299 || first < 0 || first > last || count <= 0) return;
    auto y = [&](int i) { return px(buffer[size_t(i)] * scale + top); };
    const double x0 = px(first * z) + 25;
    JoinedRuns columns(s, true);
    int i = 1;
    int atX = px(x0), atY = y(i);
    traceLine(s, columns, atX, y(i - 1), atX, atY);
    auto lineTo = [&](int x, int yy) {
        traceLine(s, columns, atX, atY, x, yy);
        atX = x;
        atY = yy;
    };
    const double step = 300.0 / count;
    const int maxIndex = MemWaveDoc::ScreenSize - 1;
    if (!halfVariant) {
        ++i;
        for (double x = x0 + z; x <= last * z + 25 && i < maxIndex; x += step * z) {
            ++i;
            lineTo(pxSingle(x - 0.1), y(i));
        }
    } else {
        for (double x = x0 + z; x <= (last + 1) * z + 25 - 1 && i < maxIndex; x += step * z) {
            ++i;
            lineTo(pxSingle(x - 0.1), y(i));
        }
    }
}

void DrawChannelLabels(Surface& s, bool ch1, float offset, float voltDiv, bool alt, bool fftOn, double z) {
    const double d = (alt || fftOn) ? 2 : 1;
    // A scale of 0 (a damaged record) gives no level: the marker is left out.
    const double pos = voltDiv != 0 ? 100 - 25.0 * offset / voltDiv : std::nan("");
    const QString digit = ch1 ? QStringLiteral("1") : QStringLiteral("2");
    if (std::isfinite(pos)) {
        s.setBold(false);
        if (pos > 0 && pos < 200) {
            const double h = (!ch1 && alt) ? px(100 * z) : 0;
            const double y0 = (pos / d) * z + h + 25 - 5;
            s.shape({{6, y0}, {19, y0}, {23, y0 + 5}, {19, y0 + 10}, {6, y0 + 10}});
            s.text(10, y0 - 1, digit);
        } else if (pos >= 200) {
            const double p = ch1 ? 200 / d : 200;
            const double y0 = p * z + 25 - 13 - 2;
            s.shape({{12, y0}, {22, y0}, {22, y0 + 13}, {17, y0 + 17}, {12, y0 + 13}});
            s.text(14, ch1 ? y0 + 2 : y0 + 1, digit);
        } else {
            const double p = ch1 ? 0 : (d == 2 ? 200 / d : 0);
            const double y0 = p * z + 25 + 13 + 2;
            s.shape({{12, y0}, {22, y0}, {22, y0 - 13}, {17, y0 - 17}, {12, y0 - 13}});
            s.text(14, ch1 ? y0 - 13 : y0 - 14, digit);
        }
    }
    s.setBold(true);
    if (ch1)
        s.text(25, 203 * z + 25, QStringLiteral("Pos1:  ") + generalVolt(offset));
    else
        s.text(75 * z + 25, 203 * z + 25, QStringLiteral("Pos2:  ") + generalVolt(offset));
}

// --- trigger markers ---

// t in screen columns from the left edge; nothing for a time per division of 0.
double triggerColumn(double delay, double timeDiv) {
    return timeDiv != 0 ? 150 - 25 * delay / timeDiv : std::nan("");
}

void triggerShape(Surface& s, double t, double b, double z) {
    if (!std::isfinite(t)) return;
    const double y0 = b + 30;
    s.setBold(false);
    if (t >= 296) {
        const double mx = 300 * z + 8;
        s.shape({{mx, y0}, {mx + 12, y0}, {mx + 16, y0 + 5}, {mx + 12, y0 + 10}, {mx, y0 + 10}});
        s.text(mx + 3, y0, QStringLiteral("T"));
    } else if (t <= 3) {
        s.shape({{42, y0}, {30, y0}, {26, y0 + 5}, {30, y0 + 10}, {42, y0 + 10}});
        s.text(33, y0, QStringLiteral("T"));
    } else {
        const double mx = t * z + 21;
        s.shape({{mx, y0}, {mx + 8, y0}, {mx + 8, y0 + 10}, {mx + 4, y0 + 14}, {mx, y0 + 10}});
        s.text(mx + 1, y0 + 1, QStringLiteral("T"));
    }
}

void centreMark(Surface& s, double b, double z) {
    const double cx = 150 * z + 25 - 4;
    s.shape({{cx, b + 26}, {cx + 8, b + 26}, {cx + 4, b + 30}});
}

void DrawTriggerMarker(Surface& s, double timeDiv, double delay, bool colour, double z) {
    s.setColour(colour ? Orange : Black);
    centreMark(s, 0, z);
    triggerShape(s, triggerColumn(delay, timeDiv), 0, z);
    s.setBold(false);
    s.text(150 * z + 25, 203 * z + 25, QStringLiteral("Delay:") + generalTime(delay));
}

void DrawAltTriggerMarkers(Surface& s, double timeDiv1, double delay1, double timeDiv2, double delay2, bool colour,
                           double z) {
    s.setColour(colour ? Orange : Black);
    centreMark(s, 0, z);
    triggerShape(s, triggerColumn(delay1, timeDiv1), 0, z);
    centreMark(s, 100 * z, z);
    triggerShape(s, triggerColumn(delay2, timeDiv2), 100 * z, z);
    s.setBold(false);
    s.setColour(colour ? ColorCH1 : Black);
    s.text(150 * z + 25, 203 * z + 25, QStringLiteral("Delay1: ") + generalTime(delay1));
    s.setBold(false);
    s.setColour(colour ? ColorCH2 : Black);
    s.text(230 * z + 25, 203 * z + 25, QStringLiteral("Delay2: ") + generalTime(delay2));
}

// --- digital channels ---

int selectedChannel(const ParaBlock& p) {
    return p.LACurrentChannel <= 15 ? p.LACurrentChannel : -1; // a damaged byte selects none
}
bool shown(const ParaBlock& p, int n) {
    return (std::uint16_t(p.LAChannelMask) >> n) & 1;
}

void laLabel(Surface& s, const ParaBlock& p, int i, double z) {
    const double y = px((p.LAChannelPos[size_t(i)] - 25) * z + 25 - 12);
    s.setBold(false);
    if (i < 10) {
        s.text(5, y, QStringLiteral("D%1").arg(i));
    } else {
        s.text(5, y, QStringLiteral("D"));
        s.text(12, y, QStringLiteral("1"));
        s.text(17, y, QString::number(i - 10));
    }
}

void DrawLALabels(Surface& s, const ParaBlock& p, bool colour, double z) {
    const int sel = selectedChannel(p);
    s.setColour(colour ? ColorLA : Black);
    for (int i = 0; i < 16; ++i)
        if (shown(p, i) && i != sel) laLabel(s, p, i, z);
    if (sel >= 0 && shown(p, sel)) {
        s.setColour(colour ? ColorLA2 : Black);
        laLabel(s, p, sel, z);
    }
}

void DrawLAChannel(Surface& s, const std::array<std::int16_t, MemWaveDoc::ScreenSize>& buffer, int n, int height,
                   int yrow, int first, int last, double z) {
    auto bit = [&](int k) { return (std::uint16_t(buffer[size_t(k)]) >> n) & 1; };
    const double yL = yrow + 25;
    const double yH = yL - px((height - 1) * z);
    const double x0 = first * z + 25;
    int a = bit(0), b = bit(1), k = 1, p, q;
    if (a == b) {
        s.point(x0, a ? yH : yL);
        p = a;
        q = b;
    } else {
        a = bit(k + 1);
        b = bit(k + 2);
        if (a == 0 && b == 0) {
            p = 1;
            q = 0;
        } else {
            p = 0;
            q = 1;
        }
        s.line(x0, yH, x0, yL);
    }
    // Every step below is a run along a row or a column in whole pixels. The level lines are a pixel
    // or two per sample, each from where the last one ended: they are joined along their row. At a
    // zoom under 2 two edges can fall on one column: they are joined too.
    const int rowL = px(yL), rowH = px(yH);
    int prevX = px(x0);
    JoinedRuns levels(s, false), edges(s, true);
    const int maxIndex = MemWaveDoc::ScreenSize - 1;
    for (double x = x0 + z; x <= (last + 1) * z + 25 - 1 && k + 2 <= maxIndex; x += 0.5 * z) {
        int xi = pxSingle(x - 0.1);
        a = bit(++k);
        b = bit(++k);
        auto half = [&] {
            prevX = xi;
            x += 0.5 * z;
            xi = pxSingle(x - 0.1);
        };
        auto hline = [&](int yy) { levels.add(yy, std::min(prevX, xi), std::max(prevX, xi)); };
        auto edge = [&](int from, int to) { edges.add(xi, std::min(from, to), std::max(from, to)); };
        if (a == b) {
            if (a == 0 && q == 1) {
                hline(rowH);
                edge(rowH, rowL);
                half();
                hline(rowL);
            } else if (a == 0) {
                hline(rowL);
                half();
                hline(rowL);
            } else if (q == 0) {
                hline(rowL);
                edge(rowL, rowH);
                half();
                hline(rowH);
            } else {
                hline(rowH);
                half();
                hline(rowH);
            }
            prevX = xi;
            p = a;
            q = b;
        } else {
            if (p == q && q == 1) {
                hline(rowH);
                half();
                hline(rowH);
                edge(rowH, rowL);
                p = 1;
                q = 0;
            } else if (p == q) {
                hline(rowL);
                half();
                hline(rowL);
                edge(rowH, rowL);
                p = 0;
                q = 1;
            } else if (q == 1) {
                hline(rowH);
                edge(rowH, rowL);
                half();
                hline(rowL);
                edge(rowL, rowH);
                p = 0;
                q = 1;
            } else {
                hline(rowL);
                half();
                hline(rowL);
                edge(rowL, rowH);
                p = 0;
                q = 1;
            }
            prevX = xi;
        }
    }
}

void DrawLAWave(Surface& s, const MemWaveDoc& d, bool colour, double z) {
    const ParaBlock& p = d.Para;
    // The pairs of LAScreen belong to the logic analyser's own window, which the zoom fills.
    const int first = p.LAPointFirst, last = p.LAPointLast;
    if (first < 0 || first > last || last > 299) return;
    const int sel = selectedChannel(p);
    auto channel = [&](int n) {
        const int yrow = px((p.LAChannelPos[size_t(n)] - 25) * z);
        DrawLAChannel(s, d.LAScreen, n, 10, yrow, first, last, z);
    };
    s.setColour(colour ? ColorLA : Black);
    for (int n = 0; n < 16; ++n)
        if (shown(p, n) && n != sel) channel(n);
    if (sel >= 0 && shown(p, sel)) {
        s.setColour(colour ? ColorLA2 : Black);
        channel(sel);
    }
}

// --- X-Y view ---

void DrawXYView(Surface& s, const MemWaveDoc& d, double z) {
    const bool colour = d.ColorDisplay;
    s.setColour(colour ? Green : Black);
    const int n = std::clamp(d.ScreenPoints, 0, MemWaveDoc::ScreenSize);
    for (int i = 0; i < n; ++i)
        s.block((250 - d.CH1Screen[size_t(i)]) * z + 25, d.CH2Screen[size_t(i)] * z + 25, 2);
    s.setBold(true);
    s.text(110 * z + 25, 10, QStringLiteral("X-Y Mode"));
    s.setColour(colour ? ColorCH1 : Black);
    s.text(25, 204 * z + 25, QStringLiteral("CH1 ") + generalVolt(d.CH1VoltDiv));
    s.setColour(colour ? ColorCH2 : Black);
    s.text(75 * z + 25, 204 * z + 25, QStringLiteral("CH2 ") + generalVolt(d.CH2VoltDiv));
    s.setBold(true);
}

// --- cursors ---

// At the smallest zooms the limits cross (lo > hi); a value below lo still takes lo, one above hi
// takes hi, in that order.
void clampInto(double& v, double lo, double hi) {
    if (v < lo)
        v = lo;
    else if (v > hi)
        v = hi;
}
void clampInto(std::int16_t& v, double lo, double hi) {
    double d = v;
    clampInto(d, lo, hi);
    v = std::int16_t(px(d));
}

void xCursor(Surface& s, double x, double top, double bottom, double topBase, double topTip, double bottomBase,
             double bottomTip) {
    s.setDashed(true);
    s.line(x, top, x, bottom);
    s.setDashed(false);
    s.shape({{x - 5, topBase}, {x + 5, topBase}, {x, topTip}});
    s.shape({{x - 5, bottomBase}, {x + 5, bottomBase}, {x, bottomTip}});
}

void yCursor(Surface& s, double y, double z) {
    s.setDashed(true);
    s.line(30, y, 300 * z + 20, y);
    s.setDashed(false);
    s.shape({{25, y - 5}, {25, y + 5}, {30, y}});
    s.shape({{300 * z + 25, y - 5}, {300 * z + 25, y + 5}, {300 * z + 20, y}});
}

QString timeLine(double t) {
    return QStringLiteral("|X1-X2|   =") + ConvertTimeToStr(t);
}
QString reciprocalLine(const QString& timeText) {
    QString shown = timeText;
    shown.replace(QLatin1Char(','), QLatin1Char('.'));
    const double value = GetTimeVlu(shown);
    if (value == 0) return QStringLiteral("1/|X1-X2|=???.? Hz");
    double f = 1 / value;
    return QStringLiteral("1/|X1-X2|=") + ConvertFreqToStr(f);
}
QString voltLine(double v) {
    return QStringLiteral("|Y1-Y2|  =") + ConvertVoltToStr(v);
}

} // namespace

void DrawThinLine(QImage& image, QPoint from, QPoint to, QRgb rgb) {
    rasterLine(image.bits(), image.bytesPerLine(), image.width(), image.height(), from.x(), from.y(), to.x(), to.y(),
               rgb);
}

QSize pictureSize(double zoom) {
    return ZoomLayout::PictureSize(zoom);
}

QImage newPicture(double zoom) {
    const QSize size = pictureSize(zoom);
    QImage image(std::max(size.width(), 1), std::max(size.height(), 1), QImage::Format_RGB32);
    image.fill(Black);
    return image;
}

QFont pictureFont() {
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPixelSize(11);
    f.setStyleStrategy(QFont::NoAntialias);
    return f;
}

void DrawScrGrid(QImage& picture, const MemWaveDoc& doc, double z) {
    const bool colour = doc.ColorDisplay;
    picture.fill(colour ? Black : White);
    Surface s(picture);
    s.setColour(colour ? Grey : Black);
    const double right = 25 + 300 * z, bottom = 25 + 200 * z;
    const double midX = 25 + 150 * z, midY = 25 + 100 * z;

    s.setWidth(2);
    s.line(25, 25, right, 25);
    s.line(25, 25, 25, bottom);
    s.lineTo(right, bottom);
    s.lineTo(right, 25);
    s.setWidth(1);
    s.line(25, midY, right, midY);
    s.line(midX, 25, midX, bottom);

    const double D = doc.SplitScreen ? 6.25 : 5;
    Dots dots(s, z);
    for (double d = 1; d <= z; d += 0.1) {
        dots.row(25 + d, 5 * z);
        dots.row(25 + 2 * d, 25 * z);
        dots.row(midY - d, 5 * z);
        dots.row(midY - 2 * d, 25 * z);
        dots.row(midY + d, 5 * z);
        dots.row(midY + 2 * d, 25 * z);
        dots.row(bottom - 2 * d, 5 * z);
        dots.row(bottom - 3 * d, 25 * z);
        dots.column(25 + d, D * z);
        dots.column(25 + 2 * d, 25 * z);
        dots.column(midX - d, D * z);
        dots.column(midX - 2 * d, 25 * z);
        dots.column(midX + d, D * z);
        dots.column(midX + 2 * d, 25 * z);
        dots.column(right - 2 * d, D * z);
        dots.column(right - 3 * d, 25 * z);
    }

    if (doc.GridOn && z > 0) {
        if (!doc.SplitScreen) {
            for (double y = 25; y <= bottom; y += 25 * z) dots.row(y, 5 * z);
            for (double x = 25; x <= right; x += 25 * z) dots.column(x, 5 * z);
        } else {
            for (double d = 1; d <= z; d += 0.1) {
                dots.row(25 + 50 * z - d, 5 * z);
                dots.row(25 + 150 * z + d, 5 * z);
            }
            for (double y = 25; y <= bottom; y += 12.5 * z) dots.row(y, 5 * z);
            for (double x = 25; x <= right; x += 25 * z) dots.column(x, 6.25 * z);
        }
    }

    s.setColour(colour ? Orange : Black);
    s.setBold(true);
    s.text(25, 10, QStringLiteral("QUORL"));
    s.setBold(false);
}

void DrawOSC(QImage& picture, const MemWaveDoc& d, double z) {
    if (!d.DataLoaded) return;
    Surface s(picture);
    if (!d.HeaderRead) {
        if (d.SpareFlags[4]) DrawXYView(s, d, z);
        return;
    }
    const bool colour = d.ColorDisplay;
    const bool alt = isAlternation(d);
    const bool fftOn = isOnWord(d.FFTDisplay) && d.Para.FFTFullScreen == 0;
    s.setColour(Black);
    if (d.CH1Present) {
        if (colour) s.setColour(ColorCH1);
        DrawChannelLabels(s, true, d.CH1Offset, d.CH1VoltDiv, alt, fftOn, z);
        if (d.Para.CH1On == 1) DrawChannelWave(s, d.CH1Screen, d.ScreenPoints, true, d.Para, alt, fftOn, z);
    }
    if (d.CH2Present) {
        if (colour) s.setColour(ColorCH2);
        DrawChannelLabels(s, false, d.CH2Offset, d.CH2VoltDiv, alt, fftOn, z);
        if (d.Para.CH2On == 1) DrawChannelWave(s, d.CH2Screen, d.ScreenPoints, false, d.Para, alt, fftOn, z);
    }
    if (d.LAPresent) {
        DrawLALabels(s, d.Para, colour, z);
        if (d.Para.LAOn == 1) DrawLAWave(s, d, colour, z);
    }
    if (alt)
        DrawAltTriggerMarkers(s, d.CH1TimeDiv, d.CH1Delay, d.CH2TimeDiv, d.CH2Delay, colour, z);
    else
        DrawTriggerMarker(s, d.TimeDiv, d.Delay, colour, z);
}

std::vector<ReadoutLine> cursorReadouts(const MemWaveDoc& d, const Cursors& c, double z) {
    std::vector<ReadoutLine> lines;
    if (!d.CH1Present && !d.CH2Present && !d.LAPresent) return lines;
    // The cursor layer's text colours of the display mode (light grey in black and white, as in the
    // waveform window).
    const CursorGdi gdi = InitCursorGdi(d.ColorDisplay);
    const QColor xColour(gdi.CursorTimeTextColor);
    const QColor ch1Colour(gdi.CursorCH1TextColor);
    const QColor ch2Colour(gdi.CursorCH2TextColor);
    const int x = px(300 * z - 115);
    int y = 5;
    auto next = [&](const QColor& col, const QString& text) {
        lines.push_back({x, y + 25, col, text});
        y += 20;
    };
    auto at = [&](double yy, const QColor& col, const QString& text) { lines.push_back({x, px(yy), col, text}); };
    auto dt = [&](double a, double b, double t) { return std::abs(a - b) * t * 12 / 300 / z; };
    auto dv = [&](double a, double b, double v, double k) { return std::abs(a - b) * v * 8 / 200 / z * k; };

    if (!d.SplitScreen) {
        if (c.XShown && d.TimeDiv > 0) {
            const QString t = timeLine(dt(c.X1, c.X2, d.TimeDiv));
            next(xColour, reciprocalLine(t.mid(11)));
            next(xColour, t);
        }
        if (c.YShown) {
            if (d.CH1Present) next(ch1Colour, voltLine(dv(c.Y1, c.Y2, d.CH1VoltDiv, 1)));
            if (d.CH2Present) next(ch2Colour, voltLine(dv(c.Y1, c.Y2, d.CH2VoltDiv, 1)));
        }
        return lines;
    }
    if (!isAlternation(d)) return lines;
    int n = 5;
    if (c.XShown) {
        if (d.CH1TimeDiv > 0) {
            const QString t = timeLine(dt(c.X1, c.X2, d.CH1TimeDiv));
            next(xColour, reciprocalLine(t.mid(11)));
            next(xColour, t);
        }
        if (d.CH2TimeDiv > 0) {
            const QString t = timeLine(dt(c.X3, c.X4, d.CH2TimeDiv));
            at(100 * z + 30, xColour, reciprocalLine(t.mid(11)));
            at(100 * z + 50, xColour, t);
            n = 45;
        }
    }
    if (c.YShown) {
        if (d.CH1VoltDiv > 0) next(ch1Colour, voltLine(dv(c.Y1, c.Y2, d.CH1VoltDiv, 2)));
        if (d.CH2VoltDiv > 0) at(100 * z + 25 + n, ch2Colour, voltLine(dv(c.Y3, c.Y4, d.CH2VoltDiv, 2)));
    }
    return lines;
}

void DrawCursors(QImage& picture, const MemWaveDoc& d, Cursors& c, double z) {
    Surface s(picture);
    s.setColour(QColor(InitCursorGdi(d.ColorDisplay).CursorPenColor));
    const double xHi = 300 * z + 23;
    clampInto(c.X1, 27, xHi);
    clampInto(c.X2, 27, xHi);
    if (c.XShown) {
        if (!d.SplitScreen) {
            for (double x : {c.X1, c.X2})
                xCursor(s, x, 30, 200 * z + 20, 25, 30, 200 * z + 25, 200 * z + 20);
        } else {
            clampInto(c.X3, 27, xHi);
            clampInto(c.X4, 27, xHi);
            for (double x : {c.X1, c.X2})
                xCursor(s, x, 30, 100 * z + 20, 25, 30, 100 * z + 25, 100 * z + 20);
            for (double x : {c.X3, c.X4})
                xCursor(s, x, 100 * z + 30, 200 * z + 20, 100 * z + 25, 100 * z + 30, 200 * z + 25, 200 * z + 20);
        }
    }
    if (c.YShown) {
        if (!d.SplitScreen) {
            clampInto(c.Y1, 27, 200 * z + 23);
            clampInto(c.Y2, 27, 200 * z + 23);
            for (double y : {c.Y1, c.Y2}) yCursor(s, y, z);
        } else {
            clampInto(c.Y1, 27, 100 * z + 23);
            clampInto(c.Y2, 27, 100 * z + 23);
            clampInto(c.Y3, 100 * z + 27, 200 * z + 23);
            clampInto(c.Y4, 100 * z + 27, 200 * z + 23);
            for (double y : {c.Y1, c.Y2, c.Y3, double(c.Y4)}) yCursor(s, y, z);
        }
    }
    for (const ReadoutLine& line : cursorReadouts(d, c, z)) {
        s.setColour(line.colour);
        s.text(line.x, line.y, line.text);
    }
}

void RedrawMemoryWave(QImage& picture, const MemWaveDoc& doc, Cursors& cursors, double zoom) {
    DrawScrGrid(picture, doc, zoom);
    DrawOSC(picture, doc, zoom);
    DrawCursors(picture, doc, cursors, zoom);
}

void RescaleCursorsY(Cursors& c, bool newSplit, bool oldSplit) {
    if (!c.YShown) return;
    if (newSplit && !oldSplit) {
        c.Y1 = 25 + (c.Y1 - 25) / 2;
        c.Y2 = 25 + (c.Y2 - 25) / 2;
    } else if (!newSplit && oldSplit) {
        c.Y1 = 25 + (c.Y1 - 25) * 2;
        c.Y2 = 25 + (c.Y2 - 25) * 2;
    }
}

} // namespace MemWaveDraw
