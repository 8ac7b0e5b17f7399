/*
 * Defines the shell's globals with the values they hold before start-up.
 */
#include "app/AppState.h"

namespace AppState {

bool DialogOK = false;
std::int16_t DocKind = 0;
QColor ColorCH1, ColorCH2, ColorMath, ColorLA, ColorLA2;
QString HelpFile;
frmMain* fMainForm = nullptr;

} // namespace AppState
