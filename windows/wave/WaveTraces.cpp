// The analog, X-Y, MATH and FFT traces with their labels.
#include "core/Numbers.h"
#include "link/ReplyParse.h"
#include "link/ValueFormat.h"
#include "windows/wave/WavePaint.h"

#include <algorithm>
#include <cmath>

namespace WavePaint {

namespace {

using WaveRaster::roundPixel;

bool fftShown(const Canvas& c) {
    return c.doc.FFTDisplay == c.view.OnWord;
}
// The screen is halved only while the FFT is displayed; FFTFullScreen by itself says nothing when
// it is off.
bool fftSplit(const Canvas& c) {
    return fftShown(c) && c.doc.Para.FFTFullScreen == 0;
}

// A single as the decimal text of its 7 significant digits.
QString singleText(float v) {
    return Num::numberText(sevenDigits(v));
}

// The visible screen units of a trace; a window from the parameter block is kept inside the screen.
struct PointWindow {
    int first;
    int last;
};
// A last of -1 is allowed and means an empty window: the end then falls left of the first step,
// and drawPolyline draws no more than its start segment.
PointWindow clampWindow(std::int16_t first, std::int16_t last) {
    const int f = std::clamp<int>(first, 0, 299);
    return {f, std::clamp<int>(last, -1, 299)};
}

// The polyline of an analog or MATH trace: a vertical start segment between the two samples before
// the first unit, then one segment per sample. Reading stops at the end of the array.
template <typename RowToY>
void drawPolyline(Canvas& c, const std::vector<std::int32_t>& data, std::int32_t pointCount, PointWindow w,
                  RowToY y) {
    if (pointCount <= 0) return;
    const double Z = c.Z;
    const double x0 = round16(w.first * Z) + 25;
    // There are two samples per screen unit. Unit 0 starts with entries 1 and 2, unit 10 with
    // entries 21 and 22.
    long long k = 2LL * w.first + 2;
    std::int32_t a, b;
    if (!c.doc.entryAt(data, k - 1, a) || !c.doc.entryAt(data, k, b)) return;
    c.r.line(x0, y(a), x0, y(b), c.fore);
    int px = int(x0), py = roundPixel(y(b));
    // The step spreads pointCount samples over the 300 units: 600 samples at zoom 1 advance half a
    // pixel each. The check for a positive count above keeps this division valid.
    const double d = 300.0 / pointCount * Z;
    // One pixel short of the grid's right edge: last = 299 at zoom 1 gives 324, with the edge at
    // 325.
    const double end = (w.last + 1) * Z + 24;
    for (double x = x0 + Z; x <= end; x += d) {
        ++k;
        std::int32_t s;
        if (!c.doc.entryAt(data, k, s)) return;
        // Taking off 0.1 moves positions away from exact halves before rounding: 26.5 becomes 26.4
        // and lands on 26.
        const int xi = roundPixel(float(x - 0.1));
        const int yi = roundPixel(y(s));
        c.r.linePx(px, py, xi, yi, c.fore);
        px = xi;
        py = yi;
    }
}

} // namespace

// Draws the channel's level marker in the left margin and its scale below the grid. The pen colour
// is the one the caller left in the canvas; labelFont is set here for both texts.
void DrawChannelLabels(Canvas& c, int channel, const QString& offsetText, const QString& scaleText) {
    const double Z = c.Z;
    const bool alt = isAlternation(c.doc.TriggerMode);
    // Both alternation and an FFT split draw the channel at half height, so the level is divided
    // by 2 to stay beside its trace.
    const int h = (alt || fftSplit(c)) ? 2 : 1;
    const double V = ParseVolt(offsetText);
    const double S = ParseVolt(scaleText);
    const QString digit = channel == 1 ? QStringLiteral("1") : QStringLiteral("2");
    // A scale that reads as 0 puts the level beyond either edge: below for a negative offset.
    const double L = S != 0 ? 100 - 25 * V / S : (V < 0 ? INFINITY : -INFINITY);
    c.labelFont = false;
    // A level on the screen gets an arrow pointing right at it; otherwise the marker points down
    // at the bottom or up at the top. An offset of 1 V at 0.5 V per division gives L = 100 - 50 =
    // 50, two divisions above the middle.
    if (L > 0 && L < 200) {
        double y = L / h * Z + 25;
        // In alternation CH2 lives in the lower half; in an FFT split both channels stay in the
        // upper one.
        if (channel == 2 && alt) y += round16(100 * Z);
        c.outline({{6, y - 5}, {19, y - 5}, {23, y}, {19, y + 5}, {6, y + 5}});
        c.text(10, y - 6, digit);
    } else if (L >= 200) {
        const double y = (channel == 1 ? 200.0 / h : 200.0) * Z + 25;
        c.outline({{12, y - 15}, {22, y - 15}, {22, y - 2}, {17, y + 2}, {12, y - 2}});
        c.text(14, channel == 1 ? y - 13 : y - 14, digit);
    } else {
        const double y = (channel == 1 ? 0.0 : (h == 2 ? 100.0 : 0.0)) * Z + 25;
        c.outline({{12, y + 15}, {22, y + 15}, {22, y + 2}, {17, y - 2}, {12, y + 2}});
        c.text(14, channel == 1 ? y + 2 : y + 1, digit);
    }
    c.labelFont = true;
    if (channel == 1)
        rowText(c, TextRow::Scale, 25, QStringLiteral("CH1 ") + scaleText);
    else
        rowText(c, TextRow::Scale, 75 * Z + 25, QStringLiteral("CH2 ") + scaleText);
}

void DrawChannelWave(Canvas& c, const std::vector<std::int32_t>& data, int channel) {
    const double Z = c.Z;
    const ParaBlock& p = c.doc.Para;
    // In alternation each channel has its own window of units and its own half: samples are
    // halved, and CH2 is moved down by 100 units.
    if (isAlternation(c.doc.TriggerMode)) {
        if (channel == 1)
            drawPolyline(c, data, c.doc.PointCount, clampWindow(p.AltCH1PointFirst, p.AltCH1PointLast),
                         [Z](double s) { return s / 2 * Z + 25; });
        else
            drawPolyline(c, data, c.doc.PointCount, clampWindow(p.AltCH2PointFirst, p.AltCH2PointLast),
                         [Z](double s) { return s / 2 * Z + 100 * Z + 25; });
        return;
    }
    const PointWindow w = clampWindow(p.PointFirst, p.PointLast);
    // With the FFT in the lower half the trace is squeezed into the upper one: sample 200 lands at
    // 100 * Z + 25 instead of 200 * Z + 25.
    if (fftSplit(c))
        drawPolyline(c, data, c.doc.PointCount, w, [Z](double s) { return s / 2 * Z + 25; });
    else
        drawPolyline(c, data, c.doc.PointCount, w, [Z](double s) { return s * Z + 25; });
}

void DrawXYWave(Canvas& c) {
    // Points need both channels; a record that holds only one has no X-Y pairs to show.
    if (!c.doc.HasCH1 || !c.doc.HasCH2) return;
    const WaveDoc& d = c.doc;
    // Entries are read from index 1, so the last usable index is the entry count less one. Taking
    // the shorter channel keeps both reads of a pair inside their arrays.
    const long long n =
        std::min<long long>(d.PointCount, std::min(d.entriesOf(d.CH1Data), d.entriesOf(d.CH2Data)) - 1);
    for (long long k = 1; k <= n; ++k) {
        std::int32_t ch1 = 0, ch2 = 0;
        d.entryAt(d.CH1Data, k, ch1);
        d.entryAt(d.CH2Data, k, ch2);
        // CH1 runs against the pixel direction, so it is mirrored: ch1 = 100 gives 150, the middle
        // of the 300 units, and a smaller sample lies further right. CH2 already counts downwards
        // like the pixels.
        c.r.widePoint((250.0 - ch1) * c.Z + 25, double(ch2) * c.Z + 25, c.fore);
    }
}

void DrawXYLabels(Canvas& c) {
    const double Z = c.Z;
    c.labelFont = true;
    c.fore = c.pick(Green);
    c.text(roundPixel(110 * Z + 25), 10, QStringLiteral("X-Y Mode"));
    if (c.doc.HasCH1) {
        c.fore = c.pick(Yellow);
        rowText(c, TextRow::Scale, 25, QStringLiteral("CH1 ") + c.doc.CH1ScaleText);
    }
    if (c.doc.HasCH2) {
        c.fore = c.pick(Cyan);
        rowText(c, TextRow::Scale, 75 * Z + 25, QStringLiteral("CH2 ") + c.doc.CH2ScaleText);
    }
}

void DrawMathLabel(Canvas& c) {
    const double Z = c.Z;
    const ParaBlock& p = c.doc.Para;
    const bool fft = fftShown(c);
    const bool alt = isAlternation(c.doc.TriggerMode);
    // Positions count upwards from the middle while the picture counts downwards: position 30
    // gives M = 70, above the middle line at 100.
    const int M = 100 - int(fft ? p.FFTPosition : p.MathPosition);
    if (!mathRowShown(c)) return;
    int h = 1;
    double d = 0;
    if (fft) {
        // Which half the label goes to must match the base chosen in DrawFFTWave. In alternation
        // the source decides; otherwise a split screen puts the FFT below.
        const bool lower = alt ? p.FFTSource != 0 : p.FFTFullScreen == 0;
        h = (alt || p.FFTFullScreen == 0) ? 2 : 1;
        d = lower ? round16(100 * Z) : 0;
    } else if (alt) {
        h = 2;
        d = round16(100 * Z);
    }
    const double y = double(M) / h * Z + 25 + d;
    c.outline({{6, y - 5}, {19, y - 5}, {23, y}, {19, y + 5}, {6, y + 5}});
    c.labelFont = false;
    c.text(9, y - 8, QStringLiteral("m"));
    c.labelFont = true;
    if (p.MathOperator == 3) {
        const QString scale = p.FFTUnit == 0
                                  ? FormatVolt(singleText(p.FFTScaleVrms)) + QStringLiteral("rms/div  ")
                                  : FormatDB(Num::numberText(p.FFTScaleDB)) + QStringLiteral("Vrms/div ");
        rowText(c, TextRow::Math, 25, QStringLiteral("FFT ") + scale);
        rowText(c, TextRow::Math, 150 * Z + 25,
                FormatFreq(singleText(p.FFTHzPerDiv)) + QStringLiteral("/div"));
    } else {
        QString t = QStringLiteral("Math scale ") + FormatVolt(singleText(p.MathScale));
        if (p.MathOperator == 2) t += QLatin1Char('2');
        rowText(c, TextRow::Math, 25, t);
    }
}

void DrawMathWave(Canvas& c) {
    const double Z = c.Z;
    const ParaBlock& p = c.doc.Para;
    // In alternation the MATH trace shares the lower half and the window of CH2, which is also
    // where DrawMathLabel puts its marker.
    if (isAlternation(c.doc.TriggerMode))
        drawPolyline(c, c.doc.MathData, c.doc.PointCount, clampWindow(p.AltCH2PointFirst, p.AltCH2PointLast),
                     [Z](double s) { return s / 2 * Z + 100 * Z + 25; });
    else
        drawPolyline(c, c.doc.MathData, c.doc.PointCount, clampWindow(p.PointFirst, p.PointLast),
                     [Z](double s) { return s * Z + 25; });
}

void DrawFFTWave(Canvas& c) {
    const double Z = c.Z;
    const ParaBlock& p = c.doc.Para;
    const std::vector<std::int32_t>& data = c.doc.FFTData;
    // This lift is applied only in the split picture, through level(); the full-screen trace uses
    // the samples as they are.
    const double o = c.view.ModelHasLA == 0 ? 12.5 : 0;
    // W is the width of the spectrum in screen units for the chosen span; 500 also serves any span
    // the switch does not name.
    int W = 500;
    switch (p.FFTHSpan) {
    case 1:
        W = 5000;
        break;
    case 2:
        W = 2500;
        break;
    case 3:
        W = 1000;
        break;
    case 5:
        W = 250;
        break;
    case 6:
        W = 100;
        break;
    case 7:
        W = 25;
        break;
    default:
        break;
    }
    const int P = p.FFTHPosition;
    // The spectrum is centred at 150 - P, so its right end is 150 - P + W / 2. Once that is 0 or
    // less nothing is on the screen: with W = 25 this happens from P = 163.
    if ((W + 300) / 2.0 <= P) return;
    const int S = std::max(150 - P, 0);
    const int E = std::min<int>(round16(150 - P + W / 2.0), 299);
    // Samples that fall left of the screen are skipped, two per unit. P = 200 puts the start 50
    // units outside, so k begins at 102 instead of 2, while S stays at 0.
    long long k = std::max(2LL * P - 298, 2LL);
    if (k > 512) return; // the FFT holds 512 points
    const double x0 = round16(S * Z) + 25;
    const double xe = round16((E - 1) * Z) + 25;
    const bool split = p.FFTFullScreen == 0;
    // The upper half is used only in alternation with source 0. The value matters only when split
    // is set, because y() ignores it otherwise.
    const double base = (isAlternation(c.doc.TriggerMode) && p.FFTSource == 0) ? 25 : 100 * Z + 25;
    // The cap at 100 keeps a sample from running below the bottom of its half.
    auto level = [&](std::int32_t s) { return std::min(double(s) + o, 100.0); };
    auto y = [&](std::int32_t s) { return split ? level(s) * Z + base : double(s) * Z + 25; };
    std::int32_t a, b;
    if (!c.doc.entryAt(data, k - 1, a) || !c.doc.entryAt(data, k, b)) return;
    // In the split picture the start segment ends on a whole level: sample 10 with the lift of
    // 12.5 gives 22.5, which rounds to 22 in the default rounding mode. The next segment starts
    // from this same y1, so the line has no gap.
    const double y1 = split ? std::nearbyint(level(b)) * Z + base : y(b);
    c.r.line(x0, y(a), x0, y1, c.fore);
    double px = x0, py = y1;
    for (double x = x0 + Z; x <= xe; x += 0.5 * Z) {
        ++k;
        std::int32_t s;
        if (!c.doc.entryAt(data, k, s)) return;
        const double xi = roundPixel(float(x - 0.1));
        c.r.line(px, py, xi, y(s), c.fore);
        px = xi;
        py = y(s);
        // Entry 512 is the last one drawn, even when the array holds more or the screen has room
        // left.
        if (k > 511) return;
    }
}

} // namespace WavePaint
