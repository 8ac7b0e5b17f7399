/*
 * Holds the state both windows share and passes the logic analyser's visibility on to the key pads
 * that are loaded.
 */
#include "panel/PanelState.h"

#include "panel/KeyPad.h"

namespace PanelState {

bool PanelOpen = false;
bool PanelRunning = false;
bool VKeyShown = false;
bool VPanelShown = false;
KeyPad* VKeyKeys = nullptr;
KeyPad* VPanelKeys = nullptr;

void ShowLAKeys(bool shown) {
    if (VKeyShown && VKeyKeys) VKeyKeys->setLAVisible(shown);
    if (VPanelShown && VPanelKeys) VPanelKeys->setLAVisible(shown);
}

} // namespace PanelState
