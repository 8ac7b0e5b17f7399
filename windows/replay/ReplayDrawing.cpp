/*
 * Paints a recording into images: the replay picture with its grid, markers, texts and trace, and
 * the status strip with its word and frame counter. The drawing steps share one Pen, whose colour,
 * width and bold setting carry over from step to step, so each step sets what it depends on.
 * Positions come from a Geometry, a grid of W by H pixels inset by 25 on each side and worked out
 * anew from the picture's size. A frame is filled first and its trace drawn last, because later
 * steps paint over earlier ones.
 */
#include "windows/replay/ReplayDrawing.h"

#include "core/Texts.h"
#include "link/ReplyParse.h"
#include "windows/common/WaveRaster.h"
#include "windows/replay/ReplayTransport.h"

#include <QPointF>
#include <algorithm>
#include <cmath>

namespace ReplayDrawing {

namespace {

constexpr QRgb Black = 0xff000000;
constexpr QRgb White = 0xffffffff;
constexpr QRgb Grey = 0xffc0c0c0;
constexpr QRgb Orange = 0xffff8000;
constexpr QRgb Green = 0xff00ff00;
constexpr QRgb StripBackground = 0xff000000;

int px(double v) {
    return WaveRaster::roundPixel(v);
}

// One drawing step of the picture: pen colour, width and the bold attribute of its texts, written
// straight into the image (thousands of points a frame).
struct Pen {
    explicit Pen(QImage& image) : r(image) {}
    WaveRaster::Raster r;
    QRgb colour = Grey;
    int width = 1;
    bool bold = false;

    void line(double x1, double y1, double x2, double y2) {
        if (width > 1)
            r.wideLine(x1, y1, x2, y2, colour);
        else
            r.line(x1, y1, x2, y2, colour);
    }
    void point(double x, double y) { r.pixel(px(x), px(y), colour); }
    // Joins the points in order with thin lines, whatever width is set. The shape is not closed by
    // itself: the first point has to be given again at the end.
    void outline(std::initializer_list<QPointF> pts) {
        const QPointF* prev = nullptr;
        for (const QPointF& q : pts) {
            if (prev) r.line(prev->x(), prev->y(), q.x(), q.y(), colour);
            prev = &q;
        }
    }
    // Text with its top-left corner at (x, y).
    void text(double x, double y, const QString& s) { r.text(px(x), px(y), s, colour, bold); }
    // The same, kept within its slot up to x = end.
    void text(double x, double y, const QString& s, int end) {
        r.fittedText(px(x), px(y), s, colour, bold, end);
    }
};

struct Geometry {
    double W, H;
    int pictureWidth;
};

// A picture of 650 by 450 has a grid of 600 by 400. Below 50 pixels W or H turns negative, which
// DrawRecordTrace rejects.
Geometry geometry(const QImage& picture) {
    return {double(picture.width()) - 50, double(picture.height()) - 50, picture.width()};
}

// The texts below the grid stand at fixed places across the row; each keeps to its slot, which ends
// a few pixels before the next text (the last one at the picture's edge), so none runs into another
// at any width of the window.
constexpr int SlotGap = 4;
struct TextRow {
    int channel, voltDiv, offset, timeDiv, delay, end;
};
TextRow textRow(const Geometry& g) {
    const double W = g.W;
    // In a picture 650 wide the texts start at 25, 75, 205, 325 and 475, and Volt/Div has to end
    // at 201. The end is set SlotGap too far because each text takes that gap off again, which
    // lets the last one reach the picture's edge.
    return {25, px(25 + W * 5 / 60), px(25 + W * 18 / 60), px(W / 2 + 25), px(25 + W * 45 / 60), g.pictureWidth + SlotGap};
}

void screen(Pen& pen, const Geometry& g, bool colour) {
    const double W = g.W, H = g.H;
    pen.colour = colour ? Grey : Black;
    pen.width = 2;
    pen.line(26, 26, W + 25, 26);
    pen.line(26, 25, 26, H + 24);
    pen.line(26, H + 24, W + 25, H + 24);
    pen.line(W + 25, 26, W + 25, H + 24);
    pen.width = 1;
    pen.line(25, H / 2 + 25, W + 25, H / 2 + 25);
    pen.line(W / 2 + 25, 25, W / 2 + 25, H + 25);
    // 59 ticks split the width into 60 parts; each fifth tick is longer and marks one of the 12
    // time divisions. The next loop does the same with 40 parts and 8 voltage divisions.
    for (int i = 1; i <= 59; ++i) {
        const double x = 25 + i * W / 60;
        const bool major = i % 5 == 0;
        pen.point(x, 27);
        pen.point(x, 28);
        if (major) pen.point(x, 29), pen.point(x, 30);
        const double y0 = (H - 1) / 2 + 24;
        if (major)
            pen.line(x, y0 - 1, x, y0 + 6);
        else
            pen.line(x, y0, x, y0 + 5);
        const double y1 = H + 22;
        pen.point(x, y1);
        pen.point(x, y1 - 1);
        if (major) pen.point(x, y1 - 2), pen.point(x, y1 - 3);
    }
    for (int i = 1; i <= 39; ++i) {
        const double y = 25 + i * H / 40;
        const bool major = i % 5 == 0;
        const double x0 = W / 2 + 23;
        if (major)
            pen.line(x0 - 1, y, x0 + 6, y);
        else
            pen.line(x0, y, x0 + 5, y);
        pen.point(27, y);
        pen.point(28, y);
        if (major) pen.point(29, y), pen.point(30, y);
        const double x1 = W + 22;
        pen.point(x1, y);
        pen.point(x1 - 1, y);
        if (major) pen.point(x1 - 2, y), pen.point(x1 - 3, y);
    }
    // The dotted grid; counted loops, so a picture of any size ends them.
    for (int row = 0; row <= 8; ++row) {
        const double y = 25 + row * H / 8;
        // At H = 400 rows 0 to 7 stand at y = 25 to 375; row 8 would fall at 425, on the lower
        // edge of the frame, and ends the loop.
        if (y > H) break;
        for (int j = 0; j <= 60 && j * W / 60 <= W; ++j)
            pen.point(25 + j * W / 60, y);
    }
    for (int col = 0; col <= 12; ++col) {
        const double x = 25 + col * W / 12;
        if (x > W) break;
        for (int j = 0; j <= 40 && j * (H - 1) / 40 <= H - 1; ++j)
            pen.point(x, 25 + j * (H - 1) / 40);
    }
    pen.colour = colour ? Orange : Black;
    pen.bold = true;
    pen.text(25, 10, QStringLiteral("QUORL"));
    pen.bold = false;
}

void DrawRecordChannelInfo(Pen& pen, const Geometry& g, QRgb colour, const QString& channel, const QString& offset,
                           const QString& voltDiv) {
    const double H = g.H;
    const double o = ParseVolt(offset), v = ParseVolt(voltDiv);
    pen.colour = colour;
    const bool ch1 = channel == QLatin1String("CH1");
    // A scale that reads as zero places no marker.
    if (v != 0 && std::isfinite(o / v)) {
        // The offset in divisions of H / 8 pixels, counted upwards from the middle. An offset of 1
        // V at 0.5 V a division with H = 400 gives -2 * 50 + 200 = 100. The marker's tip, y0 + 5,
        // is then at 125, which is p plus the grid's margin. An offset on or beyond the grid's
        // edge gets no marker.
        const double p = (-o / v) * H / 8 + H / 2;
        if (p > 0 && p < H) {
            const double y0 = p + 20;
            pen.outline({{6, y0}, {19, y0}, {23, y0 + 5}, {19, y0 + 10}, {6, y0 + 10}, {6, y0}});
            pen.bold = false;
            pen.text(10, y0 - 1, ch1 ? QStringLiteral("1") : QStringLiteral("2"));
        }
    }
    pen.bold = true;
    const double y = H + 31;
    const TextRow row = textRow(g);
    pen.text(row.channel, y, ch1 ? QStringLiteral("CH1 ") : QStringLiteral("CH2 "), row.voltDiv - SlotGap);
    pen.text(row.voltDiv, y, QStringLiteral("Volt/Div: ") + voltDiv, row.offset - SlotGap);
    pen.text(row.offset, y, QStringLiteral("Offset: ") + offset, row.timeDiv - SlotGap);
}

void DrawRecordTimeInfo(Pen& pen, const Geometry& g, bool colour, const QString& timeDiv, const QString& delay) {
    const double W = g.W, H = g.H;
    const double d = ParseTime(delay), t = ParseTime(timeDiv);
    const QRgb marker = colour ? Orange : Black;
    pen.colour = marker;
    if (t != 0 && std::isfinite(d / t)) {
        // A positive delay moves the T marker left: two divisions at W = 600 give -2 * 50 + 300 =
        // 200, and the tip, x0 + 4, stands at 225, again p plus the margin.
        const double p = (-d / t) * W / 12 + W / 2;
        if (p > 0 && p < W) {
            // The small triangle is fixed and points at the middle of the grid, c + 4 = W / 2 +
            // 25.
            const double c = W / 2 + 21;
            pen.outline({{c, 26}, {c + 8, 26}, {c + 4, 30}, {c, 26}});
            const double x0 = p + 21;
            pen.outline({{x0, 30}, {x0 + 8, 30}, {x0 + 8, 40}, {x0 + 4, 44}, {x0, 40}, {x0, 30}});
            pen.bold = false;
            pen.text(x0 + 1, 31, QStringLiteral("T"));
        }
    }
    const double y = H + 31;
    const TextRow row = textRow(g);
    pen.bold = false;
    pen.text(row.delay, y, QStringLiteral("Delay: ") + delay, row.end - SlotGap);
    pen.colour = colour ? White : Black;
    pen.bold = true;
    pen.text(row.timeDiv, y, QStringLiteral("TimeDiv: ") + timeDiv, row.delay - SlotGap);
    pen.bold = false;
}

void DrawRecordTrace(Pen& pen, const Geometry& g, QRgb colour, const RecordDoc& r, int slotCount) {
    // The height holds 200 rows, row 0 at the top: at H = 400 row 100 falls on y = 225, the centre
    // line.
    const double kx = g.W / 300, ky = g.H / 200;
    if (kx <= 0 || ky <= 0 || slotCount < 1) return;
    pen.colour = colour;
    pen.width = 1;
    const auto& s = r.Samples;
    const long long n = static_cast<long long>(s.size());
    long long k = (static_cast<long long>(r.CurrentFrame) - 1) * RecordDoc::FrameSamples + 214;
    // A frame number below 1, or a frame that starts past the stored samples, draws nothing, so a
    // frame count larger than the body causes no read outside the array.
    if (k - 1 < 0 || k >= n) return;
    double lastX = 25, lastY = 25 + ky * s[std::size_t(k)];
    pen.line(25, 25 + ky * s[std::size_t(k - 1)], lastX, lastY);
    const double step = kx * 300 / slotCount;
    // Counted, so no step size can keep the loop going.
    const long long steps = static_cast<long long>(std::floor((300 * kx + 24 - (25 + kx)) / step)) + 1;
    for (long long i = 0; i < steps; ++i) {
        ++k;
        if (k >= n) break; // the trace ends at the last stored sample
        // X is worked out from i and not added to lastX, so the rounding to whole pixels does not
        // build up along the trace.
        const double X = px(25 + kx + double(i) * step - 0.1);
        const double Y = 25 + ky * s[std::size_t(k)];
        pen.line(lastX, lastY, X, Y);
        lastX = X;
        lastY = Y;
    }
}

} // namespace

QRgb Background(bool colour) {
    return colour ? Black : White;
}

QRgb TraceColour(const RecordDoc& r) {
    if (!r.ColorDisplay) return Black;
    if (r.Channel == QLatin1String("CH1")) return ColorCH1;
    if (r.Channel == QLatin1String("CH2")) return ColorCH2;
    return Black;
}

// Draws the grid over what the picture already holds; unlike DrawRecordFrame it does not fill the
// background.
void DrawRecordScreen(QImage& picture, bool colour) {
    if (picture.isNull()) return;
    Pen pen(picture);
    screen(pen, geometry(picture), colour);
}

void DrawRecordFrame(QImage& picture, const RecordDoc& r) {
    if (picture.isNull()) return;
    Pen pen(picture);
    pen.r.fill(Background(r.ColorDisplay));
    const Geometry g = geometry(picture);
    screen(pen, g, r.ColorDisplay);
    const QRgb colour = TraceColour(r);
    DrawRecordChannelInfo(pen, g, colour, r.Channel, r.Offset, r.VoltDiv);
    DrawRecordTimeInfo(pen, g, r.ColorDisplay, r.TimeDiv, r.Delay);
    DrawRecordTrace(pen, g, colour, r, 600);
}

void DrawStatusStrip(QImage& strip, const QString& word, int currentFrame, int frameCount, bool withCounter) {
    if (strip.isNull()) return;
    Pen pen(strip);
    pen.r.fill(StripBackground);
    // In a narrow strip the word keeps to the room before the counter.
    const int counterX = strip.width() - 70;
    pen.colour = White;
    pen.bold = true;
    pen.text(30, 8, word, withCounter ? counterX - SlotGap : strip.width());
    if (withCounter) {
        pen.colour = Green;
        pen.text(counterX, 8, QString::number(currentFrame) + QLatin1Char('/') + QString::number(frameCount),
                 strip.width());
    }
}

QString StatusWord(std::uint8_t status) {
    const bool english = Lang::UILanguage == 1;
    // 0 is Chinese and 1 English; any other language gives an empty word, as an unknown status
    // does.
    if (Lang::UILanguage != 0 && Lang::UILanguage != 1) return {};
    switch (status) {
    case Replay::Playing:
        return english ? QStringLiteral("Replaying") : QStringLiteral("正在回放");
    case Replay::Paused:
        return english ? QStringLiteral("Pause") : QStringLiteral("暂停");
    case Replay::Stopped:
        return english ? QStringLiteral("Stop") : QStringLiteral("停止");
    default:
        return {};
    }
}

void DrawReplayStatus(QImage& strip, RecordDoc& r) {
    // The word is stored in the record as well as drawn, so r cannot be const here.
    r.StatusText = StatusWord(r.ReplayStatus);
    DrawStatusStrip(strip, r.StatusText, r.CurrentFrame, r.FrameCount, true);
}

} // namespace ReplayDrawing
