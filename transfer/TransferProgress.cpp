/*
 * A job's step and Timer2's tick both add to one bar value through setValue, which alone changes
 * it and signals, while the tick also advances the shared WaveProgress during a busy
 * waveform-window transfer.
 */
#include "transfer/TransferProgress.h"

#include "core/Numbers.h"
#include "core/Wait.h"
#include "transfer/Transfer.h"

using namespace TransferState;

TransferProgress::TransferProgress(QObject* parent) : QObject(parent) {
    timer2.setInterval(1);
    connect(&timer2, &QTimer::timeout, this, &TransferProgress::Timer2_Timer);
}

bool TransferProgress::setValue(float v) {
    // The negated range test refuses NaN too. Nothing is clamped: at 99.5 a step of 1 leaves 99.5,
    // not 100.
    if (!(v >= 0.0f && v <= maximum()) || v == barValue) return false;
    barValue = v;
    Q_EMIT valueChanged(barValue);
    return true;
}

void TransferProgress::step(double amount) {
    if (setValue(barValue + static_cast<float>(amount))) repaint();
    PumpEvents();
}

void TransferProgress::setTimer2Enabled(bool on) {
    if (on)
        timer2.start();
    else
        timer2.stop();
}

void TransferProgress::setTimer2Interval(int ms) {
    timer2.setInterval(ms);
}

void TransferProgress::Timer2_Timer() {
    if (setValue(barValue + ProgressStep)) repaint();
    if (TransferType == TransferWaveWindow && TransferBusy) {
        const std::int16_t before = WaveProgress;
        WaveProgress = static_cast<std::int16_t>(WaveProgress + ProgressStep);
        // The percentage is held at the target, whereas the bar above may pass it.
        if (WaveProgress > ProgressTarget)
            WaveProgress = Num::roundToInt16(ProgressTarget).value_or(WaveProgress);
        if (WaveProgress > 100) WaveProgress = 100;
        if (WaveProgress != before) ShowWaveProgress(TransferDocIndex);
    }
}
