#pragma once
// The memory waveform windows of the open sheet, one per record slot, as the Data Browser's
// registry sees them (MemWaveForms).
#include "sheet/DocWindows.h"

class frmOpenWaveform;

namespace MemWaveWindows {

// The window of slot index, created and shown as a document window when the slot has none.
frmOpenWaveform* open(int index, bool fresh);
// The open window of slot index, or null.
frmOpenWaveform* find(int index);
// Closes the window of slot index; false while it exports.
bool close(int index);
// True while any viewer writes a CSV export from its record.
bool busy();

// The kind's operations for the registry, without language texts (app/ wraps them).
DocWindowKind Kind();

} // namespace MemWaveWindows
