/*
 * Works out the strip of scale read-outs from a record and steps the scales behind it. The layout
 * and read-out functions only read the record and return plain values, so they can be called in
 * either order. StepSpin changes the record and returns the new box text, but leaves the picture
 * alone: the screen buffers follow once MemWavePipeline::RecomputeDisplay has run with the
 * selector that SpinSelector gives.
 */
#include "windows/memwave/MemWaveScales.h"

#include "core/Numbers.h"
#include "link/SettingConversions.h"
#include "link/ValueFormat.h"
#include "windows/memwave/MemWavePipeline.h"

namespace MemWaveScales {

namespace {

// Row positions are counted from the volts frame's own left, as the strip always placed them.
Row rowAt(int a) {
    // An offset of 50 puts the label at 140, the box at 590, the decrease button at 1685 and the
    // increase button at 2010.
    Row r;
    r.label = VoltFrameLeft + a;
    r.box = r.label + 450;
    r.dec = r.box + DivBoxWidth + 60;
    r.inc = r.dec + SpinWidth + 40;
    return r;
}

} // namespace

QString voltText(float voltsPerDiv) {
    return FormatVolt(Num::numberText(voltsPerDiv));
}

QString timeText(double secondsPerDiv) {
    return FormatTime4(Num::numberText(secondsPerDiv));
}

// The alternation layout is chosen before the presence flags are looked at, so it places both
// channel rows even if one channel is absent.
Arrangement ArrangeMemWaveScales(const MemWaveDoc& d) {
    Arrangement a;
    if (MemWavePipeline::isAlternation(d)) {
        a.alternation = true;
        // The width comes to 4890, which puts the CH2 row at offset 2395, the time frame at 6480
        // and the reset button at 10095.
        const int w = 2 * (LabelWidth + 420 + DivBoxWidth + SpinWidth);
        a.voltFrameWidth = w;
        a.ch1Row = rowAt(50);
        a.ch2Row = rowAt(w / 2 - 50);
        a.refreshWidth = AltTimeFrameWidth + w + 600 + ResetWidth;
        a.timeFrameLeft = VoltFrameLeft + w + 1500;
        a.resetLeft = *a.timeFrameLeft + AltTimeFrameWidth - 1500 + 300;
        return a;
    }
    const int single = LabelWidth + 50 + 450 + DivBoxWidth + 60 + SpinWidth + 50;
    if (d.CH1Present && !d.CH2Present) {
        a.ch1Row = rowAt(50);
        a.voltFrameWidth = single;
    } else if (!d.CH1Present && d.CH2Present) {
        a.ch2Row = rowAt(50);
        a.voltFrameWidth = single;
    } else if (d.CH1Present && d.CH2Present) {
        // The width comes to 5070, with the CH2 row starting at its middle, offset 2535.
        const int w = 2 * (LabelWidth + 450 + DivBoxWidth + 60 + SpinWidth);
        a.voltFrameWidth = w;
        a.ch1Row = rowAt(50);
        a.ch2Row = rowAt(w / 2);
    } else {
        return a;
    }
    // The frame width is set in each branch that gets this far, since the one without channels has
    // returned; a new branch must set it too. With both channels the time frame lands at 5360 and
    // the reset button at 8375.
    a.refreshWidth = TimeFrameWidth + *a.voltFrameWidth + 600 + ResetWidth;
    a.timeFrameLeft = VoltFrameLeft + *a.voltFrameWidth + 200;
    a.resetLeft = *a.timeFrameLeft + TimeFrameWidth + 120;
    return a;
}

Readouts ShowMemWaveScales(const MemWaveDoc& d) {
    Readouts r;
    r.ch1Shown = d.CH1Present;
    if (r.ch1Shown) r.ch1 = voltText(d.CH1VoltDiv);
    r.ch2Shown = d.CH2Present;
    if (r.ch2Shown) r.ch2 = voltText(d.CH2VoltDiv);
    // Both channel times are filled whatever the presence flags say, and timeShown stays false
    // because the common box is not used in this layout.
    if (MemWavePipeline::isAlternation(d)) {
        r.altTimesFilled = true;
        r.ch1Time = timeText(d.CH1TimeDiv);
        r.ch2Time = timeText(d.CH2TimeDiv);
    } else {
        r.timeShown = d.CH1Present || d.CH2Present || d.LAPresent;
        if (r.timeShown) r.time = timeText(d.TimeDiv);
    }
    return r;
}

QString StepSpin(MemWaveDoc& doc, SpinScale scale, int direction, bool firstStep) {
    const auto step = std::int16_t(direction);
    switch (scale) {
    case SpinCH1Div:
    case SpinCH2Div: {
        const bool ch1 = scale == SpinCH1Div;
        float& div = ch1 ? doc.CH1VoltDiv : doc.CH2VoltDiv;
        float& offset = ch1 ? doc.CH1Offset : doc.CH2Offset;
        const float old = div;
        // An empty result means there is no further step; the scale then stays, and the offset
        // below works out to its old value.
        if (const auto stepped = StepVoltDiv(div, step)) div = *stepped;
        // A trace 2 V off centre at 1 V per division is two divisions away; after a step to 2 V
        // per division the offset becomes 4 V, still two divisions.
        if (firstStep && old != 0) offset = float(double(div) * offset / old);
        return voltText(div);
    }
    case SpinTimeDiv:
        doc.TimeDiv = StepTimeDiv(doc.TimeDiv, step);
        return timeText(doc.TimeDiv);
    case SpinCH1TimeDiv:
        doc.CH1TimeDiv = StepTimeDiv(doc.CH1TimeDiv, step);
        return timeText(doc.CH1TimeDiv);
    case SpinCH2TimeDiv:
        doc.CH2TimeDiv = StepTimeDiv(doc.CH2TimeDiv, step);
        return timeText(doc.CH2TimeDiv);
    }
    return {};
}

// The common time scale falls to the default, because the analog and logic traces all depend on
// it.
std::uint8_t SpinSelector(SpinScale scale) {
    switch (scale) {
    case SpinCH1Div:
    case SpinCH1TimeDiv:
        return MemWavePipeline::CH1;
    case SpinCH2Div:
    case SpinCH2TimeDiv:
        return MemWavePipeline::CH2;
    default:
        return MemWavePipeline::All;
    }
}

} // namespace MemWaveScales
