// The data sheet as a new user meets it in the main window: documents made from File New and the
// toolbar, renamed and removed in the Data Browser, the sheet saved from the File menu, dropped,
// reopened from the recent menu and again at start-up with every node and every window that its
// kind has. With TM_SCREENSHOT_DIR set, pictures of the main window with the pane are saved there in
// both languages.
#include "BrowserTestUtil.h"
#include "app/SoftwareSettings.h"
#include "app/frmMain.h"
#include "app/frmNewDoc.h"
#include "core/Prompts.h"
#include "core/SettingsStore.h"
#include "core/Texts.h"
#include "sheet/DocWindows.h"
#include "sheet/Documents.h"
#include "sheet/SheetCommands.h"
#include "sheet/SheetState.h"
#include "sheet/frmDataSheetTree.h"

#include <QAction>
#include <QDockWidget>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

namespace {

using BrowserTestUtil::childTexts;

// The documents kept, in the order they were made and in the order of the sheet file.
const QStringList KeptDocuments{QStringLiteral("Probe A"), QStringLiteral("Data0"), QStringLiteral("Record0"),
                                QStringLiteral("Memory Wave0"), QStringLiteral("Measure1")};
const QStringList ReopenedDocuments{QStringLiteral("Probe A"), QStringLiteral("Measure1"),
                                    QStringLiteral("Data0"), QStringLiteral("Record0"),
                                    QStringLiteral("Memory Wave0")};

} // namespace

class SheetMenusTest : public QObject {
    Q_OBJECT

    QTemporaryDir dir;
    ScriptedPrompts prompts;

    std::unique_ptr<frmMain> startMain() {
        SoftwareSettings::ReadLanguageSetting();
        auto m = std::make_unique<frmMain>();
        m->runDialog = [](QDialog&) {};
        m->MDIForm_Load();
        m->resize(900, 600);
        m->show();
        return m;
    }
    frmDataSheetTree* pane(frmMain& m) { return qobject_cast<frmDataSheetTree*>(m.dockDataSheet->widget()); }
    // File New with the kind chosen in the dialog (the radio button of kind k, from 1).
    void fileNew(frmMain& m, int kind) {
        m.runDialog = [kind](QDialog& d) {
            auto& dlg = static_cast<DocKindDialog&>(d);
            dlg.NewOption[std::size_t(kind - 1)]->setChecked(true);
            dlg.cmdOK->click();
        };
        m.mnuFileNew_Click();
    }
    // Every document of the open sheet has its window exactly when its kind has windows.
    void windowsAsTheKindsHave() {
        for (int k = 0; k < DocKindCount; ++k) {
            const auto kind = static_cast<DocKind>(k);
            for (int i = 0; i < Documents::count(kind); ++i)
                QCOMPARE(DocWindows::find(kind, i) != nullptr, DocWindows::registered(kind));
        }
    }
    // The main window, and the pane's pop-up opened on the sheet node.
    void shoot(frmMain& m, const char* language) {
        const QString folder = qEnvironmentVariable("TM_SCREENSHOT_DIR");
        if (folder.isEmpty()) return;
        // Only for the pictures: the windows take their size at their first ticks.
        QTest::qWait(300);
        const QString stem = folder + QStringLiteral("/pane-") + QString::fromLatin1(language);
        m.grab().save(stem + QStringLiteral(".png"));
        frmDataSheetTree* p = pane(m);
        p->DataSheetTree->setCurrentItem(SheetState::SheetNode);
        p->ShowTreePopup(p->mapToGlobal(QPoint(40, 60)));
        p->mnuAddNew->popup(p->mapToGlobal(QPoint(200, 160)));
        QCoreApplication::processEvents();
        p->pop_mnu1->grab().save(stem + QStringLiteral("-menu.png"));
        p->mnuAddNew->grab().save(stem + QStringLiteral("-addnew.png"));
        p->mnuAddNew->hide();
        p->pop_mnu1->hide();
    }

private Q_SLOTS:
    void init() {
        BrowserTestUtil::useEmptyStore(dir);
        prompts = ScriptedPrompts();
        setPrompts(&prompts);
        SheetState::Sheet = DataSheet{};
        SheetState::DataSheetPath.clear();
    }
    void cleanup() {
        setPrompts(nullptr);
        Settings::setStoreFile(QString());
    }

    void aSheetMadeFromTheMenusComesBackFromTheRecentMenuAndAtStartUp() {
        const QString file = dir.filePath(QStringLiteral("bench run.tmd"));
        {
            auto m = startMain();
            QTRY_VERIFY(m->paneShown(QStringLiteral("DataSheet")));
            frmDataSheetTree* p = pane(*m);
            QVERIFY(p);
            QCOMPARE(childTexts(SheetState::RootNode), QStringList{QStringLiteral("Untitle")});
            for (int kind = 3; kind <= 7; ++kind)
                fileNew(*m, kind);
            m->tbToolBar_ButtonClick(QStringLiteral("AddNewWaveform"));
            m->tbToolBar_ButtonClick(QStringLiteral("AddNewMeasure"));
            QCOMPARE(
                childTexts(SheetState::SheetNode),
                (QStringList{QStringLiteral("Wave0"), QStringLiteral("Measure0"), QStringLiteral("Data0"),
                             QStringLiteral("Record0"), QStringLiteral("Memory Wave0"),
                             QStringLiteral("Wave1"), QStringLiteral("Measure1")}));
            windowsAsTheKindsHave();
            // Rename the first waveform in place, remove the second waveform and the first measurement.
            p->DataSheetTree->setCurrentItem(SheetState::WaveDoc[0].Node);
            p->mnuRename->trigger();
            auto* editor = p->DataSheetTree->findChild<QLineEdit*>();
            QVERIFY(editor);
            editor->setText(QStringLiteral("Probe A"));
            QTest::keyClick(editor, Qt::Key_Return);
            QTRY_COMPARE(SheetState::WaveDoc[0].Name, QStringLiteral("Probe A"));
            for (QTreeWidgetItem* node : {SheetState::WaveDoc[1].Node, SheetState::MeasureDoc[0].Node}) {
                p->DataSheetTree->setCurrentItem(node);
                p->preparePopup();
                p->mnuRemove->trigger();
            }
            QCOMPARE(childTexts(SheetState::SheetNode), KeptDocuments);
            // The second measurement moved into the first slot and its window with it.
            QCOMPARE(SheetState::MeasureCount, std::int16_t(1));
            if (DocWindows::registered(DocKind::Measure))
                QTRY_COMPARE(DocWindows::find(DocKind::Measure, 0)->windowTitle(),
                             QStringLiteral("Measure1"));
            QTRY_VERIFY(!DocWindows::find(DocKind::Measure, 1));
            shoot(*m, "english");
            m->mnuLanguageChinese_Click();
            shoot(*m, "chinese");
            m->mnuLanguageEnglish_Click();

            prompts.fileNames = {file};
            m->mnuFileSaveDataSheet_Click();
            QVERIFY(QFile::exists(file));
            QVERIFY(!SheetState::DataSheetModified);
            QCOMPARE(m->mnuFileRecentSheet[0]->text(), file);
            QVERIFY(m->mnuRecentSheetRoot->menuAction()->isEnabled());

            // Drop the sheet: only the first three Add New buttons follow it.
            p->DataSheetTree->setCurrentItem(SheetState::SheetNode);
            p->preparePopup();
            p->mnuRemove->trigger();
            QCOMPARE(SheetState::RootNode->childCount(), 0);
            for (const char* key : {"AddNewWaveform", "AddNewMeasure", "AddNewData"})
                QVERIFY2(!m->toolButton(QString::fromLatin1(key))->isEnabled(), key);
            for (const char* key : {"AddNewRecord", "AddNewMemoryWaveform"})
                QVERIFY2(m->toolButton(QString::fromLatin1(key))->isEnabled(), key);
            prompts.shown.clear();
            m->tbToolBar_ButtonClick(QStringLiteral("AddNewRecord"));
            QCOMPARE(prompts.shown.back().text, Lang::MessageText[14]);

            m->mnuFileRecentSheet[0]->trigger();
            QCOMPARE(childTexts(SheetState::SheetNode), ReopenedDocuments);
            QVERIFY(m->toolButton(QStringLiteral("AddNewWaveform"))->isEnabled());
            windowsAsTheKindsHave();
            QVERIFY(m->close());
        }
        Settings::SaveSetting(QStringLiteral("General_QM7200D"), QStringLiteral("StartupLoadSheet"),
                              QStringLiteral("True"));
        SheetState::Sheet = DataSheet{};
        prompts.shown.clear();
        auto m = startMain();
        QTRY_COMPARE(childTexts(SheetState::SheetNode), ReopenedDocuments);
        QCOMPARE(SheetState::DataSheetPath, file);
        QVERIFY(prompts.shown.empty());
        windowsAsTheKindsHave();
    }

    // Opening a sheet over an open one: the old windows are gone before the new ones are built, so
    // a large sheet's windows never live twice over.
    void openingOverAnOpenSheetDropsTheOldWindowsFirst() {
        const QString file = dir.filePath(QStringLiteral("over.tmd"));
        auto m = startMain();
        QTRY_VERIFY(m->paneShown(QStringLiteral("DataSheet")));
        for (int kind = 3; kind <= 7; ++kind)
            fileNew(*m, kind);
        prompts.fileNames = {file};
        m->mnuFileSaveDataSheet_Click();
        QVERIFY(QFile::exists(file));
        QList<QPointer<QWidget>> old;
        for (int k = 0; k < DocKindCount; ++k)
            if (QWidget* w = DocWindows::find(static_cast<DocKind>(k), 0)) old << w;
        QVERIFY(!old.isEmpty());
        QVERIFY(OpenDataSheet(file));
        for (const QPointer<QWidget>& w : old)
            QVERIFY(w.isNull());
        windowsAsTheKindsHave();
        QVERIFY(m->close());
    }
};

QTEST_MAIN(SheetMenusTest)
#include "sheetmenus_qtest.moc"
