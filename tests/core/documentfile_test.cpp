/*
 * Checks that OpenDocumentFile opens a regular file with its bytes intact, and turns away a FIFO,
 * a folder, a device and a missing path with a reason and a QFile that stays closed.
 */
#include "core/DocumentFile.h"
#include "common/Fifo.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(DocumentFile, OnlyARegularFileOpensAndNothingElseIsEvenOpened) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString plain = dir.filePath(QStringLiteral("sheet.tmd"));
    {
        // Leaving this scope closes f, so its eight buffered bytes are written out before the file
        // is opened again.
        QFile f(plain);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("contents");
    }
    QFile file;
    QString why;
    ASSERT_TRUE(OpenDocumentFile(file, plain, QIODevice::ReadOnly | QIODevice::Unbuffered, why));
    EXPECT_EQ(file.size(), 8);
    EXPECT_EQ(file.readAll(), QByteArray("contents"));
    file.close();

    const TestFifo fifo(dir.filePath(QStringLiteral("fifo.tmd")));
    ASSERT_TRUE(fifo.made);
    QDir(dir.path()).mkdir(QStringLiteral("folder.tmd"));
    const QString refused[] = {fifo.path, dir.filePath(QStringLiteral("folder.tmd")), QStringLiteral("/dev/null"),
                               dir.filePath(QStringLiteral("missing.tmd"))};
    for (const QString& path : refused) {
        SCOPED_TRACE(path.toStdString());
        QFile f;
        // Cleared so that the reason given for the previous path cannot pass for this one's.
        why.clear();
        EXPECT_FALSE(OpenDocumentFile(f, path, QIODevice::ReadOnly, why));
        EXPECT_FALSE(f.isOpen());
        EXPECT_FALSE(why.isEmpty());
    }
    EXPECT_FALSE(fifo.opened);
}
