// Downloads over a slow serial line, and a line that hangs up in the middle of a job.
#include "TransferSim.h"

#include "controller/CtrlSettings.h"
#include "core/Texts.h"
#include "sheet/SheetState.h"
#include "transfer/JobIO.h"
#include "transfer/Transfer.h"
#include "transfer/TransferJobs.h"
#include "transfer/TransferProgress.h"

#include <QCoreApplication>
#include <QEvent>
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

// 300 baud over both links, the data table and the waveform window: every block is read whole as
// its header says, so no rest of one is taken as the next answer (over a VISA serial resource the
// parameter block's last bytes were still on their way when the next command flushed the input).
TEST_F(SlowLine, DownloadsAt300BaudOverBothLinks) {
    for (const LinkKind link : {LinkKind::Serial, LinkKind::Visa}) {
        for (const int job : {TransferDataCH1, TransferWaveWindow}) {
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
            TransferType = job;
            TransferProgress bar;
            EXPECT_TRUE(RunJob(job, bar));
            EXPECT_TRUE(env.prompts.shown.empty());
            EXPECT_TRUE(LinkState::Connected);
            if (job == TransferDataCH1)
                EXPECT_GT(DataPointCount, 0);
            else
                EXPECT_TRUE(SheetState::WaveDoc[0].CH1Data[300] != 0 &&
                            SheetState::WaveDoc[0].LAData.size() > 1200);
            env.pause();
            env.sim.misbehave.paceBaud = 0;
            env.resume();
        }
    }
}

// The line hangs up right after an answer, the last one included, with the job still to send
// something: that send fails, the job fails with the link's message and the link is disconnected.
TEST_F(SlowLine, HangUpAfterAnAnswerFailsTheJobWithTheLinksMessage) {
    for (const int job :
         {TransferSettingsDownload, TransferSettingsUpload, TransferDataCH1, TransferWaveWindow}) {
        // How many answers the job takes, and the instrument's last line after the last of them.
        int replies = 0;
        {
            TransferSim env(LinkKind::Serial);
            ASSERT_TRUE(env.ok());
            SheetState::WaveDoc[0].ShowCH1 = true;
            TransferType = job;
            TransferProgress bar;
            ASSERT_TRUE(RunJob(job, bar));
            replies = env.repliesTaken;
        }
        for (const int after : {replies / 2, replies}) {
            SCOPED_TRACE("job " + std::to_string(job) + " hang-up after answer " + std::to_string(after) +
                         " of " + std::to_string(replies));
            TransferSim env(LinkKind::Serial);
            ASSERT_TRUE(env.ok());
            env.hangUpAfter = after;
            for (auto& d : SheetState::WaveDoc)
                d = ::WaveDoc{};
            SheetState::WaveDoc[0].ShowCH1 = true;
            TransferType = job;
            TransferProgress bar;
            const bool ok = RunJob(job, bar);
            // The sample downloads have nothing left to send after their last answer (a block).
            if (job != TransferSettingsDownload && job != TransferSettingsUpload && after == replies) {
                EXPECT_TRUE(ok);
                EXPECT_TRUE(env.prompts.shown.empty());
                continue;
            }
            EXPECT_FALSE(ok);
            ASSERT_EQ(env.prompts.shown.size(), 1u);
            EXPECT_EQ(env.prompts.shown[0].title, Lang::MessageText[31]);
            EXPECT_FALSE(LinkState::Connected);
        }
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
