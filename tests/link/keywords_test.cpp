/*
 * Checks the mapping between the words the user sees, the words sent in commands and the words the
 * instrument answers with. The display words come from language tables shared by the whole
 * program, so each test loads a language first and then compares inputs with expected outputs,
 * mostly through one table runner. A word that is not recognised raises no error: most mappings
 * return a fixed fallback word, and the sweep mappings return an empty string. The time format and
 * trigger source commands have tests of their own, because the first edits its argument and the
 * second can return no value.
 */
#include "link/Keywords.h"

#include "core/Texts.h"

#include <gtest/gtest.h>

#include <QString>
#include <functional>

using namespace Keywords;

namespace {

// Both tables are switched together so that setting words and labels stay in one language. They
// keep their contents after a test ends, so a test must not rely on what an earlier one loaded.
void loadLanguage(int language) {
    Lang::LoadSettingWordTable(language);
    Lang::LoadCtrlLabelTable(language);
}

using Fn = std::function<QString(const QString&)>;

// The name is there for the failure message only, since a std::function cannot say which function
// it holds.
struct Case {
    const char* name;
    Fn fn;
    const char* in;
    const char* out;
};

// The rows are UTF-8, which the Chinese words need; read as Latin-1, each byte would become a
// character of its own and no Chinese word would match.
QString u(const char* s) {
    return QString::fromUtf8(s);
}

void runCases(std::initializer_list<Case> cases) {
    // EXPECT rather than ASSERT lets the remaining rows run after a mismatch.
    for (const Case& c : cases)
        EXPECT_EQ(c.fn(u(c.in)), u(c.out)) << c.name << "(\"" << c.in << "\")";
}

} // namespace

// Matching is exact, including letter case and spaces: "run" falls back to :STOP and "DC " to GND.
// A command word is not accepted as a display word either, so ALTERNATIVE gives ALTERNATION, but
// ALTERNATION gives DURATION.
TEST(Keywords, DisplayWordsToCommandsInEnglish) {
    loadLanguage(Lang::English);
    runCases({
        {"RunStopToCmd", RunStopToCmd, "RUN", ":RUN"},
        {"RunStopToCmd", RunStopToCmd, "run", ":STOP"},
        {"OnOffToCmd", OnOffToCmd, "ON", "ON"},
        {"OnOffToCmd", OnOffToCmd, "", "OFF"},
        {"SizeToCmd", SizeToCmd, "BIG", "BIG"},
        {"SizeToCmd", SizeToCmd, "HUGE", "SMALL"},
        {"SampModeToCmd", SampModeToCmd, "REAL_TIME", "RTIME"},
        {"SampModeToCmd", SampModeToCmd, "EQUAL_TIME", "ETIME"},
        {"AcqTypeToCmd", AcqTypeToCmd, "PEAKDETECT", "PEAKDETECT"},
        {"AcqTypeToCmd", AcqTypeToCmd, "?", "AVERAGE"},
        {"DispTypeToCmd", DispTypeToCmd, "VECTORS", "VECTORS"},
        {"DispTypeToCmd", DispTypeToCmd, "x", "DOTS"},
        {"GridToCmd", GridToCmd, "HALF", "HALF"},
        {"GridToCmd", GridToCmd, "half", "NONE"},
        {"TrigModeToCmd", TrigModeToCmd, "ALTERNATIVE", "ALTERNATION"},
        {"TrigModeToCmd", TrigModeToCmd, "PATTERN", "PATTERN"},
        {"TrigModeToCmd", TrigModeToCmd, "ALTERNATION", "DURATION"},
        {"SweepToCmd", SweepToCmd, "SINGLE", "SINGLE"},
        {"SweepToCmd", SweepToCmd, "ONCE", ""},
        {"CouplingToCmd", CouplingToCmd, "AC", "AC"},
        {"CouplingToCmd", CouplingToCmd, "HF", "HF"},
        {"CouplingToCmd", CouplingToCmd, "DC ", "GND"},
        {"EdgeSlopeToCmd", EdgeSlopeToCmd, "RISING", "POSITIVE"},
        {"EdgeSlopeToCmd", EdgeSlopeToCmd, "FALLING", "NEGATIVE"},
        {"EdgeSlopeToCmd", EdgeSlopeToCmd, "Rising", "ALTERNATION"},
        {"PulseModeToCmd", PulseModeToCmd, "+Less Than", "+LESSTHAN"},
        {"PulseModeToCmd", PulseModeToCmd, "-Greater Than", "-GREATERTHAN"},
        {"PulseModeToCmd", PulseModeToCmd, "Less Than", "-EQUAL"},
        {"SlopeModeToCmd", SlopeModeToCmd, "+Greater Than", "+GREATERTHAN"},
        {"SlopeModeToCmd", SlopeModeToCmd, "+Equal", "+EQUAL"},
        {"VideoPolToCmd", VideoPolToCmd, "POSITIVE", "POSITIVE"},
        {"VideoPolToCmd", VideoPolToCmd, "", "NEGATIVE"},
        {"VideoSyncToCmd", VideoSyncToCmd, "ALLlines", "ALLlines"},
        {"VideoSyncToCmd", VideoSyncToCmd, "ODDfield", "ODDfield"},
        {"VideoSyncToCmd", VideoSyncToCmd, "ALL LINES", "EVENfield"},
        {"DurationWhenToCmd", DurationWhenToCmd, "Greater Than", "GREATERTHAN"},
        {"DurationWhenToCmd", DurationWhenToCmd, "+Less Than", "EQUAL"},
        {"VideoStdToCmd", VideoStdToCmd, "PAL/SECAM", "PALSECAM"},
        {"VideoStdToCmd", VideoStdToCmd, "NTSC", "NTSC"},
        {"VideoStdToCmd", VideoStdToCmd, "NTSC\r\n", "NTSC"},
    });
}

// These are not the inverse of the command mappings: answers spell "+LESS THAN" with a space, and
// the command form "+LESSTHAN" falls back to "-Equal". A line feed also spoils the match, as
// "RUN\n" gives STOP, so an answer that still carries one, as VISA queries return it, has to be
// trimmed first.
TEST(Keywords, AnswersToDisplayWordsInEnglish) {
    loadLanguage(Lang::English);
    runCases({
        {"RunStopToText", RunStopToText, "RUN", "RUN"},
        {"RunStopToText", RunStopToText, "RUN\n", "STOP"},
        {"OnOffToText", OnOffToText, "ON", "ON"},
        {"OnOffToText", OnOffToText, "1", "ON"},
        {"OnOffToText", OnOffToText, "0", "OFF"},
        {"OnOffToText", OnOffToText, "on", "OFF"},
        {"SizeToText", SizeToText, "BIG", "BIG"},
        {"SampModeToText", SampModeToText, "REAL_TIME", "REAL_TIME"},
        {"SampModeToText", SampModeToText, "RTIME", "EQUAL_TIME"},
        {"AcqTypeToText", AcqTypeToText, "NORMAL", "NORMAL"},
        {"DispTypeToText", DispTypeToText, "DOTS", "DOTS"},
        {"GridToText", GridToText, "FULL", "FULL"},
        {"GridToText", GridToText, "", "NONE"},
        {"TrigModeToText", TrigModeToText, "ALTERNATION", "ALTERNATIVE"},
        {"TrigModeToText", TrigModeToText, "ALTERNATIVE", "DURATION"},
        {"SweepToText", SweepToText, "NORMAL", "NORMAL"},
        {"SweepToText", SweepToText, "STOP", ""},
        {"CouplingToText", CouplingToText, "LF", "LF"},
        {"CouplingToText", CouplingToText, "ACLINE", "GND"},
        {"EdgeSlopeToText", EdgeSlopeToText, "POSITIVE", "RISING"},
        {"EdgeSlopeToText", EdgeSlopeToText, "RISING", "ALTERNATION"},
        {"PulseModeToText", PulseModeToText, "+LESS THAN", "+Less Than"},
        {"PulseModeToText", PulseModeToText, "+LESSTHAN", "-Equal"},
        {"PulseModeToText", PulseModeToText, "-GREATER THAN", "-Greater Than"},
        {"SlopeModeToText", SlopeModeToText, "+EQUAL", "+Equal"},
        {"VideoPolToText", VideoPolToText, "POSITIVE", "POSITIVE"},
        {"VideoSyncToText", VideoSyncToText, "ALL LINES", "ALLlines"},
        {"VideoSyncToText", VideoSyncToText, "ODD FIELD", "ODDfield"},
        {"VideoSyncToText", VideoSyncToText, "EVEN FIELD", "EVENfield"},
        {"VideoSyncToText", VideoSyncToText, "ALLlines", "EVENfield"},
        {"DurationWhenToText", DurationWhenToText, "LESS THAN", "Less Than"},
        {"DurationWhenToText", DurationWhenToText, "LESSTHAN", "Equal"},
        {"TimeFormatToText", TimeFormatToText, "SCANNING", "Roll"},
        {"TimeFormatToText", TimeFormatToText, "Y-T", "Y-T"},
        {"TrigSourceToText", TrigSourceToText, "ACLINE", "AC"},
        {"TrigSourceToText", TrigSourceToText, "CHANNEL1", "CHANNEL1"},
    });
}

// The display side follows the table of the moment: Chinese words map, English ones fall back.
TEST(Keywords, ChineseWordsAndTheEnglishOnesAfterASwitch) {
    // Only the display side changes with the language. The instrument's words stay English, so
    // RunStopToText still takes RUN, while RunStopToCmd no longer knows it and falls back to
    // :STOP.
    loadLanguage(Lang::Chinese);
    // Some words are known to one mapping and not to its neighbour: "上升沿小于" is a slope word, so
    // SlopeModeToCmd gives +LESSTHAN, but PulseModeToCmd falls back to -EQUAL.
    runCases({
        {"RunStopToCmd", RunStopToCmd, "运行", ":RUN"},
        {"RunStopToCmd", RunStopToCmd, "RUN", ":STOP"},
        {"RunStopToText", RunStopToText, "RUN", "运行"},
        {"OnOffToText", OnOffToText, "1", "打开"},
        {"OnOffToText", OnOffToText, "OFF", "关闭"},
        {"CouplingToCmd", CouplingToCmd, "交流", "AC"},
        {"CouplingToCmd", CouplingToCmd, "市电", "GND"},
        {"CouplingToText", CouplingToText, "HF", "高频抑制"},
        {"TrigModeToCmd", TrigModeToCmd, "交替触发", "ALTERNATION"},
        {"TrigModeToText", TrigModeToText, "ALTERNATION", "交替触发"},
        {"SweepToCmd", SweepToCmd, "AUTO", ""},
        {"SweepToText", SweepToText, "AUTO", "自动"},
        {"EdgeSlopeToCmd", EdgeSlopeToCmd, "上升&下降沿", "ALTERNATION"},
        {"PulseModeToCmd", PulseModeToCmd, "正脉宽小于", "+LESSTHAN"},
        {"PulseModeToCmd", PulseModeToCmd, "上升沿小于", "-EQUAL"},
        {"SlopeModeToCmd", SlopeModeToCmd, "上升沿小于", "+LESSTHAN"},
        {"SlopeModeToText", SlopeModeToText, "-LESS THAN", "下降沿小于"},
        {"AcqTypeToCmd", AcqTypeToCmd, "普通", "NORMAL"},
        {"GridToText", GridToText, "HALF", "半网格"},
        {"DurationWhenToText", DurationWhenToText, "GREATER THAN", "大于"},
        {"TrigSourceToText", TrigSourceToText, "ACLINE", "市电"},
    });
}

// Outer spaces are removed from the caller's own string, so " X-Y " is left as "X-Y". A leading
// tab is ignored for the command but stays in the string, and inner spaces are kept, so "Y - T"
// matches nothing and gives SCANNING.
TEST(Keywords, TimeFormatTrimsTheCallersText) {
    loadLanguage(Lang::English);
    struct {
        const char* in;
        const char* command;
        const char* stored;
    } cases[] = {
        {" X-Y ", "XY", "X-Y"},       {"Y-T", "YT", "Y-T"},           {"\tY-T", "YT", "\tY-T"}, // the tab is cleaned
        {"Roll", "SCANNING", "Roll"}, {"Y - T", "SCANNING", "Y - T"}, {"", "SCANNING", ""},
    };
    for (const auto& c : cases) {
        QString text = u(c.in);
        EXPECT_EQ(TimeFormatToCmd(text), u(c.command)) << c.in;
        EXPECT_EQ(text, u(c.stored)) << c.in;
        // The const argument rules out a call that writes back, so this checks the read-only form,
        // on text the first call has already trimmed.
        EXPECT_EQ(TimeFormatToCmd(std::as_const(text)), u(c.command)) << c.in;
    }
}

// A word without a rule of its own loses its first character and gets DIGITAL in front, so D15
// becomes DIGITAL15. Line breaks and semicolons are removed, which keeps the text from splitting
// into two commands.
TEST(Keywords, TriggerSourceCommands) {
    for (int language : {Lang::English, Lang::Chinese}) {
        loadLanguage(language);
        // The rows are built inside the loop because DisplayText[100] must be read after the
        // language is loaded.
        struct {
            QString in;
            const char* out;
        } cases[] = {
            {"CH1", "CHANNEL1"},
            {"CH2", "CHANNEL2"},
            {"EXT", "EXT"},
            {"EXT5", "EXT5"},
            {"D15", "DIGITAL15"},
            {"D0", "DIGITAL0"},
            {Lang::DisplayText[100], "ACLINE"},
            {"D7\r\n", "DIGITAL7"},
            {"CH1\n", "CHANNEL1"}, // cleaned before it is mapped
            {"D3;*RST", "DIGITAL3*RST"},
        };
        for (const auto& c : cases) {
            const auto command = TrigSourceToCmd(c.in);
            // ASSERT stops here, since reading an empty optional on the next line would be
            // undefined.
            ASSERT_TRUE(command.has_value()) << c.in.toStdString();
            EXPECT_EQ(*command, u(c.out)) << c.in.toStdString();
        }
        // No first character to drop: the call fails and the caller sends nothing.
        EXPECT_FALSE(TrigSourceToCmd(QString()).has_value());
    }
    loadLanguage(Lang::Chinese);
    // In Chinese the mains source has another word, so "AC" is treated like a digital channel: the
    // A is dropped and DIGITALC results.
    EXPECT_EQ(TrigSourceToCmd(QStringLiteral("AC")).value(), QStringLiteral("DIGITALC"));
}
