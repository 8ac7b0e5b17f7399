// The main window: start-up on an empty and on a filled store, the close questions and the unload,
// the language switch both ways, the dialogs, and the link through the simulated instrument.
#include "app/AppState.h"
#include "app/Hooks.h"
#include "app/SoftwareSettings.h"
#include "app/frmAbout.h"
#include "app/frmMain.h"
#include "app/frmNewDoc.h"
#include "app/frmOptions.h"
#include "controller/CtrlCommands.h"
#include "controller/CtrlEditing.h"
#include "controller/CtrlSettings.h"
#include "controller/CtrlTree.h"
#include "core/Clock.h"
#include "core/Prompts.h"
#include "core/SettingsStore.h"
#include "core/Texts.h"
#include "link/LinkState.h"
#include "link/Visa.h"
#include "panel/PanelState.h"
#include "tools/sim/SimInstrument.h"
#include "tools/sim/SimPty.h"

#include "app/TextTables.h"
#include "sheet/DocWindows.h"
#include "sheet/SheetState.h"

#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDockWidget>
#include <QGroupBox>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QToolBar>
#include <QToolButton>
#include <QWindow>
#include <QTreeWidget>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

// The simulated instrument on a pseudo-terminal, listed as the one VISA resource. VISA calls block,
// so the instrument answers from a thread of its own.
class SimBench {
public:
    // The resource file must be ready before any VISA call looks for it, so the environment is set
    // and the file written before the instrument thread starts. A file left by an earlier bench in
    // the same folder is removed first, so its pseudo-terminal is not listed again. The
    // constructor does not report a failure; callers check opened.
    explicit SimBench(const QString& folder) {
        sim.framing = Sim::Framing::Visa;
        Visa::Environment env;
        env.configFile = folder + QStringLiteral("/visa.conf");
        env.sysfsRoot = folder + QStringLiteral("/sys");
        env.devRoot = folder + QStringLiteral("/dev");
        env.scanSerial = false;
        Visa::setEnvironment(env);
        QFile::remove(env.configFile);
        // The short circuit matters: the slave path is asked for only once the terminal is open,
        // and opened is true only when the resource was listed as well.
        opened = pty.open() && Sim::listInVisaConfig(env.configFile, pty.slavePath());
        // The loop looks at stop between two calls of serviceFor(50), so finish() waits at most
        // for the call that is running before the thread ends.
        server = std::thread([this] {
            while (!stop)
                pty.serviceFor(50);
        });
    }
    // The thread has to be joined before the members go: it uses pty and stop, and destroying a
    // std::thread that is still joinable terminates the process. The default environment is put
    // back so that later tests do not look in this folder.
    ~SimBench() {
        finish();
        Visa::setEnvironment({});
    }
    // Stops the instrument's thread and reads what is still waiting on the line; the log may be
    // read afterwards.
    void finish() {
        // A second call is harmless: after the first join the thread is no longer joinable and the
        // block is skipped. Tests therefore call finish() early to read the log, and the
        // destructor calls it again.
        stop = true;
        if (server.joinable()) {
            server.join();
            // This runs on the caller's thread, which is allowed only after the join; before it,
            // two threads would serve the same terminal. It picks up commands written just before
            // the stop, such as the key release sent at exit.
            pty.serviceFor(100);
        }
    }
    // Counts log entries equal to the whole line, not entries containing it. The server thread
    // fills the log, so call finish() first.
    int count(const QString& line) const { return static_cast<int>(sim.log.count(line)); }

    Sim::SimInstrument sim;
    // Built on sim, so it has to be declared after it: members are initialised in declaration
    // order and destroyed in reverse.
    Sim::SimPty pty{sim};
    bool opened = false;

private:
    // Atomic because the test's thread sets it while the server thread reads it.
    std::atomic<bool> stop{false};
    std::thread server;
};

// The instrument reads the line in its own thread; a virtual pause returns at once, so each pause
// also lets the line be read for a moment, as the real pause would, before the next write.
class BenchClock : public VirtualClock {
public:
    // Virtual time moves on by the full ms while the real sleep is capped: pause(500) costs 5 ms
    // of real time, pause(2) costs 2.
    void pause(int ms) override {
        VirtualClock::pause(ms);
        std::this_thread::sleep_for(std::chrono::milliseconds(std::min(ms, 5)));
    }
};

// Answers like ScriptedPrompts; while its first question is open, the main window is asked to
// close again: by the window system's close box and by a close event of its own.
class ClosingPrompts : public ScriptedPrompts {
public:
    // The window to close again during the next question. It is used once and then reset to null;
    // while null, the class behaves like its base.
    QWidget* window = nullptr;
    // True if either of the two extra closes was accepted, which would mean the window agreed to
    // close while its question was still open.
    bool secondCloseAccepted = false;
    // Both closes are sent before the scripted answer is taken, so they arrive while the first
    // close is still waiting inside this call. If one of them led to another question, that would
    // come back in here and be recorded as a second entry in shown.
    Prompt::Answer message(const QString& text, Prompt::Buttons buttons, Prompt::Icon icon,
                           const QString& title) override {
        if (window) {
            // The pointer is cleared before the events are sent; otherwise a question raised by
            // them would send two more closes, and so on without end.
            QWidget* const w = std::exchange(window, nullptr);
            QCloseEvent boxClose;
            QCoreApplication::sendEvent(w->windowHandle(), &boxClose);
            QCloseEvent widgetClose;
            QCoreApplication::sendEvent(w, &widgetClose);
            // A QCloseEvent starts out accepted, so it counts as refused only if the receiver
            // ignored it.
            secondCloseAccepted = boxClose.isAccepted() || widgetClose.isAccepted();
        }
        return ScriptedPrompts::message(text, buttons, icon, title);
    }
};

} // namespace

// Qt Test calls init before and cleanup after every test slot, and these swap in an emptied store,
// a virtual clock and scripted prompts. A test then starts the window through startMain, drives
// its handlers directly and checks widgets, stored settings or the simulated instrument's log.
// Settings, link, sheet and controller state are global and outlive the window, so a test that
// changes them in a way that matters later puts them back at its end.
class MainWindowTest : public QObject {
    Q_OBJECT

    QTemporaryDir dir;
    // init hands out the addresses of this clock and of the prompts below, and assigns fresh
    // values to the same objects for each test, so the installed pointers stay valid until cleanup
    // takes them back.
    VirtualClock clock;
    ScriptedPrompts prompts;

    // Follows the program's start order: the language is read before the window is built, and the
    // load runs before the window is shown. The stub for runDialog returns at once, since a modal
    // dialog would block the test; tests that need a dialog install their own function afterwards.
    // On return the dock panes are still hidden.
    std::unique_ptr<frmMain> startMain() {
        SoftwareSettings::ReadLanguageSetting();
        auto m = std::make_unique<frmMain>();
        m->runDialog = [](QDialog&) {};
        m->MDIForm_Load();
        m->show();
        return m;
    }

    // Connects at start to the simulated instrument of the bench.
    std::unique_ptr<frmMain> startConnected(const SimBench& bench, BenchClock& benchClock) {
        // A null result means the pseudo-terminal or its listing failed. Callers test the pointer
        // before looking at the link.
        if (!bench.opened) return nullptr;
        // The clock is installed by address, so the caller declares it before the window and it
        // outlives the window.
        setAppClock(&benchClock);
        // Has to be stored before startMain, because the load reads it to decide whether to
        // connect. A test that empties the store does so before this call, or after the start when
        // it wants to see what gets written later.
        Settings::SaveSetting(QStringLiteral("General_QM7200D"), QStringLiteral("StartupCheckHardware"),
                              QStringLiteral("True"));
        return startMain();
    }

private Q_SLOTS:
    // The store must name its path before the old file can be removed, and it is pointed at the
    // same path again once the file is gone. The language is set to 0, so a test that finds 1
    // after the start knows the start-up chose it.
    void init() {
        Settings::setStoreFile(dir.filePath(QStringLiteral("store.ini")));
        QFile::remove(Settings::storeFile());
        Settings::setStoreFile(dir.filePath(QStringLiteral("store.ini")));
        Lang::UILanguage = 0;
        clock = VirtualClock();
        setAppClock(&clock);
        prompts = ScriptedPrompts();
        setPrompts(&prompts);
    }
    // Qt Test runs this after a failed test as well, so the global pointers to this object's
    // prompts and clock do not stay installed between tests.
    void cleanup() {
        setPrompts(nullptr);
        setAppClock(nullptr);
        Settings::setStoreFile(QString());
    }

    void startsOnAnEmptyStoreWithEverythingInPlace() {
        auto m = startMain();
        // init left 0 here, so the 1 comes from the start-up: without a stored language the
        // program starts in English.
        QCOMPARE(Lang::UILanguage, 1);
        QCOMPARE(m->mnuFile->title(), QStringLiteral("File"));
        QCOMPARE(m->mnuToolsConnect->text(), QStringLiteral("Connect to Oscilloscope"));
        QCOMPARE(m->toolButton(QStringLiteral("Save"))->toolTip(), QStringLiteral("Save All"));
        QVERIFY(m->mnuLanguageEnglish->isChecked());
        QVERIFY(!m->mnuLanguageChinese->isChecked());
        QCOMPARE(m->sbrStatusPanel->text(), QStringLiteral("Status"));
        QVERIFY(!m->mnuRecentCtrlRoot->menuAction()->isEnabled());
        // Panes are docked hidden until the one-shot timer has run.
        QVERIFY(!m->paneShown(QStringLiteral("DataSheet")));
        QVERIFY(!m->paneShown(QStringLiteral("Controller")));
        // QTRY_VERIFY runs the event loop until the condition holds or its time is up, which lets
        // the one-shot timer fire. The Controller is then checked without waiting, so by that time
        // both panes must be shown.
        QTRY_VERIFY(m->paneShown(QStringLiteral("DataSheet")));
        QVERIFY(m->paneShown(QStringLiteral("Controller")));
        QVERIFY(m->mnuViewController->isChecked());
        QVERIFY(m->mnuViewDataBrowser->isChecked());
        QCOMPARE(m->dockController->windowTitle(), QStringLiteral("DSO Controller"));
        QCOMPARE(m->dockDataSheet->windowTitle(), QStringLiteral("Data Sheet"));
        QVERIFY(m->picLED_OFF->isVisible());
        QVERIFY(!m->picLED_ON->isVisible());
        QVERIFY(!LinkState::Connected);
        QCOMPARE(CtrlState::CtrlNodePath(CtrlState::CtrlRootNode), QStringLiteral("QM7200D"));
        QCOMPARE(AppState::ColorMath, QColor(128, 0, 255));
        QVERIFY(prompts.shown.empty());
    }

    void startsOnAFilledStoreInChineseAndReopensTheNewestFiles() {
        const QString ctrlFile = dir.filePath(QStringLiteral("bench.rmt"));
        QVERIFY(CtrlState::WriteControllerFile(ctrlFile));
        // Cleared after the file is written, so a path found here later can only have been set by
        // the reopening.
        CtrlState::CtrlFilePath.clear();
        const QString general = QStringLiteral("General_QM7200D");
        Settings::SaveSetting(QStringLiteral("Tracemonde_Language"), QStringLiteral("Language"),
                              QStringLiteral("0"));
        Settings::SaveSetting(QStringLiteral("Recent Ctrl_QM7200D"), QStringLiteral("RecentFile1"), ctrlFile);
        // The two sheet files do not exist and need not: the open hook below merely records the
        // path it is given.
        Settings::SaveSetting(QStringLiteral("Recent Sheet_QM7200D"), QStringLiteral("RecentFile1"),
                              QStringLiteral("/x/s1.tmd"));
        Settings::SaveSetting(QStringLiteral("Recent Sheet_QM7200D"), QStringLiteral("RecentFile2"),
                              QStringLiteral("/x/s2.tmd"));
        Settings::SaveSetting(general, QStringLiteral("StartupLoadSheet"), QStringLiteral("True"));
        // Truth is stored in two spellings on purpose: the sheet flag uses "True" and this one
        // "-1", and both files have to be reopened.
        Settings::SaveSetting(general, QStringLiteral("StartupLoadCtrl"), QStringLiteral("-1"));
        QStringList opened;
        QString ctrlWhenSheetOpened;
        auto m = startMain();
        // The load points the hooks at the Data Browser; the reopen comes later, from the timer.
        DataBrowserHooks::OpenDataSheet = [&](const QString& p) {
            // The controller path is noted at the moment the sheet opens. Had the sheet come
            // first, the path would still be empty and the comparison below would fail.
            opened << p;
            ctrlWhenSheetOpened = CtrlState::CtrlFilePath;
        };
        QCOMPARE(Lang::UILanguage, 0);
        QCOMPARE(m->mnuFile->title(), QStringLiteral("文件"));
        QVERIFY(m->mnuLanguageChinese->isChecked());
        QCOMPARE(m->mnuLanguageChinese->text(), QStringLiteral("Chinese"));
        // Stored numbers start at 1 and menu indexes at 0, so RecentFile2 appears at index 1.
        QCOMPARE(m->mnuFileRecentSheet[1]->text(), QStringLiteral("/x/s2.tmd"));
        QVERIFY(m->mnuRecentSheetRoot->menuAction()->isEnabled());
        // Nothing is reopened before the window is on screen; then the control file comes first.
        QVERIFY(opened.isEmpty());
        // Two sheets are listed but the result must hold exactly one, the first entry.
        QTRY_COMPARE(opened, QStringList{QStringLiteral("/x/s1.tmd")});
        QCOMPARE(ctrlWhenSheetOpened, ctrlFile);
        QVERIFY(prompts.shown.empty());
        // The hook captures locals by reference, so it has to be removed before they go out of
        // scope.
        DataBrowserHooks::OpenDataSheet = nullptr;
    }

    // The inner block ends the first run completely, window included, before the second begins.
    // Between the runs the globals are overwritten, so the values found afterwards must have been
    // read back from the store.
    void settingsRoundTripThroughExitAndStart() {
        {
            auto m = startMain();
            Settings::StartupLoadCtrl = true;
            Settings::RefreshType = QStringLiteral("Auto");
            m->move(150, 120);
            m->resize(700, 500);
            m->close();
        }
        Settings::StartupLoadCtrl = false;
        Settings::RefreshType.clear();
        Settings::setStoreFile(Settings::storeFile());
        auto m = startMain();
        QVERIFY(Settings::StartupLoadCtrl);
        QCOMPARE(Settings::RefreshType, QStringLiteral("Auto"));
        QCOMPARE(m->pos(), QPoint(150, 120));
        QCOMPARE(m->size(), QSize(700, 500));
        // Closing while minimised keeps the bounds of the run before.
        const QString left =
            Settings::GetSetting(QStringLiteral("Settings_QM7200D"), QStringLiteral("MainLeft"));
        // Moves the window away from its stored position first. Without this, a close that wrongly
        // saved the bounds would write the same value again and go unnoticed.
        m->move(400, 300);
        m->showMinimized();
        QVERIFY(m->close());
        QCOMPARE(Settings::GetSetting(QStringLiteral("Settings_QM7200D"), QStringLiteral("MainLeft")), left);
    }

    void languageSwitchRewritesEveryTextBothWays() {
        auto m = startMain();
        QTRY_VERIFY(m->paneShown(QStringLiteral("Controller")));
        // An open document window of the data kind, reached through the window registry.
        auto* doc = new QWidget;
        doc->setObjectName(QStringLiteral("frmData"));
        auto* refresh = new QPushButton(QStringLiteral(" Refresh"), doc);
        refresh->setObjectName(QStringLiteral("cmdRefresh"));
        m->mdiArea->addSubWindow(doc)->show();
        // A QPointer becomes null when the widget is destroyed, so the functions registered below
        // return null instead of a dangling pointer if the window goes first.
        QPointer<QWidget> window = doc;
        // Stands in for the real data window: open gives back the existing widget, find knows
        // index 0 alone, and retranslate applies the text table for the current language to it.
        DocWindows::registerKind(DocKind::Data,
                                 {.open = [window](int, DocOpen) { return window.data(); },
                                  .find = [window](int i) { return i == 0 ? window.data() : nullptr; },
                                  .retranslate =
                                      [window](int) {
                                          TextTables::ApplyTexts(window, TextTables::Loader::Data,
                                                                 Lang::UILanguage);
                                      }});
        // The count and the shown flag describe one open data document, to match the widget
        // registered above.
        SheetState::DataCount = 1;
        SheetState::DataDoc[0].WindowShown = true;
        // The setting words are translated too, not just the labels: RUN must turn into the
        // Chinese word at the first switch and back into RUN at the second.
        CtrlState::CtrlSettings.RunStop = QStringLiteral("RUN");
        m->mnuLanguageChinese_Click();
        // The Controller pane: its texts, its setting words and its rebuilt tree.
        auto* pane = m->dockController->widget();
        QCOMPARE(pane->objectName(), QStringLiteral("frmCtrlList"));
        QCOMPARE(pane->findChild<QToolButton*>(QStringLiteral("cmdUpload"))->text(),
                 QStringLiteral("      上传 ."));
        QCOMPARE(CtrlState::CtrlSettings.RunStop, QStringLiteral("运行"));
        // This pointer is used again after the switch back to English, so a rebuild has to refill
        // the same tree widget and not replace it.
        auto* tree = pane->findChild<QTreeWidget*>(QStringLiteral("CtrlTreeView"));
        QVERIFY(!tree->findItems(QStringLiteral("[运行]"), Qt::MatchContains | Qt::MatchRecursive).isEmpty());
        QCOMPARE(refresh->text(), QStringLiteral(" 更新 ."));
        QCOMPARE(refresh->toolTip(), QStringLiteral("更新数据(F5)"));
        QCOMPARE(Lang::UILanguage, 0);
        QCOMPARE(Settings::GetSetting(QStringLiteral("Tracemonde_Language"), QStringLiteral("Language")),
                 QStringLiteral("0"));
        QCOMPARE(m->mnuFile->title(), QStringLiteral("文件"));
        QCOMPARE(m->mnuHelpLanguage->title(), QStringLiteral("语言"));
        QCOMPARE(m->toolButton(QStringLiteral("Save"))->toolTip(), QStringLiteral("保存全部"));
        QCOMPARE(m->picLED_OFF->toolTip(), QStringLiteral("连接状态-[未连接]"));
        QCOMPARE(m->dockController->windowTitle(), QStringLiteral("DSO控制器"));
        QCOMPARE(m->dockDataSheet->windowTitle(), QStringLiteral("数据浏览器"));
        QCOMPARE(Lang::MessageText[7], QStringLiteral("请首先连接示波器！"));
        QVERIFY(m->mnuLanguageChinese->isChecked());
        QVERIFY(!m->mnuLanguageEnglish->isChecked());
        QVERIFY(AppState::HelpFile.endsWith(QStringLiteral("/QM7200help_Chinese.chm")));
        // Dialogs opened after the switch are in the new language.
        {
            // The dialogs are constructed and never shown; their texts have to be right as soon as
            // the constructor returns.
            frmNewDoc d(m.get());
            QCOMPARE(d.windowTitle(), QStringLiteral("新建文档"));
            QCOMPARE(d.NewOption[6]->text(), QStringLiteral("波形文件窗口"));
            frmOptions o(m.get());
            QCOMPARE(o.windowTitle(), QStringLiteral("选项"));
            QCOMPARE(o.labCurDevice->text(), QStringLiteral("当前设备："));
            QCOMPARE(o.DeviceCombo->itemText(0), QStringLiteral("无设备"));
            frmAbout a(m.get());
            QCOMPARE(a.cmdSysInfo->text(), QStringLiteral("系统信息..."));
        }
        m->mnuLanguageEnglish_Click();
        QCOMPARE(m->mnuFile->title(), QStringLiteral("File"));
        QCOMPARE(m->dockController->windowTitle(), QStringLiteral("DSO Controller"));
        QCOMPARE(CtrlState::CtrlSettings.RunStop, QStringLiteral("RUN"));
        QVERIFY(!tree->findItems(QStringLiteral("[RUN]"), Qt::MatchContains | Qt::MatchRecursive).isEmpty());
        QCOMPARE(m->toolButton(QStringLiteral("DataBrowser"))->toolTip(), QStringLiteral("Data Browser "));
        QVERIFY(AppState::HelpFile.endsWith(QStringLiteral("/QM7200help.chm")));
        QCOMPARE(Settings::GetSetting(QStringLiteral("Tracemonde_Language"), QStringLiteral("Language")),
                 QStringLiteral("1"));
        // Takes the registered functions away and resets the document state, so later tests do not
        // see a data window that no longer exists.
        DocWindows::registerKind(DocKind::Data, {});
        SheetState::DataCount = 0;
        SheetState::DataDoc[0].WindowShown = false;
    }

    void closeQuestionsAndAYesWhoseSaveIsCancelledKeepTheProgramOpen() {
        auto m = startMain();
        // A modified sheet without a path makes the close ask. The hook counts its call and leaves
        // the modified flag set, which is what a cancelled save dialog looks like to the closing
        // code, so the close must be refused.
        SheetState::DataSheetModified = true;
        SheetState::DataSheetPath.clear();
        int saves = 0;
        DataBrowserHooks::mnuSaveDataSheet_Click = [&] { ++saves; }; // the save dialog was cancelled
        prompts.answers = {Prompt::AnswerYes};
        QVERIFY(!m->close());
        QVERIFY(m->isVisible());
        QCOMPARE(saves, 1);
        QCOMPARE(prompts.shown.back().text, Lang::MessageText[32]);
        // Nothing of the unload ran: the settings were not written.
        QVERIFY(
            Settings::GetSetting(QStringLiteral("General_QM7200D"), QStringLiteral("StartupCheckHardware"))
                .isEmpty());
        // With No the sheet is given up and the same window may close. The unload then writes the
        // setting that was empty a moment ago, as "False".
        prompts.answers = {Prompt::AnswerNo};
        QVERIFY(m->close());
        QCOMPARE(
            Settings::GetSetting(QStringLiteral("General_QM7200D"), QStringLiteral("StartupCheckHardware")),
            QStringLiteral("False"));
        SheetState::DataSheetModified = false;
        DataBrowserHooks::mnuSaveDataSheet_Click = nullptr;
    }

    void newAndOpenDialogsRecordTheChosenKind() {
        auto m = startMain();
        int waves = 0;
        DataBrowserHooks::NewWaveDocument = [&] { ++waves; };
        // Plays the user: it checks the starting choice, picks one and presses OK. The kind is the
        // option index plus one, so index 2 gives DocKind 3 here, and index 1 gives 2 in the Open
        // case below.
        m->runDialog = [](QDialog& d) {
            auto& dlg = static_cast<DocKindDialog&>(d);
            QVERIFY(dlg.NewOption[0]->isChecked()); // every showing starts on "Data Sheet"
            dlg.NewOption[2]->setChecked(true);
            dlg.cmdOK->click();
        };
        m->mnuFileNew_Click();
        QCOMPARE(AppState::DocKind, std::int16_t(3));
        QCOMPARE(waves, 1);
        // Cancel must clear DialogOK and create nothing, so the count of wave documents stays at 1
        // from the first dialog.
        m->runDialog = [](QDialog& d) { static_cast<DocKindDialog&>(d).cmdCancel->click(); };
        m->tbToolBar_ButtonClick(QStringLiteral("New"));
        QVERIFY(!AppState::DialogOK);
        QCOMPARE(waves, 1);
        m->runDialog = [](QDialog& d) {
            auto& dlg = static_cast<DocKindDialog&>(d);
            dlg.NewOption[1]->setChecked(true);
            dlg.cmdOK->click();
        };
        m->mnuFileOpen_Click();
        QVERIFY(AppState::DialogOK);
        QCOMPARE(AppState::DocKind, std::int16_t(2));
        DataBrowserHooks::NewWaveDocument = nullptr;
    }

    // The Controller's Virtual Panel item opens the panel or the keyboard modally, with its texts.
    void virtualPanelItemOpensThePanelOrTheKeyboard() {
        auto m = startMain();
        Lang::UILanguage = Lang::Chinese; // the tables write what the constructors do not
        QStringList shown;
        // Records name and title instead of showing the dialog. The order matters to the
        // comparison: true opens the panel and comes first, false opens the keyboard.
        m->runDialog = [&](QDialog& d) { shown << d.objectName() + QLatin1Char(' ') + d.windowTitle(); };
        CtrlState::openVirtualPanel(true);
        CtrlState::openVirtualPanel(false);
        QCOMPARE(shown, (QStringList{QStringLiteral("frmV_Panel 虚拟面板"), QStringLiteral("frmV_Key 虚拟键盘")}));
        QVERIFY(!PanelState::PanelOpen && !PanelState::VKeyShown);
        // With TM_SCREENSHOT_DIR set, both windows are saved there in both languages to be looked at.
        if (const QString out = qEnvironmentVariable("TM_SCREENSHOT_DIR"); !out.isEmpty()) {
            for (const int language : {Lang::English, Lang::Chinese}) {
                Lang::UILanguage = language;
                m->runDialog = [&](QDialog& d) {
                    d.show();
                    // The file name joins the object name and a language code, for example
                    // frmV_Panel_en.png. The dialog is shown without being modal, so the stub
                    // returns after grabbing it.
                    d.grab().save(out + QStringLiteral("/%1_%2.png")
                                            .arg(d.objectName(), language == Lang::English ? "en" : "zh"));
                };
                CtrlState::openVirtualPanel(true);
                CtrlState::openVirtualPanel(false);
            }
        }
    }

    // SetLAVisible reaches the Controller tree and the LA key of an open keyboard or panel.
    void showingTheLogicAnalyserReachesTheTreeAndTheKeys() {
        auto m = startMain();
        QTreeWidget* tree = CtrlState::CtrlTreeView();
        QVERIFY(tree && LinkState::LAShown);
        // Walks the whole tree, nested items included, until the iterator yields null. Counting
        // again after each change shows whether the analyser's items were removed and restored.
        auto items = [&] {
            int n = 0;
            for (QTreeWidgetItemIterator it(tree); *it; ++it) ++n;
            return n;
        };
        const int withLA = items();
        for (const bool usb : {true, false}) {
            // The checks run inside the stub because the key exists only while the dialog does.
            // The analyser is switched back on before leaving, so the second round, with the
            // keyboard, starts from the same state.
            m->runDialog = [&](QDialog& d) {
                auto* la = d.findChild<QAbstractButton*>(QStringLiteral("VK_La"));
                QVERIFY(la && la->isEnabled());
                LinkState::SetLAVisible(false);
                // isHidden is used because the dialog is never shown here: isVisible would be
                // false for every child, while isHidden tells whether the key itself was hidden.
                QVERIFY(!la->isEnabled() && la->isHidden());
                QVERIFY(items() < withLA);
                LinkState::SetLAVisible(true);
                QVERIFY(la->isEnabled() && !la->isHidden());
                QCOMPARE(items(), withLA);
            };
            CtrlState::openVirtualPanel(usb);
        }
    }

    void saveAllSavesTheControlFileFirstAndTheRecentMenuFollows() {
        auto m = startMain();
        const QString file = dir.filePath(QStringLiteral("saved.rmt"));
        QFile::remove(file);
        // The scripted file name answers the save dialog. It is needed because the cleared path
        // below forces the save to ask where to write.
        prompts.fileNames = {file};
        CtrlState::CtrlFilePath.clear();
        // The starting text separates two failures: a hook that was never called leaves it
        // unchanged, while a sheet saved before the control file would leave an empty path.
        QString ctrlPathWhenSheetSaved = QStringLiteral("not saved");
        DataBrowserHooks::mnuSaveDataSheet_Click = [&] { ctrlPathWhenSheetSaved = CtrlState::CtrlFilePath; };
        m->tbToolBar_ButtonClick(QStringLiteral("Save")); // the toolbar's Save is Save All
        QCOMPARE(ctrlPathWhenSheetSaved, file);
        QVERIFY(QFile::exists(file));
        QCOMPARE(m->mnuFileRecentCtrl[0]->text(), file);
        QVERIFY(m->mnuRecentCtrlRoot->menuAction()->isEnabled());
        DataBrowserHooks::mnuSaveDataSheet_Click = nullptr;
    }

    void viewItemsAndToolbarButtonsToggleThePanes() {
        auto m = startMain();
        QTRY_VERIFY(m->paneShown(QStringLiteral("Controller")));
        m->mnuViewController->trigger();
        QVERIFY(!m->paneShown(QStringLiteral("Controller")));
        QVERIFY(!m->mnuViewController->isChecked());
        m->tbToolBar_ButtonClick(QStringLiteral("Controller"));
        QVERIFY(m->paneShown(QStringLiteral("Controller")));
        QVERIFY(m->mnuViewController->isChecked());
        m->mnuViewToolbar->trigger();
        QVERIFY(!m->tbToolBar->isVisible());
        // The lower-case key matches no button, so the pane must stay as it was; a match that
        // ignored case would have hidden it.
        m->tbToolBar_ButtonClick(QStringLiteral("controller")); // keys are exact
        QVERIFY(m->paneShown(QStringLiteral("Controller")));
    }

    void viewItemsFollowAPaneClosedByItsOwnCloseBox() {
        auto m = startMain();
        QTRY_VERIFY(m->paneShown(QStringLiteral("DataSheet")));
        const std::pair<QDockWidget*, QAction*> panes[] = {{m->dockController, m->mnuViewController},
                                                           {m->dockDataSheet, m->mnuViewDataBrowser}};
        for (const auto& [dock, item] : panes) {
            QVERIFY(item->isChecked());
            // The name is the one Qt itself gives the close button in a dock's title bar, so the
            // click takes the user's route and bypasses the menu item.
            auto* closeBox = dock->findChild<QAbstractButton*>(QStringLiteral("qt_dockwidget_closebutton"));
            QVERIFY(closeBox);
            closeBox->click();
            QVERIFY(!m->paneShown(dock->objectName()));
            QVERIFY(!item->isChecked());
            // The first click on the item brings the pane back.
            item->trigger();
            // If the item had stayed checked after the close box, this trigger would have
            // unchecked it and the pane would have needed a second click.
            QVERIFY(m->paneShown(dock->objectName()));
            QVERIFY(item->isChecked());
        }
        // A minimised window hides no pane of its own accord.
        m->showMinimized();
        // Lets the events caused by minimising arrive before the item is checked, so a late change
        // of its state would be seen.
        QCoreApplication::processEvents();
        QVERIFY(m->mnuViewController->isChecked());
    }

    void helpContentsSaysWhenTheHelpFileIsMissing() {
        auto m = startMain();
        // A precondition of the test: with the help file present, the message would have no reason
        // to appear.
        QVERIFY(!QFile::exists(AppState::HelpFile));
        m->mnuHelpContents_Click();
        QCOMPARE(prompts.shown.size(), std::size_t(1));
        QVERIFY(prompts.shown[0].text.endsWith(QStringLiteral("/QM7200help.chm")));
        QCOMPARE(prompts.shown[0].buttons, Prompt::Ok);
        QCOMPARE(prompts.shown[0].title, AppTitle());
    }

    void serialEventsShowInTheStatusPanelForTwoSeconds() {
        auto m = startMain();
        m->MSComm1_OnComm(3);
        QCOMPARE(m->sbrStatusPanel->text(), QStringLiteral("Status: Change in CTS Detected"));
        QVERIFY(m->CommTimer->isActive());
        // Event 2 brings no text of its own and must leave the message of event 3 standing.
        m->MSComm1_OnComm(2);
        QCOMPARE(m->sbrStatusPanel->text(), QStringLiteral("Status: Change in CTS Detected"));
        // Calls the timer's handler directly in place of waiting for it. The handler has to clear
        // the message and also stop the timer.
        m->CommTimer_Timer();
        QCOMPARE(m->sbrStatusPanel->text(), QStringLiteral("Status: "));
        QVERIFY(!m->CommTimer->isActive());
    }

    void optionsDialogOkAppliesItsSettings() {
        auto m = startMain();
        m->runDialog = [](QDialog& d) {
            auto& o = static_cast<frmOptions&>(d);
            QCOMPARE(o.tbsOptions->currentIndex(), 0);
            // A child can be visible only if its dialog is, and this stub may run without the
            // dialog being shown; the second half lets that case pass.
            QVERIFY(o.picOptions[0]->isVisible() || !o.isVisible());
            QVERIFY(!o.IntervalCombo->isEnabled());
            o.HardwareCheck->setChecked(true);
            o.tbsOptions->setCurrentIndex(1); // controls of a page out of view are disabled
            // click() does nothing on a disabled button, so the page must be brought into view
            // first. Choosing this refresh type is also what enables the interval list, which was
            // disabled at the start.
            o.OptRefreshType[1]->click();
            QVERIFY(o.IntervalCombo->isEnabled());
            // Index 3 is the entry for 10000, and port index 4 below becomes COM_Port 5, since
            // ports count from 1.
            o.IntervalCombo->setCurrentIndex(3);
            o.PortSelectOption2->setChecked(true);
            o.PortCombo->setCurrentIndex(4);
            o.BaudCombo->setCurrentText(QStringLiteral("38400"));
            o.cmdOK->click();
        };
        m->mnuToolsOptions_Click();
        QVERIFY(AppState::DialogOK);
        QVERIFY(Settings::StartupCheckHardware);
        QCOMPARE(Settings::RefreshType, QStringLiteral("Auto"));
        QCOMPARE(Settings::RefreshInterval, 10000);
        QCOMPARE(LinkState::ScopeIOType, 2);
        QCOMPARE(LinkState::COM_Port, 5);
        QCOMPARE(LinkState::BaudRate, QStringLiteral("38400"));
        QCOMPARE(LinkState::DeviceNumber, std::int16_t(0));
        // Cancel changes nothing.
        m->runDialog = [](QDialog& d) {
            auto& o = static_cast<frmOptions&>(d);
            o.HardwareCheck->setChecked(false);
            o.cmdCancel->click();
        };
        m->tbToolBar_ButtonClick(QStringLiteral("Options"));
        QVERIFY(!AppState::DialogOK);
        QVERIFY(Settings::StartupCheckHardware);
        m->close();
        QCOMPARE(Settings::GetSetting(QStringLiteral("Refresh_QM7200D"), QStringLiteral("Refresh Interval")),
                 QStringLiteral("10000"));
        // The link type is global and outlives the window, so the serial choice is taken back for
        // the tests that follow.
        LinkState::ScopeIOType = 0;
    }

    void startupHardwareCheckConnectsAndExitReleasesTheKeysOnce() {
        SimBench bench(dir.path());
        QVERIFY(bench.opened);
        BenchClock benchClock;
        setAppClock(&benchClock);
        Settings::SaveSetting(QStringLiteral("General_QM7200D"), QStringLiteral("StartupCheckHardware"),
                              QStringLiteral("True"));
        // A stored serial link still starts on VISA.
        Settings::SaveSetting(QStringLiteral("IO Settings_QM7200D"), QStringLiteral("ScopeIOType"),
                              QStringLiteral("2"));
        auto m = startMain();
        QVERIFY(LinkState::Connected);
        QCOMPARE(LinkState::ZeroRow, std::uint8_t(25));
        QVERIFY(m->picLED_ON->isVisible());
        QVERIFY(!m->picLED_OFF->isVisible());
        QVERIFY(prompts.shown.empty());
        QVERIFY(m->close());
        bench.finish();
        QCOMPARE(bench.count(QStringLiteral(":KEY:LOCK ENABLE")), 1);
        QCOMPARE(bench.count(QStringLiteral(":KEY:LOCK DISABLE")), 1);
        QVERIFY(!bench.sim.keysLocked);
        // The unload releases the keys without a disconnect.
        QVERIFY(LinkState::Connected);
        // The exit left the flag set, so it is cleared by hand; the next test would otherwise
        // begin as if connected.
        LinkState::Connected = false;
    }

    // A second close while the exit question is open changes nothing: the question is answered once,
    // then the whole shut-down runs (settings, the keys released, the file saved on Yes).
    void closeWhileTheExitQuestionIsOpenStillShutsDownOnce() {
        for (const Prompt::Answer answer : {Prompt::AnswerYes, Prompt::AnswerNo}) {
            // Each round starts without a store file, so the second cannot pass on settings
            // written by the first.
            QFile::remove(Settings::storeFile());
            SimBench bench(dir.path());
            BenchClock benchClock;
            auto m = startConnected(bench, benchClock);
            QVERIFY(m && LinkState::Connected);
            const QString file = dir.filePath(QStringLiteral("exit.rmt"));
            QFile::remove(file);
            CtrlState::CtrlFilePath = file;
            CtrlState::CtrlFileModified = true;
            ClosingPrompts closing;
            // Arms the second close: the exit below asks its question, and the question sends both
            // close events to this window before it is answered.
            closing.window = m.get();
            closing.answers = {answer};
            setPrompts(&closing);
            m->mnuFileExit_Click();
            QVERIFY(!closing.secondCloseAccepted);
            QCOMPARE(closing.shown.size(), std::size_t(1));
            QCOMPARE(closing.shown[0].text, Lang::MessageText[33] + file);
            QVERIFY(!m->isVisible());
            // Yes saves the file and No leaves it absent; it was removed above, so its existence
            // shows which way the answer went.
            QCOMPARE(QFile::exists(file), answer == Prompt::AnswerYes);
            for (const auto& [section, key] :
                 {std::pair{"General_QM7200D", "StartupCheckHardware"}, {"IO Settings_QM7200D", "ScopeIOType"},
                  {"Refresh_QM7200D", "Refresh Type"}, {"Settings_QM7200D", "MainLeft"}})
                QVERIFY2(!Settings::GetSetting(QString::fromLatin1(section), QString::fromLatin1(key)).isEmpty(),
                         key);
            bench.finish();
            QCOMPARE(bench.count(QStringLiteral(":KEY:LOCK DISABLE")), 1);
            QVERIFY(!bench.sim.keysLocked);
            // The window is destroyed while the prompts and clock it was using still exist. Only
            // then are the shared ones installed again, because closing and benchClock end with
            // this round.
            m.reset();
            setPrompts(&prompts);
            setAppClock(&clock);
            CtrlState::CtrlFileModified = false;
            CtrlState::CtrlFilePath.clear();
            LinkState::Connected = false;
        }
    }

    // The event loop left without a close of the window (a quit from elsewhere) still asks, writes
    // the settings and releases the keys, once.
    void aQuitWithoutACloseStillRunsTheShutDown() {
        SimBench bench(dir.path());
        BenchClock benchClock;
        auto m = startConnected(bench, benchClock);
        QVERIFY(m && LinkState::Connected);
        const QString file = dir.filePath(QStringLiteral("quit.rmt"));
        QFile::remove(file);
        CtrlState::CtrlFilePath = file;
        CtrlState::CtrlFileModified = true;
        prompts.answers = {Prompt::AnswerYes};
        // aboutToQuit cannot be emitted directly from outside QCoreApplication, so it is invoked
        // by name. On the same thread the connected slots have run when the call returns, and the
        // results can be checked at once.
        QVERIFY(QMetaObject::invokeMethod(qApp, "aboutToQuit"));
        QVERIFY(QFile::exists(file));
        QVERIFY(!Settings::GetSetting(QStringLiteral("Refresh_QM7200D"), QStringLiteral("Refresh Type")).isEmpty());
        // The shut-down has already run, so this close must neither ask again nor release the keys
        // again: one question and one release are counted below.
        QVERIFY(m->close());
        QCOMPARE(prompts.shown.size(), std::size_t(1));
        bench.finish();
        QCOMPARE(bench.count(QStringLiteral(":KEY:LOCK DISABLE")), 1);
        CtrlState::CtrlFilePath.clear();
        LinkState::Connected = false;
    }

    // At a logout the session manager asks first and may still cancel the logout: its commit
    // request asks the questions and nothing more; the unload (settings, keys, link) comes with the
    // session's end, which does not ask again.
    void theLogoutAsksAtItsCommitAndUnloadsAtItsEnd() {
        SimBench bench(dir.path());
        BenchClock benchClock;
        auto m = startConnected(bench, benchClock);
        QVERIFY(m && LinkState::Connected);
        // Removed after the start, so whatever the file holds later was written by the logout.
        QFile::remove(Settings::storeFile());
        // Reads the file itself instead of asking Settings, to see what has reached the disk. A
        // missing file gives an empty array, which contains no key.
        const auto stored = [] {
            QFile f(Settings::storeFile());
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        };
        CtrlState::CtrlFilePath = dir.filePath(QStringLiteral("logout.rmt"));
        CtrlState::CtrlFileModified = true;
        prompts.answers = {Prompt::AnswerNo};
        QVERIFY(m->commitSessionData(true));
        QCOMPARE(prompts.shown.size(), std::size_t(1));
        // Gives anything the commit may have queued a chance to run, so an unload started too
        // early would show in the next two checks.
        QCoreApplication::processEvents();
        QVERIFY(m->isVisible());
        QVERIFY(!stored().contains("MainLeft="));

        // Stands for the end of the session. The unload runs now, and the number of questions
        // stays at 1 because the commit already had the answer.
        QVERIFY(QMetaObject::invokeMethod(qApp, "aboutToQuit"));
        QCOMPARE(prompts.shown.size(), std::size_t(1));
        QVERIFY(stored().contains("MainLeft="));
        QVERIFY(m->close());
        bench.finish();
        QCOMPARE(bench.count(QStringLiteral(":KEY:LOCK DISABLE")), 1);
        CtrlState::CtrlFilePath.clear();
        CtrlState::CtrlFileModified = false;
        LinkState::Connected = false;
    }

    void toolsConnectAndOptionsOkWhileConnected() {
        SimBench bench(dir.path());
        QVERIFY(bench.opened);
        BenchClock benchClock;
        setAppClock(&benchClock);
        auto m = startMain();
        QVERIFY(!LinkState::Connected);
        // The test starts disconnected, as the emptied store asks for no hardware check; this
        // click makes the first connection.
        m->mnuToolsConnect_Click();
        QVERIFY(LinkState::Connected);
        QTRY_VERIFY(m->picLED_ON->isVisible());
        // OK while connected sends a changed rate to the instrument first, then releases it.
        m->runDialog = [](QDialog& d) {
            auto& o = static_cast<frmOptions&>(d);
            o.BaudCombo->setCurrentText(QStringLiteral("19200"));
            o.cmdOK->click();
        };
        m->mnuToolsOptions_Click();
        QVERIFY(!LinkState::Connected);
        QCOMPARE(LinkState::BaudRate, QStringLiteral("19200"));
        QTRY_VERIFY(m->picLED_OFF->isVisible());
        m->mnuToolsConnect_Click();
        QVERIFY(LinkState::Connected);
        m->mnuToolsDisconnect_Click();
        QVERIFY(!LinkState::Connected);
        QVERIFY(m->close());
        bench.finish();
        const QStringList& log = bench.sim.log;
        const auto baud = log.indexOf(QStringLiteral(":RS232:BAUD 19200"));
        QVERIFY(baud >= 0);
        // value() returns an empty string past the end of the list, so a missing release fails the
        // comparison and does not abort the program.
        QCOMPARE(log.value(baud + 1), QStringLiteral(":KEY:LOCK DISABLE"));
        QCOMPARE(bench.count(QStringLiteral(":RS232:BAUD 19200")), 1);
        // Nothing is sent at exit when disconnected.
        QCOMPARE(bench.count(QStringLiteral(":KEY:LOCK DISABLE")), 2);
    }

    void serialLinkAnswersThroughTheMainWindowsPort() {
        Sim::SimInstrument sim;
        sim.framing = Sim::Framing::Serial;
        Sim::SimPty pty(sim);
        QVERIFY(pty.open());
        // No thread of its own this time: the instrument is served by the test's event loop, so it
        // answers only while events are being processed.
        pty.attachToEventLoop();
        Visa::Environment env;
        env.configFile = dir.filePath(QStringLiteral("visa-serial.conf"));
        env.sysfsRoot = dir.filePath(QStringLiteral("sys"));
        env.devRoot = dir.filePath(QStringLiteral("dev"));
        env.scanSerial = false;
        QFile::remove(env.configFile);
        Visa::setEnvironment(env);
        QVERIFY(Sim::listInVisaConfig(env.configFile, pty.slavePath()));
        auto m = startMain();
        // Set after the start, because start-up goes back to VISA whatever link type was stored.
        LinkState::ScopeIOType = 2;
        LinkState::COM_Port = 1;
        m->mnuToolsConnect_Click();
        QVERIFY(LinkState::Connected);
        QVERIFY(prompts.shown.empty());
        QVERIFY(m->close());
        // The release written during the close is still on the line when close() returns; waiting
        // with the event loop running lets the instrument read it.
        QTRY_COMPARE(sim.log.count(QStringLiteral(":KEY:LOCK DISABLE")), 1);
        QVERIFY(sim.log.contains(QStringLiteral("*IDN?")));
        LinkState::Connected = false;
        LinkState::ScopeIOType = 0;
        Visa::setEnvironment({});
    }
};

// Supplies a main that creates the application object and runs the private slots as tests. The moc
// output is included below because the Q_OBJECT class is defined in this source file and not in a
// header.
QTEST_MAIN(MainWindowTest)
#include "mainwindow_qtest.moc"
