#include "panel/PanelState.h"

namespace PanelState {

bool PanelOpen = false;
bool PanelRunning = false;
bool VKeyShown = false;
bool VPanelShown = false;

} // namespace PanelState
