#pragma once
// The simulated instrument's front panel: it takes every key command of the virtual keyboard and
// panel, and its screen image (":LCD:DATA?") follows its state: the running state, the key lock, the
// menu last chosen, the knob positions and the waveform of CH1.
#include <QByteArray>
#include <QString>
#include <memory>

namespace Sim {

class SimInstrument;
class SimTransfer;

struct PanelModel {
    bool running = true;
    QString lastKey;         // the key word of the last key pressed, ":MEASURE" ...
    int menuKey = 0;         // 1..5 after F1..F5
    int verticalPosition = 0; // rows, moved by the vertical position knob
    int horizontalPosition = 0;
    int triggerLevel = 0;
    int frame = 0; // each screen read moves a marker on, so a live mirror shows it
};

// Registers the key handlers and the screen image. The model lives as long as the handlers.
std::shared_ptr<PanelModel> installPanel(SimInstrument& sim, const std::shared_ptr<SimTransfer>& transfer);

// The 320 x 234 screen bytes (RRGGGBBB) of a state.
QByteArray panelScreen(const PanelModel& panel, bool keysLocked, const QByteArray& ch1Samples);

} // namespace Sim
