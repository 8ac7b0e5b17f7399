// The translation of the stored setting words on a language switch.
#include "app/TranslateSettings.h"
#include "controller/CtrlCommands.h"
#include "controller/CtrlSettings.h"
#include "core/Prompts.h"
#include "core/Texts.h"

#include <QTemporaryDir>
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

namespace {

// Every word slot, under a language, holding a word other than its default, in every trigger type.
Record editedRecord(int language) {
    loadTables(language);
    Lang::UILanguage = language;
    Record r;
    CtrlState::ApplyCtrlDefaults(r);
    const auto w = [](int entry) { return Lang::DisplayText[static_cast<std::size_t>(entry)]; };
    r.RunStop = w(86);
    r.CH1Coupling = w(102);
    r.CH2Coupling = w(105);
    r.CH1Display = w(88);
    r.LAChannel[3] = w(88);
    r.MathDisplay = w(88);
    r.CH1Invert = w(89);
    r.EdgeSource = w(100);
    r.EdgeSlope = w(111);
    r.EdgeSweep = w(108);
    r.PulseSweep = w(107);
    r.PulseMode = w(115);
    r.SlopeMode = w(127);
    r.VideoSync = w(122);
    r.AltType[2] = w(94);
    r.AltPulseMode[2] = w(117);
    r.PatternCode[5] = w(110);
    r.DurationQualifier = w(131);
    r.Acquisition = w(136);
    r.Grid = w(141);
    return r;
}

// The slots in which two records differ, one "name: a | b" line each; "" when they are equal.
std::string differences(const Record& a, const Record& b) {
    QString out;
    for (int pos = 0; pos < CtrlState::SlotCount; ++pos)
        if (CtrlState::SlotText(a, pos) != CtrlState::SlotText(b, pos))
            out += QString::fromLatin1(CtrlState::Slots()[static_cast<std::size_t>(pos)].name) +
                   QStringLiteral(": ") + CtrlState::SlotText(a, pos) + QStringLiteral(" | ") +
                   CtrlState::SlotText(b, pos) + QLatin1Char('\n');
    return out.toStdString();
}

// A record with every word slot held in one language, so two records compare by what they mean.
Record meaning(Record r, int language) {
    SettingWords::holdWordsIn(r, language);
    return r;
}

} // namespace

TEST(TranslateSettings, AWordAlreadyInTheNewLanguageKeepsItsMeaning) {
    // A record already in Chinese, switched from English to Chinese, whatever its trigger type.
    for (int method = 93; method <= 99; ++method) {
        SCOPED_TRACE(method);
        Record zh = editedRecord(Lang::Chinese);
        zh.TrigMethod = Lang::DisplayText[static_cast<std::size_t>(method)];
        Record r = zh;
        SettingWords::translateSettings(r, Lang::Chinese, Lang::English);
        EXPECT_EQ(differences(r, zh), "");
    }
    // A mixed record: the English words are translated, the Chinese ones stay.
    loadTables(Lang::Chinese);
    Record mixed;
    mixed.RunStop = "STOP";
    mixed.CH1Display = QStringLiteral("打开");
    mixed.CH1Coupling = QStringLiteral("直流");
    mixed.TrigMethod = QStringLiteral("脉宽触发");
    mixed.PulseSweep = "NORMAL";
    SettingWords::translateSettings(mixed, Lang::Chinese, Lang::English);
    EXPECT_EQ(mixed.RunStop, QStringLiteral("停止"));
    EXPECT_EQ(mixed.CH1Display, QStringLiteral("打开"));
    EXPECT_EQ(mixed.CH1Coupling, QStringLiteral("直流"));
    EXPECT_EQ(mixed.TrigMethod, QStringLiteral("脉宽触发"));
    EXPECT_EQ(mixed.PulseSweep, QStringLiteral("普通"));
}

TEST(TranslateSettings, NoSequenceOfFilesAndSwitchesChangesASetting) {
    QTemporaryDir dir;
    ScriptedPrompts prompts;
    setPrompts(&prompts);
    const QString zhFile = dir.filePath("zh.rmt"), enFile = dir.filePath("en.rmt");
    const int methods[] = {93, 94, 96, 95, 97, 98, 99};
    for (int method : methods) {
        SCOPED_TRACE(method);
        Record zh = editedRecord(Lang::Chinese);
        zh.TrigMethod = Lang::DisplayText[static_cast<std::size_t>(method)];
        Record en = editedRecord(Lang::English);
        en.TrigMethod = Lang::DisplayText[static_cast<std::size_t>(method)];

        // Saved in Chinese, opened under English: the words are read as the English ones.
        loadTables(Lang::Chinese);
        Lang::UILanguage = Lang::Chinese;
        CtrlState::CtrlSettings = zh;
        ASSERT_TRUE(CtrlState::WriteControllerFile(zhFile));
        loadTables(Lang::English);
        Lang::UILanguage = Lang::English;
        CtrlState::CtrlSettings = {};
        // The group sizes are not in the file; they keep what the record held.
        CtrlState::CtrlSettings.LAGroup1Size = en.LAGroup1Size;
        CtrlState::CtrlSettings.LAGroup2Size = en.LAGroup2Size;
        ASSERT_TRUE(CtrlState::ReadControllerFile(zhFile));
        EXPECT_EQ(differences(CtrlState::CtrlSettings, en), "");

        // Switched to Chinese: the words the switch translates are the Chinese ones, the slots it
        // leaves alone keep their English word of the same meaning.
        ASSERT_TRUE(CtrlState::WriteControllerFile(enFile));
        loadTables(Lang::Chinese);
        Lang::UILanguage = Lang::Chinese;
        TranslateSettingTexts(Lang::Chinese, Lang::English);
        EXPECT_EQ(CtrlState::CtrlSettings.RunStop, QStringLiteral("运行"));
        EXPECT_EQ(CtrlState::CtrlSettings.CH1Display, QStringLiteral("打开"));
        EXPECT_EQ(CtrlState::CtrlSettings.CH1Coupling, QStringLiteral("直流"));
        EXPECT_EQ(CtrlState::CtrlSettings.TrigMethod, zh.TrigMethod);
        EXPECT_EQ(differences(meaning(CtrlState::CtrlSettings, Lang::Chinese), zh), "");

        // The English file opened under Chinese, then a switch back and forth.
        ASSERT_TRUE(CtrlState::ReadControllerFile(enFile));
        EXPECT_EQ(differences(CtrlState::CtrlSettings, zh), "");
        loadTables(Lang::English);
        Lang::UILanguage = Lang::English;
        TranslateSettingTexts(Lang::English, Lang::Chinese);
        EXPECT_EQ(differences(meaning(CtrlState::CtrlSettings, Lang::English), en), "");
        loadTables(Lang::Chinese);
        Lang::UILanguage = Lang::Chinese;
        TranslateSettingTexts(Lang::Chinese, Lang::English);
        EXPECT_EQ(differences(meaning(CtrlState::CtrlSettings, Lang::Chinese), zh), "");
    }
    EXPECT_TRUE(prompts.shown.empty());
    setPrompts(nullptr);
    CtrlState::CtrlSettings = {};
}
