// What a job does when the instrument misbehaves: blocks of the wrong size, an instrument that falls
// silent, a parameter block out of bounds, answers of the wrong form. Each job ends within the link's
// time-outs, reports failure, says so once and leaves its caller's results as they were; a
// measurement download that got its label brings the values it read, the others marked unreadable.
#include "TransferSim.h"

#include "controller/CtrlSettings.h"
#include "core/Texts.h"
#include "sheet/SheetState.h"
#include "transfer/JobIO.h"
#include "transfer/Transfer.h"
#include "transfer/TransferJobs.h"
#include "transfer/TransferProgress.h"

#include <algorithm>
#include <gtest/gtest.h>

using namespace TransferJobs;
using namespace TransferState;

namespace {

// Answers a command through the transfer model, as the instrument would, so a test handler can
// change what goes out around it.
bool modelAnswer(TransferSim& env, const Sim::Command& cmd, Sim::Answer& answer) {
    Sim::TransferReply reply;
    if (!env.model->handle(cmd.line, reply)) return false;
    answer = Sim::Answer{reply.kind == Sim::TransferReply::Block ? Sim::Answer::Block : Sim::Answer::Text,
                         reply.data};
    if (reply.kind == Sim::TransferReply::None) answer.kind = Sim::Answer::None;
    return true;
}

struct Failures : ::testing::TestWithParam<LinkKind> {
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
        TransferType = 0;
        env = std::make_unique<TransferSim>(GetParam());
        ASSERT_TRUE(env->ok());
        // Over VISA a missing answer ends with the session's time-out; keep it short here.
        if (GetParam() == LinkKind::Visa)
            Visa::viSetAttribute(LinkState::VisaSession, Visa::VI_ATTR_TMO_VALUE, 300);
        env->settle();
    }
    void TearDown() override {
        env.reset();
        Lang::UILanguage = savedLanguage;
    }
    // Makes one header answer through a handler of the test; the server is paused meanwhile.
    void onHeader(const QString& header,
                  std::function<bool(Sim::SimInstrument&, const Sim::Command&, Sim::Answer&)> h) {
        env->sim.registerHandler(header, std::move(h));
    }
    void keepResults() {
        DataPointCount = 77;
        TimeStr[1] = VoltStr[1] = TransferLabel = MeasureResults[0].Value = "keep";
        SheetState::WaveDoc[0].TriggerMode = "keep";
        SheetState::WaveDoc[0].ShowCH1 = SheetState::WaveDoc[0].ShowLA = true;
        CtrlState::CtrlSettings.TimeScale = "keep";
        env->prompts.shown.clear();
    }
    void expectResultsKept(int job = 0) {
        EXPECT_EQ(DataPointCount, 77);
        EXPECT_EQ(TimeStr[1], "keep");
        EXPECT_EQ(VoltStr[1], "keep");
        if (job == TransferMeasureCH1) {
            // New label, and no value of before under it: what could not be read shows as such.
            EXPECT_TRUE(TransferResultsTaken);
            EXPECT_NE(TransferLabel, "keep");
            EXPECT_NE(MeasureResults[0].Value, "keep");
            EXPECT_TRUE(std::any_of(MeasureResults.begin(), MeasureResults.end(),
                                    [](const MeasureItem& m) { return m.Value == "*****"; }));
        } else {
            EXPECT_FALSE(TransferResultsTaken);
            EXPECT_EQ(TransferLabel, "keep");
            EXPECT_EQ(MeasureResults[0].Value, "keep");
        }
        // Said once: by the link when it failed (and disconnected), else by the job.
        ASSERT_EQ(env->prompts.shown.size(), 1u);
        const QString text = env->prompts.shown[0].text;
        EXPECT_TRUE(text == Lang::MessageText[22] || text == Lang::MessageText[23]) << text.toStdString();
        EXPECT_EQ(SheetState::WaveDoc[0].TriggerMode, "keep");
        EXPECT_TRUE(SheetState::WaveDoc[0].CH1Data.empty());
        EXPECT_EQ(CtrlState::CtrlSettings.TimeScale, "keep");
    }
    bool run(int type) {
        TransferProgress bar;
        return RunJob(type, bar);
    }
    std::unique_ptr<TransferSim> env;
    int savedLanguage = 0;
};

// A block that announces the wrong number of samples (or a parameter block of the wrong size) is
// no fresh data, whichever job reads it.
TEST_P(Failures, BlocksOfTheWrongSize) {
    struct Case {
        const char* header;
        int bytes; // the size of the block that goes out instead
        int job;
    } cases[] = {
        {":WAVEFORM:DATA", 590, TransferDataCH1},    {":WAVEFORM:DATA", 610, TransferDataCH1},
        {":WAVEFORM:DATA", 590, TransferWaveWindow}, {":WAVEFORM:DATA", 1300, TransferWaveWindow},
        {":SYSTEM:DATA", 112, TransferDataCH1},      {":SYSTEM:DATA", 120, TransferWaveWindow},
    };
    for (const Case& c : cases) {
        // Over a VISA serial resource the read takes exactly the expected bytes, so a block that
        // is too long cannot be told from a good one there.
        // The same holds for a parameter block of any other size: the fixed-size read takes the
        // line feed and what follows for data.
        const bool para = QString(c.header) == ":SYSTEM:DATA";
        if (GetParam() == LinkKind::Visa && (para || c.bytes > 600)) continue;
        SCOPED_TRACE(std::string(c.header) + " " + std::to_string(c.bytes) + " job " + std::to_string(c.job));
        onHeader(c.header, [this, c](Sim::SimInstrument&, const Sim::Command& cmd, Sim::Answer& a) {
            if (!modelAnswer(*env, cmd, a)) return false;
            QByteArray d = a.data;
            d = d.size() >= c.bytes ? d.left(c.bytes) : d + QByteArray(c.bytes - d.size(), '\x40');
            a.data = d;
            return true;
        });
        env->clearLogs();
        keepResults();
        EXPECT_FALSE(run(c.job));
        expectResultsKept();
        env->settle();
        env->sim.log.clear();
        // Put the model's own handler back for the next case.
        env->model = Sim::installTransfer(env->sim);
        if (GetParam() == LinkKind::Visa && !LinkState::Connected) {
            // A short block over VISA ends in a read time-out, which disconnects.
            EXPECT_FALSE(env->prompts.shown.empty());
            LinkState::Connected = true;
        }
    }
}

// The instrument stops answering in the middle of each job: the job sends nothing after the
// unanswered query and reports failure.
TEST_P(Failures, InstrumentFallsSilentMidJob) {
    struct Case {
        int job;
        const char* silentAt;
    } cases[] = {
        {TransferMeasureCH1, ":MEASURE:VMAX"},
        {TransferDataCH1, ":TIMEBASE:SCALE"},
        {TransferWaveWindow, ":CHANNEL1:OFFSET"},
        {TransferSettingsDownload, ":TRIGGER:EDGE:SOURCE"},
        {TransferSettingsUpload, ":TRIGGER:EDGE:SOURCE"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.silentAt);
        CtrlState::CtrlSettings = {};
        CtrlState::CtrlSettings.TrigMethod = Lang::DisplayText[93];
        onHeader(c.silentAt, [](Sim::SimInstrument& s, const Sim::Command&, Sim::Answer&) {
            s.misbehave.silent = true;
            return true;
        });
        env->clearLogs();
        keepResults();
        EXPECT_FALSE(run(c.job));
        expectResultsKept(c.job);
        env->pause();
        ASSERT_FALSE(env->sim.log.isEmpty());
        EXPECT_TRUE(env->sim.log.last().startsWith(c.silentAt)) << env->sim.log.last().toStdString();
        EXPECT_FALSE(env->sim.log.contains(":CHANNEL:ACTIVE "));
        env->sim.misbehave.silent = false;
        env->model = Sim::installTransfer(env->sim);
        LinkState::Connected = true;
        env->clearLogs();
        env->settle();
    }
}

TEST_P(Failures, ParameterBlockWithAPointRangeOutOfBounds) {
    struct Range {
        std::int16_t first, last;
    } ranges[] = {{-5, 10}, {0, 300}, {200, 100}, {0, 30000}, {-32768, 32767}};
    for (const Range& r : ranges) {
        SCOPED_TRACE(std::to_string(r.first) + ".." + std::to_string(r.last));
        env->model->pointFirst = r.first;
        env->model->pointLast = r.last;
        env->clearLogs();
        keepResults();
        EXPECT_FALSE(run(TransferDataCH1));
        expectResultsKept();
        env->settle();
    }
    // The alternation ranges count in the ALTERNATION mode.
    env->model->pointFirst = 0;
    env->model->pointLast = 299;
    env->model->altCh2Last = 512;
    env->model->set("TRIGGER:MODE", "ALTERNATION");
    env->clearLogs();
    keepResults();
    EXPECT_FALSE(run(TransferDataCH2));
    expectResultsKept();
    EXPECT_TRUE(run(TransferDataCH1));
}

TEST_P(Failures, AnswersOfTheWrongForm) {
    struct Case {
        const char* header;
        const char* answer;
        int job;
    } cases[] = {
        {":CHANNEL1:SCALE", "500mV/div", TransferDataCH1},
        {":TIMEBASE:OFFSET", "none", TransferDataCH1},
        {":MEASURE:VRMS", "?", TransferMeasureCH1},
        {":CHANNEL1:OFFSET", "ON", TransferWaveWindow},
        {":TRIGGER:HOLDOFF", "AUTO", TransferSettingsDownload},
        {":LA:LOCATION", "12", TransferSettingsDownload},
        {":TRIGGER:PATTERN:PATTERN", "1,2,3,4,5", TransferSettingsDownload},
        // Numbers beyond the single range of the instrument's quantities fail the job.
        {":CHANNEL1:SCALE", "1e300", TransferDataCH1},
        {":CHANNEL1:OFFSET", "-1e300", TransferDataCH1},
        {":TIMEBASE:SCALE", "1e39", TransferDataCH1},
        {":TIMEBASE:OFFSET", "1e300", TransferDataCH1},
        {":MEASURE:VRMS", "1e300", TransferMeasureCH1},
        {":MEASURE:PDUTYCYCLE", ">1e300", TransferMeasureCH1},
        {":TIMEBASE:SCALE", "1e300", TransferWaveWindow},
        {":CHANNEL1:SCALE", "1e300", TransferSettingsDownload},
        {":TRIGGER:HOLDOFF", "-1e300", TransferSettingsDownload},
        {":LA:STATUS", "1e300", TransferSettingsDownload},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.header) + " " + c.answer);
        const QString answer = QString::fromLatin1(c.answer);
        onHeader(c.header, [answer](Sim::SimInstrument&, const Sim::Command& cmd, Sim::Answer& a) {
            if (!cmd.query) return false;
            a = Sim::Answer::text(answer);
            return true;
        });
        env->clearLogs();
        keepResults();
        EXPECT_FALSE(run(c.job));
        expectResultsKept(c.job);
        env->settle();
        env->model = Sim::installTransfer(env->sim);
    }
}

TEST_P(Failures, UnansweredActiveChannelSendsNoEmptyCommand) {
    onHeader(":CHANNEL:ACTIVE", [](Sim::SimInstrument&, const Sim::Command&, Sim::Answer&) { return true; });
    env->clearLogs();
    const bool ok = run(TransferSettingsDownload);
    env->settle();
    for (const QString& line : env->sim.log)
        EXPECT_FALSE(line.startsWith(":CHANNEL:ACTIVE ")) << line.toStdString();
    // Over the serial link the rest of the settings still come; over VISA the time-out disconnects.
    EXPECT_EQ(ok, GetParam() == LinkKind::Serial);
}

TEST_P(Failures, StoredTextsCannotAddCommands) {
    env->clearLogs();
    ASSERT_TRUE(run(TransferSettingsDownload));
    auto& s = CtrlState::CtrlSettings;
    s.EdgeSensitivity = "0.30div\n:KEY:LOCK DISABLE";
    s.Averages = "16\r\n*RST";
    s.TimeScale = "1.000ms\r:STOP";
    s.TrigHoldoff = "1ms;:KEY:LOCK DISABLE";
    s.CH2Offset = QStringLiteral("0.00mV\t\x1b;*RST");
    // Cleaned before they are mapped: a line end does not turn a channel into a logic source.
    s.EdgeSource = "CH1\n";
    s.CH1Probe = "10X\n";
    s.CH1Coupling = "DC\r";
    env->settle();
    env->clearLogs();
    run(TransferSettingsUpload);
    env->settle();
    for (const QString& line : env->sim.log) {
        EXPECT_FALSE(line.startsWith(":KEY:LOCK") || line.startsWith("*RST") || line == ":STOP")
            << line.toStdString();
        EXPECT_FALSE(line.contains(';')) << line.toStdString();
        for (const QChar c : line)
            EXPECT_NE(c.category(), QChar::Other_Control) << line.toStdString();
    }
    for (const char* sent : {":TRIGGER:EDGE:SENSITIVITY 0.30div:KEY:LOCK DISABLE", ":TRIGGER:HOLDOFF 1MS:KEY:LOCK DISABLE",
                             ":CHANNEL2:OFFSET 0.00MV*RST", ":TRIGGER:EDGE:SOURCE CHANNEL1", ":CHANNEL1:PROBE 10",
                             ":CHANNEL1:COUPLING DC"})
        EXPECT_TRUE(env->sim.log.contains(QString::fromLatin1(sent))) << sent;
}

TEST_P(Failures, WaveWindowIndexOutOfRange) {
    for (int index : {-1, 18, 1000}) {
        TransferDocIndex = index;
        env->clearLogs();
        EXPECT_FALSE(run(TransferWaveWindow));
        env->settle();
        EXPECT_TRUE(env->sim.log.isEmpty());
    }
}

// A serial block whose count exceeds the receive buffer, its rest trickling in, ends the read of
// whichever job asks for it as soon as the count has come: the job fails and says so once, and
// the program has not waited for the rest.
TEST_P(Failures, SerialBlockBeyondTheBufferEndsTheJobAtOnce) {
    if (GetParam() != LinkKind::Serial) GTEST_SKIP() << "the count of a serial block";
    struct Case {
        const char* header;
        const char* argument; // of the one query answered so
        int job;
    } cases[] = {
        {":SYSTEM:DATA", "", TransferDataCH1},
        {":WAVEFORM:DATA", "CHANNEL1", TransferDataCH1},
        {":SYSTEM:DATA", "", TransferWaveWindow},
        {":WAVEFORM:DATA", "DIGITAL", TransferWaveWindow},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.header) + " " + c.argument + " job " + std::to_string(c.job));
        // A fresh line each time: the rest of the block before is still queued to trickle.
        env.reset();
        env = std::make_unique<TransferSim>(GetParam());
        ASSERT_TRUE(env->ok());
        env->model->set(QStringLiteral("LA:DISPLAY"), QStringLiteral("ON"));
        env->settle();
        onHeader(c.header, [this, c](Sim::SimInstrument& sim, const Sim::Command& cmd, Sim::Answer& a) {
            if (!modelAnswer(*env, cmd, a)) return false;
            if (*c.argument && !cmd.argument.startsWith(QLatin1String(c.argument))) return true;
            // "AAAA" announces 1094795585 bytes; a thousand follow, one every 20 ms.
            a = Sim::Answer{Sim::Answer::Text, QByteArray("AAAA") + QByteArray(1000, '\x42')};
            sim.misbehave.pieceSize = 1;
            sim.misbehave.pieceDelayMs = 20;
            return true;
        });
        env->clearLogs();
        keepResults();
        EXPECT_FALSE(run(c.job));
        EXPECT_EQ(LinkState::RxBlockLength, 1094795585.0); // the job's last read was that block's
        EXPECT_LT(LinkState::RxTotal, 100) << "the read waited for the rest of the block";
        expectResultsKept();
    }
}

INSTANTIATE_TEST_SUITE_P(BothLinks, Failures, ::testing::Values(LinkKind::Serial, LinkKind::Visa),
                         [](const auto& info) { return std::string(linkName(info.param)); });

} // namespace
