#pragma once
// What the Controller pane's buttons and pop-up items do, without the pane: the whole-settings
// upload and download through the main window's transfer hook, and Expand All.
#include <QString>
#include <functional>

namespace CtrlState {

// False until the pane has loaded once in this run; the main window clears it at its own load.
extern bool CtrlTreeReady;

// The transfer window's caption for the whole-settings jobs in the current language ("" for a
// language code other than 0 and 1).
QString UploadCaption();
QString DownloadCaption();

// Run job 22 / 23 through runTransferJob and return when it has ended. Neither tests Connected or
// the busy flag; the button handlers do. Without a hook they do nothing. True when the job succeeded.
bool UploadToDSO();
bool DownloadfromDSO();

// Upload and Download as the buttons and the pop-up run them: message 7 when not connected,
// nothing while a transfer job runs, the three untracked slots set to the OFF word; Download
// marks the settings changed.
void cmdUpload_Click();
void cmdDownload_Click();

// Expands the root, the groups and the alternation sub-groups that are in the tree.
void mnuExpand_Click();

// Activation of the item last clicked (double-click or Enter): message 7 when not connected,
// otherwise PraseCtrlList with CtrlSelectedPath.
void CtrlTreeView_DblClick();
// Hands the path to item editing (activateCtrlItem); nothing while that is not set.
void PraseCtrlList(const QString& path);

// Called when the pane unloads, so item editing can close its dialogs.
extern std::function<void()> ctrlListUnloading;

} // namespace CtrlState
