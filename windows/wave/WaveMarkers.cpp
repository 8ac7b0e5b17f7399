// Trigger markers, the delay texts and the time/div texts.
#include "link/ReplyParse.h"
#include "windows/wave/WavePaint.h"

#include <cmath>
#include <optional>

namespace WavePaint {

namespace {

// Where the trigger stands, in unzoomed units from the grid's left edge; nothing when the time per
// division reads as 0 (there is no place to mark then).
std::optional<double> markerPos(const QString& delayText, const QString& scaleText) {
    const double delay = ParseTime(delayText);
    const double scale = ParseTime(scaleText);
    if (scale == 0) return std::nullopt;
    // 150 is the middle of the 300-unit grid and a division is 25 units wide. A delay of two
    // divisions gives 150 - 50 = 100, left of the middle.
    const double p = 150 - 25 * delay / scale;
    // A NaN would fail both comparisons in triggerMarker and be drawn as the left-edge arrow, so
    // it has to become "no marker" here.
    if (!std::isfinite(p)) return std::nullopt;
    return p;
}

void centreMark(Canvas& c, double x, double y) {
    c.outline({{x, y}, {x + 8, y}, {x + 4, y + 4}});
}

void letterT(Canvas& c, double x, double y) {
    c.labelFont = false;
    c.text(x, y, QStringLiteral("T"));
}

void triggerMarker(Canvas& c, std::optional<double> pos, double y) {
    if (!pos) return;
    const double p = *pos;
    // Inside these limits the marker points down at its place; beyond them it turns into a
    // sideways arrow at the nearer edge.
    if (p > 3 && p < 296) {
        // The tip is at x + 4, so 21 puts it on the grid's 25-pixel origin: p = 100 at zoom 1 has
        // its tip at 125.
        const double x = p * c.Z + 21;
        c.outline({{x, y}, {x + 8, y}, {x + 8, y + 10}, {x + 4, y + 14}, {x, y + 10}});
        letterT(c, x + 1, y + 1);
    } else if (p >= 296) {
        // The arrow's tip, x + 16, lies one pixel inside the grid's right edge at 300 * Z + 25.
        const double x = 300 * c.Z + 8;
        c.outline({{x, y}, {x + 12, y}, {x + 16, y + 5}, {x + 12, y + 10}, {x, y + 10}});
        letterT(c, x + 3, y);
    } else {
        c.outline({{42, y}, {30, y}, {26, y + 5}, {30, y + 10}, {42, y + 10}});
        letterT(c, 33, y);
    }
}

} // namespace

void DrawTriggerMarker(Canvas& c) {
    const double Z = c.Z;
    const WaveDoc& d = c.doc;
    c.fore = c.pick(Orange);
    centreMark(c, 150 * Z + 21, 26);
    triggerMarker(c, markerPos(d.TimeDelayText, d.TimeScaleText), 30);
    c.labelFont = false;
    rowText(c, TextRow::Scale, 200 * Z + 25, QStringLiteral("Delay:") + d.TimeDelayText);
    c.fore = c.pick(White);
    c.labelFont = true;
    rowText(c, TextRow::Scale, 150 * Z + 25, d.TimeScaleText);
}

void DrawAltTriggerMarkers(Canvas& c) {
    const double Z = c.Z;
    const WaveDoc& d = c.doc;
    c.fore = c.pick(Orange);
    centreMark(c, 150 * Z + 21, 26);
    // Each channel has its own delay and time/div here, so each half of the screen gets its own
    // centre mark and marker; the second set is 100 * Z lower.
    triggerMarker(c, markerPos(d.AltCH1DelayText, d.AltCH1TimeScaleText), 30);
    centreMark(c, 150 * Z + 21, 100 * Z + 26);
    triggerMarker(c, markerPos(d.AltCH2DelayText, d.AltCH2TimeScaleText), 100 * Z + 30);
    c.labelFont = false;
    c.fore = c.pick(Yellow);
    rowText(c, TextRow::Scale, 150 * Z + 25, QStringLiteral("Delay1: ") + d.AltCH1DelayText);
    c.labelFont = true;
    c.text(138 * Z + 25, 85 * Z + 25, d.AltCH1TimeScaleText);
    c.labelFont = false;
    c.fore = c.pick(Cyan);
    rowText(c, TextRow::Scale, 230 * Z + 25, QStringLiteral("Delay2: ") + d.AltCH2DelayText);
    c.labelFont = true;
    c.text(138 * Z + 25, 185 * Z + 25, d.AltCH2TimeScaleText);
}

} // namespace WavePaint
