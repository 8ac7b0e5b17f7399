#pragma once
// The record replay windows of the open sheet, one per record slot, and the kind's operations for
// the Data Browser's registry (sheet/DocWindows.h).
#include "sheet/DocWindows.h"
#include "sheet/SheetState.h"

#include <QPointer>
#include <array>

class frmRecordPlay;

namespace ReplayWindows {

extern std::array<QPointer<frmRecordPlay>, SheetLimits::RecordSlots> RecordForms;

// The open window of slot index, or null.
frmRecordPlay* find(int index);

// The kind's registry operations (the control texts are the registration's to write). Also lets
// the sheet writer pause a playing replay through its window.
DocWindowKind Kind();

} // namespace ReplayWindows
