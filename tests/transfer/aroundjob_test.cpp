// What happens around a running job: a command issued from an event handler inside a job's wait is
// refused, and a job writes back only the fields it read, so what changed around it stays. Over the
// serial link the simulated instrument answers on this thread, inside the job's waits, so its
// handlers stand in for what the user does meanwhile.
#include "TransferSim.h"

#include "controller/CtrlSettings.h"
#include "core/Texts.h"
#include "sheet/SheetState.h"
#include "transfer/JobIO.h"
#include "transfer/Transfer.h"
#include "transfer/TransferJobs.h"
#include "transfer/TransferProgress.h"

#include <gtest/gtest.h>

using namespace TransferJobs;
using namespace TransferState;

namespace {

struct AroundJob : ::testing::Test {
    void SetUp() override {
        savedLanguage = Lang::UILanguage;
        Lang::LoadCtrlLabelTable(Lang::English);
        Lang::LoadSettingWordTable(Lang::English);
        Lang::UILanguage = Lang::English;
        CtrlState::CtrlSettings = {};
        for (auto& d : SheetState::WaveDoc)
            d = ::WaveDoc{};
        TransferDocIndex = 0;
        env = std::make_unique<TransferSim>(LinkKind::Serial);
        ASSERT_TRUE(env->ok());
    }
    void TearDown() override {
        env.reset();
        Lang::UILanguage = savedLanguage;
    }
    // Runs action when the instrument is asked header? (once), then answers as the model does.
    void during(const QString& header, std::function<void()> action) {
        auto model = env->model;
        env->sim.registerHandler(header, [model, action, done = false](Sim::SimInstrument&, const Sim::Command& cmd,
                                                                       Sim::Answer& a) mutable {
            if (cmd.query && !done) {
                done = true;
                action();
            }
            Sim::TransferReply reply;
            if (!model->handle(cmd.line, reply)) return false;
            a = reply.kind == Sim::TransferReply::Block ? Sim::Answer::block(reply.data)
                                                         : Sim::Answer::text(QString::fromLatin1(reply.data));
            if (reply.kind == Sim::TransferReply::None) a.kind = Sim::Answer::None;
            return true;
        });
    }
    bool run(int type) {
        TransferProgress bar;
        return RunJob(type, bar);
    }
    std::unique_ptr<TransferSim> env;
    int savedLanguage = 0;
};

// A command from a handler that runs while a query waits for its answer would land between the
// query and its answer; it is dropped, and so is one issued while a block is awaited.
TEST_F(AroundJob, NoCommandInterleavesWithAPendingAnswer) {
    QString nested = QStringLiteral("not run");
    during(QStringLiteral(":TRIGGER:MODE"), [&] {
        LinkState::SendCommand(QStringLiteral(":KEY:LOCK DISABLE"));
        nested = LinkState::QueryCommand(QStringLiteral("*IDN?"));
    });
    during(QStringLiteral(":SYSTEM:DATA"), [&] { LinkState::SendCommand(QStringLiteral(":KEY:RUN")); });
    env->clearLogs();
    ASSERT_TRUE(run(TransferDataCH1));
    env->settle();
    EXPECT_EQ(nested, QString());
    for (const QString& line : env->sim.log)
        EXPECT_TRUE(line != ":KEY:LOCK DISABLE" && line != "*IDN?" && line != ":KEY:RUN") << line.toStdString();
}

// The settings download takes only the fields it read: one that changed meanwhile and that the
// download does not read (the invert of a channel) keeps its new text; one it read gets the
// instrument's answer.
TEST_F(AroundJob, SettingsDownloadKeepsFieldsChangedMeanwhile) {
    auto& s = CtrlState::CtrlSettings;
    ASSERT_TRUE(run(TransferSettingsDownload));
    const auto answered = s;
    s.CH1Invert = QStringLiteral("OFF");
    during(QStringLiteral(":DISPLAY:GRID"), [&] {
        s.CH1Invert = QStringLiteral("ON");
        s.MemorySize = QStringLiteral("LONG");
        s.RunStop = QStringLiteral("changed");
    });
    ASSERT_TRUE(run(TransferSettingsDownload));
    EXPECT_EQ(s.CH1Invert, "ON");
    EXPECT_EQ(s.MemorySize, "LONG");
    EXPECT_EQ(s.RunStop, answered.RunStop);
}

// The waveform download takes the fields it fills: a window renamed meanwhile keeps its name.
TEST_F(AroundJob, WaveformDownloadKeepsTheWindowsOwnFields) {
    ::WaveDoc& doc = SheetState::WaveDoc[0];
    doc.Name = QStringLiteral("Waveform1");
    doc.ShowCH1 = true;
    during(QStringLiteral(":TIMEBASE:FORMAT"), [&] {
        doc.Name = QStringLiteral("Renamed");
        doc.GridOn = true;
    });
    ASSERT_TRUE(run(TransferWaveWindow));
    EXPECT_EQ(doc.Name, "Renamed");
    EXPECT_TRUE(doc.GridOn);
    EXPECT_EQ(doc.CH1Data.size(), std::size_t(WaveRawSize));
    EXPECT_TRUE(doc.HasCH1);
}

} // namespace
