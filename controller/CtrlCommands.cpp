#include "controller/CtrlCommands.h"

#include "controller/CtrlEditing.h"

#include "controller/CtrlFile.h"
#include "controller/CtrlSettings.h"
#include "controller/CtrlTree.h"
#include "controller/SettingWords.h"
#include "core/DocumentFile.h"
#include "core/Prompts.h"
#include "core/SafeWrite.h"
#include "core/SaveQuestion.h"
#include "core/Texts.h"
#include "link/LinkState.h"
#include "sheet/RecentFileList.h"

#include <QFile>

namespace CtrlState {

bool LinkBusy() {
    // A job, a connect, a single command waiting for its answer, or an item of this pane being
    // applied: a second exchange would interleave.
    return (transferBusy && transferBusy()) || LinkState::Connecting || LinkState::CommandUnderWay() ||
           CtrlEditingBusy();
}

namespace {

bool english() {
    return Lang::UILanguage == Lang::English;
}

// A transfer job reads or fills CtrlSettings while it runs; a command that replaced the record then
// would mix two sets of settings, so it does nothing.
bool transferRunning() {
    return LinkBusy();
}

QString filterName() {
    return english() ? QStringLiteral("Control Files ") : QStringLiteral("控制器文件 ");
}
QString rmtFilter() {
    return filterName() + QStringLiteral("(*.rmt)");
}
QString saveAsFilter() {
    return rmtFilter() + QStringLiteral(";;Text Files (*.txt);;All Files (*)");
}

void showError(const QString& text) {
    MsgBox(text, Prompt::Ok, Prompt::Critical);
}

// Rebuilds the tree for a new record and shows it as New and Open leave it.
void showNewTree() {
    BuildCtrlTree();
    ExpandCtrlNode(1, 0);
    CtrlSelectedPath = CtrlNodePath(CtrlRootNode);
}

// Writes the record to path; on success it becomes the current file.
void saveTo(const QString& path) {
    if (!WriteControllerFile(path)) return;
    CtrlFilePath = path;
    CtrlFileModified = false;
    AddRecentCtrlFile(path);
}

// Steps of Open after the question: a file that cannot be read does not become the current one.
void openWithoutQuestion(const QString& fileName) {
    if (ReadControllerFile(fileName)) {
        CtrlFilePath = fileName;
        CtrlFileModified = false;
        AddRecentCtrlFile(fileName);
    }
    showNewTree();
}

} // namespace

bool WriteControllerFile(const QString& path) {
    const QString why = SafeWrite::WriteFile(path, CtrlFile::Encode(CtrlSettings, CtrlFile::HeaderText()));
    if (why.isEmpty()) return true;
    showError(why);
    return false;
}

bool ReadControllerFile(const QString& path) {
    QFile file;
    QString why;
    if (!OpenDocumentFile(file, path, QIODevice::ReadOnly, why)) {
        showError(why);
        return false;
    }
    // One byte past the limit is enough to know the file is too large.
    const QByteArray bytes = file.read(CtrlFile::MaxFileBytes + 1);
    if (file.error() != QFileDevice::NoError) {
        showError(file.errorString());
        return false;
    }
    const auto result = CtrlFile::Decode(bytes, CtrlFile::HeaderText(), CtrlSettings);
    if (result.status != CtrlFile::DecodeStatus::Ok) {
        showError(Lang::MessageText[15]);
        return false;
    }
    // The file holds the words of the language it was saved in; the tree, the switch and the
    // upload compare them with the current language's.
    SettingWords::holdWordsIn(CtrlSettings, Lang::UILanguage);
    return true;
}

RecentFileList& RecentCtrlFiles() {
    static RecentFileList list(QStringLiteral("Recent Ctrl_QM7200D"));
    return list;
}

void AddRecentCtrlEntry(const QString& path) {
    // The entry is looked up among the captions; read them first so a path the store already holds
    // moves up instead of being stored twice when no menu has shown the list yet in this run.
    RecentCtrlFiles().refresh();
    RecentCtrlFiles().addEntry(path);
}
void RefreshRecentCtrlMenu() {
    RecentCtrlFiles().refresh();
}
void AddRecentCtrlFile(const QString& path) {
    AddRecentCtrlEntry(path);
    RefreshRecentCtrlMenu();
}

SaveQuestion CtrlFileSaveQuestion() {
    return {[] { return CtrlFileModified; }, 33, [] { return CtrlFilePath; }, [] { mnuSaveCtrl_Click(); }};
}

bool CtrlSaveQuestion() {
    return AskSaveQuestion(CtrlFileSaveQuestion());
}

void mnuNewCtrl_Click() {
    if (transferRunning() || !CtrlSaveQuestion()) return;
    ApplyCtrlDefaults(CtrlSettings);
    CtrlFilePath.clear();
    showNewTree();
    CtrlFileModified = false;
}

void OpenCtrl(const QString& fileName) {
    if (transferRunning() || !CtrlSaveQuestion()) return;
    openWithoutQuestion(fileName);
}

void mnuOpenCtrl_Click() {
    const QString title = english() ? QStringLiteral("Open") : QStringLiteral("打开");
    if (transferRunning() || !CtrlSaveQuestion()) return;
    const QString path = prompts().CommonDialogObj.openFileName(title, QString(), rmtFilter());
    if (path.isEmpty()) return;
    openWithoutQuestion(path);
}

void mnuSaveCtrl_Click() {
    QString path = CtrlFilePath;
    if (path.isEmpty()) {
        const QString title = english() ? QStringLiteral("Save") : QStringLiteral("保存");
        path = prompts().CommonDialogObj.saveFileName(title, QString(), rmtFilter());
        if (path.isEmpty()) return;
    }
    saveTo(path);
}

void mnuSaveAsCtrl_Click() {
    const QString title = english() ? QStringLiteral("Save As") : QStringLiteral("另存为");
    const QString path = prompts().CommonDialogObj.saveFileName(title, QString(), saveAsFilter());
    if (path.isEmpty()) return;
    saveTo(path);
}

} // namespace CtrlState
