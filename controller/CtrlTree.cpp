#include "controller/CtrlSettings.h"

namespace CtrlState {

void BuildCtrlTree() {}
void SaveCtrlTreeExpandState() {}
void RestoreCtrlTreeExpandState() {}
void SetCtrlNodeText(int, int, const QString&) {}
void SetCtrlNodeText(int, int, const QString&, CellOwner) {}
QString CtrlNodeText(int, int, CellOwner) {
    return {};
}
bool CtrlNodeAlive(int, int, CellOwner) {
    return false;
}
void SelectCtrlNode(int, int, CellOwner) {}

} // namespace CtrlState
