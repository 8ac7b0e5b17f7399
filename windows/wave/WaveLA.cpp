// The logic-analyser channels: labels in the left margin and two-level traces.
#include "windows/wave/WavePaint.h"

#include <algorithm>
#include <array>
#include <vector>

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
int currentChannel(const ParaBlock& p) {
    return p.LACurrentChannel < 16 ? p.LACurrentChannel : -1;
}

bool shown(const ParaBlock& p, int i) {
    return (std::uint16_t(p.LAChannelMask) >> i) & 1u;
}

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

// The pixel columns of the trace, the same for every channel: the start x0, then per pass m the
// points X1 and X2 where samples 2m and 2m + 1 begin.
struct Columns {
    int x0 = 0;
    int firstXP = 0;
    std::vector<std::pair<int, int>> passes;
};

Columns laColumns(const ParaBlock& p, double Z) {
    Columns cols;
    const int first = std::clamp<int>(p.PointFirst, 0, 299);
    const int last = std::clamp<int>(p.PointLast, -1, 299);
    const double x0 = first * Z + 25;
    cols.x0 = roundPixel(x0);
    cols.firstXP = round16(x0);
    const double end = (last + 1) * Z + 24;
    for (double x = x0 + Z; x <= end && 2 * cols.passes.size() + 3 < LAWordCount; x += Z)
        cols.passes.emplace_back(roundPixel(float(x - 0.1)), roundPixel(float(x + 0.5 * Z - 0.1)));
    return cols;
}

// Each sample drawn at its own place: sample 2m from X1 to X2 of pass m, sample 2m + 1 from X2 to
// the next X1, with an edge wherever two neighbouring samples differ. A level is drawn as one run
// until it changes.
void drawChannel(Canvas& c, const std::array<std::int32_t, LAWordCount>& words, const Columns& cols,
                 int channel, int traceHeight, int rowOffset, double base) {
    WaveRaster::Raster& r = c.r;
    const QRgb col = c.fore;
    auto bit = [&](std::size_t k) { return (words[k] >> channel) & 1; };
    const int LO = roundPixel(rowOffset + base);
    const int HI = LO - roundPixel((traceHeight - 1) * c.Z);
    auto level = [&](int b) { return b ? HI : LO; };
    if (bit(0) == bit(1))
        r.pixel(cols.x0, level(bit(0)), col);
    else
        r.vline(cols.x0, HI, LO, col);
    int cur = bit(1);
    int runStart = cols.firstXP, runEnd = cols.firstXP;
    std::size_t k = 1;
    for (const auto& [X1, X2] : cols.passes) {
        const int a = bit(k + 1), b = bit(k + 2);
        k += 2;
        runEnd = X1;
        if (a != cur) {
            r.hline(runStart, X1, level(cur), col);
            r.vline(X1, HI, LO, col);
            runStart = X1;
        }
        runEnd = X2;
        if (b != a) {
            r.hline(runStart, X2, level(a), col);
            r.vline(X2, HI, LO, col);
            runStart = X2;
        }
        cur = b;
    }
    if (runEnd != runStart || !cols.passes.empty()) r.hline(runStart, runEnd, level(cur), col);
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
        c.doc.entryAt(data, j, lo);
        c.doc.entryAt(data, j + 1, hi);
        words[std::size_t(k)] = std::int32_t((std::int64_t(hi) * 256 + lo) & 0xFFFF);
    }
    const double base = laBase(c);
    const int current = currentChannel(p);
    const Columns cols = laColumns(p, c.Z);
    auto draw = [&](int i) {
        const int height = i < 8 ? p.LAGroup1Height : p.LAGroup2Height;
        const int row = round16((p.LAChannelPos[std::size_t(i)] - 25.0) * c.Z);
        drawChannel(c, words, cols, i, height, row, base);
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
