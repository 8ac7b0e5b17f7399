// The caller's protocol through the progress window: the status query and closing pause around
// every job, refusal while a job runs, the window that will not close during a job, and its saved
// position.
#include "TransferSim.h"

#include "core/SettingsStore.h"
#include "core/Texts.h"
#include "core/Wait.h"
#include "sheet/SheetState.h"
#include "transfer/Transfer.h"
#include "transfer/frmPrgress.h"

#include <QApplication>
#include <QCursor>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QPaintEvent>
#include <QScreen>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace TransferState;

namespace {

// Runs whole jobs through RunTransferJob() against the simulated instrument and checks the lines
// it received, the recorded pauses, the callbacks and the window. The callable some tests pass in
// runs once the window exists and before the job does its work, so that is where they hook into a
// window they did not create. Other tests build the window themselves and stop Timer1 to keep the
// job from starting. All of them share TransferBusy, which blocks both a second job and the
// closing of the window, so the fixture clears it before and after each test.
struct Protocol : ::testing::Test {
    void SetUp() override {
        // The window saves its position in the settings store, so the tests write to a temporary
        // folder; TearDown() lets go of the file before that folder is removed with the fixture.
        Settings::setStoreFile(dir.filePath("store.ini"));
        Lang::LoadCtrlLabelTable(Lang::English);
        Lang::LoadSettingWordTable(Lang::English);
        Lang::UILanguage = Lang::English;
        TransferBusy = false;
        for (auto& d : SheetState::WaveDoc)
            d = ::WaveDoc{};
    }
    void TearDown() override {
        TransferBusy = false;
        waveProgressVisible = nullptr;
        waveProgressText = nullptr;
        Settings::setStoreFile({});
    }
    static int openWindows() {
        int n = 0;
        // A closed window deletes itself only later and may still be in this list, so visibility
        // decides whether it counts as open.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == "frmPrgress" && w->isVisible()) ++n;
        return n;
    }
    QTemporaryDir dir;
};

TEST_F(Protocol, AJobOfNoTypeStillAsksTheStatusAndPauses) {
    TransferSim env(LinkKind::Visa);
    ASSERT_TRUE(env.ok());
    env.clearLogs();
    for (int type : {0, 7, 24, -3}) {
        // Cleared for each type, because the log and the pauses are compared as a whole and would
        // otherwise add up over the loop.
        env.clearLogs();
        EXPECT_FALSE(RunTransferJob(type, "Progress"));
        EXPECT_TRUE(TransferDone);
        EXPECT_FALSE(TransferBusy);
        EXPECT_EQ(openWindows(), 0);
        // The instrument works on its own thread; its log is read only after it has settled.
        env.settle();
        EXPECT_EQ(env.sim.log, QStringList{":TRIGGER:STATUS?"}) << type;
        EXPECT_EQ(env.clock.pauses, (std::vector<int>{100, 200})) << type;
    }
}

TEST_F(Protocol, MeasurementThroughTheWindow) {
    TransferSim env(LinkKind::Serial);
    ASSERT_TRUE(env.ok());
    env.clearLogs();
    EXPECT_TRUE(RunTransferJob(TransferMeasureCH1));
    env.settle();
    ASSERT_EQ(env.sim.log.size(), 1 + 4 + 1 + 18);
    EXPECT_EQ(env.sim.log.first(), ":TRIGGER:STATUS?");
    EXPECT_EQ(env.sim.log[1], ":TRIGGER:MODE?");
    EXPECT_EQ(env.sim.log.last(), ":MEASURE:PRESHOOT? CHANNEL1");
    EXPECT_EQ(env.clock.pauses.back(), 200);
    EXPECT_EQ(MeasureResults[7].Value, "1.000kHz");
    EXPECT_EQ(openWindows(), 0);
}

TEST_F(Protocol, WaveWindowJobShowsAndHidesItsProgress) {
    TransferSim env(LinkKind::Serial);
    ASSERT_TRUE(env.ok());
    // Channel 2 is switched on in this document so that the job has a source to read; its samples
    // are checked at the end.
    SheetState::WaveDoc[2].ShowCH2 = true;
    QStringList events;
    waveProgressVisible = [&](int index, bool on) { events << QString("visible %1 %2").arg(index).arg(on); };
    waveProgressText = [&](int index, const QString& t) {
        events << QString("text %1 %2").arg(index).arg(t);
    };
    env.clearLogs();
    const bool ok = RunTransferJob(TransferWaveWindow, CaptionFor(TransferWaveWindow), 2, [&] {
        events << "shown";
        // Puts a known percentage in place before the job moves it, so the second event must be
        // exactly "text 2 1%".
        WaveProgress = 1;
        ShowWaveProgress(2);
    });
    EXPECT_TRUE(ok);
    EXPECT_EQ(TransferDocIndex, 2);
    // Stops the test here if events are lacking, since the lines below index into the list.
    ASSERT_GE(events.size(), 4);
    EXPECT_EQ(events[0], "shown");
    EXPECT_EQ(events[1], "text 2 1%");
    EXPECT_TRUE(events.contains("text 2 100%"));
    EXPECT_EQ(events.last(), "visible 2 0");
    EXPECT_EQ(SheetState::WaveDoc[2].CH2Data.size(), 8193u);
}

// Counts the paints of one widget.
struct PaintCounter : QObject {
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Paint) ++paints;
        // False lets the event go on to the widget; true would swallow the paint and leave the bar
        // undrawn.
        return false;
    }
    int paints = 0;
};

// A settings job steps the bar 32 times in a few milliseconds: the bar is painted at most once a
// screen frame, and the busy pointer stays up from the job's first call to its end.
TEST_F(Protocol, SettingsJobPaintsTheBarAtTheScreensPaceUnderOneBusyPointer) {
    TransferSim env(LinkKind::Visa);
    ASSERT_TRUE(env.ok());
    const double rate = QGuiApplication::primaryScreen()->refreshRate();
    // A screen that reports no usable rate counts as 60 Hz, about 16.7 ms a frame, which also
    // avoids a division by zero.
    const double frameMs = 1000.0 / (rate > 0 ? rate : 60.0);
    for (int job : {TransferSettingsDownload, TransferSettingsUpload}) {
        PaintCounter counter;
        int steps = 0, busySteps = 0;
        QElapsedTimer running;
        QMetaObject::Connection hook;
        bool ok = RunTransferJob(job, "Progress", 0, [&] {
            // RunTransferJob() creates the window itself, so it has to be looked up among the
            // top-level widgets.
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* window = qobject_cast<frmPrgress*>(w)) {
                    window->ProgressBar1->installEventFilter(&counter);
                    // The slot writes to local variables of this loop pass, and the window may
                    // outlive them; the connection is therefore kept in hook and cut at the end of
                    // the pass.
                    hook = QObject::connect(&window->progress(), &TransferProgress::valueChanged, [&] {
                        ++steps;
                        const QCursor* c = QGuiApplication::overrideCursor();
                        if (c && c->shape() == Qt::WaitCursor) ++busySteps;
                    });
                }
            running.start();
        });
        const double elapsedMs = static_cast<double>(running.elapsed());
        EXPECT_TRUE(ok) << job;
        EXPECT_GE(steps, 30) << job;
        EXPECT_EQ(busySteps, steps) << job;
        // One paint per frame plus three to spare: a job of 50 ms at 60 Hz may paint 50 / 16.7 +
        // 3, so at most 6 times, far fewer than its 30 or more steps.
        EXPECT_LE(counter.paints, elapsedMs / frameMs + 3) << job << " in " << elapsedMs << " ms";
        // Qt keeps override cursors on a stack; null means that each one the job set has been
        // taken off again.
        EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr) << job;
        QObject::disconnect(hook);
    }
}

// A step asks for the bar twice (its new value, then a repaint): the bar is painted once for it,
// and a repaint asked for a value already on screen paints nothing.
TEST_F(Protocol, AStepPaintsTheBarOnce) {
    auto* window = new frmPrgress();
    // Without this the timer would start a job, whose own steps would spoil the count.
    window->Timer1.stop();
    window->show();
    // The condition is never true, so this simply handles events for 100 ms and lets the first
    // paints pass before the counter is installed.
    PumpUntil([] { return false; }, 100);
    PaintCounter counter;
    window->ProgressBar1->installEventFilter(&counter);
    auto settle = [] { PumpUntil([] { return false; }, 100); };
    window->progress().step(10);
    settle();
    EXPECT_EQ(counter.paints, 1);
    EXPECT_EQ(window->ProgressBar1->value(), 10);
    window->progress().repaint();
    settle();
    EXPECT_EQ(counter.paints, 1);
    window->progress().step(10);
    settle();
    EXPECT_EQ(counter.paints, 2);
    EXPECT_EQ(window->ProgressBar1->value(), 20);
    // Creating the window set the flag, and close() is refused while it is set.
    TransferBusy = false;
    window->close();
}

// The bar shows the share done, from the left, in the highlight colour, inside its frame.
TEST(ProgressBar, ShowsTheShareDoneFromTheLeftInTheHighlightColour) {
    PlainProgressBar bar;
    bar.setRange(0, 100);
    // One frame column on each side leaves 100 columns inside, so column x stands for x percent:
    // at 33, columns 1 to 33 are highlighted and 34 to 100 are not.
    bar.resize(102, 20);
    const QColor done = bar.palette().color(QPalette::Highlight);
    const QColor rest = bar.palette().color(QPalette::Base);
    for (int value : {0, 1, 33, 50, 99, 100}) {
        bar.setValue(value);
        const QImage image = bar.grab().toImage();
        // The pixel positions below hold only if the image has one pixel per widget unit; on a
        // scaled display it would be wider.
        ASSERT_EQ(image.width(), 102);
        int highlighted = 0;
        for (int x = 1; x <= 100; ++x) {
            const QColor c = image.pixelColor(x, 10);
            EXPECT_TRUE(c == done || c == rest) << value << " at " << x;
            if (c == done) {
                // The count must equal the columns already passed. With 1 and 2 done, 3 not and 4
                // done, it would be 2 where 3 is expected.
                EXPECT_EQ(highlighted, x - 1) << value << ": the done part has a gap at " << x;
                ++highlighted;
            }
        }
        EXPECT_EQ(highlighted, value);
        EXPECT_NE(image.pixelColor(0, 10), done) << value;
        EXPECT_NE(image.pixelColor(101, 10), done) << value;
    }
    // A step paints only the columns it turns: the rest of the bar is left as it is on screen.
    struct PaintedRects : QObject {
        bool eventFilter(QObject*, QEvent* e) override {
            if (e->type() == QEvent::Paint) rects.push_back(static_cast<QPaintEvent*>(e)->rect());
            return false;
        }
        std::vector<QRect> rects;
    } painted;
    bar.setValue(50);
    // A hidden widget gets no paint events, so the bar is shown and its first paint handled before
    // the filter goes in.
    bar.show();
    PumpUntil([] { return false; }, 50);
    bar.installEventFilter(&painted);
    bar.setValue(60);
    // No events are pumped after setValue(60), so the bar has to paint within the call itself.
    ASSERT_EQ(painted.rects.size(), 1u);
    // Going from 50 to 60 turns columns 51 to 60, and the height of 20 loses a frame row at top
    // and bottom: 10 by 18, starting at (51, 1).
    EXPECT_EQ(painted.rects[0], QRect(51, 1, 10, 18));
}

TEST_F(Protocol, RefusesWhileAJobRuns) {
    TransferSim env(LinkKind::Serial);
    ASSERT_TRUE(env.ok());
    env.clearLogs();
    TransferBusy = true;
    // Set to true so that a refusal has to return false by itself and cannot pass on the result of
    // an earlier job.
    TransferDone = true;
    for (int type : {TransferMeasureCH1, TransferDataCH1, TransferWaveWindow, TransferSettingsUpload,
                     TransferSettingsDownload}) {
        EXPECT_FALSE(RunTransferJob(type));
        // The flag belongs to the job that is running; a refused call must not clear it.
        EXPECT_TRUE(TransferBusy);
        EXPECT_EQ(openWindows(), 0);
    }
    env.settle();
    EXPECT_TRUE(env.sim.log.isEmpty());
}

TEST_F(Protocol, WindowStaysOpenWhileBusyAndKeepsItsPosition) {
    VirtualClock clock;
    setAppClock(&clock);
    TransferType = 0;
    const QScreen* screen = QGuiApplication::primaryScreen();
    ASSERT_NE(screen, nullptr);
    const int screenTwips = frmPrgress::pixelsToTwips(screen->geometry().width());
    // Each coordinate is judged alone. One beyond the screen falls back to 400 for left or 600 for
    // top while the other is kept; text that is no number gives 500 or 800 instead.
    struct Case {
        QString left, top;
        int wantLeft, wantTop; // twips; -1: as stored
    } cases[] = {
        {QString::number(screenTwips + 1), "800", 400, 800},
        {"700", "-30000", 700, 600},
        {"-150", "50", -150, 50}, // partly off the screen, not beyond it
        {"abc", "", 500, 800},    // not numbers: the defaults
    };
    for (const Case& c : cases) {
        // Stored before the window is created, because that is where it takes its position from.
        Settings::SaveSetting("Settings_QM7200D", "ProgressLeft", c.left);
        Settings::SaveSetting("Settings_QM7200D", "ProgressTop", c.top);
        auto* w = new frmPrgress();
        w->Timer1.stop(); // keep the job from running: the window is only loaded
        EXPECT_TRUE(TransferBusy);
        w->show();
        // Positions are whole pixels, and at 96 dpi a pixel is 15 twips, so 400 twips can only
        // come back as 390 or 405; the tolerance of 16 covers that rounding.
        EXPECT_NEAR(frmPrgress::pixelsToTwips(w->x()), c.wantLeft, 16) << c.left.toStdString();
        EXPECT_NEAR(frmPrgress::pixelsToTwips(w->y()), c.wantTop, 16) << c.top.toStdString();
        EXPECT_FALSE(w->close());
        EXPECT_TRUE(w->isVisible());
        TransferBusy = false;
        EXPECT_TRUE(w->close()); // deletes itself later
        PumpEvents();
        // Closing stores the position actually used: in the first row about 400 replaces the value
        // beyond the screen.
        EXPECT_NEAR(Settings::GetSetting("Settings_QM7200D", "ProgressLeft").toInt(), c.wantLeft, 16);
    }
    // The clock is a local variable and must be detached before it goes out of scope.
    setAppClock(nullptr);
}

} // namespace
