// The rows of texts below the grid and the slots of their texts.
#include "windows/wave/WavePaint.h"

#include <vector>

namespace WavePaint {

namespace {

using WaveRaster::roundPixel;

// The scale row holds only the channel scales in the X-Y picture.
bool xyPicture(const WaveDoc& d) {
    return !d.YTFormat && !d.FormatFlag;
}

// Where the texts of a row start, left to right, as the layout places them.
std::vector<double> rowStarts(const Canvas& c, TextRow row) {
    const WaveDoc& d = c.doc;
    const double Z = c.Z;
    if (row == TextRow::Math) {
        if (d.Para.MathOperator == 3) return {25, 150 * Z + 25};
        return {25};
    }
    std::vector<double> starts;
    if (d.HasCH1) starts.push_back(25);
    if (d.HasCH2) starts.push_back(75 * Z + 25);
    if (!xyPicture(d)) {
        starts.push_back(150 * Z + 25); // time/div, or the first delay in alternation
        starts.push_back((isAlternation(d.TriggerMode) ? 230 : 200) * Z + 25);
    }
    return starts;
}

double rowTop(const Canvas& c, TextRow row) {
    if (row == TextRow::Math) return 214 * c.Z + 25;
    return (xyPicture(c.doc) ? 204 : 203) * c.Z + 25;
}

// One line of the picture font between the baselines of the two rows (their distance at 100%).
constexpr int RowStep = 11;

int baseLimit(const Canvas& c, TextRow row) {
    // The last row stays free: at small zooms the grid's bottom edge runs there.
    const int bottom = c.r.height() - 1;
    if (row == TextRow::Math || !mathRowShown(c)) return bottom;
    const int mathBaseline = std::min(WaveRaster::baselineOf(roundPixel(rowTop(c, TextRow::Math))), bottom);
    return mathBaseline - RowStep;
}

int slotEnd(const Canvas& c, TextRow row, int x) {
    for (double start : rowStarts(c, row))
        if (roundPixel(start) > x) return roundPixel(start);
    return c.r.width();
}

} // namespace

bool mathRowShown(const Canvas& c) {
    const WaveDoc& d = c.doc;
    if (!d.HasMath || xyPicture(d)) return false;
    const bool fft = d.FFTDisplay == c.view.OnWord;
    const int M = 100 - int(fft ? d.Para.FFTPosition : d.Para.MathPosition);
    return M > 0 && M < 200;
}

void rowText(Canvas& c, TextRow row, double x, const QString& s) {
    const int px = roundPixel(x);
    c.fittedText(px, rowTop(c, row), s, slotEnd(c, row, px), baseLimit(c, row));
}

} // namespace WavePaint
