#include "common/FullDisk.h"
#include "common/TestFiles.h"
#include "core/SafeWrite.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cerrno>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>

namespace {

const auto contents = TestFiles::readAll;
const auto put = TestFiles::writeAll;

QStringList entries(const QString& folder) {
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

QString text(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}

} // namespace

TEST(SafeWrite, ReplacesTheWholeFileKeepingItsModeAndLinks) {
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("old.txt"));
    put(target, QByteArray(5000, 'o'));
    ASSERT_TRUE(QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup));
    ASSERT_TRUE(QFile::link(target, dir.filePath(QStringLiteral("link.txt"))));

    EXPECT_EQ(SafeWrite::WriteFile(dir.filePath(QStringLiteral("link.txt")), "new"), QString());
    EXPECT_EQ(contents(target), "new");
    EXPECT_TRUE(QFileInfo(dir.filePath(QStringLiteral("link.txt"))).isSymLink());
    EXPECT_EQ(QFile::permissions(target),
              QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser | QFile::ReadGroup);
    EXPECT_EQ(entries(dir.path()), (QStringList{QStringLiteral("link.txt"), QStringLiteral("old.txt")}));
}

// Whatever step fails, the old file keeps every byte, nothing is left beside it, and the reason is
// the system's own.
TEST(SafeWrite, AFailureKeepsTheOldFileAndNamesTheCause) {
    struct Case {
        const char* what;
        std::function<void()> arrange;
        std::function<QString(const QString& target)> write;
        int error;
    };
    const QByteArray big(100000, 'n');
    auto whole = [&](const QString& target) { return SafeWrite::WriteFile(target, big); };
    // Many small writes, as the sheet and the CSV export make them.
    auto streamed = [&](const QString& target) {
        SafeFile file(target);
        if (!file.open(QIODevice::WriteOnly)) return file.errorString();
        for (int i = 0; i < 1000; ++i)
            if (file.write(big.constData(), 100) != 100) return file.errorString();
        return file.commit() ? QString() : file.errorString();
    };
    const Case cases[] = {
        {"the first write", [] { SafeWrite::InjectFault(ENOSPC); }, whole, ENOSPC},
        {"a later write", [] { SafeWrite::InjectFault(ENOSPC, 4096); }, whole, ENOSPC},
        {"one of many small writes", [] { SafeWrite::InjectFault(ENOSPC, 777); }, streamed, ENOSPC},
        {"the flush to the disk", [] { SafeWrite::InjectFault(EIO, 0, true); }, whole, EIO},
        {"the flush after small writes", [] { SafeWrite::InjectFault(EIO, 0, true); }, streamed, EIO},
        {"a folder in the file's place", [] {},
         [&](const QString& t) { return whole(QFileInfo(t).dir().filePath(QStringLiteral("taken"))); },
         EISDIR},
        {"a missing folder", [] {},
         [&](const QString& t) { return whole(QFileInfo(t).dir().filePath(QStringLiteral("none/x"))); },
         ENOENT},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir dir;
        const QString target = dir.filePath(QStringLiteral("old.txt"));
        put(target, "old bytes");
        ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("taken")));
        const QStringList before = entries(dir.path());
        c.arrange();
        const QString why = c.write(target);
        SafeWrite::InjectFault(0);
        EXPECT_EQ(why, text(c.error));
        EXPECT_EQ(contents(target), "old bytes");
        EXPECT_EQ(entries(dir.path()), before);
    }
}

TEST(SafeWrite, AFullFileSystemKeepsTheOldFile) {
    FullDisk disk;
    if (!disk.ok()) GTEST_SKIP() << disk.skipReason;
    const QString target = disk.filePath(QStringLiteral("old.txt"));
    put(target, QByteArray(1000, 'o'));
    ASSERT_TRUE(disk.fill());
    const QStringList before = entries(QFileInfo(target).absolutePath());
    EXPECT_EQ(SafeWrite::WriteFile(target, QByteArray(200000, 'n')),
              QStringLiteral("No space left on device"));
    EXPECT_EQ(contents(target), QByteArray(1000, 'o'));
    EXPECT_EQ(entries(QFileInfo(target).absolutePath()), before);
}
