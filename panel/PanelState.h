#pragma once
// The virtual panel's refresh flags and the two windows' shown flags.
class KeyPad;

namespace PanelState {

extern bool PanelOpen;    // from the panel's load to its unload
extern bool PanelRunning; // the screen refresh runs (not stopped)
extern bool VKeyShown;    // the virtual keyboard is loaded
extern bool VPanelShown;  // the virtual panel is loaded

// The keys of the loaded keyboard and panel (null while not loaded).
extern KeyPad* VKeyKeys;
extern KeyPad* VPanelKeys;
// The LA key of the loaded keyboard (VKeyShown) and panel (VPanelShown) shown and enabled exactly
// when shown is true.
void ShowLAKeys(bool shown);

} // namespace PanelState
