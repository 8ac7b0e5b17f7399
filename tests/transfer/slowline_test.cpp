// Downloads over a slow serial line, and a line that hangs up in the middle of a job.
#include "TransferSim.h"

#include "controller/CtrlSettings.h"
#include "core/Texts.h"
#include "sheet/SheetState.h"
#include "transfer/JobIO.h"
#include "transfer/Transfer.h"
#include "transfer/TransferJobs.h"
#include "transfer/TransferProgress.h"

#include <QAction>
#include <QCoreApplication>
#include <QEvent>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <gtest/gtest.h>

using namespace TransferJobs;
using namespace TransferState;

namespace {

struct SlowLine : ::testing::Test {
    void SetUp() override {
        savedLanguage = Lang::UILanguage;
        Lang::LoadCtrlLabelTable(Lang::English);
        Lang::LoadSettingWordTable(Lang::English);
        Lang::LoadMessageText(Lang::English);
        Lang::UILanguage = Lang::English;
        CtrlState::CtrlSettings = {};
        for (auto& d : SheetState::WaveDoc)
            d = ::WaveDoc{};
        TransferDocIndex = 0;
        TransferType = TransferWaveWindow;
        TransferBusy = true;
    }
    void TearDown() override {
        Lang::UILanguage = savedLanguage;
        TransferBusy = false;
        TimeoutTicker::setFallbackInterval(5);
    }
    int savedLanguage = 0;
};

// 300 baud, the slowest rate offered: a sample block of 604 bytes takes 20 s and the logic
// analyser's 1204 bytes 40 s, far longer than a time-out, while no gap is. The line and the ticks
// run 20 times faster than real, so the job sees what it would at 300 baud.
TEST_F(SlowLine, WholeWaveformDownloadAt300Baud) {
    TransferSim env(LinkKind::Serial, QStringLiteral("300"));
    ASSERT_TRUE(env.ok());
    env.sim.misbehave.paceBaud = 300;
    env.sim.misbehave.paceSpeedUp = 20;
    TimeoutTicker::setFallbackInterval(100 / 20);
    ::WaveDoc& doc = SheetState::WaveDoc[0];
    doc.ShowCH1 = doc.ShowLA = true;
    TransferProgress bar;
    JobIO io;
    ASSERT_TRUE(DownloadWaveWindow(bar, io));
    EXPECT_EQ(SheetState::WaveDoc[0].CH1Data.size(), std::size_t(WaveRawSize));
    EXPECT_NE(SheetState::WaveDoc[0].CH1Data[300], 0);
    EXPECT_TRUE(LinkState::Connected);
    EXPECT_TRUE(env.prompts.shown.empty());
}

// 300 baud over both links, the data tables and the waveform window: every block is read whole as
// its header says, so no rest of one is taken as the next answer (over a VISA serial resource the
// parameter block's last bytes were still on their way when the next command flushed the input,
// and the logic analyser's table reads 611 of the block's 1,211 bytes).
TEST_F(SlowLine, DownloadsAt300BaudOverBothLinks) {
    for (const LinkKind link : {LinkKind::Serial, LinkKind::Visa}) {
        for (const int job : {TransferDataCH1, TransferDataLA, TransferWaveWindow}) {
            SCOPED_TRACE(std::string(linkName(link)) + " job " + std::to_string(job));
            TransferSim env(link, QStringLiteral("300"));
            ASSERT_TRUE(env.ok());
            env.pause();
            env.sim.misbehave.paceBaud = 300;
            env.sim.misbehave.paceSpeedUp = 20;
            env.sim.misbehave.pacePiece = 1; // byte by byte, so a fixed count ends inside a block
            env.resume();
            TimeoutTicker::setFallbackInterval(100 / 20);
            for (auto& d : SheetState::WaveDoc)
                d = ::WaveDoc{};
            SheetState::WaveDoc[0].ShowCH1 = SheetState::WaveDoc[0].ShowLA = true;
            DataPointCount = 0;
            TransferType = job;
            TransferProgress bar;
            ASSERT_TRUE(RunJob(job, bar));
            EXPECT_TRUE(env.prompts.shown.empty());
            EXPECT_TRUE(LinkState::Connected);
            if (job == TransferWaveWindow) {
                const ::WaveDoc& doc = SheetState::WaveDoc[0];
                ASSERT_EQ(doc.CH1Data.size(), std::size_t(WaveRawSize));
                EXPECT_NE(doc.CH1Data[300], 0);
                EXPECT_GT(doc.LAData.size(), 1200u);
            } else {
                EXPECT_GT(DataPointCount, 0);
            }
            // Nothing of the job's blocks is left to be taken for the next answer.
            EXPECT_TRUE(LinkState::QueryCommand(QStringLiteral("*IDN?"))
                            .startsWith(QStringLiteral("QUORL TECHNOLOGIES,")));
            env.pause();
            env.sim.misbehave.paceBaud = 0;
            env.resume();
        }
    }
}

// Whether a job left its result for its caller (the upload leaves none).
bool resultTaken(int job) {
    switch (job) {
    case TransferSettingsDownload:
        return CtrlState::CtrlSettings.TimeScale != "keep";
    case TransferMeasureCH1:
    case TransferMeasureCH2:
        return TransferResultsTaken &&
               TransferLabel.startsWith(job == TransferMeasureCH1 ? "CH1 " : "CH2 ") &&
               MeasureResults[0].Value != "keep";
    case TransferDataCH1:
    case TransferDataCH2:
    case TransferDataLA:
        return DataPointCount > 0 && TransferLabel.startsWith(job == TransferDataCH1   ? "CH1 "
                                                              : job == TransferDataCH2 ? "CH2 "
                                                                                       : "LA ");
    case TransferWaveWindow:
        return !SheetState::WaveDoc[0].CH1Data.empty();
    default:
        return false;
    }
}

// The line hangs up halfway through each kind of job, or at its end: right after its last answer,
// or, for the settings jobs whose last command follows their last answer, while that command goes
// out (the port took it). Either way the link's failure is said once, with the control's own text
// for the loss, and the link is disconnected. At the end, a job whose last command may not have
// reached the instrument fails and leaves nothing; one whose answers are all in keeps its result.
TEST_F(SlowLine, HangUpHalfwayOrAtTheEndOfEachJobIsTheLinksFailure) {
    struct Row {
        int job;
        bool closingCommand; // a command follows the last answer
    } rows[] = {
        {TransferSettingsDownload, true}, {TransferSettingsUpload, true}, {TransferMeasureCH1, false},
        {TransferMeasureCH2, false},      {TransferDataCH1, false},       {TransferDataCH2, false},
        {TransferDataLA, false},          {TransferWaveWindow, false},
    };
    auto prepare = [](int job) {
        CtrlState::CtrlSettings = {};
        CtrlState::CtrlSettings.TimeScale = "keep";
        CtrlState::CtrlSettings.TrigMethod = Lang::DisplayText[93]; // the upload asks its source
        TransferLabel = MeasureResults[0].Value = "keep";
        DataPointCount = 0;
        for (auto& d : SheetState::WaveDoc)
            d = ::WaveDoc{};
        SheetState::WaveDoc[0].ShowCH1 = true;
        TransferType = job;
    };
    for (const Row& row : rows) {
        // How many answers and pauses the job takes when the line holds.
        int replies = 0, pauses = 0;
        {
            TransferSim env(LinkKind::Serial);
            ASSERT_TRUE(env.ok());
            prepare(row.job);
            TransferProgress bar;
            ASSERT_TRUE(RunJob(row.job, bar)) << row.job;
            replies = env.repliesTaken;
            pauses = env.pausesTaken;
        }
        for (const bool atEnd : {false, true}) {
            SCOPED_TRACE("job " + std::to_string(row.job) + (atEnd ? " at the end" : " halfway"));
            TransferSim env(LinkKind::Serial);
            ASSERT_TRUE(env.ok());
            if (atEnd && row.closingCommand)
                env.hangUpInPause = pauses;
            else
                env.hangUpAfter = atEnd ? replies : std::max(1, replies / 2);
            // Each change of the "connected" light, as the toolbar would show it.
            QAction ledOn, ledOff;
            ledOn.setVisible(true);
            ledOff.setVisible(false);
            std::vector<bool> lights;
            QObject::connect(&ledOn, &QAction::visibleChanged,
                             [&] { lights.push_back(ledOn.isVisible()); });
            LinkState::LEDOnObj = &ledOn;
            LinkState::LEDOffObj = &ledOff;
            prepare(row.job);
            TransferProgress bar;
            const bool ok = RunJob(row.job, bar);
            LinkState::LEDOnObj = LinkState::LEDOffObj = nullptr;
            const bool keeps = atEnd && !row.closingCommand;
            EXPECT_EQ(ok, keeps);
            ASSERT_EQ(env.prompts.shown.size(), 1u);
            EXPECT_EQ(env.prompts.shown[0].title, Lang::MessageText[31]);
            EXPECT_EQ(env.prompts.shown[0].text.toStdString(), SerialControl::lineEndedText().toStdString());
            EXPECT_FALSE(LinkState::Connected);
            EXPECT_EQ(lights, std::vector<bool>{false});
            if (atEnd && row.job != TransferSettingsUpload) EXPECT_EQ(resultTaken(row.job), keeps);
        }
    }
}

// The instrument goes away in the middle of a download's answer, a text or a block, while an
// unrelated system error is still standing: the message gives the port's description of what
// closed it, never that error.
TEST_F(SlowLine, ALineThatGoesAwayIsDescribedByWhatEndedIt) {
    for (const int reply : {2, 4}) { // ":MATH:DISPLAY?", the parameter block
        SCOPED_TRACE(reply);
        TransferSim env(LinkKind::Serial);
        ASSERT_TRUE(env.ok());
        env.sim.misbehave.pieceSize = 2;
        env.sim.misbehave.pieceDelayMs = 2;
        env.hangUpAfter = reply;
        env.midReply = true;
        SheetState::WaveDoc[0].ShowCH1 = true;
        TransferProgress bar;
        EXPECT_FALSE(RunJob(TransferWaveWindow, bar));
        ASSERT_EQ(env.prompts.shown.size(), 1u);
        EXPECT_EQ(env.prompts.shown[0].text.toStdString(), SerialControl::lineEndedText().toStdString());
        EXPECT_NE(env.prompts.shown[0].text.toStdString(), std::strerror(EEXIST));
        EXPECT_FALSE(LinkState::Connected);
        EXPECT_TRUE(SheetState::WaveDoc[0].CH1Data.empty());
    }
}

// Counts the socket activations the event loop delivers: a notifier that fires on a dead line
// without end shows as thousands.
struct SocketActivations : QObject {
    SocketActivations() { QCoreApplication::instance()->installEventFilter(this); }
    ~SocketActivations() override { QCoreApplication::instance()->removeEventFilter(this); }
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::SockAct) ++count;
        return false;
    }
    int count = 0;
};

// The line hangs up in the middle of a download: the job ends right there with the link's
// failure message and the link disconnected, without waiting out a time-out or spinning.
TEST_F(SlowLine, HangUpMidDownloadEndsTheJobAtOnce) {
    for (int answers : {2, 4}) { // before the parameter block, and before a sample block
        SCOPED_TRACE(answers);
        TransferSim env(LinkKind::Serial);
        ASSERT_TRUE(env.ok());
        env.sim.misbehave.hangUpAfter = answers;
        SheetState::WaveDoc[0].ShowCH1 = true;
        TransferProgress bar;
        JobIO io;
        SocketActivations activations;
        EXPECT_FALSE(DownloadWaveWindow(bar, io));
        EXPECT_LT(LinkState::TimeoutTicks, 40);
        EXPECT_LT(activations.count, 200);
        ASSERT_EQ(env.prompts.shown.size(), 1u);
        EXPECT_EQ(env.prompts.shown[0].title, Lang::MessageText[31]);
        EXPECT_FALSE(LinkState::Connected);
        EXPECT_TRUE(SheetState::WaveDoc[0].CH1Data.empty());
    }
}

} // namespace
