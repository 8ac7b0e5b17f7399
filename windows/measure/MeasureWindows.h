#pragma once
// The window arrays of the measurement and data windows (MeasureForms, DataForms, one per record
// slot) and their operations for the Data Browser's registry (sheet/DocWindows.h). The kinds' text
// tables live in app/, which wraps open and retranslate with them.
#include "sheet/DocWindows.h"

#include <functional>

class QWidget;
class frmMeasure;
class frmData;

namespace MeasureWindows {

// The open window of a slot, or null (also for a slot outside the arrays).
frmMeasure* MeasureForm(int index);
frmData* DataForm(int index);

// The registry operations. passFailTexts writes the limits dialog's texts in the current language
// (app/ gives its text table); it runs when the dialog loads.
DocWindowKind MeasureKind(std::function<void(QWidget* dialog)> passFailTexts);
DocWindowKind DataKind();

} // namespace MeasureWindows
