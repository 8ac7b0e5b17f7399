// The measurement, data-table and waveform-window downloads against the simulated instrument over
// both links: their lines and pauses, what they leave for their callers, and the progress they show.
#include "TransferSim.h"

#include "controller/CtrlSettings.h"
#include "core/Texts.h"
#include "sheet/ParaBlock.h"
#include "sheet/SheetState.h"
#include "transfer/JobIO.h"
#include "transfer/Transfer.h"
#include "transfer/TransferJobs.h"
#include "transfer/TransferProgress.h"

#include <gtest/gtest.h>

using namespace TransferJobs;
using namespace TransferState;

namespace {

struct DownloadJobs : ::testing::TestWithParam<LinkKind> {
    void SetUp() override {
        savedLanguage = Lang::UILanguage;
        Lang::LoadCtrlLabelTable(Lang::English);
        Lang::LoadSettingWordTable(Lang::English);
        Lang::UILanguage = Lang::English;
        CtrlState::CtrlSettings = {};
        waveProgressText = [this](int, const QString& text) { shown << text; };
        for (auto& d : SheetState::WaveDoc)
            d = ::WaveDoc{};
        TransferDocIndex = 0;
        TransferType = TransferWaveWindow;
        TransferBusy = true; // as while the window runs the job
    }
    void TearDown() override {
        Lang::UILanguage = savedLanguage;
        waveProgressText = nullptr;
        TransferBusy = false;
    }
    int savedLanguage = 0;
    QStringList shown;
};

std::vector<Step> measureScript(const char* channel, bool alternation) {
    const QString kw = QString::fromLatin1(channel);
    std::vector<Step> s{P(200), Q(":TRIGGER:MODE?"), Q(QStringLiteral(":%1:SCALE?").arg(kw)),
                        Q(":ACQUIRE:SAMP? " + kw)};
    if (alternation) {
        s.push_back(C(":TRIGGER:ALTERNATION:SOURCE " + kw));
        s.push_back(Q(":TRIGGER:ALTERNATION:TIMESCALE?"));
    } else {
        s.push_back(Q(":TIMEBASE:SCALE?"));
    }
    s.push_back(C(":MEASURE:SOURCE " + kw));
    const char* order[] = {"FREQUENCY", "VPP",      "VMAX",       "VMIN",       "VTOP",       "VAVERAGE",
                           "VBASE",     "VRMS",     "VAMPLITUDE", "PDUTYCYCLE", "NDUTYCYCLE", "PERIOD",
                           "RISETIME",  "FALLTIME", "PWIDTH",     "NWIDTH",     "OVERSHOOT",  "PRESHOOT"};
    for (int i = 0; i < 18; ++i) {
        s.push_back(Q(QStringLiteral(":MEASURE:%1? %2").arg(order[i], kw)));
        if (i < 17) s.push_back(P(100));
    }
    return s;
}

TEST_P(DownloadJobs, MeasurementsOfAChannel) {
    TransferSim env(GetParam());
    ASSERT_TRUE(env.ok());
    env.pause(); // set up while the instrument's thread is stopped; clearLogs() starts it
    env.model->measurements(2)["VPP"] = "*****";
    env.model->measurements(2)["PDUTYCYCLE"] = "****%";
    struct Case {
        const char* channel;
        const char* keyword;
        bool alternation;
    } cases[] = {{"CH1", "CHANNEL1", false}, {"CH2", "CHANNEL2", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.channel);
        env.settle();
        env.model->set("TRIGGER:MODE", c.alternation ? "ALTERNATION" : "EDGE");
        env.clearLogs();
        TransferProgress bar;
        JobIO io;
        ASSERT_TRUE(DownloadMeasure(c.channel, bar, io));
        env.settle();
        const auto script = measureScript(c.keyword, c.alternation);
        EXPECT_EQ(env.sim.log, expectedLines(script));
        EXPECT_EQ(env.clock.pauses, expectedPauses(script, GetParam(), LinkState::BaudRate));
        EXPECT_NEAR(bar.value(), 17 * 5.6, 1e-3); // the 18th step would pass 100
        if (!c.alternation) {
            EXPECT_EQ(MeasureResults[7].Value, "1.000kHz");
            EXPECT_EQ(MeasureResults[0].Value, "2.00V");
            EXPECT_EQ(MeasureResults[16].Value, "50.0%");
            EXPECT_EQ(MeasureResults[10].Value, "1.000ms");
            EXPECT_TRUE(TransferLabel.startsWith("CH1 500mV  1.000ms 50.00kSa  [Date:"))
                << TransferLabel.toStdString();
        } else {
            EXPECT_EQ(MeasureResults[0].Value, "*****");
            EXPECT_EQ(MeasureResults[16].Value, "****%");
            // The alternation time base of CH2 (2 us), 600 points over 12 divisions of 1 ms.
            EXPECT_TRUE(TransferLabel.startsWith("CH2 200mV  2.000us 50.00kSa  [Date:"))
                << TransferLabel.toStdString();
        }
        EXPECT_TRUE(TransferLabel.endsWith(']'));
    }
}

std::vector<Step> dataScript(const char* source) {
    const QString s = QString::fromLatin1(source);
    const QString ch = s == "CH1" ? "CHANNEL1" : "CHANNEL2";
    std::vector<Step> out{Q(":TRIGGER:STATUS?"),   C(":SYSTEM:DATA?"),       Q(":TRIGGER:MODE?"),
                          Q(":" + ch + ":SCALE?"), Q(":" + ch + ":OFFSET?"), Q(":" + ch + ":INVERT?"),
                          Q(":TIMEBASE:SCALE?"),   Q(":TIMEBASE:OFFSET?")};
    if (s != "LA") {
        out.push_back(Q(":" + ch + ":SCALE?"));
        out.push_back(Q(":ACQUIRE:SAMP? " + ch));
    }
    out.push_back(C(s == "LA" ? ":WAVEFORM:DATA? DIGITAL" : ":WAVEFORM:DATA? " + ch));
    return out;
}

TEST_P(DownloadJobs, DataTableOfASource) {
    TransferSim env(GetParam());
    ASSERT_TRUE(env.ok());
    env.pause(); // set up while the instrument's thread is stopped; clearLogs() starts it
    // 1 V/div without offset: a raw sample r is (125 - r) / 25 volts.
    env.model->set("CHANNEL1:SCALE", "1");
    env.model->set("CHANNEL1:OFFSET", "0");
    for (const char* source : {"CH1", "LA"}) {
        SCOPED_TRACE(source);
        env.settle();
        env.clearLogs();
        TransferProgress bar;
        JobIO io;
        ASSERT_TRUE(DownloadWaveData(source, bar, io));
        env.settle();
        const auto script = dataScript(source);
        EXPECT_EQ(env.sim.log, expectedLines(script));
        EXPECT_EQ(env.clock.pauses, expectedPauses(script, GetParam(), LinkState::BaudRate));
        EXPECT_EQ(DataPointCount, 600);
        EXPECT_FLOAT_EQ(bar.value(), 100);
        EXPECT_FALSE(bar.timer2Enabled());
        // 1 ms/div: a point every 20 us, the first 300 points (6 divisions) before the centre.
        EXPECT_EQ(TimeStr[1], "-6.00E-03");
        EXPECT_EQ(TimeStr[301], "0.00E00");
        EXPECT_EQ(TimeStr[601], "6.00E-03");
        EXPECT_TRUE(TransferLabel.contains("  Size=600  [Date:")) << TransferLabel.toStdString();
        if (QString::fromLatin1(source) == "CH1") {
            EXPECT_TRUE(TransferLabel.startsWith("CH1 1.00V  1.000ms 50.00kSa "))
                << TransferLabel.toStdString();
            const QByteArray raw = env.model->samples("CHANNEL1");
            for (int i : {1, 31, 300, 600}) {
                const int r = static_cast<std::uint8_t>(raw[i - 1]);
                EXPECT_EQ(VoltStr[i], DataNumberText(static_cast<float>(125 - r) / 25.0f)) << i;
            }
        } else {
            EXPECT_TRUE(TransferLabel.startsWith("LA   1.000ms ??.???  Size=600"))
                << TransferLabel.toStdString();
        }
    }
}

// In the alternation trigger mode a channel's table takes that channel's point range and time base;
// the logic analyser keeps the normal ones.
TEST_P(DownloadJobs, DataTableInTheAlternationMode) {
    TransferSim env(GetParam());
    ASSERT_TRUE(env.ok());
    env.pause(); // set up while the instrument's thread is stopped; clearLogs() starts it
    env.model->set("TRIGGER:MODE", "ALTERNATION");
    env.model->altCh2First = 10;
    env.model->altCh2Last = 19;
    {
        env.clearLogs();
        TransferProgress bar;
        JobIO io;
        ASSERT_TRUE(DownloadWaveData("CH2", bar, io));
        env.settle();
        const std::vector<Step> script{Q(":TRIGGER:STATUS?"),
                                       C(":SYSTEM:DATA?"),
                                       Q(":TRIGGER:MODE?"),
                                       Q(":CHANNEL2:SCALE?"),
                                       Q(":CHANNEL2:OFFSET?"),
                                       Q(":CHANNEL2:INVERT?"),
                                       C(":TRIGGER:ALTERNATION:SOURCE CHANNEL2"),
                                       Q(":TRIGGER:ALTERNATION:TIMESCALE?"),
                                       Q(":TRIGGER:ALTERNATION:TIMEOFFSET?"),
                                       Q(":CHANNEL2:SCALE?"),
                                       Q(":ACQUIRE:SAMP? CHANNEL2"),
                                       C(":WAVEFORM:DATA? CHANNEL2")};
        EXPECT_EQ(env.sim.log, expectedLines(script));
        EXPECT_EQ(DataPointCount, 20);
        // 2 us/div and 1 us delay: the first point at j = 20 - 300 + 20 = -260, 21 time texts.
        EXPECT_EQ(TimeStr[1], "-9.40E-06");
        EXPECT_EQ(TimeStr[21], "-8.60E-06");
        EXPECT_TRUE(TransferLabel.startsWith("CH2 200mV  2.000us ")) << TransferLabel.toStdString();
        // 0.2 V/div, offset -0.2 V: -25.5 rows round to the even -26, so the base row is 126; the
        // table's samples follow sample 2 x first.
        const QByteArray raw = env.model->samples("CHANNEL2");
        for (int i : {1, 20}) {
            const int r = static_cast<std::uint8_t>(raw[20 + i - 1]);
            EXPECT_EQ(VoltStr[i], DataNumberText(static_cast<float>(126 - (r - 25)) * 0.2f / 25.0f)) << i;
        }
    }
    {
        env.settle();
        env.clearLogs();
        TransferProgress bar;
        JobIO io;
        ASSERT_TRUE(DownloadWaveData("LA", bar, io));
        env.settle();
        EXPECT_TRUE(env.sim.log.contains(":TIMEBASE:SCALE?"));
        EXPECT_TRUE(env.sim.log.contains(":TIMEBASE:OFFSET?"));
        EXPECT_FALSE(env.sim.log.contains(":TRIGGER:ALTERNATION:SOURCE CHANNEL2"));
        EXPECT_EQ(DataPointCount, 600);
    }
}

TEST_P(DownloadJobs, DataTableOfAChannelThatIsOffIsEmpty) {
    TransferSim env(GetParam());
    ASSERT_TRUE(env.ok());
    env.pause(); // set up while the instrument's thread is stopped; clearLogs() starts it
    env.model->set("CHANNEL2:DISPLAY", "OFF");
    env.clearLogs();
    VoltStr[1] = "old";
    TransferProgress bar;
    JobIO io;
    ASSERT_TRUE(DownloadWaveData("CH2", bar, io));
    EXPECT_EQ(DataPointCount, 0);
    EXPECT_EQ(VoltStr[1], "old");
    EXPECT_EQ(TimeStr[1], "-6.00E-03");
    EXPECT_TRUE(TransferLabel.contains(" Size=0  [Date:"));
}

TEST_P(DownloadJobs, WaveWindowFillsItsRecordWithTheShownSources) {
    TransferSim env(GetParam());
    ASSERT_TRUE(env.ok());
    env.pause(); // set up while the instrument's thread is stopped; clearLogs() starts it
    env.model->set("TRIGGER:MODE", "ALTERNATION");
    ::WaveDoc& doc = SheetState::WaveDoc[3];
    doc.ShowCH1 = doc.ShowCH2 = doc.ShowLA = true;
    doc.ShowMath = true; // the instrument's MATH is off: not fetched
    TransferDocIndex = 3;
    env.clearLogs();
    TransferProgress bar;
    JobIO io;
    ASSERT_TRUE(DownloadWaveWindow(bar, io));
    env.settle();
    const std::vector<Step> script{Q(":TRIGGER:STATUS?"),
                                   Q(":MATH:DISPLAY?"),
                                   Q(":FFT:DISPLAY?"),
                                   C(":SYSTEM:DATA?"),
                                   Q(":TRIGGER:MODE?"),
                                   Q(":TIMEBASE:FORMAT?"),
                                   Q(":CHANNEL1:SCALE?"),
                                   Q(":CHANNEL1:OFFSET?"),
                                   Q(":CHANNEL2:SCALE?"),
                                   Q(":CHANNEL2:OFFSET?"),
                                   C(":TRIGGER:ALTERNATION:SOURCE CHANNEL1"),
                                   P(100),
                                   Q(":TRIGGER:ALTERNATION:TIMESCALE?"),
                                   Q(":TRIGGER:ALTERNATION:TIMEOFFSET?"),
                                   C(":TRIGGER:ALTERNATION:SOURCE CHANNEL2"),
                                   P(100),
                                   Q(":TRIGGER:ALTERNATION:TIMESCALE?"),
                                   Q(":TRIGGER:ALTERNATION:TIMEOFFSET?"),
                                   Q(":CHANNEL1:INVERT?"),
                                   C(":WAVEFORM:DATA? CHANNEL1"),
                                   Q(":CHANNEL2:INVERT?"),
                                   C(":WAVEFORM:DATA? CHANNEL2"),
                                   C(":WAVEFORM:DATA? DIGITAL")};
    EXPECT_EQ(env.sim.log, expectedLines(script));
    EXPECT_EQ(env.clock.pauses, expectedPauses(script, GetParam(), LinkState::BaudRate));

    const ::WaveDoc& got = SheetState::WaveDoc[3];
    EXPECT_FALSE(got.ShowMath);
    EXPECT_FALSE(got.HasMath);
    EXPECT_TRUE(got.HasCH1 && got.HasCH2 && got.HasLA);
    EXPECT_EQ(got.TriggerMode, "ALTERNATION");
    EXPECT_TRUE(got.SplitScreen);
    EXPECT_TRUE(got.YTFormat);
    EXPECT_FALSE(got.XYFormat);
    EXPECT_TRUE(got.FormatFlag); // byte 12 is 1
    EXPECT_EQ(got.PointCount, 600);
    EXPECT_EQ(got.LastChannel, 2);
    EXPECT_EQ(got.CH1ScaleText, "500mV");
    EXPECT_EQ(got.CH2OffsetText, "-200mV");
    EXPECT_EQ(got.AltCH1TimeScaleText, "500.0us");
    EXPECT_EQ(got.AltCH2DelayText, "1.000us");
    EXPECT_TRUE(got.TimeScaleText.isEmpty()); // the common time base is not read in ALTERNATION
    EXPECT_EQ(encodeParaBlock(got.Para), env.model->paraBlock());
    EXPECT_EQ(got.MathDisplay, Lang::DisplayText[89]);
    EXPECT_EQ(CtrlState::CtrlSettings.MathDisplay, Lang::DisplayText[89]);

    const QByteArray ch1 = env.model->samples("CHANNEL1");
    const QByteArray la = env.model->samples("DIGITAL");
    ASSERT_EQ(got.CH1Data.size(), 8193u);
    for (int i = 1; i <= 600; ++i)
        ASSERT_EQ(got.CH1Data[i], std::clamp<int>(static_cast<std::uint8_t>(ch1[i - 1]), 25, 224) - 25) << i;
    EXPECT_EQ(got.CH1Data[0], 0);
    EXPECT_EQ(got.CH1Data[601], 0);
    for (int i = 1; i <= 1200; ++i)
        ASSERT_EQ(got.LAData[i], static_cast<std::uint8_t>(la[i - 1])) << i;

    // Three sources of 33.33 each: the blocks end the percentage at 33, 67 and 100.
    EXPECT_TRUE(shown.contains("33%"));
    EXPECT_TRUE(shown.contains("67%"));
    EXPECT_EQ(shown.last(), "100%");
    EXPECT_FLOAT_EQ(bar.value(), 100);
}

TEST_P(DownloadJobs, WaveWindowInXYReadsBothChannelsAndSwitchesThemOn) {
    TransferSim env(GetParam());
    ASSERT_TRUE(env.ok());
    env.pause(); // set up while the instrument's thread is stopped; clearLogs() starts it
    env.model->set("TIMEBASE:FORMAT", "XY");
    env.model->set("MATH:DISPLAY", "ON");
    env.sim.mathDisplay = "ON";
    CtrlState::CtrlSettings.CH1Display = Lang::DisplayText[89];
    ::WaveDoc& doc = SheetState::WaveDoc[0];
    doc.ShowMath = true;
    env.clearLogs();
    TransferProgress bar;
    JobIO io;
    ASSERT_TRUE(DownloadWaveWindow(bar, io));
    env.settle();
    const ::WaveDoc& got = SheetState::WaveDoc[0];
    EXPECT_TRUE(got.XYFormat && got.ShowCH1 && got.ShowCH2);
    EXPECT_FALSE(got.HasCH1); // the Has flags copy the selection before the format is known
    EXPECT_TRUE(got.HasMath);
    EXPECT_EQ(CtrlState::CtrlSettings.CH1Display, Lang::DisplayText[88]);
    EXPECT_TRUE(env.sim.log.contains(":WAVEFORM:DATA? CHANNEL1"));
    EXPECT_TRUE(env.sim.log.contains(":WAVEFORM:DATA? CHANNEL2"));
    EXPECT_FALSE(env.sim.log.contains(":WAVEFORM:DATA? MATH")); // X-Y reads the channels only
    EXPECT_EQ(got.CH2Data.size(), 8193u);
}

// A record read from a sheet holds its arrays only to the file's last sample; a download into it
// gives the arrays it does not read their whole zero-filled size again, and its own arrays end
// where the instrument's block ends.
TEST_P(DownloadJobs, WaveWindowOverASheetRecordKeepsTheOtherArraysWhole) {
    TransferSim env(GetParam());
    ASSERT_TRUE(env.ok());
    env.pause();
    env.model->set("TIMEBASE:FORMAT", "XY");
    ::WaveDoc& doc = SheetState::WaveDoc[0];
    doc.CH2Data.assign(1025, 9);
    doc.MathData.assign(1025, 7);
    doc.SheetArrays = ::WaveDoc::SheetCH2 | ::WaveDoc::SheetMath;
    env.clearLogs();
    TransferProgress bar;
    JobIO io;
    ASSERT_TRUE(DownloadWaveWindow(bar, io));
    env.settle();
    const ::WaveDoc& got = SheetState::WaveDoc[0];
    EXPECT_EQ(got.SheetArrays, 0);
    ASSERT_EQ(got.MathData.size(), 65537u);
    EXPECT_EQ(got.MathData[1024], 7);
    EXPECT_EQ(got.MathData[1025], 0);
    EXPECT_EQ(got.entriesOf(got.CH2Data), 8193);
}

// The conversion of the raw bytes into screen rows: analog samples clamped to the 200 rows and
// mirrored while an inverted channel runs; FFT bytes half a ZeroRow up in a split screen, the half
// rounded to even.
TEST_P(DownloadJobs, WaveWindowConvertsRawSamplesToRows) {
    TransferSim env(GetParam());
    ASSERT_TRUE(env.ok());
    env.pause(); // set up while the instrument's thread is stopped; clearLogs() starts it
    env.model->set("CHANNEL1:INVERT", "ON");
    env.model->set("CHANNEL1:SCALE", "0.1"); // a trace taller than the screen, so the clamp shows
    env.model->set("MATH:DISPLAY", "ON");
    env.model->set("FFT:DISPLAY", "ON");
    env.sim.mathDisplay = "ON";
    env.model->fftFullScreen = 0;
    struct Case {
        bool running;
        bool mirrored;
    } cases[] = {{true, true}, {false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.running ? "RUN" : "STOP");
        env.settle();
        Sim::TransferReply none;
        env.model->handle(c.running ? ":RUN" : ":STOP", none);
        ::WaveDoc& doc = SheetState::WaveDoc[1];
        doc = ::WaveDoc{};
        doc.ShowCH1 = doc.ShowMath = true;
        TransferDocIndex = 1;
        env.clearLogs();
        TransferProgress bar;
        JobIO io;
        ASSERT_TRUE(DownloadWaveWindow(bar, io));
        env.settle();
        EXPECT_TRUE(env.sim.log.contains(":WAVEFORM:DATA? FFT"));
        EXPECT_FALSE(env.sim.log.contains(":WAVEFORM:DATA? MATH"));
        const ::WaveDoc& got = SheetState::WaveDoc[1];
        EXPECT_TRUE(got.SplitScreen);
        const QByteArray ch1 = env.model->samples("CHANNEL1");
        bool clamped = false;
        for (int i = 1; i <= 600; ++i) {
            const int raw = static_cast<std::uint8_t>(ch1[i - 1]);
            clamped = clamped || raw < 25 || raw > 224;
            const int row = std::clamp(raw, 25, 224) - 25;
            ASSERT_EQ(got.CH1Data[i], c.mirrored ? 200 - row : row) << i << " raw " << raw;
        }
        EXPECT_TRUE(clamped);
        const QByteArray fft = env.model->samples("FFT");
        ASSERT_EQ(fft.size(), 512);
        for (int i = 1; i <= 512; ++i) {
            const int raw = static_cast<std::uint8_t>(fft[i - 1]);
            // raw - 12.5 to the even neighbour: 37 gives 24, 38 gives 26.
            const int half = raw - 13 + ((raw - 13) % 2 == 0 ? 0 : 1);
            ASSERT_EQ(got.FFTData[i], std::clamp(half, 0, 199)) << i << " raw " << raw;
        }
        EXPECT_EQ(got.FFTData[513], 0);
    }
}

INSTANTIATE_TEST_SUITE_P(BothLinks, DownloadJobs, ::testing::Values(LinkKind::Serial, LinkKind::Visa),
                         [](const auto& info) { return std::string(linkName(info.param)); });

} // namespace
