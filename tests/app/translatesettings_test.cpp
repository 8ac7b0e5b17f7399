// The translation of the stored setting words on a language switch.
#include "app/TranslateSettings.h"
#include "controller/CtrlSettings.h"
#include "core/Texts.h"

#include <array>
#include <gtest/gtest.h>

namespace {

using Record = CtrlState::CtrlSettingsRecord;

void loadTables(int language) {
    Lang::LoadSettingWordTable(language);
    Lang::LoadCtrlLabelTable(language);
}

} // namespace

TEST(TranslateSettings, EnglishToChinese) {
    Record r;
    r.RunStop = "STOP";
    r.CH1Display = "ON";
    r.CH1Invert = "ON";
    r.CH2Display = ""; // unknown texts take the otherwise word
    r.TrigMethod = "PULSE";
    r.PulseSweep = "AUTO";
    r.EdgeSweep = "AUTO"; // not the current trigger type: kept
    r.LAThreshold = "TTL";
    r.LAChannel[0] = "ON"; // elements 0 and 17 are never touched
    r.LAChannel[16] = "ON";
    r.AltType[1] = "SLOPE";
    loadTables(Lang::Chinese);
    CtrlState::CtrlSettings = r;
    TranslateSettingTexts(Lang::Chinese, Lang::English);
    r = CtrlState::CtrlSettings;
    EXPECT_EQ(r.RunStop, QStringLiteral("停止"));
    EXPECT_EQ(r.CH1Display, QStringLiteral("打开"));
    EXPECT_EQ(r.CH1Invert, "ON");
    EXPECT_EQ(r.CH2Display, QStringLiteral("关闭"));
    EXPECT_EQ(r.TrigMethod, QStringLiteral("脉宽触发"));
    EXPECT_EQ(r.PulseSweep, QStringLiteral("自动"));
    EXPECT_EQ(r.EdgeSweep, "AUTO");
    EXPECT_EQ(r.LAThreshold, "TTL");
    EXPECT_EQ(r.LAChannel[0], "ON");
    EXPECT_EQ(r.LAChannel[16], QStringLiteral("打开"));
    EXPECT_EQ(r.AltType[1], QStringLiteral("斜率触发"));
}

TEST(TranslateSettings, TriggerBlocksByType) {
    loadTables(Lang::Chinese);
    Record edge;
    edge.TrigMethod = "EDGE";
    edge.EdgeSource = "AC";
    edge.EdgeCoupling = "AC";
    Record other = edge;
    other.EdgeSource = "CH1";
    SettingWords::translateSettings(edge, Lang::Chinese, Lang::English);
    SettingWords::translateSettings(other, Lang::Chinese, Lang::English);
    EXPECT_EQ(edge.EdgeSource, QStringLiteral("市电"));
    EXPECT_EQ(edge.EdgeCoupling, QStringLiteral("交流"));
    EXPECT_EQ(other.EdgeSource, "CH1");

    Record alt;
    alt.TrigMethod = "ALTERNATIVE";
    alt.AltType = {"", "PULSE", "SLOPE"};
    alt.AltPulseMode = {"", "+Equal", "+Equal"};
    alt.AltPulseCoupling = {"", "LF", "LF"};
    alt.AltSlopeMode = {"", "-Less Than", "-Less Than"};
    alt.AltSlopeCoupling = {"", "DC", "DC"};
    SettingWords::translateSettings(alt, Lang::Chinese, Lang::English);
    EXPECT_EQ(alt.AltPulseMode[1], QStringLiteral("正脉宽等于"));
    EXPECT_EQ(alt.AltPulseCoupling[1], QStringLiteral("低频抑制"));
    EXPECT_EQ(alt.AltPulseMode[2], "+Equal");
    EXPECT_EQ(alt.AltSlopeMode[2], QStringLiteral("下降沿小于"));
    EXPECT_EQ(alt.AltSlopeCoupling[2], QStringLiteral("直流"));
    EXPECT_EQ(alt.AltSlopeMode[1], "-Less Than");

    Record unknown;
    unknown.TrigMethod = "NONSENSE";
    unknown.EdgeSweep = "AUTO";
    SettingWords::translateSettings(unknown, Lang::Chinese, Lang::English);
    EXPECT_EQ(unknown.TrigMethod, "NONSENSE");
    EXPECT_EQ(unknown.EdgeSweep, "AUTO");
}

TEST(TranslateSettings, ChineseToEnglishAndNoChange) {
    loadTables(Lang::English);
    const std::pair<const char*, const char*> grids[] = {
        {"半网格", "HALF"}, {"完全", "FULL"}, {"无", "NONE"}};
    for (const auto& [from, to] : grids) {
        Record r;
        r.Grid = QString::fromUtf8(from);
        SettingWords::translateSettings(r, Lang::English, Lang::Chinese);
        EXPECT_EQ(r.Grid, QString::fromUtf8(to));
    }
    // The same language, or an old language that is neither, changes nothing.
    Record same;
    same.CH1Display = QStringLiteral("打开");
    SettingWords::translateSettings(same, Lang::English, Lang::English);
    SettingWords::translateSettings(same, Lang::English, 2);
    EXPECT_EQ(same.CH1Display, QStringLiteral("打开"));
}
