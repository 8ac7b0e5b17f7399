// What a finished download does to its record, and the refresh mode a setting selects.
#include "sheet/Records.h"
#include "windows/wave/WaveRefresh.h"

#include <gtest/gtest.h>

TEST(WaveRefresh, OnlyACompleteDownloadMarksTheRecordLoaded) {
    // Each record starts with CH1 present and CH2 absent, so the rows show that an ordinary
    // success leaves CH2 alone while an X-Y one adds it. The last column is the function's return
    // value.
    struct Case {
        bool succeeded, xy;
        bool loaded, hasCH1, hasCH2, modified;
    } cases[] = {
        {false, false, false, true, false, false}, // failed: nothing changes
        {false, true, false, true, false, false},
        {true, false, true, true, false, true},
        {true, true, true, true, true, true}, // X-Y: both channels it draws are kept
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "succeeded " << c.succeeded << " xy " << c.xy);
        WaveDoc d;
        d.HasCH1 = true;
        d.XYFormat = c.xy;
        EXPECT_EQ(WaveRefresh::TakeDownloadResult(d, c.succeeded), c.modified);
        EXPECT_EQ(d.DataLoaded, c.loaded);
        EXPECT_EQ(d.HasCH1, c.hasCH1);
        EXPECT_EQ(d.HasCH2, c.hasCH2);
    }
}

// The comparison is exact: other case or a trailing space means not single.
TEST(WaveRefresh, OnlyTheExactWordSingleIsSingleMode) {
    EXPECT_TRUE(WaveRefresh::IsSingleMode("Single"));
    for (const char* t : {"Auto", "single", "SINGLE", "", "Single "})
        EXPECT_FALSE(WaveRefresh::IsSingleMode(t)) << t;
    // Intervals below 1 are raised to 1, so 0 and -5 both give 1 and 2000 passes unchanged.
    EXPECT_EQ(WaveRefresh::PacingInterval(0), 1);
    EXPECT_EQ(WaveRefresh::PacingInterval(-5), 1);
    EXPECT_EQ(WaveRefresh::PacingInterval(2000), 2000);
}
