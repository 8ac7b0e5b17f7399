#pragma once
// The waveform windows of the open sheet, one per record slot, and the kind's operations for the
// Data Browser's registry (sheet/DocWindows.h).
#include "sheet/DocWindows.h"
#include "sheet/SheetState.h"

#include <QPointer>
#include <array>
#include <functional>

class frmWave;
class QWidget;

namespace WaveWindows {

// The window of each slot; an element may hold a window that has closed (see find).
extern std::array<QPointer<frmWave>, SheetLimits::WaveSlots> WaveForms;

// The open window of slot index, or null (also for a window whose close waits for its own
// refresh handler to unwind).
frmWave* find(int index);

// When the logic analyser's parts of the program are shown or hidden: every shown waveform window
// shows or hides (and disables) its LA channel box and spreads the other three boxes over the
// column (the waveform windows' part of SetLAVisible).
void PlaceLABoxes(bool shown);

// The kind's registry operations. applyTexts writes the one-window texts of the current language
// into a window. Also points the transfer window's progress hooks at the waveform windows.
DocWindowKind Kind(std::function<void(QWidget* window)> applyTexts);

} // namespace WaveWindows
