#pragma once
// The strip of scale read-outs above the viewer's picture as plain data: which frames show, where
// the channel rows stand (twips, from the controls' design widths) and what the boxes read.
#include "sheet/Records.h"

#include <QString>
#include <cstdint>
#include <optional>

namespace MemWaveScales {

// Design widths of the strip's controls, twips.
constexpr int LabelWidth = 705;
constexpr int DivBoxWidth = 1035;
constexpr int SpinWidth = 285;
constexpr int TimeFrameWidth = 2895;
constexpr int AltTimeFrameWidth = 4815;
constexpr int ResetWidth = 675;
constexpr int VoltFrameLeft = 90;

// The lefts of one channel row: label, box, decrease and increase button.
struct Row {
    int label, box, dec, inc;
};

struct Arrangement {
    bool alternation = false; // the per-channel time frame shows instead of the common one
    // Unset where nothing is placed (a record without analog channels keeps the last places).
    std::optional<int> voltFrameWidth;
    std::optional<Row> ch1Row, ch2Row;
    std::optional<int> refreshWidth;
    std::optional<int> timeFrameLeft; // framTimeDiv, or framAltTimeDiv in the alternation layout
    std::optional<int> resetLeft;
};
Arrangement ArrangeMemWaveScales(const MemWaveDoc& doc);

// What ShowMemWaveScales writes: each row's visibility and its box text.
struct Readouts {
    bool ch1Shown = false, ch2Shown = false, timeShown = false;
    QString ch1, ch2, time, ch1Time, ch2Time;
    bool altTimesFilled = false; // the per-channel time boxes are written (alternation layout)
};
Readouts ShowMemWaveScales(const MemWaveDoc& doc);

QString voltText(float voltsPerDiv);
QString timeText(double secondsPerDiv);

// The scales the strip's spin buttons step: CH1 and CH2 volts per division, time per division,
// CH1 and CH2 time per division of an alternation file.
enum SpinScale : std::uint8_t { SpinCH1Div, SpinCH2Div, SpinTimeDiv, SpinCH1TimeDiv, SpinCH2TimeDiv };
// One step (direction +1 or -1) of a scale of the record; returns the new text of its box. The first
// volts step of a press keeps the trace's position in divisions (the repeated steps leave the
// offset; a scale of 0 has none to keep).
QString StepSpin(MemWaveDoc& doc, SpinScale scale, int direction, bool firstStep);
// The recompute selector (MemWavePipeline) that a step of the scale calls for.
std::uint8_t SpinSelector(SpinScale scale);

} // namespace MemWaveScales
