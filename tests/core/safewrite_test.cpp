/*
 * Checks that a save either replaces the whole target file or leaves it as it was. The tests
 * arrange a folder with files, links, modes or owners, save through SafeWrite::WriteFile, or
 * through SafeFile for streamed writes, and compare the returned text, which is empty on success
 * and the system's reason on failure. They then look at the folder itself, where the listings from
 * entries and tree would show a temporary file left behind. Failures come from real conditions,
 * such as a loop of links or a full file system, and from InjectFault and a replaced close call.
 */
#include "common/AsNobody.h"
#include "common/FullDisk.h"
#include "common/TestFiles.h"
#include "core/SafeWrite.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const auto contents = TestFiles::readAll;
const auto put = TestFiles::writeAll;

QStringList entries(const QString& folder) {
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

QString text(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}

// Every entry below folder with what it is, a line each: a link with its text, a file with its bytes.
QString tree(const QString& folder) {
    QStringList out;
    // Without FollowSymlinks the walk lists a linked folder but does not enter it, so a loop of
    // links cannot trap it.
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QFileInfo info(path);
        const QString name = QDir(folder).relativeFilePath(path);
        char link[4096];
        // readlink fails on anything but a link, so this both tells links apart, broken ones
        // included, and fetches their text. It adds no terminating zero, which is why n goes along
        // below.
        const ssize_t n = ::readlink(QFile::encodeName(path).constData(), link, sizeof link);
        if (n >= 0)
            out << name + QStringLiteral(" -> ") +
                       QString::fromUtf8(link, n).replace(folder, QStringLiteral("<root>"));
        else if (info.isDir())
            out << name + QLatin1Char('/');
        else
            out << name + QStringLiteral(": ") + QString::fromUtf8(contents(path));
    }
    // The walk has no fixed order, so the lines are sorted; expected lists have to be written in
    // that order too.
    out.sort();
    return out.join(QLatin1Char('\n'));
}

// The leading :: picks the system call over this helper. A failed ASSERT leaves only the helper,
// so the calling test still runs on.
void symlink(const char* text, const QString& link) {
    ASSERT_EQ(::symlink(text, QFile::encodeName(link).constData()), 0) << std::strerror(errno);
}

} // namespace

TEST(SafeWrite, ReplacesTheWholeFileKeepingItsModeAndLinks) {
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("old.txt"));
    put(target, QByteArray(5000, 'o'));
    ASSERT_TRUE(QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup));
    ASSERT_TRUE(QFile::link(target, dir.filePath(QStringLiteral("link.txt"))));
    const QString hard = dir.filePath(QStringLiteral("hard.txt"));
    ASSERT_EQ(::link(QFile::encodeName(target).constData(), QFile::encodeName(hard).constData()), 0);

    EXPECT_EQ(SafeWrite::WriteFile(dir.filePath(QStringLiteral("link.txt")), "new"), QString());
    EXPECT_EQ(contents(target), "new");
    // The file is replaced, not written into: another hard link keeps the old bytes.
    EXPECT_EQ(contents(hard), QByteArray(5000, 'o'));
    EXPECT_TRUE(QFileInfo(dir.filePath(QStringLiteral("link.txt"))).isSymLink());
    // Qt adds the User bits for what the current user may do, so mode 0640 reads back with them as
    // well.
    EXPECT_EQ(QFile::permissions(target),
              QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser | QFile::ReadGroup);
    EXPECT_EQ(entries(dir.path()), (QStringList{QStringLiteral("hard.txt"), QStringLiteral("link.txt"),
                                                QStringLiteral("old.txt")}));
}

// The file the path finally names is replaced, found as the system finds it, and nothing else.
TEST(SafeWrite, ReplacesTheFileAChainOfLinksFinallyNames) {
    // written is the path to save, below root; why is the expected return, empty on success; after
    // is the full tree expected, in sorted order.
    struct Case {
        const char* what;
        std::function<void(const QString& root)> arrange;
        const char* written;
        QString why;
        QStringList after;
    };
    const Case cases[] = {
        {"a chain of links, the last one absolute",
         [](const QString& r) {
             ASSERT_TRUE(QDir(r).mkdir(QStringLiteral("real")));
             put(r + QStringLiteral("/real/c.rmt"), "old");
             symlink(QFile::encodeName(r + QStringLiteral("/real/c.rmt")).constData(),
                     r + QStringLiteral("/c1"));
             symlink("c1", r + QStringLiteral("/c2"));
         },
         "c2",
         QString(),
         {"c1 -> <root>/real/c.rmt", "c2 -> c1", "real/", "real/c.rmt: new"}},
        {"a relative link reached through a linked folder",
         [](const QString& r) {
             // The link text ../t.rmt counts from the folder that really holds the link: dl/f.rmt
             // is a/b/realdir/f.rmt, which leads to a/b/t.rmt. Shortening dl/../t.rmt as text
             // would hit the unrelated t.rmt in the root.
             ASSERT_TRUE(QDir(r).mkpath(QStringLiteral("a/b/realdir")));
             put(r + QStringLiteral("/a/b/t.rmt"), "old");
             put(r + QStringLiteral("/t.rmt"), "unrelated");
             symlink("../t.rmt", r + QStringLiteral("/a/b/realdir/f.rmt"));
             symlink("a/b/realdir", r + QStringLiteral("/dl"));
         },
         "dl/f.rmt",
         QString(),
         {"a/", "a/b/", "a/b/realdir/", "a/b/realdir/f.rmt -> ../t.rmt", "a/b/t.rmt: new",
          "dl -> a/b/realdir", "t.rmt: unrelated"}},
        {"a dangling last link",
         [](const QString& r) {
             // The folder sub exists but n.rmt does not, so the save has to create the file there
             // and keep the link, not put a file in the link's place.
             ASSERT_TRUE(QDir(r).mkdir(QStringLiteral("sub")));
             symlink("sub/n.rmt", r + QStringLiteral("/d.rmt"));
         },
         "d.rmt",
         QString(),
         {"d.rmt -> sub/n.rmt", "sub/", "sub/n.rmt: new"}},
        {"a loop",
         [](const QString& r) {
             symlink("l2", r + QStringLiteral("/l1"));
             symlink("l1", r + QStringLiteral("/l2"));
         },
         "l1",
         QStringLiteral("Too many levels of symbolic links"),
         {"l1 -> l2", "l2 -> l1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir dir;
        c.arrange(dir.path());
        EXPECT_EQ(SafeWrite::WriteFile(dir.filePath(QString::fromLatin1(c.written)), "new"), c.why);
        EXPECT_EQ(tree(dir.path()), c.after.join(QLatin1Char('\n')));
    }
}

// As many links as the system follows are followed, and one more is refused as the system refuses it.
TEST(SafeWrite, FollowsAsManyLinksAsTheSystem) {
    for (int links : {40, 41}) {
        SCOPED_TRACE(links);
        QTemporaryDir dir;
        put(dir.filePath(QStringLiteral("l0")), "old");
        // Each link names the one before it, so opening l40 follows 40 links down to the file l0,
        // and opening l41 follows 41.
        for (int i = 1; i <= links; ++i)
            symlink(QByteArray("l" + QByteArray::number(i - 1)).constData(),
                    dir.filePath(QStringLiteral("l%1").arg(i)));
        const QString path = dir.filePath(QStringLiteral("l%1").arg(links));
        // Opening without O_CREAT or O_TRUNC asks the system for its verdict and leaves the old
        // bytes for the save to replace.
        const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CLOEXEC);
        const QString system = fd >= 0 ? QString() : text(errno);
        if (fd >= 0) ::close(fd);
        EXPECT_EQ(system, links == 40 ? QString() : text(ELOOP)) << "the system's own bound";
        EXPECT_EQ(SafeWrite::WriteFile(path, "new"), system);
        EXPECT_EQ(contents(dir.filePath(QStringLiteral("l0"))), system.isEmpty() ? "new" : "old");
        EXPECT_TRUE(QFileInfo(path).isSymLink());
    }
}

// A file the user may not write is refused with the system's reason and left as it is, even though
// its folder would let a new file be renamed over it.
TEST(SafeWrite, AFileTheUserMayNotWriteIsRefused) {
    QTemporaryDir dir;
    // The files are made only outside the child, and the body below works on the folder it is
    // handed, not on dir.
    if (!AsNobody::InChild()) {
        // Anyone may create and rename entries in this folder, so a refusal has to come from the
        // file's own mode.
        ASSERT_EQ(::chmod(QFile::encodeName(dir.path()).constData(), 0777), 0);
        const QString mine = dir.filePath(QStringLiteral("mine.rmt"));
        put(mine, "old mine.rmt");
        ASSERT_EQ(::chmod(QFile::encodeName(mine).constData(), 0444), 0);
        if (::geteuid() == 0) {
            // One of nobody's own with mode 444, and one of root's that nobody may only read.
            ASSERT_EQ(::chown(QFile::encodeName(mine).constData(), AsNobody::Uid, AsNobody::Gid), 0);
            put(dir.filePath(QStringLiteral("theirs.rmt")), "old theirs.rmt");
        }
        symlink("mine.rmt", dir.filePath(QStringLiteral("link.rmt")));
    }
    const std::string skip = AsNobody::Run(dir.path(), [](const QString& folder) {
        const QString before = tree(folder);
        // link.rmt is listed too, so a save through the link must be refused as well.
        for (const QString& name : QDir(folder).entryList(QDir::Files | QDir::System)) {
            SCOPED_TRACE(name.toStdString());
            EXPECT_EQ(SafeWrite::WriteFile(folder + QLatin1Char('/') + name, "new"), text(EACCES));
        }
        EXPECT_EQ(tree(folder), before);
    });
    if (!skip.empty()) GTEST_SKIP() << skip;
}

// Root saving another user's file leaves it theirs, as a write into it would.
TEST(SafeWrite, AReplacedFileKeepsItsOwnerAndGroup) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to give a file to another user (CI runs as root)";
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("theirs.tmd"));
    put(target, "old");
    ASSERT_EQ(::chown(QFile::encodeName(target).constData(), AsNobody::Uid, AsNobody::Gid), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(target).constData(), 0640), 0);
    EXPECT_EQ(SafeWrite::WriteFile(target, "new"), QString());
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(target).constData(), &st), 0);
    // The replacement is a new file made by root, so it would belong to root unless it were given
    // the old file's owner.
    EXPECT_EQ(st.st_uid, AsNobody::Uid);
    EXPECT_EQ(st.st_gid, AsNobody::Gid);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(contents(target), "new");
}

// The new file's name does not grow with the target's, so any name the file system takes is saved.
TEST(SafeWrite, AnyNameTheFileSystemTakesIsSaved) {
    // 255 bytes is the usual longest name. A name of 244 has room for 11 more, so a longer suffix
    // added to it for a temporary file would fail, and at 255 any suffix would.
    for (int length : {244, 255}) {
        SCOPED_TRACE(length);
        QTemporaryDir dir;
        const QString name = QString(length - 4, u'n') + QStringLiteral(".rmt");
        const QString target = dir.filePath(name);
        EXPECT_EQ(SafeWrite::WriteFile(target, "first"), QString());
        EXPECT_EQ(SafeWrite::WriteFile(target, "second"), QString());
        EXPECT_EQ(contents(target), "second");
        EXPECT_EQ(entries(dir.path()), QStringList{name});
    }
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
        // A return before commit leaves the new file unfinished, and the checks below require that
        // it then vanishes and the old one stays. The 1000 writes of 100 bytes add up to the same
        // 100000 as big.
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
        {"the close",
         [] {
             // The descriptor is really closed so that it does not leak, and errno is set
             // afterwards because close may change it.
             SafeWrite::Calls().close = [](int fd) {
                 ::close(fd);
                 errno = EIO;
                 return -1;
             };
         },
         whole, EIO},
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
        // Listed after old.txt and the folder are made, so an extra name later on is something the
        // save left.
        const QStringList before = entries(dir.path());
        c.arrange();
        const QString why = c.write(target);
        // Zero stands for no error; it is set as soon as the write is over, so that the checks and
        // the next case run without the fault.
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
    // The old file is written first, while there is room; filling the disk then leaves too little
    // for the 200000 new bytes.
    ASSERT_TRUE(disk.fill());
    // Listed after the fill, so whatever the fill itself may leave in this folder is in both
    // lists.
    const QStringList before = entries(QFileInfo(target).absolutePath());
    EXPECT_EQ(SafeWrite::WriteFile(target, QByteArray(200000, 'n')),
              QStringLiteral("No space left on device"));
    EXPECT_EQ(contents(target), QByteArray(1000, 'o'));
    EXPECT_EQ(entries(QFileInfo(target).absolutePath()), before);
}
