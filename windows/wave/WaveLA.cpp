// The logic-analyser channels: labels in the left margin and two-level traces.
#include "windows/wave/WavePaint.h"

#include <algorithm>
#include <array>

namespace WavePaint {

namespace {

using WaveRaster::roundPixel;

constexpr int LAWordCount = 601;

// The record's own FFT split decides where the logic analyser hangs, for labels and traces alike,
// so both stay with the traces of the same record.
double laBase(const Canvas& c) {
    const bool split = c.doc.FFTDisplay == c.view.OnWord && c.doc.Para.FFTFullScreen == 0;
    return split ? 25 - 100 * c.Z : 25;
}

// The channel drawn last and in the second colour; none when the block names no channel 0..15.
int currentChannel(const ParaBlock& p) { return p.LACurrentChannel < 16 ? p.LACurrentChannel : -1; }

bool shown(const ParaBlock& p, int i) { return (std::uint16_t(p.LAChannelMask) >> i) & 1u; }

void drawLabel(Canvas& c, int i, double base) {
    const double y = roundPixel((c.doc.Para.LAChannelPos[std::size_t(i)] - 25.0) * c.Z + base - 12);
    if (i < 10) {
        c.text(5, y, QStringLiteral("D") + QString::number(i));
    } else {
        c.text(5, y, QStringLiteral("D"));
        c.text(12, y, QStringLiteral("1"));
        c.text(17, y, QString::number(i - 10));
    }
}

// Each sample drawn at its own place: sample 2m of pass m from X1 to X2, sample 2m + 1 from X2 to
// the next X1, with an edge wherever two neighbouring samples differ.
void drawChannel(Canvas& c, const std::array<std::int32_t, LAWordCount>& words, int channel, int traceHeight,
                 int rowOffset, double base) {
    const ParaBlock& p = c.doc.Para;
    const double Z = c.Z;
    const int first = std::clamp<int>(p.PointFirst, 0, 299);
    const int last = std::clamp<int>(p.PointLast, -1, 299);
    auto bit = [&](int k) { return (words[std::size_t(k)] >> channel) & 1; };
    const double LO = rowOffset + base;
    const double HI = LO - roundPixel((traceHeight - 1) * Z);
    auto level = [&](int b) { return b ? HI : LO; };
    const double x0 = first * Z + 25;
    if (bit(0) == bit(1)) c.r.pixel(roundPixel(x0), roundPixel(level(bit(0))), c.fore);
    else c.r.line(x0, HI, x0, LO, c.fore);
    int cur = bit(1);
    double XP = round16(x0);
    int k = 1;
    const double end = (last + 1) * Z + 24;
    for (double x = first * Z + 25 + Z; x <= end && k + 2 < LAWordCount; x += Z) {
        const double X1 = roundPixel(float(x - 0.1));
        const double X2 = roundPixel(float(x + 0.5 * Z - 0.1));
        const int a = bit(k + 1), b = bit(k + 2);
        k += 2;
        c.r.line(XP, level(cur), X1, level(cur), c.fore);
        if (a != cur) c.r.line(X1, HI, X1, LO, c.fore);
        c.r.line(X1, level(a), X2, level(a), c.fore);
        if (b != a) c.r.line(X2, HI, X2, LO, c.fore);
        cur = b;
        XP = X2;
    }
}

} // namespace

void DrawLALabels(Canvas& c) {
    const ParaBlock& p = c.doc.Para;
    const double base = laBase(c);
    const int current = currentChannel(p);
    c.fore = c.pick(Green);
    c.labelFont = false;
    for (int i = 0; i < 16; ++i)
        if (shown(p, i) && i != current) drawLabel(c, i, base);
    if (current >= 0 && shown(p, current)) {
        c.fore = c.pick(Red);
        drawLabel(c, current, base);
    }
}

void DrawLAWave(Canvas& c) {
    const ParaBlock& p = c.doc.Para;
    const std::vector<std::int32_t>& data = c.doc.LAData;
    std::array<std::int32_t, LAWordCount> words{};
    const int first = std::clamp<int>(p.PointFirst, 0, 299);
    int k = 0;
    for (long long j = 4LL * first + 1; j <= 1200 && k < LAWordCount; j += 2, ++k) {
        std::int32_t lo = 0, hi = 0;
        sampleAt(data, j, lo);
        sampleAt(data, j + 1, hi);
        words[std::size_t(k)] = std::int32_t((std::int64_t(hi) * 256 + lo) & 0xFFFF);
    }
    const double base = laBase(c);
    const int current = currentChannel(p);
    auto draw = [&](int i) {
        const int height = i < 8 ? p.LAGroup1Height : p.LAGroup2Height;
        const int row = round16((p.LAChannelPos[std::size_t(i)] - 25.0) * c.Z);
        drawChannel(c, words, i, height, row, base);
    };
    c.fore = c.pick(Green);
    for (int i = 0; i < 16; ++i)
        if (shown(p, i) && i != current) draw(i);
    if (current >= 0 && shown(p, current)) {
        c.fore = c.pick(Red);
        draw(current);
    }
}

} // namespace WavePaint
