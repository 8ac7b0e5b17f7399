// The screen grid, the trace dispatcher and the whole redraw.
#include "windows/wave/WaveDrawing.h"

#include "core/Numbers.h"
#include "core/Texts.h"
#include "link/LinkState.h"
#include "windows/wave/WavePaint.h"

#include <charconv>
#include <cmath>

namespace WavePaint {

std::int16_t round16(double v) {
    if (auto r = Num::roundToInt16(v)) return *r;
    return v < 0 ? INT16_MIN : INT16_MAX;
}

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
    if (pts.size() > 1) r.line(prev->first, prev->second, pts.begin()->first, pts.begin()->second, fore);
}

} // namespace WavePaint

using namespace WavePaint;

QSize WavePictureSize(double zoom) {
    return QSize(WaveRaster::roundPixel(350 * zoom), WaveRaster::roundPixel(250 * zoom));
}

void TakeProgramState(WaveView& view) {
    view.OnWord = Lang::DisplayText[88];
    view.RmsWord = Lang::DisplayText[150];
    view.ModelHasLA = LinkState::HasLA;
}

namespace {

// Offsets 0, step, 2 step, ... up to span. The small allowance keeps the last dot of a row that the
// repeated addition would miss by a rounding error.
template <typename Put> void dotted(double span, double step, Put put) {
    if (!(step > 0)) return;
    const double limit = span + span * 1e-9;
    for (double t = 0; t <= limit; t += step)
        put(t);
}

// One pass of the tick marks at pass value i.
void tickPass(Canvas& c, double i, double D) {
    const double Z = c.Z;
    WaveRaster::Raster& r = c.r;
    const QRgb col = c.fore;
    auto row = [&](double y, double step) {
        const int py = WaveRaster::roundPixel(y);
        dotted(300 * Z, step, [&](double x) { r.pixel(WaveRaster::roundPixel(x + 25), py, col); });
    };
    auto column = [&](double x, double step) {
        const int px = WaveRaster::roundPixel(x);
        dotted(200 * Z, step, [&](double y) { r.pixel(px, WaveRaster::roundPixel(y + 25), col); });
    };
    row(25 + i, 5 * Z);
    row(25 + 2 * i, 25 * Z);
    row(100 * Z + 25 - i, 5 * Z);
    row(100 * Z + 25 - 2 * i, 25 * Z);
    row(100 * Z + 25 + i, 5 * Z);
    row(100 * Z + 25 + 2 * i, 25 * Z);
    row(200 * Z + 25 - 2 * i, 5 * Z);
    row(200 * Z + 25 - 3 * i, 25 * Z);
    column(25 + i, D * Z);
    column(25 + 2 * i, 25 * Z);
    column(150 * Z + 25 - i, D * Z);
    column(150 * Z + 25 - 2 * i, 25 * Z);
    column(150 * Z + 25 + i, D * Z);
    column(150 * Z + 25 + 2 * i, 25 * Z);
    column(300 * Z + 25 - 2 * i, D * Z);
    column(300 * Z + 25 - 3 * i, 25 * Z);
}

// The pass values 1.0, 1.1, ... up to the zoom, by repeated addition.
template <typename Pass> void forEachPass(double Z, Pass pass) {
    for (double i = 1.0; i <= Z; i += 0.1)
        pass(i);
}

} // namespace

void DrawScrGrid(QImage& image, const WaveDoc& doc, const WaveView& view) {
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

    const double D = doc.SplitScreen ? 6.25 : 5;
    forEachPass(Z, [&](double i) { tickPass(c, i, D); });

    if (doc.GridOn) {
        auto put = [&](double x, double y) {
            c.r.pixel(WaveRaster::roundPixel(x), WaveRaster::roundPixel(y), c.fore);
        };
        auto rows = [&](double rowStep) {
            dotted(200 * Z, rowStep, [&](double y) { dotted(300 * Z, 5 * Z, [&](double x) { put(x + 25, y + 25); }); });
        };
        auto columns = [&](double dotStep) {
            dotted(300 * Z, 25 * Z, [&](double x) { dotted(200 * Z, dotStep, [&](double y) { put(x + 25, y + 25); }); });
        };
        if (!doc.SplitScreen) {
            rows(25 * Z);
            columns(5 * Z);
        } else {
            forEachPass(Z, [&](double i) {
                dotted(300 * Z, 5 * Z, [&](double x) { put(x + 25, 50 * Z + 25 - i); });
                dotted(300 * Z, 5 * Z, [&](double x) { put(x + 25, 150 * Z + 25 + i); });
            });
            rows(12.5 * Z);
            columns(6.25 * Z);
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
    if (isAlternation(doc.TriggerMode)) DrawAltTriggerMarkers(c);
    else DrawTriggerMarker(c);
}

void DrawWavePicture(QImage& image, const WaveDoc& doc, WaveView& view) {
    ClampCursors(view, doc);
    DrawScrGrid(image, doc, view);
    DrawOSC(image, doc, view);
    DrawCursors(image, doc, view);
}
