#pragma once
// The virtual panel's refresh flags and the two windows' shown flags.
namespace PanelState {

extern bool PanelOpen;    // from the panel's load to its unload
extern bool PanelRunning; // the screen refresh runs (not stopped)
extern bool VKeyShown;    // the virtual keyboard is loaded
extern bool VPanelShown;  // the virtual panel is loaded

} // namespace PanelState
