#pragma once
// The shell's own globals: the dialog outcome, the chosen document kind and the trace colours. The
// main window's load gives them their values. The maker and model texts are core/Texts.h's.
#include <QColor>
#include <QString>
#include <cstdint>

class frmMain;

namespace AppState {

// Cleared by the window that opens a modal dialog, set by the dialog's OK.
extern bool DialogOK;
// 1 data sheet, 2 control file, 3 waveform, 4 measurement, 5 data, 6 record replay, 7 memory wave.
extern std::int16_t DocKind;

extern QColor ColorCH1, ColorCH2, ColorMath, ColorLA, ColorLA2;

// The help file of the current language, set by ApplyLanguage.
extern QString HelpFile;

// The one main window, while it exists.
extern frmMain* fMainForm;

} // namespace AppState
