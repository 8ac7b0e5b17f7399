#pragma once
// Waveform records built in code and pixel probes for the drawing tests and the benchmark.
#include "windows/wave/WaveDrawing.h"

#include <QImage>
#include <QRect>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <ostream>

// Failure messages show texts as text.
inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}

namespace WaveFixtures {

inline constexpr QRgb Black = 0xff000000;
inline constexpr QRgb White = 0xffffffff;
inline constexpr QRgb Grey = 0xffc0c0c0;
inline constexpr QRgb Orange = 0xffff8000;
inline constexpr QRgb Yellow = 0xffffff00;
inline constexpr QRgb Cyan = 0xff00ffff;
inline constexpr QRgb Purple = 0xff8000ff;
inline constexpr QRgb Green = 0xff00ff00;
inline constexpr QRgb Red = 0xffff0000;
inline constexpr QRgb CursorPen = 0xffe6c896;

// An array of `size` elements, every element `row` (element 0 included).
inline std::vector<std::int32_t> flat(std::size_t size, std::int32_t row) {
    return std::vector<std::int32_t>(size, row);
}

// A loaded Y-T record in colour with nothing present yet: EDGE trigger, the whole screen visible.
inline WaveDoc emptyYT() {
    WaveDoc d;
    d.DataLoaded = true;
    d.YTFormat = true;
    d.ColorDisplay = true;
    d.GridOn = false;
    d.PointCount = 600;
    d.TriggerMode = QStringLiteral("EDGE");
    d.TimeScaleText = QStringLiteral("1.000ms");
    d.TimeDelayText = QStringLiteral("0.000s");
    d.FFTDisplay = QStringLiteral("OFF");
    d.Para.PointFirst = 0;
    d.Para.PointLast = 299;
    return d;
}

// CH1 present and on, every sample at `row`, offset 0 V at 1.00V/div.
inline void addCH1(WaveDoc& d, std::int32_t row) {
    d.HasCH1 = d.ShowCH1 = true;
    d.CH1Data = flat(8193, row);
    d.CH1OffsetText = QStringLiteral("0.00V");
    d.CH1ScaleText = QStringLiteral("1.00V");
    d.Para.CH1On = 1;
}

inline void addCH2(WaveDoc& d, std::int32_t row) {
    d.HasCH2 = d.ShowCH2 = true;
    d.CH2Data = flat(8193, row);
    d.CH2OffsetText = QStringLiteral("0.00V");
    d.CH2ScaleText = QStringLiteral("1.00V");
    d.Para.CH2On = 1;
}

// Logic analyser present and on; `level(s)` gives the 16-bit word of sample s (0..599).
template <typename Level> void addLA(WaveDoc& d, std::uint16_t mask, Level level) {
    d.HasLA = d.ShowLA = true;
    d.Para.LAOn = 1;
    d.Para.LAChannelMask = std::int16_t(mask);
    d.Para.LAGroup1Height = 9;
    d.Para.LAGroup2Height = 9;
    for (int i = 0; i < 16; ++i)
        d.Para.LAChannelPos[std::size_t(i)] = std::int16_t(37 + 12 * i);
    d.LAData.assign(2049, 0);
    for (int s = 0; s < 600; ++s) {
        const std::uint16_t w = level(s);
        d.LAData[std::size_t(2 * s + 1)] = w & 0xFF;
        d.LAData[std::size_t(2 * s + 2)] = w >> 8;
    }
}

// The picture of a record: grid, traces and cursors at the view's zoom.
inline QImage render(const WaveDoc& doc, WaveView view) {
    view.PictureSize = WavePictureSize(view.ZoomFactor);
    QImage img;
    DrawWavePicture(img, doc, view);
    return img;
}

inline WaveView viewAt(double zoom) {
    WaveView v;
    v.ZoomFactor = zoom;
    v.PictureSize = WavePictureSize(zoom);
    return v;
}

inline QRgb at(const QImage& img, int x, int y) {
    return img.pixel(x, y) | 0xff000000;
}

// How many pixels of the colour lie in the rectangle (inclusive corners).
inline int count(const QImage& img, QRgb colour, QRect r) {
    int n = 0;
    r = r.intersected(img.rect());
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            if (at(img, x, y) == colour) ++n;
    return n;
}

inline QRect box(int x1, int y1, int x2, int y2) {
    return QRect(QPoint(x1, y1), QPoint(x2, y2));
}

// A record that looks like the instrument's screen: a sine on CH1, a square on CH2, counting
// logic-analyser channels.
inline WaveDoc benchScreen() {
    WaveDoc d = emptyYT();
    d.GridOn = true;
    addCH1(d, 0);
    addCH2(d, 0);
    for (std::size_t k = 0; k < d.CH1Data.size(); ++k) {
        d.CH1Data[k] = std::int32_t(std::lround(60 + 40 * std::sin(double(k) * 2 * std::numbers::pi / 100)));
        d.CH2Data[k] = (k / 75) % 2 ? 120 : 170;
    }
    d.CH1OffsetText = QStringLiteral("1.00V");
    d.CH2OffsetText = QStringLiteral("-1.00V");
    addLA(d, 0xFFFF, [](int s) { return std::uint16_t(s / 4); });
    d.Para.LACurrentChannel = 3;
    return d;
}

// The screen's analog traces alone, the trigger 2 ms late.
inline WaveDoc analogScreen() {
    WaveDoc d = benchScreen();
    d.HasLA = false;
    d.TimeDelayText = QStringLiteral("-2.000ms");
    return d;
}

// The analog traces as an alternation record: split screen, a time base of its own per channel.
inline WaveDoc alternationScreen() {
    WaveDoc d = analogScreen();
    d.TriggerMode = QStringLiteral("ALTERNATION");
    d.SplitScreen = true;
    d.Para.AltCH1PointLast = d.Para.AltCH2PointLast = 299;
    d.AltCH1TimeScaleText = QStringLiteral("1.000ms");
    d.AltCH1DelayText = QStringLiteral("0.000s");
    d.AltCH2TimeScaleText = QStringLiteral("2.000us");
    d.AltCH2DelayText = QStringLiteral("20.00us");
    return d;
}

} // namespace WaveFixtures
