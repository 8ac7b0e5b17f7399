/*
 * Drives the recent-file list against a temporary settings store and checks three views of it: the
 * stored keys, the list's in-memory entries and its change callback. The fixture redirects the
 * process-wide store before a test body runs and resets it afterwards, so lists must be created
 * inside the test. The tests cover ordering and the limit of four, matching against in-memory
 * entries rather than stored ones, and the shared sheet list.
 */
#include "core/SettingsStore.h"
#include "sheet/RecentFileList.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class RecentFileListTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        Settings::setStoreFile(dir.filePath(QStringLiteral("store.ini")));
    }
    void TearDown() override { Settings::setStoreFile(QString()); }
    // Reads the store directly, bypassing the list's memory. Keys count from 1, and an unused slot
    // reads as an empty string, so the result has four entries.
    QStringList stored(const QString& section) {
        QStringList out;
        for (int k = 1; k <= 4; ++k)
            out << Settings::GetSetting(section, QStringLiteral("RecentFile%1").arg(k));
        return out;
    }
    QTemporaryDir dir;
};

TEST_F(RecentFileListTest, NewestFirstAtMostFourNoRepeats) {
    RecentFileList list(QStringLiteral("Recent Sheet_QM7200D"));
    list.refresh();
    EXPECT_FALSE(list.enabled());
    int changes = 0;
    list.changed = [&] { ++changes; };

    const struct {
        const char* open;
        QStringList after;
    } steps[] = {
        {"A", {"A", "", "", ""}},
        {"B", {"B", "A", "", ""}},
        {"C", {"C", "B", "A", ""}},
        {"D", {"D", "C", "B", "A"}},
        {"E", {"E", "D", "C", "B"}},
        {"C", {"C", "E", "D", "B"}}, // moves to the head; the entries below it keep their places
        {"C", {"C", "E", "D", "B"}},
        {"B", {"B", "C", "E", "D"}},
        {"b", {"b", "B", "C", "E"}}, // letter case makes a different path
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.open);
        list.addFile(QString::fromLatin1(s.open));
        EXPECT_EQ(stored(list.section()), s.after);
        // The pattern needs one character, so it drops the empty slots: {"B", "A", "", ""} becomes
        // {"B", "A"}.
        EXPECT_EQ(list.files(), QStringList(s.after).filter(QRegularExpression(QStringLiteral("."))));
        EXPECT_TRUE(list.enabled());
    }
    // Reopening the file already at the head counts too: nine steps give nine calls.
    EXPECT_EQ(changes, int(std::size(steps)));
}

TEST_F(RecentFileListTest, ComparesWithWhatTheMenuShows) {
    // An entry stored behind the menu's back is not found until the list is refreshed.
    Settings::SaveSetting(QStringLiteral("Recent Ctrl_QM7200D"), QStringLiteral("RecentFile1"),
                          QStringLiteral("/a.rmt"));
    RecentFileList list(QStringLiteral("Recent Ctrl_QM7200D"));
    // Without a refresh the list is still empty in memory, so no match is found and the stored
    // path is pushed down to slot 2.
    list.addEntry(QStringLiteral("/a.rmt"));
    EXPECT_EQ(stored(list.section()), (QStringList{"/a.rmt", "/a.rmt", "", ""}));

    Settings::DeleteSection(list.section());
    Settings::SaveSetting(list.section(), QStringLiteral("RecentFile1"), QStringLiteral("/a.rmt"));
    list.refresh();
    EXPECT_EQ(list.caption(0), QStringLiteral("/a.rmt"));
    EXPECT_TRUE(list.visible(0));
    EXPECT_FALSE(list.visible(1));
    list.addEntry(QStringLiteral("/a.rmt"));
    EXPECT_EQ(stored(list.section()), (QStringList{"/a.rmt", "", "", ""}));
}

TEST_F(RecentFileListTest, SheetListUsesItsOwnSection) {
    AddRecentSheetFile(QStringLiteral("/s1.tmd"));
    EXPECT_EQ(Settings::GetSetting(QStringLiteral("Recent Sheet_QM7200D"), QStringLiteral("RecentFile1")),
              QStringLiteral("/s1.tmd"));
    // Captions count from 0, so caption 0 belongs to key RecentFile1.
    EXPECT_EQ(SheetState::RecentSheets().caption(0), QStringLiteral("/s1.tmd"));
}

} // namespace
