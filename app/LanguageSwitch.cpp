/*
 * Switches the program's language in one pass, from the shared tables outwards to the windows. The
 * main window's part is skipped while there is no window, but the tables, Qt's translations and
 * the document texts are still loaded.
 */
#include "app/LanguageSwitch.h"

#include "app/AppState.h"
#include "app/ShellTexts.h"
#include "app/TextTables.h"
#include "app/frmMain.h"
#include "core/Texts.h"

#include <QAction>
#include <QCoreApplication>
#include <QDockWidget>

// Any code but 0 takes the second help file; the path is only built here, not checked for
// existence.
QString HelpFileFor(int language) {
    return QCoreApplication::applicationDirPath() +
           (language != 0 ? QStringLiteral("/QM7200help.chm") : QStringLiteral("/QM7200help_Chinese.chm"));
}

void ApplyLanguage(int& language) {
    frmMain* m = AppState::fMainForm;
    AppState::HelpFile = HelpFileFor(language);
    if (m) {
        m->mnuLanguageChinese->setChecked(language == 0);
        m->mnuLanguageEnglish->setChecked(language != 0);
    }
    // The tables first, so every window loader finds the new words.
    Lang::LoadMessageText(language);
    // These tables are shared by the panes and documents, so they must be loaded before the text
    // loaders below run.
    Lang::LoadSettingWordTable(language);
    Lang::LoadCtrlLabelTable(language);
    Lang::LoadMeasureNameTable(language);
    // Qt's own buttons and file-dialog labels follow the interface language too.
    Lang::LoadQtTranslations(language);
    if (m) {
        TextTables::LoadMainMenuText(m, language);
        TextTables::LoadPaneMenuText(m->dataSheetPane(), m->ctrlPane(), language);
        TextTables::LoadMainToolbarText(m, language);
        TextTables::LoadDataSheetTreeText(m->dataSheetPane(), language);
        TextTables::LoadCtrlListText(m->ctrlPane(), language);
        // The docks carry their pane's caption.
        if (m->dockDataSheet) m->dockDataSheet->setWindowTitle(m->dataSheetPane()->windowTitle());
        // Read after the pane loaders have run, so a title they rewrite reaches the dock. The
        // title is copied and does not follow later changes.
        if (m->dockController) m->dockController->setWindowTitle(m->ctrlPane()->windowTitle());
    }
    ShellTexts::LoadAllDocumentTexts(language);
}
