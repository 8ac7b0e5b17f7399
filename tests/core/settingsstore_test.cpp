#include "common/Fifo.h"
#include "core/Prompts.h"
#include "core/SettingsStore.h"
#include "core/Texts.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

TEST(SettingsStore, KeepsKeysInWriteOrderAndSurvivesReload) {
    QTemporaryDir dir;
    const QString file = dir.filePath("store.ini");
    Settings::setStoreFile(file);
    Settings::SaveSetting("Recent Sheet_QM7200D", "File2", "b");
    Settings::SaveSetting("Recent Sheet_QM7200D", "File1", "a=1\nx");
    Settings::SaveSetting("General_QM7200D", "Lang", "1");
    Settings::setStoreFile(file); // forces a reload from disk
    const auto keys = Settings::GetAllSettings("Recent Sheet_QM7200D");
    ASSERT_EQ(keys.size(), 2u);
    EXPECT_EQ(keys[0].first, "File2");
    EXPECT_EQ(keys[1].second, "a=1\nx");
    EXPECT_EQ(Settings::GetSetting("General_QM7200D", "Missing", "dflt"), "dflt");
    Settings::DeleteSection("Recent Sheet_QM7200D");
    EXPECT_TRUE(Settings::GetAllSettings("Recent Sheet_QM7200D").empty());
    Settings::setStoreFile("");
}

namespace {

const QString otherCopyVariable = QStringLiteral("TM_STORE_OTHER_COPY");

} // namespace

// Another running copy of the program, played by this test program in a process of its own.
TEST(SettingsStoreOtherCopy, WritesItsOwnKeys) {
    const QString file = qEnvironmentVariable("TM_STORE_OTHER_COPY");
    if (file.isEmpty()) GTEST_SKIP() << "run by KeysOfAnotherRunningCopyAreKept";
    Settings::setStoreFile(file);
    EXPECT_EQ(Settings::GetSetting("Recent Ctrl_QM7200D", "RecentFile1"), "/mine/a.rmt");
    Settings::SaveSetting("Recent Sheet_QM7200D", "RecentFile1", "/other/b.tmd");
    Settings::SaveSetting("Tracemonde_Language", "Language", "0");
}

TEST(SettingsStore, KeysOfAnotherRunningCopyAreKept) {
    QTemporaryDir dir;
    const QString file = dir.filePath("store.ini");
    Settings::setStoreFile(file);
    Settings::SaveSetting("Recent Ctrl_QM7200D", "RecentFile1", "/mine/a.rmt");
    EXPECT_EQ(Settings::GetSetting("Tracemonde_Language", "Language", "1"), "1");

    QProcess other;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(otherCopyVariable, file);
    other.setProcessEnvironment(env);
    other.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=SettingsStoreOtherCopy.*")});
    ASSERT_TRUE(other.waitForFinished(120000));
    ASSERT_EQ(other.exitCode(), 0) << other.readAllStandardOutput().toStdString();

    // This copy sees what the other stored, and its next writes keep it.
    EXPECT_EQ(Settings::GetSetting("Tracemonde_Language", "Language", "1"), "0");
    Settings::SaveSetting("Recent Ctrl_QM7200D", "RecentFile2", "/mine/c.rmt");
    Settings::SaveSetting("Settings_QM7200D", "MainLeft", "1000");
    Settings::setStoreFile(file);
    EXPECT_EQ(Settings::GetSetting("Recent Sheet_QM7200D", "RecentFile1"), "/other/b.tmd");
    EXPECT_EQ(Settings::GetSetting("Tracemonde_Language", "Language"), "0");
    EXPECT_EQ(Settings::GetSetting("Recent Ctrl_QM7200D", "RecentFile1"), "/mine/a.rmt");
    EXPECT_EQ(Settings::GetSetting("Recent Ctrl_QM7200D", "RecentFile2"), "/mine/c.rmt");
    // Only the store itself is left in its folder: no temporary file, no lock.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"store.ini"});
    Settings::setStoreFile("");
}

TEST(SettingsStore, AFailedWriteIsReportedOnceAndKeptForTheRun) {
    QTemporaryDir dir;
    ScriptedPrompts prompts;
    setPrompts(&prompts);
    Lang::UILanguage = Lang::English;
    // The store's folder is a file, so nothing can be written there.
    const QString folder = dir.filePath("config");
    QFile blocker(folder);
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const QString file = folder + "/store.ini";
    Settings::setStoreFile(file);
    Settings::SaveSetting("Tracemonde_Language", "Language", "0");
    Settings::SaveSetting("Recent Ctrl_QM7200D", "RecentFile1", "/a.rmt");
    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_EQ(prompts.shown[0].icon, Prompt::Exclamation);
    EXPECT_TRUE(prompts.shown[0].text.startsWith("The settings could not be saved to " + file))
        << prompts.shown[0].text.toStdString();
    EXPECT_EQ(Settings::GetSetting("Tracemonde_Language", "Language", "1"), "0");
    EXPECT_EQ(Settings::GetAllSettings("Recent Ctrl_QM7200D").size(), 1u);

    // Once the folder can be made, the next write stores what failed before.
    ASSERT_TRUE(QFile::remove(folder));
    Settings::SaveSetting("Refresh_QM7200D", "Refresh Type", "Auto");
    EXPECT_EQ(prompts.shown.size(), 1u);
    Settings::setStoreFile(file);
    EXPECT_EQ(Settings::GetSetting("Tracemonde_Language", "Language"), "0");
    EXPECT_EQ(Settings::GetSetting("Recent Ctrl_QM7200D", "RecentFile1"), "/a.rmt");
    EXPECT_EQ(Settings::GetSetting("Refresh_QM7200D", "Refresh Type"), "Auto");

    // A store that exists but cannot be read is not written over; a new failure is reported again.
    ASSERT_TRUE(QFile::remove(file));
    ASSERT_TRUE(QDir().mkdir(file));
    Settings::SaveSetting("Tracemonde_Language", "Language", "1");
    EXPECT_EQ(prompts.shown.size(), 2u);
    EXPECT_TRUE(QFileInfo(file).isDir());
    setPrompts(nullptr);
    Settings::setStoreFile("");
}

// A store that is no regular file is one that cannot be read: a FIFO is not even opened (the start
// would wait on it for good), reads give the defaults, and a write reports it and leaves it alone.
TEST(SettingsStore, AStoreThatIsAFifoIsNeitherOpenedNorWrittenOver) {
    QTemporaryDir dir;
    ScriptedPrompts prompts;
    setPrompts(&prompts);
    Lang::UILanguage = Lang::English;
    TestFifo fifo(dir.filePath("store.ini"));
    ASSERT_TRUE(fifo.made);
    Settings::setStoreFile(fifo.path);
    EXPECT_EQ(Settings::GetSetting("Tracemonde_Language", "Language", "1"), "1");
    EXPECT_TRUE(Settings::GetAllSettings("Recent Ctrl_QM7200D").empty());
    Settings::SaveSetting("Tracemonde_Language", "Language", "0");
    EXPECT_FALSE(fifo.opened);
    EXPECT_EQ(prompts.shown.size(), 1u);
    EXPECT_TRUE(QFileInfo(fifo.path).exists() && !QFileInfo(fifo.path).isFile());
    setPrompts(nullptr);
    Settings::setStoreFile("");
}

// A lock that can never be had costs each write one try; one that another copy holds is waited for.
TEST(SettingsStore, OnlyALockHeldByAnotherCopyIsWaitedFor) {
    QTemporaryDir dir;
    const QString file = dir.filePath("store.ini");
    Settings::setStoreFile(file);
    ASSERT_TRUE(QDir().mkdir(file + ".lock"));
    const int before = Settings::LockTries();
    for (int i = 0; i < 5; ++i)
        Settings::SaveSetting("Settings_QM7200D", "MainLeft", QString::number(i));
    EXPECT_EQ(Settings::LockTries() - before, 5);
    Settings::setStoreFile(file);
    EXPECT_EQ(Settings::GetSetting("Settings_QM7200D", "MainLeft"), "4");

    ASSERT_TRUE(QDir().rmdir(file + ".lock"));
    QLockFile other(file + ".lock");
    ASSERT_TRUE(other.tryLock(0));
    const int held = Settings::LockTries();
    Settings::SaveSetting("Settings_QM7200D", "MainTop", "7");
    EXPECT_GT(Settings::LockTries() - held, 1);
    Settings::setStoreFile("");
}

// Writing what the file already holds leaves the file as it is: no new file is renamed over it.
TEST(SettingsStore, AWriteOfTheStoredValueLeavesTheFileAlone) {
    QTemporaryDir dir;
    const QString file = dir.filePath("store.ini");
    Settings::setStoreFile(file);
    Settings::SaveSetting("Settings_QM7200D", "ProgressLeft", "500");
    const auto inode = [&] {
        struct stat st {};
        return ::stat(QFile::encodeName(file).constData(), &st) == 0 ? st.st_ino : ino_t(0);
    };
    const ino_t before = inode();
    ASSERT_NE(before, ino_t(0));
    Settings::SaveSetting("Settings_QM7200D", "ProgressLeft", "500");
    EXPECT_EQ(inode(), before);
    Settings::SaveSetting("Settings_QM7200D", "ProgressLeft", "510");
    EXPECT_NE(inode(), before);
    Settings::setStoreFile(file);
    EXPECT_EQ(Settings::GetSetting("Settings_QM7200D", "ProgressLeft", ""), "510");
    Settings::setStoreFile("");
}
