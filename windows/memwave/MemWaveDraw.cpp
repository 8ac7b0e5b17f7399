/*
 * Paints a stored waveform record into an image. RedrawMemoryWave runs three passes in a fixed
 * order: the grid, which first fills the whole picture, then traces, labels and trigger markers,
 * then cursors with their readouts. The screen is 300 columns by 200 rows times the zoom, set 25
 * pixels in from the left and top. Drawing goes through a Surface that holds colour, width, dash,
 * weight and current position, so a helper that sets no colour uses its caller's. In alternation
 * each channel gets half the height, CH1 above and CH2 below.
 */
#include "windows/memwave/MemWaveDraw.h"

#include "core/Numbers.h"
#include "core/Texts.h"
#include "link/ValueFormat.h"
#include "windows/common/CursorGdi.h"
#include "windows/common/ValueTexts.h"
#include "windows/common/WaveRaster.h"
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
// infinities give 0).
inline int px(double v) {
    return WaveRaster::roundPixelBounded(v);
}
// Positions taken through single precision first, as the trace loops do.
inline int pxSingle(double v) {
    return px(double(float(v)));
}

// The record holds a display word for this setting, so it is compared with the text table's entry.
bool isOnWord(const QString& word) {
    return word == Lang::DisplayText[88];
}

bool isAlternation(const MemWaveDoc& d) {
    return d.TriggerMode == QLatin1String("ALTERNATION");
}

// Keeps the painter's lines and texts hard-edged, like those of the pixel layer they are mixed
// with.
void setUpPainter(QPainter& p) {
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setRenderHint(QPainter::TextAntialiasing, false);
}

// The picture's pen, current position and font, as the viewer's drawing uses them, over the shared
// pixel layer (the viewer's rounding, lines stepped whole, texts shaped as a whole). The painter is
// begun only for what the layer does not draw (dashed and slanted wide lines, a text that is not
// one-bit).
class Surface {
public:
    // Keeps a reference to the image, which therefore has to outlive the surface.
    explicit Surface(QImage& image) : image(image), raster(image, WaveRaster::Clip::Pixels) { setColour(Black); }

    // The painter takes the QColor and the pixel layer the QRgb, so both are set together.
    void setColour(const QColor& c) {
        colour = c;
        rgb = c.rgb();
    }
    void setWidth(int pixels) { width = pixels; }
    void setDashed(bool d) { dashed = d; }
    void setBold(bool b) { isBold = b; }

    // A single pixel in the foreground colour, written straight into the image.
    void point(double x, double y) { plot(px(x), px(y)); }
    // Thin solid lines and straight solid lines two pixels wide go to the pixel layer, the rest to
    // the painter. The end point is kept unrounded, so a chain of lineTo calls does not add up
    // rounding errors.
    void line(double x1, double y1, double x2, double y2) {
        const int a = px(x1), b = px(y1), c = px(x2), d = px(y2);
        if (width == 1 && !dashed)
            thinLine(a, b, c, d);
        else if (width == 2 && !dashed && (a == c || b == d))
            raster.wideLinePx(a, b, c, d, rgb, true);
        else
            painter().drawLine(a, b, c, d);
        cx = x2;
        cy = y2;
    }
    void lineTo(double x, double y) { line(cx, cy, x, y); }
    // A closed shape: a line from the first point through the others and back.
    void shape(std::initializer_list<QPointF> points) {
        // Needs at least one point. The current position ends on the first point again.
        const QPointF first = *points.begin();
        cx = first.x();
        cy = first.y();
        for (auto it = points.begin() + 1; it != points.end(); ++it) lineTo(it->x(), it->y());
        lineTo(first.x(), first.y());
    }
    // Text with its top-left corner at (x, y).
    void text(double x, double y, const QString& s) {
        // Both ways of drawing text start from the baseline, so the ascent is added to the top
        // edge.
        const QPoint origin(px(x), px(y) + WaveRaster::shapedAscent(isBold));
        if (!raster.shapedText(origin.x(), origin.y(), s, rgb, isBold)) painter().drawText(origin, s);
    }
    // A filled square of size x size pixels from (x, y).
    void block(double x, double y, int size) {
        // The square is cut to the image: one of size 2 at x = -1 keeps only column 0, and one
        // wholly outside draws nothing.
        const int x1 = std::max(px(x), 0), x2 = std::min(px(x) + size - 1, raster.width() - 1);
        const int y1 = std::max(px(y), 0), y2 = std::min(px(y) + size - 1, raster.height() - 1);
        if (x1 > x2) return;
        for (int yy = y1; yy <= y2; ++yy) raster.hline(x1, x2, yy, rgb);
    }

    // The runs of one colour that a trace or a digital channel joins, in the current colour.
    WaveRaster::Raster& pixels() { return raster; }
    QRgb pen() const { return rgb; }
    void thinLine(int x1, int y1, int x2, int y2) { raster.linePx(x1, y1, x2, y2, rgb); }
    void plot(int x, int y) { raster.pixel(x, y, rgb); }

private:
    // Begins the painter on first use and keeps it for the surface's lifetime. Pen and font are
    // set on each call, since the surface's state may have changed since the last one.
    QPainter& painter() {
        if (!painting) {
            painting.emplace(&image);
            setUpPainter(*painting);
        }
        // Square caps: a line covers both of its end points.
        painting->setPen(QPen(colour, width, dashed ? Qt::DashDotDotLine : Qt::SolidLine, Qt::SquareCap));
        painting->setFont(WaveRaster::shapedFont(isBold));
        return *painting;
    }

    QImage& image;
    WaveRaster::Raster raster;
    std::optional<QPainter> painting; // last of the drawing members: it ends before the rest
    bool isBold = false;
    QColor colour;
    QRgb rgb = 0;
    int width = 1;
    bool dashed = false;
    double cx = 0, cy = 0;
};

// Joined runs in the surface's current colour.
struct Runs : WaveRaster::JoinedRuns {
    // The colour is taken once, at construction, so the surface's colour has to be set before the
    // runs are made.
    Runs(Surface& s, bool vertical) : JoinedRuns(s.pixels(), vertical) { setColour(s.pen()); }
};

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
        // A spacing of 0 would keep the loop in kind() from ending.
        if (spacing <= 0) return;
        Kind& k = kind(vertical, spacing);
        if (std::find(k.done.begin(), k.done.end(), at) != k.done.end()) return;
        k.done.push_back(at);
        for (int v : k.along) vertical ? s.plot(at, v) : s.plot(v, at);
    }
    // Finds or adds the entry for this direction and spacing. Exact comparison is enough because
    // callers repeat the same expression for the same spacing. The reference holds until another
    // kind is added, so it has to be used at once.
    Kind& kind(bool vertical, double spacing) {
        for (Kind& k : kinds)
            if (k.vertical == vertical && k.spacing == spacing) return k;
        Kind& k = kinds.emplace_back(Kind{vertical, spacing, {}, {}});
        const double length = (vertical ? 200 : 300) * z;
        // At zoom 1 a row with spacing 5 gets 61 points, from 25 to 325.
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
    // At zoom 1 a sample value of 100 lands on row 125 of the full screen; in alternation it lands
    // on 75 for CH1 and on 175 for CH2.
    if (alt) {
        first = ch1 ? para.AltCH1PointFirst : para.AltCH2PointFirst;
        last = ch1 ? para.AltCH1PointLast : para.AltCH2PointLast;
        scale = z / 2;
        if (!ch1) top = 100 * z + 25;
    } else {
        first = para.PointFirst;
        last = para.PointLast;
        // With the FFT sharing the screen both channels are halved into the upper part, as top
        // stays at 25.
        if (fftOn && para.FFTFullScreen == 0) {
            halfVariant = true;
            scale = z / 2;
        }
    }
    // A window outside the screen (or outside the memory) has no trace.
    if (last > 299 || first < 0 || first > last || count <= 0) return;
    auto y = [&](int i) { return px(buffer[size_t(i)] * scale + top); };
    const double x0 = px(first * z) + 25;
    Runs columns(s, true);
    int i = 1;
    int atX = px(x0), atY = y(i);
    // The trace opens with samples 0 and 1 joined in the first column.
    columns.traceLine(atX, y(i - 1), atX, atY);
    // The last point is kept in whole pixels, so each segment starts exactly where the previous
    // one ended.
    auto lineTo = [&](int x, int yy) {
        columns.traceLine(atX, atY, x, yy);
        atX = x;
        atY = yy;
    };
    // Columns per sample: 600 points give 0.5, so two samples share a column, and 300 points give
    // 1.
    const double step = 300.0 / count;
    const int maxIndex = MemWaveDoc::ScreenSize - 1;
    if (!halfVariant) {
        ++i;
        // Testing i before it is raised keeps it at ScreenSize - 1 or below, whatever the point
        // count says.
        for (double x = x0 + z; x <= last * z + 25 && i < maxIndex; x += step * z) {
            ++i;
            lineTo(pxSingle(x - 0.1), y(i));
        }
    } else {
        // This form runs to the last pixel of the last column: with last = 299 at zoom 2 the bound
        // is 624, against 623 in the loop above.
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
        // 25 rows make a division and 100 is the middle: an offset of 1 at 0.5 per division gives
        // 100 - 50 = 50. At zoom 1 on a full screen y0 is then 70, and the arrow's tip, 5 lower,
        // points at row 75.
        if (pos > 0 && pos < 200) {
            const double h = (!ch1 && alt) ? px(100 * z) : 0;
            const double y0 = (pos / d) * z + h + 25 - 5;
            s.shape({{6, y0}, {19, y0}, {23, y0 + 5}, {19, y0 + 10}, {6, y0 + 10}});
            s.text(10, y0 - 1, digit);
        } else if (pos >= 200) {
            // A level at or below the bottom edge gets a marker pointing down. For CH1 that edge
            // moves up to row 100 when the height is halved.
            const double p = ch1 ? 200 / d : 200;
            const double y0 = p * z + 25 - 13 - 2;
            s.shape({{12, y0}, {22, y0}, {22, y0 + 13}, {17, y0 + 17}, {12, y0 + 13}});
            s.text(14, ch1 ? y0 + 2 : y0 + 1, digit);
        } else {
            // A level at or above the top edge gets a marker pointing up. CH2's edge is row 100
            // when the height is halved, which in alternation is the top of its own half.
            const double p = ch1 ? 0 : (d == 2 ? 200 / d : 0);
            const double y0 = p * z + 25 + 13 + 2;
            s.shape({{12, y0}, {22, y0}, {22, y0 - 13}, {17, y0 - 17}, {12, y0 - 13}});
            s.text(14, ch1 ? y0 - 13 : y0 - 14, digit);
        }
    }
    // The offset text is written even when the marker was left out.
    s.setBold(true);
    if (ch1)
        s.text(25, 203 * z + 25, QStringLiteral("Pos1:  ") + generalVolt(offset));
    else
        s.text(75 * z + 25, 203 * z + 25, QStringLiteral("Pos2:  ") + generalVolt(offset));
}

// --- trigger markers ---

// t in screen columns from the left edge; nothing for a time per division of 0.
double triggerColumn(double delay, double timeDiv) {
    // Column 150 is the centre and 25 columns make a division, so a delay of two divisions gives
    // column 100; a negative delay lies right of the centre.
    return timeDiv != 0 ? 150 - 25 * delay / timeDiv : std::nan("");
}

// Draws the T marker in the strip under the top edge of the half that starts b pixels down. The
// limits 296 and 3 are in unzoomed columns; at or beyond them the marker turns into an arrow
// pointing off the screen on that side.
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
        // The shape's tip is 4 pixels right of mx, at t * z + 25, which is column t itself.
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
    // CH2's markers repeat the same shapes 100 rows lower, at the top of its half.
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
    // Bit n stands for channel n: a mask of 5 shows D0 and D2.
    return (std::uint16_t(p.LAChannelMask) >> n) & 1;
}

void laLabel(Surface& s, const ParaBlock& p, int i, double z) {
    // Stored positions include the 25 pixel margin, so it is taken off before zooming and put back
    // after: at zoom 2 a position of 75 gives 50 * 2 + 25 - 12 = 113.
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

// The selected channel comes last, so its own colour stays on top where labels overlap.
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

// Draws bit n as a square wave, reading two samples per screen column: equal bits are a level,
// different ones a change inside the column. q is the level the line stands at after the last
// pair, and p differs from q when that pair held a change. Directions follow from q, not from the
// order of the two new bits, so the drawn line stays connected.
void DrawLAChannel(Surface& s, const std::array<std::int16_t, MemWaveDoc::ScreenSize>& buffer, int n, int height,
                   int yrow, int first, int last, double z) {
    auto bit = [&](int k) { return (std::uint16_t(buffer[size_t(k)]) >> n) & 1; };
    const double yL = yrow + 25;
    // The height counts both level rows: 10 puts the high level 9 rows above the low one, 18
    // pixels at zoom 2.
    const double yH = yL - px((height - 1) * z);
    const double x0 = first * z + 25;
    int a = bit(0), b = bit(1), k = 1, p, q;
    if (a == b) {
        s.point(x0, a ? yH : yL);
        p = a;
        q = b;
    } else {
        // The first pair holds a change, and samples 2 and 3 decide its direction: two zeros mean
        // it fell, anything else that it rose. k stays at 1, so the loop reads these two samples
        // again.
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
    Runs levels(s, false), edges(s, true);
    const int maxIndex = MemWaveDoc::ScreenSize - 1;
    // A pass reads two samples, so both have to lie inside the buffer before it starts.
    for (double x = x0 + z; x <= (last + 1) * z + 25 - 1 && k + 2 <= maxIndex; x += 0.5 * z) {
        int xi = pxSingle(x - 0.1);
        a = bit(++k);
        b = bit(++k);
        // Moves on to the second half of the column. Each branch below calls it once and the loop
        // adds the other half; a branch without it would shift all later samples left by half a
        // column.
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
            // After a steady level the line keeps it through the whole column and changes at the
            // end, leaving q at the opposite level.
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
                // The last pair rose and this one changes again, so a low pulse is drawn: down,
                // across half a column and back up. q therefore stays 1.
                hline(rowH);
                edge(rowH, rowL);
                half();
                hline(rowL);
                edge(rowL, rowH);
                p = 0;
                q = 1;
            } else {
                // The last pair fell, so the line runs low through the column and rises at its
                // end.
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
    // A window that is reversed or leaves the 300 columns draws no digital channel.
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
    // The count comes from the record, so it is held to the size of the two sample arrays.
    const int n = std::clamp(d.ScreenPoints, 0, MemWaveDoc::ScreenSize);
    // CH1 runs across and is mirrored, so smaller values lie further right; CH2 runs down. A value
    // of 100 in both lands on column 150, row 100, the centre of the screen.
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
    // The comparison is done in double against the unrounded limits, then the result is rounded to
    // fit the whole-number field.
    double d = v;
    clampInto(d, lo, hi);
    v = std::int16_t(px(d));
}

void xCursor(Surface& s, double x, double top, double bottom, double topBase, double topTip, double bottomBase,
             double bottomTip) {
    // The dash setting stays on the surface until it is changed, so it is taken back before the
    // end triangles are drawn.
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

// The label is 11 characters long, and cursorReadouts cuts it off with mid(11) to get the bare
// time. A change to its length has to be made there too.
QString timeLine(double t) {
    return QStringLiteral("|X1-X2|   =") + ConvertTimeToStr(t);
}
// Works from the time as shown, not the exact one, so the two lines agree: a time shown as 3.33 ms
// gives about 300.3 Hz. A time that reads as 0 gets question marks instead of a division by zero.
QString reciprocalLine(const QString& timeText) {
    QString shown = timeText;
    // The shown text may have a decimal comma, so it is turned into a point before parsing.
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
    WaveRaster::Raster(image, WaveRaster::Clip::Pixels).linePx(from.x(), from.y(), to.x(), to.y(), rgb);
}

QSize pictureSize(double zoom) {
    return ZoomLayout::PictureSize(zoom);
}

QImage newPicture(double zoom) {
    const QSize size = pictureSize(zoom);
    // At least one pixel each way, since an image without width or height would be null and could
    // not be painted on.
    QImage image(std::max(size.width(), 1), std::max(size.height(), 1), QImage::Format_RGB32);
    image.fill(Black);
    return image;
}

QFont pictureFont() {
    return WaveRaster::shapedFont(false);
}

void DrawScrGrid(QImage& picture, const MemWaveDoc& doc, double z) {
    const bool colour = doc.ColorDisplay;
    picture.fill(colour ? Black : White);
    Surface s(picture);
    s.setColour(colour ? Grey : Black);
    // At zoom 1 the frame spans 25 to 325 across and 25 to 225 down, with its centre at (175,
    // 125).
    const double right = 25 + 300 * z, bottom = 25 + 200 * z;
    const double midX = 25 + 150 * z, midY = 25 + 100 * z;

    s.setWidth(2);
    s.line(25, 25, right, 25);
    s.line(25, 25, 25, bottom);
    // Goes on from the lower end of the left edge, so these two calls close the frame along the
    // bottom and up the right side.
    s.lineTo(right, bottom);
    s.lineTo(right, 25);
    s.setWidth(1);
    s.line(25, midY, right, midY);
    s.line(midX, 25, midX, bottom);

    // In a split screen a division is 12.5 rows high; a spacing of 6.25 divides it evenly, where 5
    // would not.
    const double D = doc.SplitScreen ? 6.25 : 5;
    Dots dots(s, z);
    // Each pass adds a dot row or column a little further from the edge or centre line, so tick
    // marks grow with the zoom. Dots 25 apart reach further than those 5 apart, giving longer
    // marks at the divisions. Below zoom 1 the loop does not run.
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

    // The zoom is tested because the line loops step by a multiple of it and would not end at 0.
    if (doc.GridOn && z > 0) {
        if (!doc.SplitScreen) {
            for (double y = 25; y <= bottom; y += 25 * z) dots.row(y, 5 * z);
            for (double x = 25; x <= right; x += 25 * z) dots.column(x, 5 * z);
        } else {
            // The halves have centre lines of their own, at rows 50 and 150, which get tick marks
            // here.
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
    // Without a header no channel, label or trigger marker is drawn; the X-Y view is the one thing
    // that can appear, and only with its flag set.
    if (!d.HeaderRead) {
        if (d.SpareFlags[4]) DrawXYView(s, d, z);
        return;
    }
    const bool colour = d.ColorDisplay;
    const bool alt = isAlternation(d);
    const bool fftOn = isOnWord(d.FFTDisplay) && d.Para.FFTFullScreen == 0;
    // The channel helpers set no colour of their own, so in black and white both channels keep
    // this black.
    s.setColour(Black);
    if (d.CH1Present) {
        if (colour) s.setColour(ColorCH1);
        // Labels need only a channel that is present; the trace also needs it switched on.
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

// Builds the measured differences as text lines without drawing them. Positions are pixels of the
// zoomed picture, so the cursors have to belong to the same zoom.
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
    // Adds a line under the previous one, the first at y = 30 and each next one 20 lower.
    auto next = [&](const QColor& col, const QString& text) {
        lines.push_back({x, y + 25, col, text});
        y += 20;
    };
    auto at = [&](double yy, const QColor& col, const QString& text) { lines.push_back({x, px(yy), col, text}); };
    // 12 divisions span 300 columns: 50 pixels apart at zoom 1 and 1 ms per division give 50 * 12
    // / 300 = 2 ms.
    auto dt = [&](double a, double b, double t) { return std::abs(a - b) * t * 12 / 300 / z; };
    // 8 divisions span 200 rows, so 50 pixels are 2 divisions at zoom 1. In a split screen k is 2,
    // since each half shows the 8 divisions in 100 rows and the same distance means 4.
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
    // A split screen without alternation shows its cursors but no readouts.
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
            // Moves CH2's voltage line from 30 to 70 pixels below the start of the lower half,
            // clear of the time lines at 30 and 50.
            n = 45;
        }
    }
    if (c.YShown) {
        if (d.CH1VoltDiv > 0) next(ch1Colour, voltLine(dv(c.Y1, c.Y2, d.CH1VoltDiv, 2)));
        if (d.CH2VoltDiv > 0) at(100 * z + 25 + n, ch2Colour, voltLine(dv(c.Y3, c.Y4, d.CH2VoltDiv, 2)));
    }
    return lines;
}

// Pulls the cursors into the screen before drawing them and writes the result back, so the
// caller's positions change too. The readouts come last and so describe the cursors as drawn.
void DrawCursors(QImage& picture, const MemWaveDoc& d, Cursors& c, double z) {
    Surface s(picture);
    s.setColour(QColor(InitCursorGdi(d.ColorDisplay).CursorPenColor));
    // Vertical cursors stay 2 pixels inside the frame: 27 to 323 at zoom 1.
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
            // Y1 and Y2 are held in the upper half and Y3 and Y4 in the lower one, so neither pair
            // can cross the middle line.
            clampInto(c.Y1, 27, 100 * z + 23);
            clampInto(c.Y2, 27, 100 * z + 23);
            clampInto(c.Y3, 100 * z + 27, 200 * z + 23);
            clampInto(c.Y4, 100 * z + 27, 200 * z + 23);
            // The list needs a single element type, hence the conversion of Y4.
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

// Keeps Y1 and Y2 on the same signal level when the split changes, by scaling their distance from
// the top margin: 125 becomes 75 on splitting and 125 again on going back. Y3 and Y4 are left
// alone, and hidden cursors are not moved.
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
