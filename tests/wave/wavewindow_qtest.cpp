// The waveform window against the simulated instrument over both links: single and continuous
// refresh through the transfer window, refusals, closing during a refresh, the zoom box, export
// and printing.
#include "../transfer/TransferSim.h"

#include "app/TextTables.h"
#include "controller/CtrlSettings.h"
#include "core/SettingsStore.h"
#include "core/Texts.h"
#include "sheet/DocWindows.h"
#include "sheet/SheetState.h"
#include "transfer/Transfer.h"
#include "windows/common/PictureOutput.h"
#include "windows/common/RefreshFlags.h"
#include "windows/common/ZoomLayout.h"
#include "windows/common/ZoomScroll.h"
#include "windows/wave/WaveWindows.h"
#include "windows/wave/frmWave.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QPrinter>
#include <QRadioButton>
#include <QPageLayout>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <memory>

using namespace RefreshFlags;

// Qt's meta-type system must know the enum before it can be a test data column and be read back
// with QFETCH.
Q_DECLARE_METATYPE(LinkKind)

namespace {

int countOf(const QStringList& log, const QString& line) {
    return static_cast<int>(std::count(log.begin(), log.end(), line));
}

} // namespace

// The tests drive the real window through its controls and handlers while a simulator answers on
// the link. Much of the state is global, so init resets records, settings and counters before each
// test or data row, and cleanup closes window 0 and clears the refresh flags afterwards, also when
// the test failed.
class WaveWindowTest : public QObject {
    Q_OBJECT

    QTemporaryDir dir;
    QMdiArea area;
    std::unique_ptr<TransferSim> env;
    // A QPointer turns null when the window is deleted, which is how the tests and cleanup see
    // that a closed window has really gone.
    QPointer<frmWave> window;
    QStringList progressTexts;
    // Counts downloads by the calls that hide the progress box, so a failed download counts as
    // well as a good one.
    int jobsEnded = 0;
    // Called while the progress box is still up. Tests use it to look at the window before the job
    // is wound up, or to post something that runs after it.
    std::function<void()> onJobEnd;

    // Gives a test one row for each link. Qt runs the test body once per row, with init and
    // cleanup around each.
    void links() {
        QTest::addColumn<LinkKind>("link");
        QTest::newRow("serial") << LinkKind::Serial;
        QTest::newRow("VISA") << LinkKind::Visa;
    }

    // A connected simulator and waveform window 0 with CH1 selected, drawn once.
    void openWindow(LinkKind link) {
        // A QVERIFY that fails in here leaves this helper alone and not the test that called it.
        // Callers therefore check currentTestFailed straight afterwards, or they would go on with
        // a null window.
        env = std::make_unique<TransferSim>(link);
        QVERIFY(env->ok());
        window = qobject_cast<frmWave*>(DocWindows::kind(DocKind::Wave).open(0, DocOpen::New));
        QVERIFY(window);
        // The first drawing happens after open returns, so the event loop has to run until it is
        // done. Pictures taken earlier would not show the record.
        QTRY_VERIFY(!window->FirstDrawPending);
        window->ChkCH[0]->setChecked(true);
        QVERIFY(SheetState::WaveDoc[0].ShowCH1);
        // Cleared after the setup, so a modified sheet later on is the work of the test's own
        // steps.
        SheetState::DataSheetModified = false;
        env->clearLogs();
    }

private Q_SLOTS:
    void initTestCase() {
        area.resize(900, 700);
        area.show();
        DocWindows::setMdiArea(&area);
        // Settings go to a file in the temporary folder, which disappears with the test object,
        // and not to the store of the user who runs the tests.
        Settings::setStoreFile(dir.filePath("store.ini"));
        // The tests compare captions and messages with English strings, and init reads
        // DisplayText, so the tables have to be loaded before the first test.
        Lang::UILanguage = Lang::English;
        Lang::LoadMessageText(Lang::English);
        Lang::LoadCtrlLabelTable(Lang::English);
        Lang::LoadSettingWordTable(Lang::English);
        // Registration comes before the wrapping below: the wrappers copy the hooks that are
        // installed at that moment and pass each call on to them.
        DocWindows::registerKind(DocKind::Wave, WaveWindows::Kind([](QWidget* w) {
                                     TextTables::ApplyTexts(w, TextTables::Loader::Wave, Lang::UILanguage);
                                 }));
        // The progress hooks the kind installed, with a record of what they showed.
        auto text = TransferState::waveProgressText;
        TransferState::waveProgressText = [this, text](int index, const QString& t) {
            progressTexts << t;
            text(index, t);
        };
        auto visible = TransferState::waveProgressVisible;
        TransferState::waveProgressVisible = [this, visible](int index, bool v) {
            if (!v) {
                ++jobsEnded;
                // Runs before the call is passed on, so the test's function still finds the
                // progress box visible. With the order reversed, the check for a visible box in
                // the single refresh test would fail.
                if (onJobEnd) onJobEnd();
            }
            visible(index, v);
        };
    }

    void init() {
        // All records are emptied, as some tests also fill record 1. Record 0 then gets the
        // display options the tests take for granted: best fit, colour and grid on.
        for (auto& d : SheetState::WaveDoc)
            d = ::WaveDoc{};
        WaveDoc& d = SheetState::WaveDoc[0];
        d.Name = "Wave0";
        d.BestFit = d.ColorDisplay = d.GridOn = true;
        SheetState::WaveCount = 1;
        auto& s = CtrlState::CtrlSettings;
        // With this text a channel's box is enabled; with entry 89 it is disabled, as the test of
        // the channel boxes shows.
        s.CH1Display = s.CH2Display = s.MathDisplay = s.LADisplay = Lang::DisplayText[88];
        Settings::RefreshType = "Single";
        // Short, so that continuous refreshes follow each other quickly. Tests that need another
        // pace set it themselves.
        Settings::RefreshInterval = 5;
        LinkState::LAShown = true;
        progressTexts.clear();
        jobsEnded = 0;
        onJobEnd = nullptr;
        // Drops the function an earlier test installed, which may refer to that test's local
        // variables.
        PictureOutput::setPrinterSetup({});
    }

    void cleanup() {
        // The function usually captures locals of the test that has just returned, so it must be
        // gone before closing the window can cause another call.
        onJobEnd = nullptr;
        // Ends a continuous refresh that a failed test may have left on, before the window is
        // asked to close.
        WaveAutoRefresh = false;
        if (window) {
            DocWindows::kind(DocKind::Wave).close(0);
            // Closing does not delete the window at once. Waiting here keeps it from outliving the
            // simulator, which is destroyed a few lines further down.
            QTRY_VERIFY(!window);
        }
        PictureOutput::ReleasePrintComponents();
        env.reset();
        // These flags are global and a test that stopped half way may have left them set. The next
        // test's refresh would then be ignored.
        TransferState::TransferBusy = false;
        WaveRefreshing = false;
        DataAutoRefresh = MeasureAutoRefresh = false;
    }

    void controlsCarryTheNamesOfTheirTexts() {
        auto* w = qobject_cast<frmWave*>(DocWindows::kind(DocKind::Wave).open(0, DocOpen::New));
        QVERIFY(w);
        // Handing the window to the member lets cleanup close it, since this test does not go
        // through openWindow.
        window = w;
        // Every text of both tables finds its control.
        for (auto loader : {TextTables::Loader::Wave, TextTables::Loader::AllWave})
            for (int language : {Lang::Chinese, Lang::English})
                QCOMPARE(TextTables::ApplyTexts(w, loader, language),
                         static_cast<int>(TextTables::Table(loader).size()));
        // In a caption Qt shows a doubled ampersand as one, while a single one would mark a
        // shortcut key. The user reads B&W.
        QCOMPARE(w->OptionColor[1]->text(), QString("B&&W"));
        QCOMPARE(w->ChkCH[2]->text(), QString("Math"));
    }

    void theLABoxFollowsWhetherTheLogicAnalyserIsShown() {
        openWindow(LinkKind::Serial);
        if (QTest::currentTestFailed()) return;
        // Positions are measured from the first box, so the test does not depend on where the
        // group stands in the window.
        const int y0 = window->ChkCH[0]->y();
        QVERIFY(!window->ChkCH[3]->isHidden());
        WaveWindows::PlaceLABoxes(false);
        QVERIFY(window->ChkCH[3]->isHidden() && !window->ChkCH[3]->isEnabled());
        // The third box is two steps below the first. Without the LA box the steps are 360 twips
        // each, with it 240, so the boxes move closer to make room for the fourth.
        QCOMPARE(window->ChkCH[2]->y() - y0, TwipsToPixels(720));
        WaveWindows::PlaceLABoxes(true);
        QVERIFY(!window->ChkCH[3]->isHidden());
        QCOMPARE(window->ChkCH[2]->y() - y0, TwipsToPixels(480));
    }

    void reopeningFromASheetLeavesItUnmodified() {
        WaveDoc& d = SheetState::WaveDoc[0];
        // The opposite of what init set. Showing these values changes the controls, and those
        // changes must not be taken for edits by the user.
        d.BestFit = d.GridOn = d.ColorDisplay = false;
        d.SavedLAShown = false;
        d.ShowCH2 = true;
        SheetState::DataSheetModified = false;
        window = qobject_cast<frmWave*>(DocWindows::kind(DocKind::Wave).open(0, DocOpen::Rebuild));
        QVERIFY(window);
        QTRY_VERIFY(!window->FirstDrawPending);
        QVERIFY(!SheetState::DataSheetModified);
        QVERIFY(d.WindowShown);
        QVERIFY(!window->GridCheck->isChecked());
        QVERIFY(window->OptionColor[1]->isChecked());
        QVERIFY(!window->BestFitChk->isChecked());
        QVERIFY(window->ZoomCombo->isEnabled());
        QCOMPARE(window->ZoomCombo->currentText(), QString("150%"));
        QVERIFY(window->ChkCH[1]->isChecked());
        // LinkState still says the analyser is shown, so it is the value saved in the record that
        // hides the box here.
        QVERIFY(window->ChkCH[3]->isHidden());
        QCOMPARE(window->picRefreshProgress->palette().color(QPalette::Window), QColor(255, 255, 255));
        // The options are the record's from now on.
        window->GridCheck->setChecked(true);
        QVERIFY(d.GridOn);
        QVERIFY(SheetState::DataSheetModified);
    }

    // The frame around the picture takes the picture's background: white in black and white,
    // black in colour.
    void theFrameAroundThePictureFollowsTheDisplayColours() {
        WaveDoc& d = SheetState::WaveDoc[0];
        d.BestFit = d.ColorDisplay = false;
        window = qobject_cast<frmWave*>(DocWindows::kind(DocKind::Wave).open(0, DocOpen::Rebuild));
        QVERIFY(window);
        QTRY_VERIFY(!window->FirstDrawPending);
        window->ZoomCombo_Commit("50%"); // a picture smaller than its frame
        // A point three pixels in from the lower right corner. At 50% the picture measures 175 by
        // 125 and does not reach it, which the next line confirms.
        const QPoint outside(window->BackPic->width() - 3, window->BackPic->height() - 3);
        QVERIFY(!window->WavePic->geometry().contains(outside));
        // Grabs the frame anew on each call, so each comparison sees the colours after the latest
        // change of option.
        const auto shown = [&] { return window->BackPic->grab().toImage().pixelColor(outside); };
        QCOMPARE(shown(), QColor(255, 255, 255));
        window->OptionColor[0]->setChecked(true);
        QCOMPARE(shown(), QColor(0, 0, 0));
        window->OptionColor[1]->setChecked(true);
        QCOMPARE(shown(), QColor(255, 255, 255));
    }

    void channelBoxesFollowTheInstrument() {
        openWindow(LinkKind::Serial);
        if (QTest::currentTestFailed()) return;
        WaveDoc& d = SheetState::WaveDoc[0];
        auto& s = CtrlState::CtrlSettings;
        window->ChkCH[1]->setChecked(true);
        QVERIFY(d.ShowCH2);
        s.CH2Display = Lang::DisplayText[89];
        // The timer's handler is called directly instead of waiting for it. It compares the boxes
        // with the instrument's settings and brings both the boxes and the record into line.
        window->Timer1_Timer();
        QVERIFY(!window->ChkCH[1]->isEnabled() && !window->ChkCH[1]->isChecked());
        QVERIFY(!d.ShowCH2);
        s.CH2Display = Lang::DisplayText[88];
        window->Timer1_Timer();
        // Becoming available again enables the box but does not check it, so a channel that was
        // switched off stays off until the user selects it.
        QVERIFY(window->ChkCH[1]->isEnabled() && !window->ChkCH[1]->isChecked());
        // With every box unchecked, the first enabled one comes back.
        window->ChkCH[0]->setChecked(false);
        QVERIFY(!d.ShowCH1);
        window->Timer1_Timer();
        QVERIFY(window->ChkCH[0]->isChecked() && d.ShowCH1);
        // During a download a box springs back.
        TransferState::TransferBusy = true;
        window->ChkCH[3]->setChecked(true);
        TransferState::TransferBusy = false;
        QVERIFY(!window->ChkCH[3]->isChecked());
        QVERIFY(!d.ShowLA);
    }

    void aSingleRefreshDownloadsAndDraws_data() { links(); }
    void aSingleRefreshDownloadsAndDraws() {
        QFETCH(LinkKind, link);
        openWindow(link);
        if (QTest::currentTestFailed()) return;
        // The click handler returns after the job has ended, so what holds during the job has to
        // be noted from the hook and checked later.
        bool disabledDuringJob = false;
        bool progressShown = false;
        onJobEnd = [&] {
            disabledDuringJob = !window->cmdRefresh->isEnabled();
            progressShown = window->picRefreshProgress->isVisible();
        };
        const QImage before = window->WavePic->image;
        window->cmdRefresh_Click();
        QCOMPARE(jobsEnded, 1);
        QVERIFY(disabledDuringJob);
        QVERIFY(progressShown);
        // value(0) gives an empty string when nothing was recorded, so a missing text fails the
        // comparison instead of reading past the end of the list.
        QCOMPARE(progressTexts.value(0), QString("1%"));
        QVERIFY(!window->picRefreshProgress->isVisible());
        QVERIFY(window->cmdRefresh->isEnabled());
        const WaveDoc& d = SheetState::WaveDoc[0];
        QVERIFY(d.DataLoaded);
        QVERIFY(SheetState::DataSheetModified);
        QVERIFY(d.HasCH1);
        QVERIFY(!d.HasCH2);
        QCOMPARE(d.PointCount, 600);
        // The window drew the record again.
        QVERIFY(window->WavePic->image != before);
        env->settle();
        // CH1 is the one channel selected, so it is asked for once and CH2 not at all. A second
        // query would mean that the download was repeated.
        QCOMPARE(countOf(env->sim.log, ":WAVEFORM:DATA? CHANNEL1"), 1);
        QCOMPARE(countOf(env->sim.log, ":WAVEFORM:DATA? CHANNEL2"), 0);
    }

    void aFailedDownloadKeepsWhatTheWindowShowed() {
        openWindow(LinkKind::Serial);
        if (QTest::currentTestFailed()) return;
        // A short block on a record never loaded: it stays unloaded and the sheet unmodified.
        env->sim.misbehave.blockDelta = -20;
        window->cmdRefresh_Click();
        QCOMPARE(jobsEnded, 1);
        QVERIFY(!SheetState::WaveDoc[0].DataLoaded);
        QVERIFY(!SheetState::DataSheetModified);

        // A good download now gives the record something to lose. The failure after it must leave
        // the samples, the picture and the modified flag as they are.
        env->sim.misbehave.blockDelta = 0;
        window->cmdRefresh_Click();
        const WaveDoc good = SheetState::WaveDoc[0];
        QVERIFY(good.DataLoaded);
        const QImage shown = window->WavePic->image;
        SheetState::DataSheetModified = false;
        env->model->sampleSeed = 17; // a download that got through would bring other samples
        env->sim.misbehave.blockDelta = -20;
        window->cmdRefresh_Click();
        // Three clicks, three jobs: the two failed downloads also ran to their end and hid the
        // progress box.
        QCOMPARE(jobsEnded, 3);
        QVERIFY(!SheetState::DataSheetModified);
        QCOMPARE(SheetState::WaveDoc[0].CH1Data, good.CH1Data);
        QCOMPARE(window->WavePic->image, shown);
    }

    void refusedWhenNotConnected_data() { links(); }
    void refusedWhenNotConnected() {
        QFETCH(LinkKind, link);
        openWindow(link);
        if (QTest::currentTestFailed()) return;
        // Disconnected for the length of the click alone, so that the rest of the test and cleanup
        // find the link as before.
        LinkState::Connected = false;
        window->cmdRefresh_Click();
        LinkState::Connected = true;
        QCOMPARE(jobsEnded, 0);
        QCOMPARE(env->prompts.shown.size(), size_t(1));
        QCOMPARE(env->prompts.shown[0].text, QString("Please Connect Oscilloscope First!"));
        QCOMPARE(env->prompts.shown[0].icon, Prompt::Exclamation);
        QVERIFY(!SheetState::WaveDoc[0].DataLoaded);
        QVERIFY(window->cmdRefresh->isEnabled());
        env->settle();
        // The refusal comes before any traffic: the instrument never saw a request for samples.
        QCOMPARE(countOf(env->sim.log, ":WAVEFORM:DATA? CHANNEL1"), 0);
    }

    void otherRefreshesAndModifiedF5DoNothing() {
        openWindow(LinkKind::Serial);
        if (QTest::currentTestFailed()) return;
        // While another kind of refresh runs, the click is dropped silently, without the message
        // that a missing connection brings.
        DataAutoRefresh = true;
        window->cmdRefresh_Click();
        DataAutoRefresh = false;
        QTest::keyClick(window, Qt::Key_F5, Qt::ShiftModifier);
        QTest::keyClick(window, Qt::Key_F5, Qt::ControlModifier);
        QCOMPARE(jobsEnded, 0);
        QVERIFY(env->prompts.shown.empty());
        // Plain F5 does start a download. This shows that the keys reach the window, so the
        // modifiers are what made the two earlier presses do nothing.
        QTest::keyClick(window, Qt::Key_F5);
        QCOMPARE(jobsEnded, 1);
    }

    void threeContinuousCyclesThenStop_data() { links(); }
    void threeContinuousCyclesThenStop() {
        QFETCH(LinkKind, link);
        openWindow(link);
        if (QTest::currentTestFailed()) return;
        Settings::RefreshType = "Auto";
        // An interval far too long to wait for: the refresh must follow the shorter one set after
        // the first download.
        Settings::RefreshInterval = 3600 * 1000;
        bool runningState = true; // the button stays usable and the record says a refresh runs
        onJobEnd = [&] {
            runningState = runningState && window->cmdRefresh->isEnabled() &&
                           SheetState::WaveDoc[0].AutoRefreshOn && WaveAutoRefresh;
            // Posted instead of set here, so the change arrives once the hook has returned and the
            // wait has begun. The refresh has to pick it up although it started with an hour's
            // interval.
            if (jobsEnded == 1) QTimer::singleShot(0, [] { Settings::RefreshInterval = 5; });
            // A second click on the button stops the refresh. It is posted, so it runs after the
            // third job is over and inside the wait of the first click, which then returns.
            if (jobsEnded == 3) QTimer::singleShot(0, window, [this] { window->cmdRefresh_Click(); });
        };
        QTimer::singleShot(30000, [] { WaveAutoRefresh = false; }); // a stalled refresh fails, not hangs
        window->cmdRefresh_Click();
        QCOMPARE(jobsEnded, 3);
        QVERIFY(runningState);
        QVERIFY(!WaveAutoRefresh);
        QVERIFY(!SheetState::WaveDoc[0].AutoRefreshOn);
        QVERIFY(!window->Timer2.isActive());
        QVERIFY(window->cmdRefresh->isEnabled());
        QVERIFY(!window->refreshRunning());
        env->settle();
        QCOMPARE(countOf(env->sim.log, ":WAVEFORM:DATA? CHANNEL1"), 3);
    }

    void aRefreshInAnotherWindowEndsTheContinuousOne() {
        openWindow(LinkKind::Visa);
        if (QTest::currentTestFailed()) return;
        // Copying the record gives the second window CH1 selected as well, so its refresh has a
        // channel to download.
        SheetState::WaveDoc[1] = SheetState::WaveDoc[0];
        QPointer<frmWave> other = qobject_cast<frmWave*>(DocWindows::kind(DocKind::Wave).open(1, DocOpen::New));
        QVERIFY(other);
        QTRY_VERIFY(!other->FirstDrawPending);
        Settings::RefreshType = "Auto";
        onJobEnd = [&] {
            if (jobsEnded == 1)
                QTimer::singleShot(0, other, [&] {
                    // Set before the click, so the second window makes one download and does not
                    // start a continuous refresh of its own.
                    Settings::RefreshType = "Single";
                    other->cmdRefresh_Click(); // runs inside the first window's wait
                });
        };
        QTimer::singleShot(30000, [] { WaveAutoRefresh = false; });
        window->cmdRefresh_Click();
        // One download by the continuous refresh and one by the other window. A third would mean
        // that the first window's loop had gone on.
        QCOMPARE(jobsEnded, 2);
        QVERIFY(!WaveAutoRefresh);
        QVERIFY(!SheetState::WaveDoc[0].AutoRefreshOn);
        QVERIFY(!window->Timer2.isActive());
        QVERIFY(SheetState::WaveDoc[1].DataLoaded);
        QVERIFY(window->cmdRefresh->isEnabled() && other->cmdRefresh->isEnabled());
        // cleanup looks after window 0 alone, so this test has to close the second one and wait
        // for it.
        QVERIFY(DocWindows::kind(DocKind::Wave).close(1));
        QTRY_VERIFY(!other);
    }

    void closingDuringADownloadIsRefused_data() { links(); }
    void closingDuringADownloadIsRefused() {
        QFETCH(LinkKind, link);
        openWindow(link);
        if (QTest::currentTestFailed()) return;
        // Starts as true, so the test also fails if the hook never runs.
        bool closedDuringJob = true;
        onJobEnd = [&] { closedDuringJob = DocWindows::kind(DocKind::Wave).close(0); };
        window->cmdRefresh_Click();
        QCOMPARE(jobsEnded, 1);
        QVERIFY(!closedDuringJob);
        QVERIFY(window && window->isVisible());
        QVERIFY(SheetState::WaveDoc[0].WindowShown);
        // The same call succeeds once the job is over, so the earlier refusal was due to the
        // download.
        QVERIFY(DocWindows::kind(DocKind::Wave).close(0));
        QVERIFY(!SheetState::WaveDoc[0].WindowShown);
        QTRY_VERIFY(!window);
    }

    void closingBetweenContinuousDownloadsEndsTheRefresh() {
        openWindow(LinkKind::Visa);
        if (QTest::currentTestFailed()) return;
        Settings::RefreshType = "Auto";
        bool closed = false;
        onJobEnd = [&] {
            if (jobsEnded == 2)
                QTimer::singleShot(0, [&] { closed = DocWindows::kind(DocKind::Wave).close(0); });
        };
        QTimer::singleShot(30000, [] { WaveAutoRefresh = false; });
        const QPointer<frmWave> w = window;
        w->cmdRefresh_Click(); // returns once the loop has left; the window goes away afterwards
        QVERIFY(closed);
        QCOMPARE(jobsEnded, 2);
        QVERIFY(!WaveAutoRefresh);
        QVERIFY(!SheetState::WaveDoc[0].AutoRefreshOn);
        QVERIFY(!SheetState::WaveDoc[0].WindowShown);
        QVERIFY(!WaveWindows::find(0));
        QTRY_VERIFY(!w);
    }

    // Between continuous downloads: a language switch rewrites the window's texts and the refresh
    // goes on, a silent instrument fails one download and the refresh goes on, a disconnect ends it.
    // The serial link only: a silent VISA instrument takes seconds of real time to time out.
    void continuousRefreshThroughLanguageSilenceAndDisconnect() {
        openWindow(LinkKind::Serial);
        if (QTest::currentTestFailed()) return;
        Settings::RefreshType = "Auto";
        Settings::RefreshInterval = 50;
        const QString englishCaption = window->cmdRefresh->text();
        bool stillRunning = true;
        int done = 0; // the last download whose aftermath the poll below took care of
        QTimer poll;
        connect(&poll, &QTimer::timeout, [&] {
            // Acts once for each finished download: it skips while one is still running and when
            // the count has not moved since the last look.
            if (!window || WaveRefreshing || jobsEnded == done) return;
            done = jobsEnded;
            // Looked at after each download, before this function interferes again. After the
            // third it therefore shows that the silent instrument did not end the refresh.
            stillRunning = stillRunning && WaveAutoRefresh && SheetState::WaveDoc[0].AutoRefreshOn;
            if (done == 1) {
                Lang::UILanguage = Lang::Chinese;
                DocWindows::kind(DocKind::Wave).retranslate(0);
            } else if (done == 2) {
                env->sim.misbehave.silent = true;
            } else if (done == 3) {
                // The third download is the one that fails for want of an answer. The link is cut
                // after it, so the count must stay at 3.
                LinkState::DisconnectDSO();
            } else if (done > 4) {
                WaveAutoRefresh = false; // a refresh the disconnect did not end fails here, not hangs
            }
        });
        poll.start(5);
        const bool loadedBefore = SheetState::WaveDoc[0].DataLoaded;
        window->cmdRefresh_Click();
        // Put back before the checks, because a failing check returns from the test and init does
        // not set the language.
        Lang::UILanguage = Lang::English;
        QVERIFY(window);
        QVERIFY(stillRunning);
        QCOMPARE(jobsEnded, 3);
        QVERIFY(!loadedBefore && SheetState::WaveDoc[0].DataLoaded); // the downloads before the silent one
        QVERIFY(window->cmdRefresh->text() != englishCaption);
        QVERIFY(!WaveAutoRefresh);
        QVERIFY(!SheetState::WaveDoc[0].AutoRefreshOn);
        QVERIFY(!window->Timer2.isActive());
        QVERIFY(window->cmdRefresh->isEnabled());
        QVERIFY(!window->refreshRunning());
    }

    // Display options changed while a download runs stay as the user set them.
    void optionsChangedDuringADownloadAreKept() {
        openWindow(LinkKind::Serial);
        if (QTest::currentTestFailed()) return;
        QVERIFY(SheetState::WaveDoc[0].GridOn && SheetState::WaveDoc[0].ColorDisplay);
        bool changed = false;
        QTimer poll;
        connect(&poll, &QTimer::timeout, [&] {
            // Waits until a download is really running and then acts once. The click below keeps
            // handling events during the transfer, or this timer could not fire.
            if (changed || !TransferState::TransferBusy) return;
            changed = true;
            window->GridCheck->setChecked(false);
            window->OptionColor[1]->setChecked(true);
        });
        poll.start(1);
        window->cmdRefresh_Click();
        QVERIFY(changed);
        QCOMPARE(jobsEnded, 1);
        QVERIFY(SheetState::WaveDoc[0].DataLoaded);
        // The download ends by writing to the same record. The new options must still be there and
        // not the values from when the transfer began.
        QVERIFY(!SheetState::WaveDoc[0].GridOn);
        QVERIFY(!SheetState::WaveDoc[0].ColorDisplay);
    }

    void theZoomBoxAppliesACommittedText() {
        openWindow(LinkKind::Serial);
        if (QTest::currentTestFailed()) return;
        // The zoom box is disabled while best fit is on.
        window->BestFitChk->setChecked(false);
        QLineEdit* edit = window->ZoomCombo->lineEdit();
        edit->setFocus();
        edit->selectAll();
        const double fitted = window->view.ZoomFactor;
        QTest::keyClicks(edit, "abc");
        QVERIFY(env->prompts.shown.empty()); // typing alone applies nothing
        QTest::keyClick(edit, Qt::Key_Return);
        QCOMPARE(env->prompts.shown.size(), size_t(1));
        QCOMPARE(env->prompts.shown[0].text, QString("Invalid Zoom Factor!"));
        // After a rejected text the box goes back to the factor in use, so it never shows a zoom
        // the picture does not have.
        QCOMPARE(window->ZoomCombo->currentText(), ZoomLayout::ZoomText(fitted));
        QCOMPARE(window->view.ZoomFactor, fitted);
        edit->selectAll();
        QTest::keyClicks(edit, "5000%");
        QTest::keyClick(edit, Qt::Key_Return);
        // 5000% is cut to the upper limit of 10 without a message. The picture measures 350 by 250
        // at zoom 1, hence 3500 by 2500 below.
        QCOMPARE(window->view.ZoomFactor, 10.0);
        QCOMPARE(window->ZoomCombo->currentText(), QString("1000%"));
        QCOMPARE(window->WavePic->size(), QSize(3500, 2500));
        QVERIFY(window->HScroll->isVisible() && window->VScroll->isVisible());
        // The bars reach the frame's edges: no strip of the picture beyond them.
        QCOMPARE(window->HScroll->geometry().bottom(), window->BackPic->geometry().bottom());
        QCOMPARE(window->VScroll->geometry().right(), window->BackPic->geometry().right());
        // A bar's value moves the picture by its share of the overflow, the progress box with it.
        const int boxTop = window->picRefreshProgress->y();
        window->VScroll->setValue(40);
        const int overflowY = 2500 - window->BackPic->height();
        // Bar values are percentages of the part that does not fit. With a frame 500 high, 2000
        // pixels overflow, and a value of 40 moves the picture up by 800.
        QCOMPARE(window->WavePic->y(), -static_cast<int>(std::lround(40.0 * overflowY / 100)));
        QCOMPARE(window->picRefreshProgress->y(), boxTop + window->WavePic->y());
        window->HScroll->setValue(100);
        // At 100 the picture's right edge meets the frame's right edge.
        QCOMPARE(window->WavePic->x(), window->BackPic->width() - 3500);
        window->ZoomCombo_Commit("100%");
        QCOMPARE(window->WavePic->size(), QSize(350, 250));
        // Still the one message from the unreadable text; neither the limited value nor the valid
        // one added another.
        QCOMPARE(env->prompts.shown.size(), size_t(1));
    }

    void bestFitFillsTheFrameAndShowsItsFactor() {
        openWindow(LinkKind::Serial);
        if (QTest::currentTestFailed()) return;
        window->resize(window->width() + 200, window->height() + 100);
        QVERIFY(!window->ZoomCombo->isEnabled());
        QVERIFY(!window->HScroll->isVisible() && !window->VScroll->isVisible());
        const QSize inner = window->BackPic->size();
        // The smaller ratio decides, so the whole picture fits. A frame of 700 by 400 gives 2.0
        // and 1.6, and the zoom is 1.6.
        const double zoom = std::min(inner.width() / 350.0, inner.height() / 250.0);
        QCOMPARE(window->view.ZoomFactor, zoom);
        QCOMPARE(window->ZoomCombo->currentText(), ZoomLayout::ZoomText(zoom));
        QCOMPARE(window->WavePic->pos(), QPoint(0, 0));
    }

    void exportWritesThePictureAsShown() {
        openWindow(LinkKind::Serial);
        if (QTest::currentTestFailed()) return;
        window->BestFitChk->setChecked(false);
        window->ZoomCombo_Commit("100%");
        const QString path = dir.filePath("wave.bmp");
        env->prompts.fileNames.push_back(path);
        window->cmdExport_Click();
        QImage written(path);
        QCOMPARE(written.size(), QSize(350, 250));
        // Both sides are brought to one format, so the comparison is about pixels and not about
        // how the file stores them.
        QCOMPARE(written.convertToFormat(QImage::Format_RGB32),
                 window->WavePic->image.convertToFormat(QImage::Format_RGB32));
        QVERIFY(env->prompts.shown.empty());

        // A file that cannot be written: one critical message with the system's description.
        env->prompts.fileNames.push_back(dir.filePath("no such folder/wave.bmp"));
        window->cmdExport_Click();
        QCOMPARE(env->prompts.shown.size(), size_t(1));
        QCOMPARE(env->prompts.shown[0].icon, Prompt::Critical);
        QVERIFY(!env->prompts.shown[0].text.isEmpty());

        // A cancel writes and shows nothing.
        window->cmdExport_Click();
        QCOMPARE(env->prompts.shown.size(), size_t(1));

        // A name typed without an extension is saved as a bitmap file; another extension stays.
        env->prompts.fileNames = {dir.filePath("typed"), dir.filePath("typed.pic")};
        window->cmdExport_Click();
        window->cmdExport_Click();
        QVERIFY(QImage(dir.filePath("typed.bmp")).size() == QSize(350, 250));
        QVERIFY(!QFile::exists(dir.filePath("typed")));
        QVERIFY(QFile::exists(dir.filePath("typed.pic")));
    }

    void printGoesToAPdfAtDoubleZoom() {
        openWindow(LinkKind::Serial);
        if (QTest::currentTestFailed()) return;
        window->BestFitChk->setChecked(false);
        window->ZoomCombo_Commit("100%");
        window->cmdRefresh_Click();
        const QString pdf = dir.filePath("page.pdf");
        // Takes the place of the printer dialog: it directs the output to a file and returns true
        // so that the print goes ahead.
        PictureOutput::setPrinterSetup([pdf](QPrinter& p, QWidget*) {
            p.setOutputFormat(QPrinter::PdfFormat);
            p.setOutputFileName(pdf);
            return true;
        });
        // Kept to show that printing, which draws the record at another zoom, leaves the window's
        // own picture as it was.
        const QImage screen = window->WavePic->image;
        window->cmdPrint_Click();
        QFile f(pdf);
        QVERIFY(f.open(QIODevice::ReadOnly));
        // The signature at the start of a PDF file; the size check after it rules out a file with
        // hardly more than a header.
        QVERIFY(f.read(5) == "%PDF-");
        QVERIFY(f.size() > 1000);
        // The page's picture is drawn at zoom 2 in the temporary folder; the window is unchanged.
        const QString temp = PictureOutput::TemporaryPicturePath();
        QVERIFY(temp.startsWith(QDir::tempPath()));
        QCOMPARE(QImage(temp).size(), QSize(700, 500));
        QCOMPARE(window->WavePic->image, screen);
        QCOMPARE(window->view.ZoomFactor, 1.0);
        QVERIFY(env->prompts.shown.empty());
    }

    void thePrintedCursorsStandWhereTheScreenShowsThem() {
        openWindow(LinkKind::Serial);
        if (QTest::currentTestFailed()) return;
        window->BestFitChk->setChecked(false);
        window->ZoomCombo_Commit("100%");
        // The grid begins 25 pixels from the left edge at either zoom. A cursor at 52 is thus 27
        // into the grid and belongs at 25 + 2 * 27 = 79 on the doubled picture.
        window->view.CursorX1 = 52; // 27 pixels into the grid
        window->ChkCursorX->setChecked(true);
        QCOMPARE(window->view.CursorX1, 52.0);
        PictureOutput::setPrinterSetup([this](QPrinter& p, QWidget*) {
            p.setOutputFormat(QPrinter::PdfFormat);
            p.setOutputFileName(dir.filePath("cursor.pdf"));
            return true;
        });
        window->cmdPrint_Click();
        const QImage page = QImage(PictureOutput::TemporaryPicturePath()).convertToFormat(QImage::Format_RGB32);
        QCOMPARE(page.size(), QSize(700, 500));
        // Counts the rows of one column that have the cursor's colour. More than 20 of the 391
        // rows are enough, so the line need not be unbroken.
        auto cursorPixels = [&](int x) {
            int n = 0;
            for (int y = 30; y <= 420; ++y)
                n += page.pixel(x, y) == qRgb(230, 200, 150);
            return n;
        };
        QVERIFY(cursorPixels(25 + 2 * 27) > 20); // the same grid place on the doubled picture
        // Nothing may stand at the unscaled position, which is where a cursor copied without
        // conversion would land.
        QCOMPARE(cursorPixels(52), 0);
        QCOMPARE(window->view.CursorX1, 52.0);   // the window's own cursor stays
    }

    void eachWindowRescalesItsCursorsAgainstItsOwnPicture() {
        openWindow(LinkKind::Serial);
        if (QTest::currentTestFailed()) return;
        SheetState::WaveDoc[1] = SheetState::WaveDoc[0];
        QPointer<frmWave> other = qobject_cast<frmWave*>(DocWindows::kind(DocKind::Wave).open(1, DocOpen::New));
        QVERIFY(other);
        QTRY_VERIFY(!other->FirstDrawPending);
        for (frmWave* w : {window.data(), other.data()})
            w->BestFitChk->setChecked(false);
        window->ZoomCombo_Commit("100%");
        other->ZoomCombo_Commit("200%");
        // At 200% this is the grid place that 52 is at 100%: 25 + 2 * 27.
        other->view.CursorX1 = 79;
        window->ZoomCombo_Commit("150%"); // another window's picture changes size
        // The second window's picture has not changed size, so its resize must leave the cursor
        // alone. It would move if both windows measured against one shared last size.
        other->Form_Resize();
        QCOMPARE(other->view.CursorX1, 79.0);
        // Halving the zoom halves the distance into the grid: 54 becomes 27, and 25 + 27 gives 52.
        other->ZoomCombo_Commit("100%"); // its own change moves it with the grid
        QCOMPARE(other->view.CursorX1, 52.0);
        QVERIFY(DocWindows::kind(DocKind::Wave).close(1));
        QTRY_VERIFY(!other);
    }

    void aCursorFollowsTheMouse() {
        openWindow(LinkKind::Serial);
        if (QTest::currentTestFailed()) return;
        window->BestFitChk->setChecked(false);
        window->ZoomCombo_Commit("100%");
        window->ChkCursorX->setChecked(true);
        const QImage before = window->WavePic->image;
        const int x1 = static_cast<int>(std::lround(window->view.CursorX1));
        // Pressed one pixel beside the line, so the test also covers that the cursor can be taken
        // without hitting it exactly.
        QTest::mousePress(window->WavePic, Qt::LeftButton, {}, QPoint(x1 + 1, 100));
        QTest::mouseMove(window->WavePic, QPoint(150, 100));
        QTest::mouseRelease(window->WavePic, Qt::LeftButton, {}, QPoint(150, 100));
        QCOMPARE(window->view.CursorX1, 150.0);
        QVERIFY(window->WavePic->image != before); // drawn again where it went
        QTest::mouseMove(window->WavePic, QPoint(200, 100)); // released: nothing follows
        QCOMPARE(window->view.CursorX1, 150.0);
    }

    void aPictureThatCannotBeWrittenIsReportedOnceAndNotPrinted() {
        openWindow(LinkKind::Serial);
        if (QTest::currentTestFailed()) return;
        window->cmdPreview_Click(); // leaves a good picture in the temporary file
        PictureOutput::ReleasePrintComponents();
        const QString temp = PictureOutput::TemporaryPicturePath();
        QVERIFY(QFile::remove(temp));
        QVERIFY(QDir().mkdir(temp)); // the picture's place is taken: it cannot be written
        bool printed = false;
        // The assignment is also the return value: it records that printing got this far and would
        // let it go on. The flag must stay false.
        PictureOutput::setPrinterSetup([&](QPrinter&, QWidget*) { return printed = true; });
        window->cmdPrint_Click();
        window->cmdPreview_Click();
        // Removed before the checks, because a failing check would otherwise leave the folder in
        // the way of the tests that follow.
        QDir().rmdir(temp);
        QCOMPARE(env->prompts.shown.size(), size_t(2)); // once for each
        QCOMPARE(env->prompts.shown[0].icon, Prompt::Critical);
        QVERIFY(!printed);
        QVERIFY(!PictureOutput::KeptPreview(PictureOutput::Slot::Wave));
    }

    // One print component for the program: a preview is kept until the next print or preview of
    // any window, or until any waveform window closes, also one that did not make it; the print
    // and the preview take the paper and orientation Page Setup chose.
    void aPreviewIsKeptUntilAWaveformWindowCloses() {
        openWindow(LinkKind::Serial);
        if (QTest::currentTestFailed()) return;
        SheetState::WaveDoc[1] = SheetState::WaveDoc[0];
        SheetState::WaveCount = 2;
        QPointer<frmWave> other = qobject_cast<frmWave*>(DocWindows::kind(DocKind::Wave).open(1, DocOpen::New));
        QVERIFY(other);
        QTRY_VERIFY(!other->FirstDrawPending);
        PictureOutput::setPageChoice(QPageSize(QPageSize::A4), QPageLayout::Landscape);
        other->cmdPreview_Click();
        // Held through a QPointer, so the test can tell when the program lets go of the preview.
        QPointer<QWidget> first = PictureOutput::KeptPreview(PictureOutput::Slot::Wave);
        QVERIFY(first);
        QCOMPARE(static_cast<QPrintPreviewDialog*>(first.data())->printer()->pageLayout().pageSize().id(), QPageSize::A4);
        QPageLayout printed;
        PictureOutput::setPrinterSetup([&](QPrinter& printer, QWidget*) {
            printed = printer.pageLayout();
            // With a name ending in .pdf, QPrinter writes a PDF file, so no format has to be set
            // here.
            printer.setOutputFileName(dir.filePath("page.pdf"));
            return true;
        });
        window->cmdPrint_Click(); // another window's print releases it
        QTRY_VERIFY(!first);
        QCOMPARE(printed.pageSize().id(), QPageSize::A4);
        QCOMPARE(printed.orientation(), QPageLayout::Landscape);
        // A second preview, since the print used up the first one. This time it is a closing
        // window that has to release it.
        other->cmdPreview_Click();
        QPointer<QWidget> preview = PictureOutput::KeptPreview(PictureOutput::Slot::Wave);
        QVERIFY(preview);
        QVERIFY(DocWindows::kind(DocKind::Wave).close(0));
        QTRY_VERIFY(!preview);
        QVERIFY(DocWindows::kind(DocKind::Wave).close(1));
        // The choice is shared by the whole program and init does not reset it, so the test leaves
        // Letter in portrait behind.
        PictureOutput::setPageChoice(QPageSize(QPageSize::Letter), QPageLayout::Portrait);
    }
};

// Supplies main with an application object that can show widgets. The moc file is included below
// because the class with Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(WaveWindowTest)
#include "wavewindow_qtest.moc"
