#pragma once
// The commands on the data sheet as a whole: New, Open (with the dialog or for a path), Save and
// Save As, with the one save question before the open sheet is replaced or dropped. The Data
// Browser's pop-up menu and the main window (through app/Hooks.h) call them.
//
// New, both Opens and dropping the sheet are refused, silently, while a transfer job or a window
// loop holds documents by their slot (Documents::busy). A Yes at the save question whose save is
// cancelled or fails keeps the sheet open and unchanged. A sheet file that cannot be read leaves the
// open sheet, its windows and the recent list as they were.
#include "core/SaveQuestion.h"

#include <QString>

// The save question about the open data sheet.
SaveQuestion DataSheetSaveQuestion();

void mnuNewDataSheet_Click();
// Opens the sheet file at path; true when it was read and is now the open sheet.
bool OpenDataSheet(const QString& path);
void mnuOpenDataSheet_Click();
// Saves to DataSheetPath, asking for a path first when there is none. With no sheet open it
// refuses with a message, so an emptied sheet never overwrites the file it came from.
void mnuSaveDataSheet_Click();
void mnuSaveDataSheetAs_Click();
// Drops the open sheet (the Data Browser's Remove on the sheet node): asks the save question,
// closes every document and removes the sheet node. False when refused or cancelled.
bool CloseDataSheet();
