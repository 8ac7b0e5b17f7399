// The main window while a transfer job runs: its language items, Connect, Disconnect, Options,
// Exit and its close box are refused until the job ends, so the settings stay in one language and
// no command of theirs goes out between the job's. The job runs through the protocol every document
// window uses; the simulated instrument answers on this thread, inside the job's waits, and its
// handler stands in for the user meanwhile.
#include "TransferSim.h"

#include "app/AppState.h"
#include "app/SoftwareSettings.h"
#include "app/frmMain.h"
#include "app/frmNewDoc.h"
#include "controller/CtrlCommands.h"
#include "controller/CtrlSettings.h"
#include "controller/frmCtrlList.h"
#include "core/SettingsStore.h"
#include "core/Texts.h"
#include "transfer/Transfer.h"
#include "windows/common/RefreshFlags.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>
#include <functional>
#include <memory>

class JobGuardTest : public QObject {
    Q_OBJECT

    QTemporaryDir dir;

    // Runs the settings download; look runs once in the middle of it, while the job waits for the
    // instrument.
    static bool downloadLookingOnce(TransferSim& env, const std::function<void()>& look) {
        bool looked = false;
        lookOnceInHoldoffQuery(env, looked, look);
        const bool ok = TransferState::RunTransferJob(TransferState::TransferSettingsDownload);
        env.settle();
        return ok && looked;
    }
    // look runs inside the first ":TRIGGER:HOLDOFF?" the instrument is asked, before it answers.
    static void lookOnceInHoldoffQuery(TransferSim& env, bool& looked, const std::function<void()>& look) {
        auto model = env.model;
        env.sim.registerHandler(
            QStringLiteral(":TRIGGER:HOLDOFF"),
            [&looked, look, model](Sim::SimInstrument&, const Sim::Command& cmd, Sim::Answer& a) {
                if (cmd.query && !looked) {
                    looked = true;
                    look();
                }
                Sim::TransferReply reply;
                if (!model->handle(cmd.line, reply)) return false;
                a = Sim::Answer::text(QString::fromLatin1(reply.data));
                return true;
            });
    }

    // The loaded main window, whose end of the program is only noted, connected over RS232.
    struct ExitingMain {
        bool languageRead = (SoftwareSettings::ReadLanguageSetting(), true);
        frmMain window;
        bool exited = false;
        std::unique_ptr<TransferSim> link; // after the window has loaded, which resets the link
        ExitingMain() {
            window.runDialog = [](QDialog&) {};
            window.exitProgram = [this] { exited = true; };
            window.MDIForm_Load();
            window.show();
            link = std::make_unique<TransferSim>(LinkKind::Serial);
            if (link->ok()) link->clearLogs();
        }
    };

private Q_SLOTS:
    void init() {
        Settings::setStoreFile(dir.filePath(QStringLiteral("store.ini")));
        QFile::remove(Settings::storeFile());
        Lang::UILanguage = Lang::English;
    }
    void cleanup() { Settings::setStoreFile(QString()); }

    void commandsOfTheMainWindowWaitForTheJob() {
        SoftwareSettings::ReadLanguageSetting();
        frmMain m;
        m.runDialog = [](QDialog&) {};
        m.MDIForm_Load();
        m.show();
        QCOMPARE(Lang::UILanguage, int(Lang::English));

        TransferSim env(LinkKind::Serial);
        QVERIFY(env.ok());
        auto model = env.model;
        QStringList tried;
        env.sim.registerHandler(QStringLiteral(":TRIGGER:HOLDOFF"),
                                [&](Sim::SimInstrument&, const Sim::Command& cmd, Sim::Answer& a) {
                                    if (cmd.query && tried.isEmpty()) {
                                        // The user, in the middle of the download.
                                        for (QAction* item :
                                             {m.mnuLanguageChinese, m.mnuToolsConnect, m.mnuToolsDisconnect,
                                              m.mnuToolsOptions, m.mnuFileExit}) {
                                            tried << item->objectName();
                                            item->trigger();
                                        }
                                        tried << QStringLiteral("close");
                                        m.close();
                                        // The Controller pane's own Connect and Disconnect.
                                        auto* pane = qobject_cast<frmCtrlList*>(m.ctrlPane());
                                        for (QAction* item : {pane->mnuConnect, pane->mnuDisconnect}) {
                                            tried << item->objectName();
                                            item->trigger();
                                        }
                                    }
                                    Sim::TransferReply reply;
                                    if (!model->handle(cmd.line, reply)) return false;
                                    a = Sim::Answer::text(QString::fromLatin1(reply.data));
                                    return true;
                                });
        env.clearLogs();
        QVERIFY(TransferState::RunTransferJob(TransferState::TransferSettingsDownload));
        env.settle();
        QCOMPARE(tried.size(), 8);

        // Nothing of theirs ran: the language, the link and the window are as they were.
        QCOMPARE(Lang::UILanguage, int(Lang::English));
        QVERIFY(m.mnuLanguageEnglish->isChecked());
        QVERIFY(!m.mnuLanguageChinese->isChecked());
        QVERIFY(LinkState::Connected);
        QVERIFY(m.isVisible());
        QVERIFY(env.prompts.shown.empty());
        // The settings are all in one language: the run state went back in English.
        QCOMPARE(CtrlState::CtrlSettings.RunStop, Lang::DisplayText[86]);
        for (const QString& line : env.sim.log)
            QVERIFY2(!line.startsWith(QLatin1String(":KEY:LOCK")) && line != QLatin1String("*IDN?"),
                     qPrintable(line));
        QCOMPARE(env.sim.log.first(), QStringLiteral(":TRIGGER:STATUS?"));

        // Once the job is over, the same commands act again.
        m.mnuLanguageChinese->trigger();
        QCOMPARE(Lang::UILanguage, int(Lang::Chinese));
        QCOMPARE(CtrlState::CtrlSettings.RunStop, Lang::DisplayText[86]);
        LinkState::Connected = false;
    }

    // The progress window belongs to the main window, so it stays above it, and it leaves the
    // keyboard where it was: the window that started a continuous refresh keeps F5.
    void theProgressWindowIsOwnedByTheMainWindowAndLeavesItTheKeyboard() {
        SoftwareSettings::ReadLanguageSetting();
        frmMain m;
        m.runDialog = [](QDialog&) {};
        m.MDIForm_Load();
        m.show();
        QApplication::setActiveWindow(&m);
        QTRY_COMPARE(QApplication::activeWindow(), &m);
        TransferSim env(LinkKind::Serial);
        QVERIFY(env.ok());
        QPointer<QWidget> progress;
        bool mainActiveDuringJob = false;
        bool takesNoKeyboard = false;
        QWidget* owner = nullptr;
        QWindow* transientFor = nullptr;
        QVERIFY(downloadLookingOnce(env, [&] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (w->objectName() == QLatin1String("frmPrgress") && w->isVisible()) progress = w;
            QCoreApplication::processEvents();
            mainActiveDuringJob = QApplication::activeWindow() == &m;
            if (!progress) return;
            takesNoKeyboard = progress->testAttribute(Qt::WA_ShowWithoutActivating) &&
                              progress->windowHandle()->flags().testFlag(Qt::WindowDoesNotAcceptFocus);
            owner = progress->parentWidget();
            transientFor = progress->windowHandle()->transientParent();
        }));
        QCOMPARE(owner, &m);
        QVERIFY(transientFor);
        QCOMPARE(transientFor, m.windowHandle());
        QVERIFY(takesNoKeyboard);
        // The offscreen platform activates every window it shows; a real one keeps the main window.
        if (QGuiApplication::platformName() != QLatin1String("offscreen")) QVERIFY(mainActiveDuringJob);
        LinkState::Connected = false;
    }

    // While a job holds the records, the sheet's New and Open and the recent sheets are greyed, so
    // the user sees why nothing happens; afterwards they are offered again.
    void sheetCommandsAreGreyedWhileAJobRuns() {
        SoftwareSettings::ReadLanguageSetting();
        frmMain m;
        m.runDialog = [](QDialog&) {};
        m.MDIForm_Load();
        m.show();
        const auto offered = [&m] {
            frmNewDoc newDoc(&m);
            frmOpenDoc openDoc(&m);
            emit m.mnuFile->aboutToShow();
            return QList<bool>{newDoc.NewOption[0]->isEnabled(), openDoc.NewOption[0]->isEnabled(),
                               m.mnuFileRecentSheet[0]->isEnabled()};
        };
        QCOMPARE(offered(), (QList<bool>{true, true, true}));
        TransferSim env(LinkKind::Serial);
        QVERIFY(env.ok());
        QList<bool> duringJob;
        bool sheetChoiceChecked = true;
        QVERIFY(downloadLookingOnce(env, [&] {
            duringJob = offered();
            frmNewDoc newDoc(&m);
            sheetChoiceChecked = newDoc.NewOption[0]->isChecked();
        }));
        QCOMPARE(duringJob, (QList<bool>{false, false, false}));
        QVERIFY(!sheetChoiceChecked);
        QCOMPARE(offered(), (QList<bool>{true, true, true}));
        LinkState::Connected = false;
    }

    // While a job writes the instrument's answers into the settings record, the Controller's New,
    // Open and recent control files are greyed wherever they are offered, and New chosen anyway
    // (File > New > Controller, the pane's pop-up) leaves the record, its file and its tree to the
    // job: no record mixed from defaults and the instrument's answers.
    void controllerFileCommandsWaitForTheJob() {
        SoftwareSettings::ReadLanguageSetting();
        frmMain m;
        m.runDialog = [](QDialog&) {};
        m.MDIForm_Load();
        m.show();
        auto* pane = qobject_cast<frmCtrlList*>(m.ctrlPane());
        QVERIFY(pane);
        const QString kept = dir.filePath(QStringLiteral("kept.rmt"));
        CtrlState::AddRecentCtrlFile(kept);
        const auto offered = [&m, pane] {
            frmNewDoc newDoc(&m);
            frmOpenDoc openDoc(&m);
            emit m.mnuFile->aboutToShow();
            emit pane->popmenu1->aboutToShow();
            return QList<bool>{newDoc.NewOption[1]->isEnabled(), openDoc.NewOption[1]->isEnabled(),
                               m.mnuFileRecentCtrl[0]->isEnabled(), pane->mnuNewCtrl->isEnabled(),
                               pane->mnuOpenCtrl->isEnabled()};
        };
        QCOMPARE(offered(), (QList<bool>{true, true, true, true, true}));

        TransferSim env(LinkKind::Serial);
        QVERIFY(env.ok());
        // What the download alone leaves in the record, from settings of the instrument's own.
        env.pause();
        QVERIFY(env.model->set(QStringLiteral("TIMEBASE:FORMAT"), QStringLiteral("XY")));
        env.resume();
        QVERIFY(TransferState::RunTransferJob(TransferState::TransferSettingsDownload));
        env.settle();
        const CtrlState::CtrlSettingsRecord downloaded = CtrlState::CtrlSettings;
        QVERIFY(!(downloaded == CtrlState::CtrlSettingsRecord{}));

        CtrlState::ApplyCtrlDefaults(CtrlState::CtrlSettings);
        CtrlState::CtrlFilePath = kept;
        CtrlState::CtrlFileModified = false;
        QList<bool> duringJob;
        bool controllerChecked = true;
        QVERIFY(downloadLookingOnce(env, [&] {
            duringJob = offered();
            frmNewDoc newDoc(&m);
            controllerChecked = newDoc.NewOption[1]->isChecked();
            // The user picks Controller in File > New all the same, then the pane's New.
            m.runDialog = [](QDialog& d) {
                if (auto* dlg = qobject_cast<frmNewDoc*>(&d)) {
                    dlg->NewOption[1]->setChecked(true);
                    dlg->cmdOK->click();
                }
            };
            m.mnuFileNew_Click();
            m.runDialog = [](QDialog&) {};
            pane->mnuNewCtrl->trigger();
        }));
        QCOMPARE(duringJob, (QList<bool>{false, false, false, false, false}));
        QVERIFY(!controllerChecked);
        QVERIFY(CtrlState::CtrlSettings == downloaded);
        QCOMPARE(CtrlState::CtrlFilePath, kept);
        QCOMPARE(offered(), (QList<bool>{true, true, true, true, true}));
        CtrlState::CtrlFilePath.clear();
        LinkState::Connected = false;
    }

    // A signal to end the program while a job talks to the instrument: the shut-down waits for the
    // job, whose commands go on undisturbed, then runs whole; the keys are released last.
    void aSignalDuringAJobShutsDownAfterIt() {
        ExitingMain main;
        QVERIFY(main.link->ok());
        frmMain& m = main.window;
        const bool& exited = main.exited;
        TransferSim& env = *main.link;
        bool exitedDuringJob = true;
        QVERIFY(downloadLookingOnce(env, [&] {
            m.QuitOnSignal();
            QTest::qWait(200);
            exitedDuringJob = exited;
        }));
        QVERIFY(!exitedDuringJob);
        QTRY_VERIFY(exited);
        env.settle();
        QCOMPARE(env.sim.log.count(QStringLiteral(":KEY:LOCK DISABLE")), 1);
        QCOMPARE(env.sim.log.last(), QStringLiteral(":KEY:LOCK DISABLE"));
        QVERIFY(env.prompts.shown.empty());
        const QString left =
            Settings::GetSetting(QStringLiteral("Settings_QM7200D"), QStringLiteral("MainLeft"));
        QVERIFY(!left.isEmpty());
        LinkState::Connected = false;
    }

    // A single command outside a job (a key of the panel, its screen read) holds the link while it
    // waits for its answer: a signal then shuts down after it, and the close box and both Disconnect
    // items (the main window's, the Controller pane's) are refused, so the unlock is not dropped and
    // the link is not closed under the wait.
    void aSignalTheCloseBoxOrDisconnectDuringACommandWaitsForIt_data() {
        QTest::addColumn<QString>("user");
        QTest::newRow("signal") << QStringLiteral("signal");
        QTest::newRow("close box") << QStringLiteral("close");
        QTest::newRow("Disconnect") << QStringLiteral("disconnect");
    }
    void aSignalTheCloseBoxOrDisconnectDuringACommandWaitsForIt() {
        QFETCH(QString, user);
        const bool signal = user == QLatin1String("signal");
        ExitingMain main;
        QVERIFY(main.link->ok());
        frmMain& m = main.window;
        const bool& exited = main.exited;
        TransferSim& env = *main.link;
        bool looked = false;
        bool startedAJob = true;
        lookOnceInHoldoffQuery(env, looked, [&] {
            if (signal) {
                m.QuitOnSignal();
            } else if (user == QLatin1String("close")) {
                m.close();
            } else {
                m.mnuToolsDisconnect->trigger();
                qobject_cast<frmCtrlList*>(m.ctrlPane())->mnuDisconnect->trigger();
            }
            startedAJob = TransferState::RunTransferJob(TransferState::TransferSettingsDownload);
        });
        const QString answer = LinkState::QueryCommand(QStringLiteral(":TRIGGER:HOLDOFF?"));
        QVERIFY(looked);
        QVERIFY(!startedAJob);
        QVERIFY(!answer.isEmpty());
        QVERIFY(!exited);
        QVERIFY(LinkState::Connected);
        if (signal) {
            QTRY_VERIFY(exited);
            env.settle();
            QCOMPARE(env.sim.log.count(QStringLiteral(":KEY:LOCK DISABLE")), 1);
            QCOMPARE(env.sim.log.last(), QStringLiteral(":KEY:LOCK DISABLE"));
        } else {
            QVERIFY(m.isVisible());
            env.settle();
            QCOMPARE(env.sim.log.count(QStringLiteral(":KEY:LOCK DISABLE")), 0);
        }
        QVERIFY(env.prompts.shown.empty());
        LinkState::Connected = false;
    }

    // A Controller item being applied, or a window's continuous refresh waiting between downloads,
    // holds the link too: the language, Connect and the close box wait for it.
    void commandsWaitForTheControllerAndTheWindowsLoops() {
        SoftwareSettings::ReadLanguageSetting();
        frmMain m;
        m.runDialog = [](QDialog&) {};
        m.MDIForm_Load();
        m.show();
        bool applying = true;
        const auto saved = TransferState::ControllerBusy;
        TransferState::ControllerBusy = [&] { return applying; };
        QVERIFY(TransferState::InstrumentBusy());
        m.mnuLanguageChinese->trigger();
        QCOMPARE(Lang::UILanguage, int(Lang::English));
        m.close();
        QVERIFY(m.isVisible());
        applying = false;
        QVERIFY(!TransferState::InstrumentBusy());

        RefreshFlags::WaveAutoRefresh = true;
        m.close();
        QVERIFY(m.isVisible());
        RefreshFlags::WaveAutoRefresh = false;
        TransferState::ControllerBusy = saved;
    }
};

QTEST_MAIN(JobGuardTest)
#include "jobguard_qtest.moc"
