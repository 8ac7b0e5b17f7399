// The screen grid, the trace dispatcher and the whole redraw.
#include "windows/wave/WaveDrawing.h"

#include "core/Numbers.h"
#include "core/Texts.h"
#include "link/LinkState.h"
#include "windows/common/ZoomLayout.h"
#include "windows/wave/WavePaint.h"

#include <charconv>
#include <cmath>
#include <vector>

namespace WavePaint {

// Where the conversion gives no value, the result is the 16-bit limit on v's side of zero, so a
// position far outside stays far outside instead of wrapping round.
std::int16_t round16(double v) {
    if (auto r = Num::roundToInt16(v)) return *r;
    return v < 0 ? INT16_MIN : INT16_MAX;
}

// Gives the short decimal value of a float: 0.1f widened to double is about 0.10000000149, seven
// digits print it as 0.1, and that text is read back as a double.
double sevenDigits(float v) {
    char buf[32];
    const auto res = std::to_chars(buf, buf + sizeof buf, double(v), std::chars_format::general, 7);
    return Num::leadingNumber(QString::fromLatin1(buf, int(res.ptr - buf)));
}

void Canvas::outline(std::initializer_list<std::pair<double, double>> pts) {
    const std::pair<double, double>* prev = nullptr;
    for (const auto& p : pts) {
        if (prev) r.line(prev->first, prev->second, p.first, p.second, fore);
        prev = &p;
    }
    // Closes the shape back to its first point. With one point there is nothing to close, and with
    // none prev is still null.
    if (pts.size() > 1) r.line(prev->first, prev->second, pts.begin()->first, pts.begin()->second, fore);
}

} // namespace WavePaint

using namespace WavePaint;

QSize WavePictureSize(double zoom) {
    return ZoomLayout::PictureSize(zoom);
}

// Copies the program state that the drawing needs into the view. DrawOSC compares the record's
// FFTDisplay with OnWord, so the view has to be filled before it is drawn.
void TakeProgramState(WaveView& view) {
    view.OnWord = Lang::DisplayText[88];
    view.RmsWord = Lang::DisplayText[150];
    view.ModelHasLA = LinkState::HasLA;
}

namespace {

// The pixels 25, 25 + step, 25 + 2 step, ... up to 25 + span, by repeated addition. The small
// allowance keeps the last dot that the addition would miss by a rounding error. Every row (column)
// of one step has the same run, so each run is computed once per picture.
std::vector<int> dots(double span, double step) {
    std::vector<int> out;
    // A zero or negative step would never pass the limit; the negated test also turns away NaN.
    if (!(step > 0)) return out;
    const double limit = span + span * 1e-9;
    for (double t = 0; t <= limit; t += step)
        out.push_back(WaveRaster::roundPixel(t + 25));
    return out;
}

struct GridDots {
    GridDots(double Z, double D)
        : across5(dots(300 * Z, 5 * Z)), across25(dots(300 * Z, 25 * Z)), downD(dots(200 * Z, D * Z)),
          down25(dots(200 * Z, 25 * Z)) {}
    std::vector<int> across5, across25, downD, down25;
};

void row(Canvas& c, double y, const std::vector<int>& xs) {
    const int py = WaveRaster::roundPixel(y);
    if (xs.empty() || py < 0 || py >= c.r.height()) return;
    if (xs.back() < c.r.width()) { // the runs start at 25 and grow: all inside
        std::uint32_t* line = c.r.scanLine(py);
        for (int px : xs)
            line[px] = c.fore;
        return;
    }
    for (int px : xs)
        c.r.pixel(px, py, c.fore);
}

void column(Canvas& c, double x, const std::vector<int>& ys) {
    const int px = WaveRaster::roundPixel(x);
    for (int py : ys)
        c.r.pixel(px, py, c.fore);
}

// One pass of the tick marks at pass value i.
void tickPass(Canvas& c, const GridDots& g, double i) {
    // Dots beside the frame and the two centre lines form the ticks. The fine run gets offset i
    // and the 25 * Z run 2 * i, so the coarse ticks reach further: at zoom 1, rows 26 and 27 at
    // the top. The bottom and right sides use 2 * i and 3 * i instead, which gives rows 223 and
    // 222 at the bottom.
    const double Z = c.Z;
    row(c, 25 + i, g.across5);
    row(c, 25 + 2 * i, g.across25);
    row(c, 100 * Z + 25 - i, g.across5);
    row(c, 100 * Z + 25 - 2 * i, g.across25);
    row(c, 100 * Z + 25 + i, g.across5);
    row(c, 100 * Z + 25 + 2 * i, g.across25);
    row(c, 200 * Z + 25 - 2 * i, g.across5);
    row(c, 200 * Z + 25 - 3 * i, g.across25);
    column(c, 25 + i, g.downD);
    column(c, 25 + 2 * i, g.down25);
    column(c, 150 * Z + 25 - i, g.downD);
    column(c, 150 * Z + 25 - 2 * i, g.down25);
    column(c, 150 * Z + 25 + i, g.downD);
    column(c, 150 * Z + 25 + 2 * i, g.down25);
    column(c, 300 * Z + 25 - 2 * i, g.downD);
    column(c, 300 * Z + 25 - 3 * i, g.down25);
}

// The pass values 1.0, 1.1, ... up to the zoom, by repeated addition.
template <typename Pass> void forEachPass(double Z, Pass pass) {
    // More passes widen the ticks as the zoom grows: zoom 1 makes one pass, 1.25 makes three (1.0,
    // 1.1, 1.2), and below zoom 1 there is none.
    for (double i = 1.0; i <= Z; i += 0.1)
        pass(i);
}

} // namespace

void DrawScrGrid(QImage& image, const WaveDoc& doc, const WaveView& view) {
    // The image is reused while it fits. The format matters because row() writes whole 32-bit
    // pixels straight into the scan lines.
    if (image.size() != view.PictureSize || image.format() != QImage::Format_RGB32)
        image = QImage(view.PictureSize, QImage::Format_RGB32);
    if (image.isNull()) return;
    Canvas c(image, doc, view);
    const double Z = c.Z;
    const bool colour = doc.ColorDisplay;
    c.r.fill(colour ? Black : White);
    c.fore = colour ? Grey : Black;

    c.r.wideLine(25, 25, 300 * Z + 25, 25, c.fore);
    c.r.wideLine(25, 25, 25, 200 * Z + 25, c.fore);
    c.r.wideLine(25, 200 * Z + 25, 300 * Z + 25, 200 * Z + 25, c.fore);
    c.r.wideLine(300 * Z + 25, 200 * Z + 25, 300 * Z + 25, 25, c.fore);

    c.r.line(25, 100 * Z + 25, 300 * Z + 25, 100 * Z + 25, c.fore);
    c.r.line(150 * Z + 25, 25, 150 * Z + 25, 200 * Z + 25, c.fore);

    // A split screen has its grid rows 12.5 * Z apart; a step of 6.25 puts a column dot on each of
    // them, where 5 would miss every second one.
    const GridDots g(Z, doc.SplitScreen ? 6.25 : 5);
    forEachPass(Z, [&](double i) { tickPass(c, g, i); });

    if (doc.GridOn) {
        if (!doc.SplitScreen) {
            for (int y : g.down25)
                row(c, y, g.across5);
            for (int x : g.across25)
                column(c, x, g.downD);
        } else {
            // Each half has its own middle row, thickened on one side: at zoom 1 these are rows 74
            // and 176.
            forEachPass(Z, [&](double i) {
                row(c, 50 * Z + 25 - i, g.across5);
                row(c, 150 * Z + 25 + i, g.across5);
            });
            for (int y : dots(200 * Z, 12.5 * Z))
                row(c, y, g.across5);
            for (int x : g.across25)
                column(c, x, g.downD);
        }
    }

    c.fore = colour ? Orange : Black;
    c.labelFont = true;
    c.text(25, 10, QStringLiteral("QUORL"));
}

void DrawOSC(QImage& image, const WaveDoc& doc, const WaveView& view) {
    if (!doc.DataLoaded || image.isNull()) return;
    Canvas c(image, doc, view);
    const bool colour = doc.ColorDisplay;
    const ParaBlock& p = doc.Para;
    // The XY picture is drawn only when neither YTFormat nor FormatFlag is set, and it takes the
    // place of the channels, math, LA and trigger marks. With XYFormat off as well, nothing is
    // drawn.
    if (!doc.YTFormat && !doc.FormatFlag) {
        if (!doc.XYFormat) return;
        c.fore = c.pick(Green);
        DrawXYWave(c);
        DrawXYLabels(c);
        return;
    }
    // In black and white a trace also shows when the record's format flag says so.
    const bool always = !colour && doc.FormatFlag;
    if (!colour) c.fore = Black;
    if (doc.HasCH1) {
        if (colour) c.fore = Yellow;
        // The labels depend only on the record having the channel; the trace itself also needs its
        // on flag or the black-and-white exception.
        DrawChannelLabels(c, 1, doc.CH1OffsetText, doc.CH1ScaleText);
        if (p.CH1On == 1 || always) DrawChannelWave(c, doc.CH1Data, 1);
    }
    if (doc.HasCH2) {
        if (colour) c.fore = Cyan;
        DrawChannelLabels(c, 2, doc.CH2OffsetText, doc.CH2ScaleText);
        if (p.CH2On == 1 || always) DrawChannelWave(c, doc.CH2Data, 2);
    }
    if (doc.HasMath) {
        if (colour) c.fore = Purple;
        DrawMathLabel(c);
        if (doc.FFTDisplay == view.OnWord) {
            if (p.FFTOn == 1 || always) DrawFFTWave(c);
        } else if (p.MathOn == 1 || always) {
            DrawMathWave(c);
        }
    }
    if (doc.HasLA) {
        DrawLALabels(c);
        if (p.LAOn == 1 || always) DrawLAWave(c);
    }
    if (isAlternation(doc.TriggerMode))
        DrawAltTriggerMarkers(c);
    else
        DrawTriggerMarker(c);
}

// The order matters: DrawScrGrid creates or clears the image, so it comes before the traces, and
// the cursors come last to lie over them. Clamping the caller's own view, not a copy, keeps the
// stored positions equal to the drawn ones, and CursorMouseDown compares the pointer with the
// stored ones.
void DrawWavePicture(QImage& image, const WaveDoc& doc, WaveView& view) {
    ClampCursors(view, doc);
    DrawScrGrid(image, doc, view);
    DrawOSC(image, doc, view);
    DrawCursors(image, doc, view);
}
