#include "core/SettingsStore.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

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
