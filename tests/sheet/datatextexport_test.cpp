#include "core/Prompts.h"
#include "sheet/DataTextExport.h"
#include "sheet/SheetState.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

TEST(DataTextExport, ExactLayout) {
    DataDoc d;
    d.Label = QStringLiteral("CH1  500mV  1.000us  3 points");
    d.Count = 3;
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
    EXPECT_EQ(bytes.count("\r\n"), 9);
    EXPECT_TRUE(bytes.endsWith("NO.\tTime\tVoltage\r\n\r\n"));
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

    EXPECT_FALSE(ExportDataText(dir.filePath(QStringLiteral("missing/t.txt")), 2));
    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_EQ(prompts.shown[0].icon, Prompt::Critical);
    setPrompts(nullptr);
    SheetState::DataDoc[2] = DataDoc();
}

} // namespace
