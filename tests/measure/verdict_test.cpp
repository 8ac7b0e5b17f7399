// The pass/fail verdict of a measurement row, and the measurement text export byte for byte.
#include "core/Prompts.h"
#include "core/Texts.h"
#include "sheet/SheetState.h"
#include "windows/measure/MeasureTable.h"

#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace Measure;

namespace {

// The text box and unit list a LimitWriter works with when it formats limits. They are declared
// before the writer because members are built in that order and the writer is given both. The
// units are filled in the constructor body, before a test can use the writer.
struct Scratch {
    Scratch() { FillScratchUnits(units); }
    QLineEdit box;
    QComboBox units;
    LimitWriter writer{box, units};
};

// Three orders exist side by side: the items in a document, the rows of the window and the list in
// the dialog. Code that uses a row number as an item index would pick the wrong measurement.
TEST(MeasureRows, TableOrderDiffersFromItemsAndDialogList) {
    // Row 5 shows item 15 (Vamp); the period row carries picture 12 between 14 and 15.
    EXPECT_EQ(Rows[4].item, 15);
    // Row 13 shows item 10 with picture 12, so a picture number cannot be derived from the row or
    // the item.
    EXPECT_EQ(Rows[13].item, 10);
    EXPECT_EQ(Rows[13].picture, 12);
    // The dialog lists Vrms before Vtop and Vpre before Vover, unlike the window.
    EXPECT_EQ(DialogList[5].item, 6);
    EXPECT_EQ(DialogList[8].item, 14);
    std::array<int, 18> seenRows{}, seenList{};
    for (int i = 0; i < 18; ++i) {
        ++seenRows[std::size_t(Rows[std::size_t(i)].item)];
        ++seenList[std::size_t(DialogList[std::size_t(i)].item)];
        // The dialog names are consecutive table entries, from 145 for the first to 162 for the
        // last.
        EXPECT_EQ(DialogList[std::size_t(i)].nameEntry, 145 + i);
    }
    // Both tables must name each of the 18 items once. A duplicate would count 2 here and leave
    // another item at 0.
    for (int k = 0; k < 18; ++k) {
        EXPECT_EQ(seenRows[std::size_t(k)], 1) << k;
        EXPECT_EQ(seenList[std::size_t(k)], 1) << k;
    }
}

// The value text is turned into a number by its prefix and compared with limits in base units:
// "1.00MV" is 1000000 and lies between 999999 and 1000001. The lower limit is tested first and
// both limits are inclusive. With limits 2 and 1, 1.5V is under; 2V is not below 2, so it goes on
// to the upper test and is over 1. A text that does not read gives a bare Fail with no limit
// named.
TEST(MeasureVerdict, AtTheLimitsInvertedAndUnreadable) {
    struct Case {
        int item;
        const char* value;
        double lower, upper;
        const char* verdict;
    } cases[] = {
        {0, "1.000V", 1, 1, "Pass"}, // equal to both limits passes
        {0, "1.000V", 1.0001, 2, "Fail [Under Limit]"},
        {0, "1.000V", 0.9999, 0.9999, "Fail [Over Limit]"},
        {0, "12.5mV", 0.0125, 0.0125, "Pass"},
        {0, "12.5 V", 0, 100, "Fail"}, // a blank before the unit does not read
        {0, "*****", -1e9, 1e9, "Fail"},
        {0, "1.00MV", 999999, 1000001, "Pass"},
        {0, "1.00XV", 0, 100, "Fail"}, // unknown prefix
        {13, "45.0%", 0.4, 0.5, "Pass"},
        {13, "<*%", 0, 1, "Fail"}, // percent replies keep their "*"
        {7, "1.000kHz", 1000, 1000, "Pass"},
        {8, "10.00us", 0.00001, 0.00001, "Pass"},
        {8, "10.00us", 0, 0.000009, "Fail [Over Limit]"},
        // Lower above upper: the lower limit is tested first, so nothing passes.
        {0, "1.5V", 2, 1, "Fail [Under Limit]"},
        {0, "3V", 2, 1, "Fail [Over Limit]"},
        {0, "2V", 2, 1, "Fail [Over Limit]"},
    };
    Scratch s;
    const VerdictTexts english = VerdictsFor(Lang::English);
    for (const Case& c : cases) {
        // The fields are positional and the upper limit comes before the lower one, the reverse of
        // the case table. The "old" verdict shows that the evaluation overwrites what was stored.
        MeasureItem item{QString::fromUtf8(c.value), true, c.upper, c.lower, QStringLiteral("old")};
        const RowCells cells = EvaluateItem(item, FamilyOf(c.item), english, s.writer);
        // An unreadable value still counts as tested; only an empty value or a disabled item does
        // not.
        EXPECT_TRUE(cells.tested) << c.value;
        EXPECT_EQ(cells.verdict, QString::fromUtf8(c.verdict)) << c.value << " " << c.lower << " " << c.upper;
        // The verdict is both returned for the row and stored in the item, and the two must agree.
        EXPECT_EQ(item.Result, cells.verdict) << c.value;
    }
}

// A row is left untested for either of two reasons: it has no value, or it is not enabled. The
// second item would pass at 1.5 V between 1 and 2, so its empty cells come from the flag alone.
TEST(MeasureVerdict, UntestedRowsClearTheStoredVerdict) {
    Scratch s;
    const VerdictTexts english = VerdictsFor(Lang::English);
    for (const MeasureItem& start :
         {MeasureItem{QString(), true, 2, 1, QStringLiteral("Pass")},
          MeasureItem{QStringLiteral("1.5V"), false, 2, 1, QStringLiteral("Pass")}}) {
        // The list's elements are const, and EvaluateItem changes the item it is given.
        MeasureItem item = start;
        const RowCells cells = EvaluateItem(item, Family::Volt, english, s.writer);
        EXPECT_FALSE(cells.tested);
        EXPECT_TRUE(cells.lower.isEmpty() && cells.upper.isEmpty() && cells.verdict.isEmpty());
        // A verdict from an earlier evaluation must not outlive the test that gave it.
        EXPECT_TRUE(item.Result.isEmpty());
    }
}

// The value never reads, which shows that the limit cells are filled independently of it. Each
// family formats its own way: 0.4 becomes 40.00%, and 1000 becomes 1.000KHz with a capital K,
// unlike the kHz in readings.
TEST(MeasureVerdict, LimitsAndVerdictsInEachFamilyAndLanguage) {
    Scratch s;
    struct Case {
        int item;
        double lower, upper;
        const char *lowerText, *upperText;
    } cases[] = {
        {0, 0.1, 0.2, "100.000mV", "200.000mV"},
        {7, 1000, 2000, "1.000KHz", "2.000KHz"},
        {8, 0.000001, 0.0000025, "1.000us", "2.500us"},
        {16, 0.4, 0.6, "40.00%", "60.00%"},
    };
    for (const Case& c : cases) {
        MeasureItem item{QStringLiteral("*****"), true, c.upper, c.lower, {}};
        const RowCells cells = EvaluateItem(item, FamilyOf(c.item), VerdictsFor(Lang::Chinese), s.writer);
        EXPECT_EQ(cells.lower, QString::fromUtf8(c.lowerText));
        EXPECT_EQ(cells.upper, QString::fromUtf8(c.upperText));
        EXPECT_EQ(cells.verdict, QStringLiteral("失败"));
    }
    const VerdictTexts zh = VerdictsFor(Lang::Chinese);
    EXPECT_EQ(zh.under, QStringLiteral("失败 [低于下限]"));
    EXPECT_EQ(zh.over, QStringLiteral("失败 [高于上限]"));
    EXPECT_EQ(zh.pass, QStringLiteral("通过"));
    // A language number without texts gives empty strings, not a fallback to English.
    EXPECT_TRUE(VerdictsFor(7).pass.isEmpty());
}

// Starts each export from an empty document and English names. The name table is global, so
// TearDown loads English again after a test that switched it.
struct MeasureExport : ::testing::Test {
    void SetUp() override {
        Lang::LoadMeasureNameTable(Lang::English);
        for (MeasureItem& item : doc.Items)
            item = MeasureItem{};
    }
    void TearDown() override { Lang::LoadMeasureNameTable(Lang::English); }
    Scratch s;
    MeasureDoc doc;
};

// Compares the whole export as bytes, so tabs, line ends and encoding count as well as the text.
// Rows follow the window's order, not the item order: Items[13] comes out as Vover, before the
// frequency in Items[7].
TEST_F(MeasureExport, GoldenFile) {
    doc.Label = QStringLiteral("CH1 500mV  1.000us 50.0MSa/s  [Date:12/26/26]");
    // Upper comes before lower here, 2 and then 1, while the export prints the lower limit first.
    doc.Items[0] = {QStringLiteral("1.23V"), true, 2, 1, QStringLiteral("Pass")};
    // Not enabled, so its limits are left out and only the value is printed.
    doc.Items[1] = {QStringLiteral("2.00V\n"), false, 0.2, 0.1, {}}; // cut at its line feed
    doc.Items[7] = {QStringLiteral("1.500kHz"), true, 2000, 1000, QStringLiteral("Pass")};
    // The tab inside the value comes out as a blank; kept, it would shift the columns after it.
    doc.Items[8] = {QStringLiteral("bad\ttext"), true, 0.000002, 0.000001, QStringLiteral("Fail")};
    // Unlike the window's cells, the export prints the limits of an enabled item that has no
    // value.
    doc.Items[13] = {QString(), true, 0.1, 0.05, {}}; // limits without a value
    doc.Items[17] = {QStringLiteral("50.0%"), true, 0.6, 0.4, QStringLiteral("Pass")};
    // The column header is the same whichever language the names are in.
    const QByteArray expected = "Quorl Technologies,Inc. -[Measure]\r\n\r\n\r\n\r\n\r\n"
                                "CH1 500mV  1.000us 50.0MSa/s  [Date:12/26/26]\r\n\r\n"
                                "  \xE7\xB1\xBB\xE5\x9E\x8B\t   \xE5\x80\xBC\t  \xE4\xB8\x8B\xE9\x99\x90\t  "
                                "\xE4\xB8\x8A\xE9\x99\x90\t"
                                "\xE9\x80\x9A\xE8\xBF\x87&\xE5\xA4\xB1\xE8\xB4\xA5\r\n"
                                "Vpp\t1.23V\t1.000V\t2.000V\tPass\r\n"
                                "Vmax\t2.00V\t\t\t\r\n"
                                "Vmin\t\t\t\t\r\n"
                                "Vavg\t\t\t\t\r\n"
                                "Vamp\t\t\t\t\r\n"
                                "Vtop\t\t\t\t\r\n"
                                "Vbase\t\t\t\t\r\n"
                                "Vrms\t\t\t\t\r\n"
                                "Vover\t\t5.00%\t10.00%\t\r\n"
                                "Vpre\t\t\t\t\r\n"
                                "Frequency\t1.500kHz\t1.000KHz\t2.000KHz\tPass\r\n"
                                "Rise Time\tbad text\t1.000us\t2.000us\tFail\r\n"
                                "Fall Time\t\t\t\t\r\n"
                                "Period\t\t\t\t\r\n"
                                "Pulse Width+\t\t\t\t\r\n"
                                "Pulse Width-\t\t\t\t\r\n"
                                "Duty+\t\t\t\t\r\n"
                                "Duty-\t50.0%\t40.00%\t60.00%\tPass\r\n";
    EXPECT_EQ(MeasureExportFile(doc, s.writer), expected);
}

TEST_F(MeasureExport, ChineseNamesUnderTheSameHeaderAndAlways26Lines) {
    Lang::LoadMeasureNameTable(Lang::Chinese);
    const QByteArray bytes = MeasureExportFile(doc, s.writer);
    const QList<QByteArray> lines = bytes.split('\n');
    // One title, four blank lines, the label, a blank line, the column header and 18 rows make 26.
    // Splitting after the last line feed adds one empty piece.
    ASSERT_EQ(lines.size(), 27); // 26 lines, each ended by CR LF
    EXPECT_TRUE(lines.last().isEmpty());
    for (int i = 0; i < 26; ++i)
        EXPECT_TRUE(lines[i].endsWith('\r')) << i;
    // An empty label still takes its line, so the rows keep their positions.
    EXPECT_EQ(lines[5], "\r"); // the empty label
    EXPECT_TRUE(lines[7].startsWith("  \xE7\xB1\xBB\xE5\x9E\x8B\t"));
    // The Vpp row of an empty document is its name and four tabs.
    EXPECT_EQ(QString::fromUtf8(lines[8]), QStringLiteral("峰峰值\t\t\t\t\r"));
}

// Exports slot 3 to a file, then tries a folder that does not exist and a slot number that is
// refused. The label set here differs from the fixture's, so a match shows that the slot was
// written.
TEST_F(MeasureExport, WritesTheSlotThroughTheSafeWrite) {
    ScriptedPrompts prompts;
    setPrompts(&prompts);
    QTemporaryDir dir;
    SheetState::MeasureDoc[3] = doc;
    SheetState::MeasureDoc[3].Label = QStringLiteral("slot three");
    const QString path = dir.filePath(QStringLiteral("m.txt"));
    ASSERT_TRUE(ExportMeasureFile(path, 3, s.writer));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), MeasureExportFile(SheetState::MeasureDoc[3], s.writer));
    EXPECT_TRUE(prompts.shown.empty());
    // The folder "no" was not created, so the write fails and the user is told by one critical
    // message.
    EXPECT_FALSE(ExportMeasureFile(dir.filePath(QStringLiteral("no/m.txt")), 3, s.writer));
    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_EQ(prompts.shown[0].icon, Prompt::Critical);
    EXPECT_FALSE(ExportMeasureFile(path, 18, s.writer));
    // The documents and the prompt handler are global. The slot is emptied for later tests, and
    // the handler is withdrawn before the local prompts object is destroyed.
    SheetState::MeasureDoc[3] = MeasureDoc{};
    setPrompts(nullptr);
}

} // namespace
