/*
 * Checks the loaders that fill the shared tables MessageText and DisplayText with English or
 * Chinese texts. Most tests empty both tables, run one or more loaders, then compare entries by
 * index or look at which ones are still empty. The tables are global and keep their contents
 * between tests, so a test that relies on empty entries has to clear them first. Others
 * deliberately load over old contents to see what a second load replaces or leaves alone.
 */
#include "core/Texts.h"

#include <gtest/gtest.h>

#include <QString>

using namespace Lang;

namespace {

// Empty strings mark entries that no loader has written since, which is what the isEmpty() checks
// below depend on.
void clearTables() {
    MessageText.fill(QString());
    DisplayText.fill(QString());
}

// The first loader fills MessageText, the other three fill separate blocks of DisplayText, so
// their order does not affect the result.
void loadAll(int language) {
    LoadMessageText(language);
    LoadSettingWordTable(language);
    LoadCtrlLabelTable(language);
    LoadMeasureNameTable(language);
}

struct Entry {
    int index;
    const char* english;
    const char* chinese;
};

// Entries whose exact form is easy to get wrong: trailing blanks, ASCII against full-width marks,
// misspellings that belong to the text, and the blank before "!".
const Entry messageCases[] = {
    {0, "The version of the DSO must be higher than ", "DSO 版本必须高于"},
    {1, "Current Version is ", "当前版本是"},
    {3, "Device not found!", "设备未找到!"},
    {5, "Add 'mnuViewRefresh_Click' code", "添加'mnuViewRefresh_Click'代码！"},
    {7, "Please Connect Oscilloscope First!", "请首先连接示波器！"},
    {12, "Data Sheet File Format is Invaild !", "数据文件格式无效！"},
    {14, "Please Open or Creat a Data Sheet First!", "请首先打开或创建一个数据浏览器"},
    {15, "File Format is Invaild !", "文件格式无效！"},
    {18, "Can't Connect to Device!", "不能连接设备！"},
    {30, "Invalid port number!", "无效端口数!"},
    {32, "Save the changes to the Data Sheet File? ", "是否保存对数据浏览器文件的更改？"},
    {33, "Save the changes to the Control File? ", "是否保存对控制器文件的更改？"},
    {34, "Position at limit！", "位置到极限！"},
};

// Covers both sides of the block borders (85/86, 142/143, 144/145) and the last index, 162. Some
// English texts occur twice with different Chinese ones, such as 5 and 79 or 100 and 101, so
// swapping those two entries shows up only in the Chinese pass.
const Entry displayCases[] = {
    {0, "Running Control", "运行控制"},
    {1, "Run|Stop", "运行|停止"},
    {3, "Set Trig to 50%", "触发电平至50%"},
    {5, "Display", "显示"},
    {6, "CH1", "CH1"},
    {33, "Line number", "指定行"},
    {44, "X", "X"},
    {45, "Rising", "上升沿"},
    {47, "D15", "D15"},
    {62, "D0", "D0"},
    {65, "D15-D0", "D15-D0"},
    {78, "Anti-aliasing", "Anti-aliasing"},
    {79, "Display", "显示系统"},
    {85, "Virtual Panel", "虚拟面板"},
    {86, "RUN", "运行"},
    {89, "OFF", "关闭"},
    {100, "AC", "市电"},
    {101, "AC", "交流"},
    {107, "NORMAL", "普通"},
    {111, "ALTERNATION", "上升&下降沿"},
    {112, "+Less Than", "正脉宽小于"},
    {120, "ALLlines", "所有行"},
    {124, "+Less Than", "上升沿小于"},
    {129, "-Equal", "下降沿等于"},
    {133, "REAL_TIME", "实时采样"},
    {135, "NORMAL", "普通"},
    {142, "NONE", "无"},
    {143, "Untitle", "未标题"},
    {144, "Data Sheet", "数据浏览器"},
    {145, "Vpp", "峰峰值"},
    {159, "Pulse Width+", "正脉宽"},
    {162, "Duty-", "负占空比"},
};

} // namespace

TEST(TextTables, EntriesInBothLanguages) {
    for (int language : {English, Chinese}) {
        // Without this, an entry the Chinese load skips would still hold its English text and hide
        // the gap from an emptiness check.
        clearTables();
        loadAll(language);
        for (const Entry& e : messageCases)
            EXPECT_EQ(MessageText[e.index], QString::fromUtf8(language == English ? e.english : e.chinese))
                << "message " << e.index << " language " << language;
        for (const Entry& e : displayCases)
            EXPECT_EQ(DisplayText[e.index], QString::fromUtf8(language == English ? e.english : e.chinese))
                << "display " << e.index << " language " << language;
    }
}

TEST(TextTables, EveryEntryFilledExceptTheUnusedMessages) {
    for (int language : {English, Chinese}) {
        clearTables();
        loadAll(language);
        for (int i = 0; i < int(MessageText.size()); ++i)
            EXPECT_EQ(MessageText[i].isEmpty(), i == 16 || i == 17) << "message " << i;
        for (int i = 0; i < int(DisplayText.size()); ++i)
            EXPECT_FALSE(DisplayText[i].isEmpty()) << "display " << i;
    }
}

// Together the three ranges cover 0 to 162 without overlap: setting words 86 to 142, measure names
// 145 to 162, and control labels the rest, including 143 and 144 after the setting words.
TEST(TextTables, EachLoaderWritesOnlyItsBlock) {
    clearTables();
    LoadSettingWordTable(English);
    for (int i = 0; i < 163; ++i)
        EXPECT_EQ(DisplayText[i].isEmpty(), i < 86 || i > 142) << i;
    clearTables();
    LoadMeasureNameTable(English);
    for (int i = 0; i < 163; ++i)
        EXPECT_EQ(DisplayText[i].isEmpty(), i < 145) << i;
    clearTables();
    LoadCtrlLabelTable(English);
    for (int i = 0; i < 163; ++i)
        EXPECT_EQ(DisplayText[i].isEmpty(), (i >= 86 && i <= 142) || i >= 145) << i;
}

TEST(TextTables, UnknownLanguageChangesNothingDependingOnIt) {
    clearTables();
    loadAll(2);
    for (const QString& text : MessageText)
        EXPECT_TRUE(text.isEmpty());
    // Only the texts shared by both languages are written, whatever the code.
    for (int i = 0; i < 163; ++i) {
        // Being equal in both languages is not enough to be listed here: 78 is "Anti-aliasing" in
        // both, yet it must stay empty for an unknown code.
        const bool shared = i == 6 || i == 7 || i == 14 || (i >= 42 && i <= 44) || (i >= 47 && i <= 65);
        EXPECT_EQ(DisplayText[i].isEmpty(), !shared) << i;
    }

    loadAll(Chinese);
    const auto messages = MessageText;
    const auto display = DisplayText;
    loadAll(-1);
    loadAll(2);
    EXPECT_EQ(MessageText, messages);
    EXPECT_EQ(DisplayText, display);
}

TEST(TextTables, SwitchingBackRestoresTheOtherLanguage) {
    loadAll(Chinese);
    EXPECT_EQ(MessageText[7], QString::fromUtf8("请首先连接示波器！"));
    // No clearing in between, so the English load itself has to overwrite the Chinese text.
    loadAll(English);
    EXPECT_EQ(MessageText[7], QStringLiteral("Please Connect Oscilloscope First!"));
    const auto display = DisplayText;
    loadAll(English);
    EXPECT_EQ(DisplayText, display);
}
