// The whole-settings download and upload against the simulated instrument, over the serial link and
// over our VISA layer: the exact lines and pauses, what lands in CtrlSettings, and that a download
// followed by an upload of the same record leaves every setting of the instrument as it was.
#include "TransferSim.h"

#include "controller/CtrlSettings.h"
#include "core/SettingsStore.h"
#include "core/Texts.h"
#include "transfer/JobIO.h"
#include "transfer/SourceLevels.h"
#include "transfer/Transfer.h"
#include "transfer/TransferJobs.h"
#include "transfer/TransferProgress.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace TransferJobs;

namespace {

std::vector<Step> queries(const QString& prefix, std::initializer_list<const char*> names) {
    std::vector<Step> out;
    for (const char* n : names)
        out.push_back(Q(prefix + QString::fromLatin1(n) + QLatin1Char('?')));
    return out;
}

// The slots in which two records differ, by name, for the failure message.
QStringList differingSlots(const CtrlState::CtrlSettingsRecord& a, const CtrlState::CtrlSettingsRecord& b) {
    QStringList out;
    const auto table = CtrlState::Slots();
    for (int pos = 0; pos < CtrlState::SlotCount; ++pos) {
        if (CtrlState::SlotText(a, pos) != CtrlState::SlotText(b, pos))
            out << QStringLiteral("%1(%2): %3 / %4")
                       .arg(QLatin1String(table[pos].name))
                       .arg(table[pos].element)
                       .arg(CtrlState::SlotText(a, pos), CtrlState::SlotText(b, pos));
    }
    return out;
}

void append(std::vector<Step>& to, const std::vector<Step>& more) {
    to.insert(to.end(), more.begin(), more.end());
}

// The download's lines with the instrument's defaults (EDGE on CH1, PULSE on CH2, VIDEO on CH1,
// SLOPE on CH2, active channel CH1).
std::vector<Step> downloadScript() {
    std::vector<Step> s{Q(":CHANNEL:ACTIVE?"),
                        Q(":TRIGGER:STATUS?"),
                        C(":TRIGGER:ALTERNATION:SOURCE CHANNEL1"),
                        Q(":TRIGGER:ALTERNATION:TIMESCALE?"),
                        Q(":TRIGGER:ALTERNATION:TIMEOFFSET?"),
                        C(":TRIGGER:ALTERNATION:SOURCE CHANNEL2"),
                        Q(":TRIGGER:ALTERNATION:TIMESCALE?"),
                        Q(":TRIGGER:ALTERNATION:TIMEOFFSET?")};
    append(s, queries(":TIMEBASE:", {"FORMAT", "SCALE", "OFFSET"}));
    append(s, queries(":CHANNEL1:", {"PROBE", "SCALE", "COUPLING", "BWLIMIT", "DISPLAY", "OFFSET"}));
    append(s, queries(":CHANNEL2:", {"PROBE", "SCALE", "COUPLING", "BWLIMIT", "DISPLAY", "OFFSET"}));
    append(s, queries(":TRIGGER:", {"MODE", "HOLDOFF"}));
    append(s, {Q(":TRIGGER:EDGE:SOURCE?"), Q(":CHANNEL1:SCALE?"), Q(":CHANNEL1:OFFSET?")});
    append(s, queries(":TRIGGER:EDGE:", {"SLOPE", "SWEEP", "COUPLING", "LEVEL", "SENSITIVITY"}));
    append(s, {Q(":TRIGGER:PULSE:SOURCE?"), Q(":CHANNEL2:SCALE?"), Q(":CHANNEL2:OFFSET?")});
    append(s, queries(":TRIGGER:PULSE:", {"MODE", "WIDTH", "SWEEP", "COUPLING", "LEVEL", "SENSITIVITY"}));
    append(s, {Q(":TRIGGER:VIDEO:SOURCE?"), Q(":CHANNEL1:SCALE?"), Q(":CHANNEL1:OFFSET?")});
    append(s, queries(":TRIGGER:VIDEO:", {"POLARITY", "MODE", "LINE", "STANDARD", "LEVEL", "SENSITIVITY"}));
    append(s, {Q(":TRIGGER:SLOPE:SOURCE?"), Q(":CHANNEL2:SCALE?"), Q(":CHANNEL2:OFFSET?")});
    append(s, queries(":TRIGGER:SLOPE:",
                      {"COUPLING", "SWEEP", "MODE", "TIME", "LEVELA", "LEVELB", "SENSITIVITY"}));
    append(s, queries(":TRIGGER:PATTERN:", {"PATTERN", "SWEEP"}));
    append(s, queries(":TRIGGER:DURATION:", {"PATTERN", "QUALIFIER", "TIME", "SWEEP"}));
    for (const char* n : {"1", "2"}) {
        s.push_back(Q(QStringLiteral(":CHANNEL%1:SCALE?").arg(n)));
        s.push_back(Q(QStringLiteral(":CHANNEL%1:OFFSET?").arg(n)));
        s.push_back(C(QStringLiteral(":TRIGGER:ALTERNATION:SOURCE CHANNEL%1").arg(n)));
        append(s, queries(":TRIGGER:ALTERNATION:",
                          {"TYPE",           "EDGE:SLOPE",        "EDGE:COUPLING",  "EDGE:LEVEL",
                           "EDGE:HOLDOFF",   "EDGE:SENSITIVITY",  "PULSE:MODE",     "PULSE:TIME",
                           "PULSE:COUPLING", "PULSE:LEVEL",       "PULSE:HOLDOFF",  "PULSE:SENSITIVITY",
                           "VIDEO:POLARITY", "VIDEO:MODE",        "VIDEO:LINE",     "VIDEO:STANDARD",
                           "VIDEO:LEVEL",    "VIDEO:SENSITIVITY", "SLOPE:COUPLING", "SLOPE:MODE",
                           "SLOPE:TIME",     "SLOPE:LEVELA",      "SLOPE:LEVELB",   "SLOPE:SENSITIVITY"}));
    }
    append(s, queries(":LA:", {"DISPLAY", "STATUS", "GROUP2:SIZE", "GROUP1:SIZE", "LOCATION", "THRESHOLD"}));
    append(s, queries(":ACQUIRE:", {"MODE", "TYPE", "AVERAGES"}));
    append(s, queries(":DISPLAY:", {"TYPE", "PERSIST", "GRID"}));
    s.push_back(C(":CHANNEL:ACTIVE CH1"));
    return s;
}

// The upload's lines for the record the download made of the instrument's defaults (EDGE).
std::vector<Step> uploadScript() {
    return {C(":RUN"),
            C(":TRIGGER:ALTERNATION:SOURCE CHANNEL1"),
            C(":TRIGGER:ALTERNATION:TIMESCALE 500.0US"),
            C(":TRIGGER:ALTERNATION:TIMEOFFSET 0.000S"),
            C(":TRIGGER:ALTERNATION:SOURCE CHANNEL2"),
            C(":TRIGGER:ALTERNATION:TIMESCALE 2.000US"),
            C(":TRIGGER:ALTERNATION:TIMEOFFSET 1.000US"),
            C(":TIMEBASE:FORMAT YT"),
            P(500),
            C(":TIMEBASE:SCALE 1.000MS"),
            P(1000),
            C(":TIMEBASE:OFFSET 0.000S"),
            C(":CHANNEL1:DISPLAY ON"),
            C(":CHANNEL1:PROBE 10"),
            C(":CHANNEL1:SCALE 500MV"),
            C(":CHANNEL1:OFFSET 100MV"),
            C(":CHANNEL1:COUPLING DC"),
            C(":CHANNEL1:BWLIMIT OFF"),
            C(":CHANNEL2:DISPLAY ON"),
            C(":CHANNEL2:PROBE 1"),
            C(":CHANNEL2:SCALE 200MV"),
            C(":CHANNEL2:OFFSET -200MV"),
            C(":CHANNEL2:COUPLING DC"),
            C(":CHANNEL2:BWLIMIT OFF"),
            C(":TRIGGER:MODE EDGE"),
            C(":TRIGGER:HOLDOFF 500NS"),
            C(":TRIGGER:EDGE:SOURCE CHANNEL1"),
            C(":TRIGGER:EDGE:SLOPE POSITIVE"),
            C(":TRIGGER:EDGE:SWEEP AUTO"),
            C(":TRIGGER:EDGE:COUPLING DC"),
            C(":TRIGGER:EDGE:SENSITIVITY 0.30div"),
            Q(":TRIGGER:EDGE:SOURCE?"),
            Q(":CHANNEL1:SCALE?"),
            Q(":CHANNEL1:OFFSET?"),
            C(":TRIGGER:EDGE:LEVEL 0.25"),
            C(":LA:DISPLAY ON"),
            C(":LA:STATUS 255"),
            C(":LA:GROUP2:SIZE SMALL"),
            C(":LA:GROUP1:SIZE BIG"),
            C(":LA:LOCATION 1985229328,4275878552"),
            C(":LA:THRESHOLD TTL"),
            C(":ACQUIRE:MODE RTIME"),
            C(":ACQUIRE:TYPE NORMAL"),
            C(":ACQUIRE:AVERAGES 16"),
            C(":DISPLAY:TYPE VECTORS"),
            C(":DISPLAY:PERSIST OFF"),
            C(":DISPLAY:GRID FULL")};
}

struct SettingsJobs : ::testing::TestWithParam<LinkKind> {
    void SetUp() override {
        savedLanguage = Lang::UILanguage;
        Lang::LoadCtrlLabelTable(Lang::English);
        Lang::LoadSettingWordTable(Lang::English);
        Lang::UILanguage = Lang::English;
        CtrlState::CtrlSettings = {};
        // The fields an upload sends but a download never reads, as the instrument holds them.
        auto& s = CtrlState::CtrlSettings;
        s.SlopeWindow = "TA";
        s.AltVideoHoldoff[1] = s.AltVideoHoldoff[2] = "100us";
        s.AltSlopeHoldoff[1] = s.AltSlopeHoldoff[2] = "300us";
    }
    void TearDown() override { Lang::UILanguage = savedLanguage; }

    static bool download() {
        TransferProgress bar;
        JobIO io;
        return io.finish(DownloadSettings(bar, io));
    }
    static bool upload() {
        TransferProgress bar;
        JobIO io;
        return UploadSettings(bar, io);
    }
    int savedLanguage = 0;
};

TEST_P(SettingsJobs, DownloadSendsEveryQueryInOrderAndFillsTheRecord) {
    TransferSim env(GetParam());
    ASSERT_TRUE(env.ok());
    env.pause(); // set up while the instrument's thread is stopped; clearLogs() starts it
    env.clearLogs();
    TransferProgress bar;
    JobIO io;
    ASSERT_TRUE(io.finish(DownloadSettings(bar, io)));
    env.settle();
    const auto script = downloadScript();
    EXPECT_EQ(env.sim.log, expectedLines(script));
    EXPECT_EQ(env.clock.pauses, expectedPauses(script, GetParam(), LinkState::BaudRate));
    EXPECT_NEAR(bar.value(), 75 * 100.0 / 76.0, 1e-3); // 75 steps of 100/76

    const auto& s = CtrlState::CtrlSettings;
    const auto& w = Lang::DisplayText;
    EXPECT_EQ(s.RunStop, w[86]);
    EXPECT_EQ(s.AltTimeScale[1], "500.0us");
    EXPECT_EQ(s.AltTimeOffset[2], "1.000us");
    EXPECT_EQ(s.TimeFormat, "Y-T");
    EXPECT_EQ(s.TimeScale, "1.000ms");
    EXPECT_EQ(s.CH1Probe, "10X");
    EXPECT_EQ(s.CH2Offset, "-200mV");
    EXPECT_EQ(s.TrigHoldoff, "500ns");
    EXPECT_EQ(s.EdgeLevel, "0.70div");   // 0.25 V at 0.5 V/div, offset 0.1 V
    EXPECT_EQ(s.PulseLevel, "-1.50div"); // -0.1 V at 0.2 V/div, offset -0.2 V
    EXPECT_EQ(s.EdgeSensitivity, "0.30div");
    EXPECT_EQ(s.PulseMode, w[114]); // "+Greater Than"
    EXPECT_EQ(s.VideoSync, w[120]); // "ALLlines"
    EXPECT_EQ(s.VideoStandard, "PAL/SECAM");
    EXPECT_EQ(s.AltType[1], w[93]);
    EXPECT_EQ(s.AltType[2], w[94]);
    EXPECT_EQ(s.AltEdgeLevel[1], "1.20div");  // 0.5 V at CH1's 0.5 V/div, offset 0.1 V
    EXPECT_EQ(s.AltVideoLevel[2], "0.25div"); // 0.25 V at CH2's 0.2 V/div, offset -0.2 V
    EXPECT_EQ(s.PatternCode[1], "H");
    EXPECT_EQ(s.PatternCode[2], "L");
    EXPECT_EQ(s.PatternCode[3], w[44]);
    EXPECT_EQ(s.DurationCode[13], w[45]); // D3 rising
    EXPECT_EQ(s.DurationCode[16], "H");
    EXPECT_EQ(s.LAChannel[16], w[88]); // D0
    EXPECT_EQ(s.LAChannel[1], w[89]);  // D15
    EXPECT_EQ(s.LAGroup1, w[88]);
    EXPECT_EQ(s.LAGroup2, w[89]);
    EXPECT_EQ(s.LAPosition[16], "0");
    EXPECT_EQ(s.LAPosition[1], "15");
    EXPECT_EQ(s.LAThreshold, "TTL");
    EXPECT_EQ(s.Averages, "16");
    EXPECT_EQ(s.Grid, w[140]);
    EXPECT_TRUE(env.model->rejected.isEmpty()) << env.model->rejected.join(" | ").toStdString();
}

TEST_P(SettingsJobs, UploadSendsTheCurrentMethodWithItsPauses) {
    TransferSim env(GetParam());
    ASSERT_TRUE(env.ok());
    env.pause(); // set up while the instrument's thread is stopped; clearLogs() starts it
    env.clearLogs();
    ASSERT_TRUE(download());
    env.settle();
    env.clearLogs();
    TransferProgress bar;
    JobIO io;
    ASSERT_TRUE(UploadSettings(bar, io));
    env.settle();
    const auto script = uploadScript();
    EXPECT_EQ(env.sim.log, expectedLines(script));
    EXPECT_EQ(env.clock.pauses, expectedPauses(script, GetParam(), LinkState::BaudRate));
    EXPECT_NEAR(bar.value(), 100, 1e-3); // 34 steps of 100/32, the last two refused
    EXPECT_TRUE(env.model->rejected.isEmpty()) << env.model->rejected.join(" | ").toStdString();
}

// Of the trigger settings only the current method's list goes out, in its order, each level after
// the source query its method needs; the alternation method sends per channel the list of that
// channel's type, and nothing more for a type that has none.
TEST_P(SettingsJobs, UploadSendsTheListOfTheCurrentMethodOnly) {
    const auto& w = Lang::DisplayText;
    const QStringList ch1Level{":CHANNEL1:SCALE?", ":CHANNEL1:OFFSET?"};
    const QStringList ch2Level{":CHANNEL2:SCALE?", ":CHANNEL2:OFFSET?"};
    struct Case {
        int method, type1, type2; // DisplayText entries; 0: the record's types
        QStringList lines;
    } cases[] = {
        {94, 0, 0,
         QStringList{":TRIGGER:PULSE:SOURCE CHANNEL2", ":TRIGGER:PULSE:MODE +GREATERTHAN",
                     ":TRIGGER:PULSE:WIDTH 2.00US", ":TRIGGER:PULSE:SWEEP NORMAL",
                     ":TRIGGER:PULSE:COUPLING AC", ":TRIGGER:PULSE:SENSITIVITY 0.50div",
                     ":TRIGGER:PULSE:SOURCE?"} +
             ch2Level + QStringList{":TRIGGER:PULSE:LEVEL -0.1"}},
        {95, 0, 0,
         QStringList{":TRIGGER:VIDEO:SOURCE CHANNEL1", ":TRIGGER:VIDEO:POLARITY POSITIVE",
                     ":TRIGGER:VIDEO:MODE ALLLINES", ":TRIGGER:VIDEO:STANDARD PALSECAM",
                     ":TRIGGER:VIDEO:LINE 1", ":TRIGGER:VIDEO:SENSITIVITY 0.20div",
                     ":TRIGGER:VIDEO:SOURCE?"} +
             ch1Level + QStringList{":TRIGGER:VIDEO:LEVEL 0.5"}},
        {96, 0, 0,
         QStringList{":TRIGGER:SLOPE:SOURCE CHANNEL2", ":TRIGGER:SLOPE:MODE -LESSTHAN",
                     ":TRIGGER:SLOPE:TIME 10.0US", ":TRIGGER:SLOPE:WINDOW TA", ":TRIGGER:SLOPE:SWEEP SINGLE",
                     ":TRIGGER:SLOPE:COUPLING HF", ":TRIGGER:SLOPE:SENSITIVITY 0.40div",
                     ":TRIGGER:SLOPE:SOURCE?"} +
             ch2Level + QStringList{":TRIGGER:SLOPE:LEVELA 0.2", ":TRIGGER:SLOPE:SOURCE?"} + ch2Level +
             QStringList{":TRIGGER:SLOPE:LEVELB -0.2"}},
        {97, 93, 94,
         QStringList{":TRIGGER:ALTERNATION:SOURCE CHANNEL1", ":TRIGGER:ALTERNATION:TYPE EDGE",
                     ":TRIGGER:ALTERNATION:EDGE:SLOPE NEGATIVE", ":TRIGGER:ALTERNATION:EDGE:COUPLING DC"} +
             ch1Level +
             QStringList{":TRIGGER:ALTERNATION:EDGE:LEVEL 0.5",
                         ":TRIGGER:ALTERNATION:EDGE:SENSITIVITY 0.30div",
                         ":TRIGGER:ALTERNATION:EDGE:HOLDOFF 1.00US", ":TRIGGER:ALTERNATION:SOURCE CHANNEL2",
                         ":TRIGGER:ALTERNATION:TYPE PULSE", ":TRIGGER:ALTERNATION:PULSE:MODE +EQUAL",
                         ":TRIGGER:ALTERNATION:PULSE:TIME 3.00US", ":TRIGGER:ALTERNATION:PULSE:COUPLING AC"} +
             ch2Level +
             QStringList{":TRIGGER:ALTERNATION:PULSE:LEVEL 0.2",
                         ":TRIGGER:ALTERNATION:PULSE:SENSITIVITY 0.60div",
                         ":TRIGGER:ALTERNATION:PULSE:HOLDOFF 2.00US"}},
        {97, 95, 96,
         QStringList{":TRIGGER:ALTERNATION:SOURCE CHANNEL1", ":TRIGGER:ALTERNATION:TYPE VIDEO",
                     ":TRIGGER:ALTERNATION:VIDEO:POLARITY NEGATIVE",
                     ":TRIGGER:ALTERNATION:VIDEO:MODE ODDFIELD", ":TRIGGER:ALTERNATION:VIDEO:STANDARD NTSC",
                     ":TRIGGER:ALTERNATION:VIDEO:LINE 10", ":TRIGGER:ALTERNATION:VIDEO:SENSITIVITY 0.30div",
                     ":TRIGGER:ALTERNATION:VIDEO:HOLDOFF 100US"} +
             ch1Level +
             QStringList{":TRIGGER:ALTERNATION:VIDEO:LEVEL 0.25", ":TRIGGER:ALTERNATION:SOURCE CHANNEL2",
                         ":TRIGGER:ALTERNATION:TYPE SLOPE", ":TRIGGER:ALTERNATION:SLOPE:MODE -GREATERTHAN",
                         ":TRIGGER:ALTERNATION:SLOPE:TIME 50.0US"} +
             ch2Level + QStringList{":TRIGGER:ALTERNATION:SLOPE:LEVELA 0.5"} + ch2Level +
             QStringList{
                 ":TRIGGER:ALTERNATION:SLOPE:LEVELB -0.5", ":TRIGGER:ALTERNATION:SLOPE:SENSITIVITY 0.20div",
                 ":TRIGGER:ALTERNATION:SLOPE:HOLDOFF 300US", ":TRIGGER:ALTERNATION:SLOPE:COUPLING LF"}},
        // A type without a list of its own: its channel gets the source and the type only.
        {97, 98, 93,
         QStringList{":TRIGGER:ALTERNATION:SOURCE CHANNEL1", ":TRIGGER:ALTERNATION:TYPE PATTERN",
                     ":TRIGGER:ALTERNATION:SOURCE CHANNEL2", ":TRIGGER:ALTERNATION:TYPE EDGE",
                     ":TRIGGER:ALTERNATION:EDGE:SLOPE NEGATIVE", ":TRIGGER:ALTERNATION:EDGE:COUPLING DC"} +
             ch2Level +
             QStringList{":TRIGGER:ALTERNATION:EDGE:LEVEL 0.1",
                         ":TRIGGER:ALTERNATION:EDGE:SENSITIVITY 0.30div",
                         ":TRIGGER:ALTERNATION:EDGE:HOLDOFF 1.00US"}},
        {98, 0, 0, {":TRIGGER:PATTERN:PATTERN 32768,49152", ":TRIGGER:PATTERN:SWEEP AUTO"}},
        {99,
         0,
         0,
         {":TRIGGER:DURATION:PATTERN 247,65535,3,1", ":TRIGGER:DURATION:QUALIFIER GREATERTHAN",
          ":TRIGGER:DURATION:TIME 20.0US", ":TRIGGER:DURATION:SWEEP NORMAL"}},
        {88, 0, 0, {}}, // a word that names no method: no trigger list at all
    };
    TransferSim env(GetParam());
    ASSERT_TRUE(env.ok());
    env.pause(); // set up while the instrument's thread is stopped; clearLogs() starts it
    env.clearLogs();
    ASSERT_TRUE(download());
    const auto record = CtrlState::CtrlSettings;
    for (const Case& c : cases) {
        SCOPED_TRACE(w[c.method].toStdString() + " " + std::to_string(c.type1) + "/" +
                     std::to_string(c.type2));
        CtrlState::CtrlSettings = record;
        auto& s = CtrlState::CtrlSettings;
        s.TrigMethod = w[c.method];
        if (c.type1) {
            s.AltType[1] = w[c.type1];
            s.AltType[2] = w[c.type2];
        }
        env.settle();
        env.clearLogs();
        ASSERT_TRUE(upload());
        env.settle();
        const QStringList& log = env.sim.log;
        const qsizetype from = log.indexOf(QStringLiteral(":TRIGGER:HOLDOFF 500NS"));
        const qsizetype to = log.indexOf(QStringLiteral(":LA:DISPLAY ON"));
        ASSERT_TRUE(from >= 0 && to > from);
        EXPECT_EQ(log.mid(from + 1, to - from - 1).join(" | ").toStdString(),
                  c.lines.join(" | ").toStdString());
        EXPECT_EQ(log.first(), ":RUN");
        EXPECT_EQ(log.last(), ":DISPLAY:GRID FULL");
    }
}

// A logic-analyser source takes its level from the threshold instead of the level query; the mains
// source has no scale, so its level keeps the text it had.
TEST_P(SettingsJobs, DownloadLevelsOfDigitalAndMainsSources) {
    TransferSim env(GetParam());
    ASSERT_TRUE(env.ok());
    env.pause(); // set up while the instrument's thread is stopped; clearLogs() starts it
    ASSERT_TRUE(env.model->set("TRIGGER:EDGE:SOURCE", "DIGITAL5"));
    ASSERT_TRUE(env.model->set("TRIGGER:PULSE:SOURCE", "DIGITAL3"));
    auto& s = CtrlState::CtrlSettings;
    env.settle();
    env.clearLogs();
    ASSERT_TRUE(download());
    env.settle();
    const QStringList& log = env.sim.log;
    const auto slice = [&log](const char* from, int count) {
        return log.mid(log.indexOf(QString::fromLatin1(from)), count);
    };
    EXPECT_EQ(slice(":TRIGGER:EDGE:SOURCE?", 6),
              (QStringList{":TRIGGER:EDGE:SOURCE?", ":TRIGGER:EDGE:SLOPE?", ":TRIGGER:EDGE:SWEEP?",
                           ":TRIGGER:EDGE:COUPLING?", ":LA:THRESHOLD?", ":TRIGGER:EDGE:SENSITIVITY?"}));
    EXPECT_EQ(slice(":TRIGGER:PULSE:SOURCE?", 7),
              (QStringList{":TRIGGER:PULSE:SOURCE?", ":TRIGGER:PULSE:MODE?", ":TRIGGER:PULSE:WIDTH?",
                           ":TRIGGER:PULSE:SWEEP?", ":TRIGGER:PULSE:COUPLING?", ":LA:THRESHOLD?",
                           ":TRIGGER:PULSE:SENSITIVITY?"}));
    EXPECT_EQ(s.EdgeSource, "D5");
    EXPECT_EQ(s.EdgeLevel, "TTL");
    EXPECT_EQ(s.PulseSource, "D3");
    EXPECT_EQ(s.PulseLevel, "TTL");

    ASSERT_TRUE(env.model->set("TRIGGER:EDGE:SOURCE", "ACLINE"));
    s.EdgeLevel = "1.23div";
    env.settle();
    env.clearLogs();
    ASSERT_TRUE(download());
    env.settle();
    EXPECT_EQ(slice(":TRIGGER:EDGE:SOURCE?", 6),
              (QStringList{":TRIGGER:EDGE:SOURCE?", ":TRIGGER:EDGE:SLOPE?", ":TRIGGER:EDGE:SWEEP?",
                           ":TRIGGER:EDGE:COUPLING?", ":TRIGGER:EDGE:LEVEL?", ":TRIGGER:EDGE:SENSITIVITY?"}));
    EXPECT_EQ(s.EdgeSource, Lang::DisplayText[100]);
    EXPECT_EQ(s.EdgeLevel, "1.23div");
}

// Download, upload, download again: the instrument and the record stay as they were, so a trigger
// level neither drifts by the channel offset nor loses an edge of the pattern codes.
TEST_P(SettingsJobs, DownloadThenUploadLeavesTheInstrumentUnchanged) {
    struct Case {
        const char* method;
        const char* type1;
        const char* type2;
        const char* edgeSource;
    } cases[] = {
        {"EDGE", "EDGE", "EDGE", "CHANNEL1"},          {"EDGE", "EDGE", "EDGE", "EXT"},
        {"EDGE", "EDGE", "EDGE", "DIGITAL5"},          {"EDGE", "EDGE", "EDGE", "ACLINE"},
        {"PULSE", "EDGE", "EDGE", "CHANNEL2"},         {"VIDEO", "EDGE", "EDGE", "CHANNEL1"},
        {"SLOPE", "EDGE", "EDGE", "CHANNEL1"},         {"ALTERNATION", "EDGE", "PULSE", "CHANNEL1"},
        {"ALTERNATION", "VIDEO", "SLOPE", "CHANNEL1"}, {"ALTERNATION", "PULSE", "VIDEO", "CHANNEL1"},
        {"ALTERNATION", "SLOPE", "EDGE", "CHANNEL1"},  {"PATTERN", "EDGE", "EDGE", "CHANNEL1"},
        {"DURATION", "EDGE", "EDGE", "CHANNEL1"},
    };
    TransferSim env(GetParam());
    ASSERT_TRUE(env.ok());
    env.pause(); // set up while the instrument's thread is stopped; clearLogs() starts it
    for (const Case& c : cases) {
        SCOPED_TRACE(c.method + std::string(" ") + c.type1 + "/" + c.type2 + " " + c.edgeSource);
        env.settle();
        ASSERT_TRUE(env.model->set("TRIGGER:MODE", c.method));
        ASSERT_TRUE(env.model->set("TRIGGER:ALTERNATION:TYPE#1", c.type1));
        ASSERT_TRUE(env.model->set("TRIGGER:ALTERNATION:TYPE#2", c.type2));
        ASSERT_TRUE(env.model->set("TRIGGER:EDGE:SOURCE", c.edgeSource));
        const auto before = env.model->snapshot();
        env.clearLogs();
        ASSERT_TRUE(download());
        const auto record = CtrlState::CtrlSettings;
        ASSERT_TRUE(upload());
        ASSERT_TRUE(download());
        env.settle();
        EXPECT_EQ(env.model->snapshot(), before);
        EXPECT_TRUE(env.model->rejected.isEmpty()) << env.model->rejected.join(" | ").toStdString();
        EXPECT_TRUE(CtrlState::CtrlSettings == record);
    }
}

// A level in divisions goes out as level x scale - offset of its source; only the channels are
// asked for scale and offset.
TEST_P(SettingsJobs, LevelVoltsUseTheSourceScaleAndOffset) {
    struct Case {
        const char* level;
        const char* source;
        const char* volts;
        QStringList asked;
    } cases[] = {
        {"2", "CH1", "0.9", {":CHANNEL1:SCALE?", ":CHANNEL1:OFFSET?"}},         // 0.5 V/div, offset 0.1 V
        {"-1.50div", "CH2", "-0.1", {":CHANNEL2:SCALE?", ":CHANNEL2:OFFSET?"}}, // 0.2 V/div, -0.2 V
        {"2", "EXT", "0.4", {}},
        {"2", "EXT5", "2", {}},
        {"2", "ACLINE", "0", {}},
        {"2", "D3", "0", {}},
    };
    TransferSim env(GetParam());
    ASSERT_TRUE(env.ok());
    env.pause(); // set up while the instrument's thread is stopped; clearLogs() starts it
    for (const Case& c : cases) {
        env.settle();
        env.clearLogs();
        EXPECT_EQ(StringFunc::DivToSourceVolts(c.level, c.source), c.volts) << c.source;
        env.settle();
        EXPECT_EQ(env.sim.log, c.asked) << c.source;
    }
}

// Levels on channels with an offset: an upload, a download and a second upload keep the stored
// level text and the instrument's level where they were, for the edge trigger and both
// alternation channels.
TEST_P(SettingsJobs, UploadDownloadUploadKeepsLevelsOnAnOffsetChannel) {
    const auto& w = Lang::DisplayText;
    struct Case {
        int alt; // the alternation channel whose edge level is set; 0: the edge trigger on CH1
        const char* text;
        const char* key;
        double volts;
    } cases[] = {
        {0, "2.00div", "TRIGGER:EDGE:LEVEL", 0.9},                 // 0.5 V/div, offset 0.1 V
        {1, "2.00div", "TRIGGER:ALTERNATION:EDGE:LEVEL#1", 0.9},   // the same channel
        {2, "-1.50div", "TRIGGER:ALTERNATION:EDGE:LEVEL#2", -0.1}, // 0.2 V/div, offset -0.2 V
    };
    TransferSim env(GetParam());
    ASSERT_TRUE(env.ok());
    env.pause(); // set up while the instrument's thread is stopped; clearLogs() starts it
    ASSERT_EQ(env.model->answer("CHANNEL1:SCALE").toDouble(), 0.5);
    ASSERT_EQ(env.model->answer("CHANNEL1:OFFSET").toDouble(), 0.1);
    ASSERT_TRUE(env.model->set("TRIGGER:EDGE:SOURCE", "CHANNEL1"));
    env.clearLogs();
    ASSERT_TRUE(download());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        env.resume();
        auto& s = CtrlState::CtrlSettings;
        s.TrigMethod = w[c.alt ? 97 : 93];
        if (c.alt) s.AltType[1] = s.AltType[2] = w[93]; // only the alternation method sends them
        QString& level = c.alt ? s.AltEdgeLevel[c.alt] : s.EdgeLevel;
        level = c.text;
        const auto record = s;
        ASSERT_TRUE(upload());
        env.settle();
        EXPECT_NEAR(env.model->answer(c.key).toDouble(), c.volts, 1e-9);
        const auto instrument = env.model->snapshot();
        env.resume();
        ASSERT_TRUE(download());
        EXPECT_EQ(level, c.text);
        const QStringList changed = differingSlots(CtrlState::CtrlSettings, record);
        EXPECT_TRUE(changed.isEmpty()) << changed.join(" | ").toStdString();
        ASSERT_TRUE(upload());
        env.settle();
        EXPECT_EQ(env.model->snapshot(), instrument);
        EXPECT_TRUE(env.model->rejected.isEmpty()) << env.model->rejected.join(" | ").toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(BothLinks, SettingsJobs, ::testing::Values(LinkKind::Serial, LinkKind::Visa),
                         [](const auto& info) { return std::string(linkName(info.param)); });

} // namespace
