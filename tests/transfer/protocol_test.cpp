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
#include <QGuiApplication>
#include <QScreen>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace TransferState;

namespace {

struct Protocol : ::testing::Test {
    void SetUp() override {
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
        env.clearLogs();
        EXPECT_FALSE(RunTransferJob(type, "Progress"));
        EXPECT_TRUE(TransferDone);
        EXPECT_FALSE(TransferBusy);
        EXPECT_EQ(openWindows(), 0);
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
    SheetState::WaveDoc[2].ShowCH2 = true;
    QStringList events;
    waveProgressVisible = [&](int index, bool on) { events << QString("visible %1 %2").arg(index).arg(on); };
    waveProgressText = [&](int index, const QString& t) {
        events << QString("text %1 %2").arg(index).arg(t);
    };
    env.clearLogs();
    const bool ok = RunTransferJob(TransferWaveWindow, CaptionFor(TransferWaveWindow), 2, [&] {
        events << "shown";
        WaveProgress = 1;
        ShowWaveProgress(2);
    });
    EXPECT_TRUE(ok);
    EXPECT_EQ(TransferDocIndex, 2);
    ASSERT_GE(events.size(), 4);
    EXPECT_EQ(events[0], "shown");
    EXPECT_EQ(events[1], "text 2 1%");
    EXPECT_TRUE(events.contains("text 2 100%"));
    EXPECT_EQ(events.last(), "visible 2 0");
    EXPECT_EQ(SheetState::WaveDoc[2].CH2Data.size(), 8193u);
}

TEST_F(Protocol, RefusesWhileAJobRuns) {
    TransferSim env(LinkKind::Serial);
    ASSERT_TRUE(env.ok());
    env.clearLogs();
    TransferBusy = true;
    TransferDone = true;
    for (int type : {TransferMeasureCH1, TransferDataCH1, TransferWaveWindow, TransferSettingsUpload,
                     TransferSettingsDownload}) {
        EXPECT_FALSE(RunTransferJob(type));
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
        Settings::SaveSetting("Settings_QM7200D", "ProgressLeft", c.left);
        Settings::SaveSetting("Settings_QM7200D", "ProgressTop", c.top);
        auto* w = new frmPrgress();
        w->Timer1.stop(); // keep the job from running: the window is only loaded
        EXPECT_TRUE(TransferBusy);
        w->show();
        EXPECT_NEAR(frmPrgress::pixelsToTwips(w->x()), c.wantLeft, 16) << c.left.toStdString();
        EXPECT_NEAR(frmPrgress::pixelsToTwips(w->y()), c.wantTop, 16) << c.top.toStdString();
        EXPECT_FALSE(w->close());
        EXPECT_TRUE(w->isVisible());
        TransferBusy = false;
        EXPECT_TRUE(w->close()); // deletes itself later
        PumpEvents();
        EXPECT_NEAR(Settings::GetSetting("Settings_QM7200D", "ProgressLeft").toInt(), c.wantLeft, 16);
    }
    setAppClock(nullptr);
}

} // namespace
