#pragma once
// The control-file commands that the pane's pop-up menu and the main window's File menu run, the
// reader and writer of named files, and the recent control-file list. None needs the pane: they
// work on CtrlSettings and the current tree, and show messages and dialogs through core/Prompts.h.
#include <QString>

class RecentFileList;
struct SaveQuestion;

namespace CtrlState {

// Writes CtrlSettings to path (a new file renamed over the target). On failure shows the
// system's error text and returns false; an existing file is left as it was.
bool WriteControllerFile(const QString& path);
// Reads path into CtrlSettings. On failure (cannot open, wrong header, not a control file) shows
// the error and returns false with CtrlSettings unchanged.
bool ReadControllerFile(const QString& path);
// True while a transfer job, a connect or an item being applied talks to the instrument: the
// pane's commands that would talk to it too, or replace the settings record, do nothing then.
bool LinkBusy();

// The recent control files, section "Recent Ctrl_QM7200D". Its changed callback is the main
// window's to set, so the File menu shows the list.
RecentFileList& RecentCtrlFiles();
void AddRecentCtrlEntry(const QString& path);
void RefreshRecentCtrlMenu();
void AddRecentCtrlFile(const QString& path);

// The question about unsaved changes to the settings, as New, Open and the exit ask it.
SaveQuestion CtrlFileSaveQuestion();
// Asks it when there are unsaved changes. True when the caller may go on: nothing changed, No, or
// Yes and the save succeeded. Cancel, or Yes whose save was cancelled or failed, gives false.
bool CtrlSaveQuestion();

// The commands. Open and OpenCtrl leave the current file and the recent list alone when the file
// cannot be read; Save and Save As keep CtrlFileModified set and the old path when writing fails.
// New and the two Opens do nothing while a transfer job runs.
void mnuNewCtrl_Click();
void OpenCtrl(const QString& fileName);
void mnuOpenCtrl_Click();
void mnuSaveCtrl_Click();
void mnuSaveAsCtrl_Click();

} // namespace CtrlState
