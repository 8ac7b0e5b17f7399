#include "sheet/SheetCommands.h"

#include "core/DocumentFile.h"
#include "core/Prompts.h"
#include "core/Texts.h"
#include "sheet/DataSheetFile.h"
#include "sheet/Documents.h"
#include "sheet/RecentFileList.h"
#include "sheet/SheetState.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QTreeWidgetItem>

namespace {

QString byLanguage(const char* english, const char* chinese) {
    if (Lang::UILanguage == Lang::English) return QString::fromUtf8(english);
    if (Lang::UILanguage == Lang::Chinese) return QString::fromUtf8(chinese);
    return {};
}

QString sheetFilter() {
    return byLanguage("Data Sheet Files ", "数据浏览器文件 ") + QStringLiteral("(*.tmd)");
}

// The folder of the open sheet's file, where the dialogs start.
QString startFolder() {
    return SheetState::DataSheetPath.isEmpty() ? QString()
                                               : QFileInfo(SheetState::DataSheetPath).absolutePath();
}

void expandSheet() {
    if (SheetState::RootNode) SheetState::RootNode->setExpanded(true);
    if (SheetState::SheetNode) SheetState::SheetNode->setExpanded(true);
}

// Saves to path and makes it the sheet's path; an empty path is a cancelled dialog.
bool saveTo(const QString& path) {
    if (path.isEmpty()) return false;
    if (!SaveDataSheetFile(path)) return false;
    SheetState::DataSheetPath = path;
    return true;
}

bool refuseWithoutSheet() {
    if (CheckDataSheetOpen()) return false;
    MsgBox(Lang::MessageText[14], Prompt::Ok, Prompt::Exclamation);
    return true;
}

// Reads path into the open sheet and shows it. Every failure leaves the open sheet, its windows,
// its path and the recent list as they were.
bool openSheetFile(const QString& path) {
    {
        // A file that cannot be opened is reported by the reader before any window is touched.
        QFile probe;
        QString why;
        if (!OpenDocumentFile(probe, path, QIODevice::ReadOnly, why)) {
            ReadDataSheetFile(path);
            return false;
        }
    }
    // The windows close before their records are replaced; the counts stay until the read
    // succeeds, so a rejected file gives every document its window back.
    Documents::ClosedWindows closed;
    if (!Documents::closeAllWindows(closed)) {
        Documents::reopenWindows(closed);
        return false;
    }
    // The closed windows go now, before the file is read and the new windows are built: a large
    // sheet's windows would otherwise live twice over. The windows come back before the user reads
    // why the file was refused.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QStringList failures;
    if (!ReadDataSheetFile(path, &failures)) {
        Documents::reopenWindows(closed);
        for (const QString& text : failures)
            MsgBox(text, Prompt::Ok, Prompt::Critical);
        return false;
    }
    SheetState::DataSheetPath = path;
    AddRecentSheetFile(path);
    RebuildDataSheetWindows();
    SheetState::DataSheetModified = false;
    expandSheet();
    CheckDataSheetOpen();
    return true;
}

} // namespace

SaveQuestion DataSheetSaveQuestion() {
    return {[] { return SheetState::DataSheetModified; }, 32, [] { return SheetState::DataSheetPath; },
            [] { mnuSaveDataSheet_Click(); }};
}

void mnuNewDataSheet_Click() {
    if (Documents::busy()) return;
    if (!AskSaveQuestion(DataSheetSaveQuestion())) return;
    if (!CloseAllDocuments()) return;
    SheetState::DataSheetName = Lang::DisplayText[143];
    SheetState::DataSheetPath.clear();
    Documents::replaceSheetNode();
    expandSheet();
    CheckDataSheetOpen();
}

bool OpenDataSheet(const QString& path) {
    if (Documents::busy()) return false;
    if (!AskSaveQuestion(DataSheetSaveQuestion())) return false;
    return openSheetFile(path);
}

void mnuOpenDataSheet_Click() {
    if (Documents::busy()) return;
    if (!AskSaveQuestion(DataSheetSaveQuestion())) return;
    const QString path =
        prompts().CommonDialogObj.openFileName(byLanguage("Open", "打开"), startFolder(), sheetFilter());
    if (path.isEmpty()) return;
    openSheetFile(path);
}

void mnuSaveDataSheet_Click() {
    if (refuseWithoutSheet()) return;
    QString path = SheetState::DataSheetPath;
    if (path.isEmpty())
        path =
            prompts().CommonDialogObj.saveFileName(byLanguage("Save", "保存"), startFolder(), sheetFilter());
    saveTo(path);
}

void mnuSaveDataSheetAs_Click() {
    if (refuseWithoutSheet()) return;
    saveTo(prompts().CommonDialogObj.saveFileName(byLanguage("Save As", "另存为"), startFolder(),
                                                  sheetFilter()));
}

bool CloseDataSheet() {
    if (Documents::busy()) return false;
    if (!AskSaveQuestion(DataSheetSaveQuestion())) return false;
    if (!CloseAllDocuments()) return false;
    Documents::removeSheetNode();
    // Nothing is left to save: the answer to the question has settled the changes.
    SheetState::DataSheetModified = false;
    CheckDataSheetOpen();
    return true;
}
