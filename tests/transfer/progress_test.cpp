// The progress display of the transfer window: the bar's refusal above its maximum, the progress
// timer's tick with the waveform percentage and its target, and the captions of the jobs.
#include "core/Texts.h"
#include "transfer/Transfer.h"
#include "transfer/TransferProgress.h"

#include <gtest/gtest.h>

using namespace TransferState;

namespace {

// Drives the transfer bar and its timer tick directly, without waiting for a real timer or running
// a job. The tests put the job type, step, target and percentage into shared globals, call
// Timer2_Timer() themselves, then check the bar's value, the percentage and the text handed to the
// callback. Those globals outlive a test, so the fixture sets them back before each of its tests.
// The caption test at the end works without the fixture and restores the language it changes.
struct ProgressGlobals : ::testing::Test {
    void SetUp() override {
        TransferType = 0;
        TransferBusy = false;
        ProgressStep = 0;
        ProgressTarget = 0;
        WaveProgress = 0;
        waveProgressText = [this](int index, const QString& text) {
            shownIndex = index;
            shownText = text;
        };
    }
    void TearDown() override {
        // The callback captures the fixture or a test's local variables; left in place, a later
        // tick would call into objects that are gone.
        waveProgressText = nullptr;
        TransferBusy = false;
    }
    int shownIndex = -1;
    QString shownText;
};

TEST_F(ProgressGlobals, BarRefusesSumsAboveItsMaximum) {
    TransferProgress bar;
    bar.setValue(98);
    // 98 + 3 = 101 is above 100, so the whole step is dropped and the bar stays at 98 instead of
    // being cut to 100; 98 + 2 lands on the maximum and is accepted.
    ProgressStep = 3;
    bar.Timer2_Timer();
    EXPECT_FLOAT_EQ(bar.value(), 98);
    ProgressStep = 2;
    bar.Timer2_Timer();
    EXPECT_FLOAT_EQ(bar.value(), 100);

    // The settings upload's 100/32 steps: the 32nd reaches 100 (within single precision), later
    // ones are refused.
    TransferProgress upload;
    for (int i = 0; i < 35; ++i)
        upload.step(100.0 / 32.0);
    EXPECT_NEAR(upload.value(), 100, 1e-3);
    TransferProgress download;
    // 75 steps add up to about 98.68, so none is refused and the bar ends one step short of full.
    for (int i = 0; i < 75; ++i)
        download.step(100.0 / 76.0);
    EXPECT_NEAR(download.value(), 75 * 100.0 / 76.0, 1e-3);
}

// The progress timer ticks every millisecond while a block is awaited: it repaints the bar and the
// percentage only when they move.
TEST_F(ProgressGlobals, RepaintsOnlyWhenTheValueChanges) {
    TransferProgress bar;
    int repaints = 0, percentages = 0;
    QObject::connect(&bar, &TransferProgress::repaintRequested, [&] { ++repaints; });
    waveProgressText = [&](int, const QString&) { ++percentages; };
    TransferType = TransferWaveWindow;
    TransferBusy = true;
    ProgressStep = 1;
    // Neither value can move: 100 + 1 is above the bar's maximum, and 33 + 1 is cut to 33.33,
    // which is 33 again as a whole number.
    ProgressTarget = 33.33;
    WaveProgress = 33;
    bar.setValue(100);
    for (int i = 0; i < 50; ++i)
        bar.Timer2_Timer();
    bar.step(5);
    EXPECT_EQ(repaints, 0);
    EXPECT_EQ(percentages, 0);
    // Now each tick moves both: the bar to 11, 12 and 13, the percentage to 31, 32 and 33.
    // setValue() asks for no repaint itself, so the ticks alone make up the count.
    bar.setValue(10);
    WaveProgress = 30;
    for (int i = 0; i < 3; ++i)
        bar.Timer2_Timer();
    EXPECT_EQ(repaints, 3);
    EXPECT_EQ(percentages, 3);
}

TEST_F(ProgressGlobals, WaveProgressStopsAtTheTargetOfTheBlockBeingRead) {
    struct Case {
        std::int16_t start, step;
        double target;
        std::int16_t after;
        const char* text;
    } cases[] = {
        {99, 3, 100, 100, "100%"},     // 102 is cut to the target
        {32, 3, 100.0 / 3, 33, "33%"}, // first of three sources: stops at 33
        {10, 1, 50, 11, "11%"},
        {37, 0, 50, 37, nullptr}, // nothing moved: nothing is shown again
    };
    TransferType = TransferWaveWindow;
    TransferBusy = true;
    TransferDocIndex = 4;
    for (const Case& c : cases) {
        TransferProgress bar;
        WaveProgress = c.start;
        ProgressStep = c.step;
        ProgressTarget = c.target;
        // Cleared for each row, so that the last one, where no callback may run, is not judged by
        // what the row before it left.
        shownText.clear();
        shownIndex = -1;
        bar.Timer2_Timer();
        EXPECT_EQ(WaveProgress, c.after) << c.start << "+" << c.step;
        // A null text becomes a null QString, which compares equal to the cleared one.
        EXPECT_EQ(shownText, QString::fromLatin1(c.text));
        EXPECT_EQ(shownIndex, c.text ? 4 : -1);
    }
}

TEST_F(ProgressGlobals, TimerTickOutsideTheWaveformJobLeavesThePercentage) {
    TransferProgress bar;
    TransferType = TransferDataCH1;
    TransferBusy = true;
    WaveProgress = 5;
    ProgressStep = 3;
    // The bar still takes its step, 0 + 3 = 3; only the percentage and its text belong to the
    // waveform window's job.
    bar.Timer2_Timer();
    EXPECT_EQ(WaveProgress, 5);
    EXPECT_FLOAT_EQ(bar.value(), 3);
    EXPECT_TRUE(shownText.isEmpty());
}

TEST_F(ProgressGlobals, Timer2KeepsItsStateWhenItsIntervalChanges) {
    TransferProgress bar;
    EXPECT_EQ(bar.timer2Interval(), 1);
    EXPECT_FALSE(bar.timer2Enabled());
    bar.setTimer2Interval(200);
    EXPECT_FALSE(bar.timer2Enabled());
    bar.setTimer2Enabled(true);
    bar.setTimer2Interval(1);
    EXPECT_TRUE(bar.timer2Enabled());
}

TEST(TransferCaptions, EachJobHasItsCaptionInBothLanguages) {
    const int saved = Lang::UILanguage;
    struct Case {
        int type;
        const char* english;
        const char* chinese;
    } cases[] = {
        {TransferMeasureCH1, "Measure Data Loading...", "测量数据下载中..."},
        {TransferMeasureCH2, "Measure Data Loading...", "测量数据下载中..."},
        {TransferDataCH1, "Wave Data Data Loading...", "波形数据的数据下载中..."},
        {TransferDataLA, "Wave Data Data Loading...", "波形数据的数据下载中..."},
        {TransferWaveWindow, "Waveform Data Loading...", "波形数据数据下载中..."},
        {TransferSettingsUpload, "Data Uploading...", "数据上传中..."},
        {TransferSettingsDownload, "Data Downloading...", "数据下载中..."},
        {7, "", ""},
    };
    for (const Case& c : cases) {
        Lang::UILanguage = Lang::English;
        EXPECT_EQ(CaptionFor(c.type), QString::fromUtf8(c.english)) << c.type;
        Lang::UILanguage = Lang::Chinese;
        EXPECT_EQ(CaptionFor(c.type), QString::fromUtf8(c.chinese)) << c.type;
        // 5 is neither language, so even a type that has captions must give an empty one.
        Lang::UILanguage = 5;
        EXPECT_TRUE(CaptionFor(c.type).isEmpty());
    }
    Lang::UILanguage = saved;
}

} // namespace
