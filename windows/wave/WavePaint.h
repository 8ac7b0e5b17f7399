#pragma once
// Inside the waveform drawing: the state one drawing step hands to the next (pen colour and the
// label font attribute) and the routines of the traces, markers and cursors.
#include "sheet/Records.h"
#include "windows/common/WaveRaster.h"
#include "windows/wave/WaveView.h"

#include <QRgb>
#include <QString>
#include <cstdint>
#include <vector>

namespace WavePaint {

inline constexpr QRgb Black = 0xff000000;
inline constexpr QRgb White = 0xffffffff;
inline constexpr QRgb Grey = 0xffc0c0c0;
inline constexpr QRgb Orange = 0xffff8000;
inline constexpr QRgb Yellow = 0xffffff00; // ColorCH1
inline constexpr QRgb Cyan = 0xff00ffff;   // ColorCH2
inline constexpr QRgb Purple = 0xff8000ff; // ColorMath
inline constexpr QRgb Green = 0xff00ff00;  // ColorLA
inline constexpr QRgb Red = 0xffff0000;    // ColorLA2

struct Canvas {
    Canvas(QImage& image, const WaveDoc& d, const WaveView& v) : r(image), doc(d), view(v), Z(v.ZoomFactor) {}
    WaveRaster::Raster r;
    const WaveDoc& doc;
    const WaveView& view;
    double Z;
    QRgb fore = Orange;
    bool labelFont = false;

    QRgb pick(QRgb colour) const { return doc.ColorDisplay ? colour : Black; }
    void text(double x, double y, const QString& s) {
        r.text(WaveRaster::roundPixel(x), WaveRaster::roundPixel(y), s, fore, labelFont);
    }
    // A text of a row below the grid (or another slot), kept to its slot: see WaveRaster::fitText.
    void fittedText(double x, double y, const QString& s, int right, int baseLimit) {
        r.fittedText(WaveRaster::roundPixel(x), WaveRaster::roundPixel(y), s, fore, labelFont, right,
                     baseLimit);
    }
    // A closed outline through the points, in the pen colour.
    void outline(std::initializer_list<std::pair<double, double>> pts);
};

// A single-precision value as its 7 significant decimal digits say (0.1f counts as 0.1).
double sevenDigits(float v);

// 16-bit rounding with halves to even, saturated.
std::int16_t round16(double v);

inline bool isAlternation(const QString& triggerMode) {
    return triggerMode == QLatin1String("ALTERNATION");
}

// The rows of texts below the grid: the scale row (channel scales, time/div and delays) and, below
// it, the math row. Each text's slot ends at the start of the next text of its row (the last at the
// picture's right edge); a row's baseline stays inside the picture and, above the math row, a line
// above that row's.
enum class TextRow { Scale, Math };
// The math row is there: a math trace whose label level lies on the screen.
bool mathRowShown(const Canvas& c);
// A text of a row at x (the layout's place), kept to its slot.
void rowText(Canvas& c, TextRow row, double x, const QString& s);

void DrawChannelLabels(Canvas& c, int channel, const QString& offsetText, const QString& scaleText);
void DrawChannelWave(Canvas& c, const std::vector<std::int32_t>& data, int channel);
void DrawXYWave(Canvas& c);
void DrawXYLabels(Canvas& c);
void DrawMathLabel(Canvas& c);
void DrawMathWave(Canvas& c);
void DrawFFTWave(Canvas& c);
void DrawLALabels(Canvas& c);
void DrawLAWave(Canvas& c);
void DrawTriggerMarker(Canvas& c);
void DrawAltTriggerMarkers(Canvas& c);

} // namespace WavePaint
