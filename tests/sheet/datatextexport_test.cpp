/*
 * Pins down, byte for byte, the tab-separated text made from a DataDoc and how it reaches disk.
 * The first four tests call dataTextBytes on records built by hand, without files or shared state.
 * The last two fill a SheetState::DataDoc slot, export it by number through ExportDataText and
 * compare the file with dataTextBytes. They install a ScriptedPrompts first, because a failed
 * write raises a message as well as returning false.
 */
#include "core/Prompts.h"
#include "sheet/DataTextExport.h"
#include "sheet/SheetState.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

TEST(DataTextExport, ExactLayout) {
    DataDoc d;
    d.Label = QStringLiteral("CH1  500mV  1.000us  3 points");
    d.Count = 3;
    // Rows run from index 1 to Count, so three points need four entries and the x and y at index 0
    // must not appear in the output.
    d.Volt = {QStringLiteral("x"), QStringLiteral("1.00V"), QStringLiteral("-20.0mV"),
              QStringLiteral("0.00V")};
    d.Time = {QStringLiteral("y"), QStringLiteral("-1.000us"), QStringLiteral("0.000s"),
              QStringLiteral("1.000us")};
    EXPECT_EQ(dataTextBytes(d), QByteArray("Quorl Technologies,Inc. -[Data]\r\n\r\n\r\n\r\n"
                                           "CH1  500mV  1.000us  3 points\r\n\r\n\r\n"
                                           "NO.\tTime\tVoltage\r\n\r\n"
                                           " 1 \t-1.000us\t1.00V\r\n"
                                           " 2 \t0.000s\t-20.0mV\r\n"
                                           " 3 \t1.000us\t0.00V\r\n"));
}

TEST(DataTextExport, NeverLoadedRecordGivesNineLines) {
    const QByteArray bytes = dataTextBytes(DataDoc());
    // Four line ends follow the title, three the label and two the column heads.
    EXPECT_EQ(bytes.count("\r\n"), 9);
    EXPECT_TRUE(bytes.endsWith("NO.\tTime\tVoltage\r\n\r\n"));
}

TEST(DataTextExport, InstrumentTextsCannotBreakColumnsOrRows) {
    DataDoc d;
    d.Label = QStringLiteral("CH1\t500mV\r\nNO.");
    d.Count = 1;
    d.Time = {QString(), QStringLiteral("1.0\tus")};
    d.Volt = {QString(), QStringLiteral("2V\n3V")};
    const QByteArray bytes = dataTextBytes(d);
    // Each tab, CR and LF becomes one space, so the CRLF in the label leaves two spaces before NO.
    EXPECT_TRUE(bytes.contains("\r\nCH1 500mV  NO.\r\n")) << bytes.toStdString();
    EXPECT_TRUE(bytes.endsWith("\r\n 1 \t1.0 us\t2V 3V\r\n")) << bytes.toStdString();
    EXPECT_EQ(bytes.count("\r\n"), 10);
    EXPECT_EQ(bytes.count('\t'), 2 + 2);
}

TEST(DataTextExport, CountIsBoundedByTheRecordsSize) {
    // Arrays of size 1 hold only the unused index 0, so both rows of the first case lack values
    // yet still count.
    struct Case {
        std::int32_t count;
        std::size_t arrays;
        int rows;
    } cases[] = {{2, 1, 2}, {-5, 4, 0}, {DataDoc::MaxCount + 40, 0, DataDoc::MaxCount}};
    for (const Case& c : cases) {
        DataDoc d;
        d.Count = c.count;
        d.Time.resize(c.arrays);
        d.Volt.resize(c.arrays);
        // Rows the arrays lack are written empty; no row past the most a download gives.
        EXPECT_EQ(dataTextBytes(d).count("\r\n"), 9 + c.rows) << c.count;
    }
}

TEST(DataTextExport, ReplacesAWholeFileAndLeavesNoPartOnFailure) {
    ScriptedPrompts prompts;
    setPrompts(&prompts);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("old.xls"));
    {
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        // Longer than the export that replaces it, so a leftover tail would fail the comparison
        // below.
        old.write(QByteArray(5000, 'x'));
    }
    SheetState::DataDoc[1] = DataDoc();
    ASSERT_TRUE(ExportDataText(path, 1));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), dataTextBytes(DataDoc()));
    // A folder in the file's place cannot be replaced: the message, and nothing left beside it.
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("taken")));
    EXPECT_FALSE(WriteTextExport(dir.filePath(QStringLiteral("taken")), "abc"));
    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_EQ(prompts.shown[0].icon, Prompt::Critical);
    // Hidden files are listed too, so a leftover temporary file would show; the folder itself is
    // filtered out.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("old.xls")});
    setPrompts(nullptr);
}

TEST(DataTextExport, WritesTheSlotsFileOrReportsWhyNot) {
    ScriptedPrompts prompts;
    setPrompts(&prompts);
    QTemporaryDir dir;
    SheetState::DataDoc[2] = DataDoc();
    SheetState::DataDoc[2].Label = QStringLiteral("slot two");
    const QString path = dir.filePath(QStringLiteral("t.txt"));
    ASSERT_TRUE(ExportDataText(path, 2));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), dataTextBytes(SheetState::DataDoc[2]));
    EXPECT_TRUE(prompts.shown.empty());

    // The parent folder does not exist, so the file cannot be created there.
    EXPECT_FALSE(ExportDataText(dir.filePath(QStringLiteral("missing/t.txt")), 2));
    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_EQ(prompts.shown[0].icon, Prompt::Critical);
    setPrompts(nullptr);
    SheetState::DataDoc[2] = DataDoc();
}

} // namespace
