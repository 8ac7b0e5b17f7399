/*
 * Carries out the Controller pane's actions by way of hooks that other code sets, and a hook that
 * is not set makes its action do nothing. Upload and download first pass refuseTransfer, then hand
 * a job number and caption to runTransferJob, which returns when the job has ended. CtrlSettings
 * is the record both jobs share, so the order around the job matters.
 */
#include "controller/CtrlActions.h"

#include "controller/CtrlSettings.h"
#include "controller/CtrlTree.h"
#include "core/Prompts.h"
#include "core/Texts.h"
#include "link/LinkState.h"

namespace CtrlState {

bool CtrlTreeReady = false;
std::function<void()> ctrlListUnloading;

namespace {

constexpr int JobSettingsUpload = 22;
constexpr int JobSettingsDownload = 23;

QString byLanguage(const char* chinese, const char* english) {
    switch (Lang::UILanguage) {
    case Lang::Chinese:
        return QString::fromUtf8(chinese);
    case Lang::English:
        return QString::fromUtf8(english);
    default:
        return {};
    }
}

// True means stop: with a message when there is no link, silently when a job is running.
bool refuseTransfer() {
    if (!LinkState::Connected) {
        MsgBox(Lang::MessageText[7], Prompt::Ok, Prompt::Exclamation);
        return true;
    }
    return transferBusy && transferBusy();
}

// The upload and download leave these three alone; they are always sent and kept as OFF.
void setUntrackedOff() {
    const QString off = Lang::DisplayText[89];
    CtrlSettings.CH1Invert = off;
    CtrlSettings.CH2Invert = off;
    CtrlSettings.TimeBaseSpare = off;
}

} // namespace

QString UploadCaption() {
    return byLanguage("数据上传中...", "Data Uploading...");
}
QString DownloadCaption() {
    return byLanguage("数据下载中...", "Data Downloading...");
}

bool UploadToDSO() {
    return runTransferJob && runTransferJob(JobSettingsUpload, UploadCaption());
}

bool DownloadfromDSO() {
    return runTransferJob && runTransferJob(JobSettingsDownload, DownloadCaption());
}

void cmdUpload_Click() {
    if (refuseTransfer()) return;
    // Set before the job, which reads the record while it runs.
    setUntrackedOff();
    UploadToDSO();
}

void cmdDownload_Click() {
    if (refuseTransfer()) return;
    // A download that failed said so and changes nothing more: the control file is not marked.
    if (!DownloadfromDSO()) return;
    // Set after the job, since the download fills the record and could overwrite them.
    setUntrackedOff();
    CtrlFileModified = true;
}

void mnuExpand_Click() {
    SetCtrlNodeExpanded(CtrlRootNode, true);
    // Pairs of row and cell: cell 0 is the group itself, the others are sub-groups inside it.
    static constexpr int cells[][2] = {{1, 0},  {2, 0}, {3, 0},  {4, 0},  {4, 13}, {5, 0}, {5, 13},
                                       {5, 14}, {6, 0}, {6, 19}, {6, 20}, {7, 0},  {8, 0}};
    for (const auto& c : cells)
        ExpandCtrlNode(c[0], c[1], CellOwner::First);
}

void CtrlTreeView_DblClick() {
    if (!LinkState::Connected) {
        MsgBox(Lang::MessageText[7], Prompt::Ok, Prompt::Exclamation);
        return;
    }
    PraseCtrlList(CtrlSelectedPath);
}

void PraseCtrlList(const QString& path) {
    if (activateCtrlItem) activateCtrlItem(path);
}

} // namespace CtrlState
