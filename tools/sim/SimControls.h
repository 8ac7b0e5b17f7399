#pragma once
// The simulated instrument's side of Controller item editing: the running-control actions
// (":AUTO", ":TRIG%50", ":FORCETRIG"), the display clear, the logic analyser's channel switches,
// positions and position reset, and the probe ratio that rescales what a channel shows. Everything
// acts on the transfer model's settings, so each edit reads back what it set.
#include <memory>

namespace Sim {

class SimInstrument;
class SimTransfer;

// Registers the handlers (replacing earlier ones for the same headers). The model must be the one
// installTransfer returned for the same simulator.
void installControls(SimInstrument& sim, const std::shared_ptr<SimTransfer>& model);

} // namespace Sim
