// The program settings in the per-user store: defaults, conversions of stored texts, the round trip
// through exit and start, and the language key.
#include "app/SoftwareSettings.h"
#include "core/SettingsStore.h"
#include "core/Texts.h"
#include "link/LinkState.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Every global the store feeds, back at its zero value, on a store of the test's own.
class SettingsTest : public ::testing::Test {
protected:
    // Mostly sets values that differ from the defaults of an empty store, such as port 0 against 1
    // and address 0 against 7, so a test can tell a default that was applied from a global left
    // alone.
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        Settings::setStoreFile(dir.filePath("store.ini"));
        Settings::StartupCheckHardware = Settings::StartupLoadSheet = Settings::StartupLoadCtrl = false;
        Settings::RefreshType.clear();
        Settings::RefreshInterval = 0;
        LinkState::ScopeIOType = 0;
        LinkState::COM_Port = 0;
        LinkState::BaudRate.clear();
        LinkState::GPIB_Addr = 0;
        // Not zero, unlike the others, because reading the settings is expected to reset it to 0.
        LinkState::DeviceNumber = 5;
        Lang::UILanguage = 0;
    }
    // Runs while dir still exists; the temporary directory goes only when the fixture is
    // destroyed.
    void TearDown() override { Settings::setStoreFile(""); }
    QTemporaryDir dir;
};

} // namespace

TEST(SettingsConversions, StoredTextsConvertByTheStoreRules) {
    // An empty optional means that the text does not convert to that type.
    struct Case {
        const char* text;
        std::optional<bool> asBool;
        std::optional<std::int32_t> asInt;
    };
    // A number converts to true unless it is zero. Halves round to the even neighbour, so "3.5"
    // gives 4 and "2.5" gives 2. Trailing letters spoil the whole text, and "True" is no integer.
    const Case cases[] = {
        {"True", true, std::nullopt},
        {"false", false, std::nullopt},
        {"TRUE", true, std::nullopt},
        {"0", false, 0},
        {"-1", true, -1},
        {"3.5", true, 4},
        {"2.5", true, 2},
        {"", std::nullopt, std::nullopt},
        {"maybe", std::nullopt, std::nullopt},
        {"12abc", std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(SoftwareSettings::storedBool(QString::fromUtf8(c.text)), c.asBool);
        EXPECT_EQ(SoftwareSettings::storedInt(QString::fromUtf8(c.text)), c.asInt);
    }
}

// Here the keys are absent, which is what brings in the defaults; a key that is present but
// unreadable is treated differently, as the next test shows.
TEST_F(SettingsTest, EmptyStoreGivesEveryDefaultAndWritesNothing) {
    const auto b = SoftwareSettings::readSoftwareSettings();
    SoftwareSettings::ReadLanguageSetting();
    EXPECT_FALSE(Settings::StartupCheckHardware);
    EXPECT_FALSE(Settings::StartupLoadSheet);
    EXPECT_FALSE(Settings::StartupLoadCtrl);
    EXPECT_EQ(LinkState::ScopeIOType, 0);
    EXPECT_EQ(LinkState::COM_Port, 1);
    EXPECT_EQ(LinkState::BaudRate, "9600");
    EXPECT_EQ(LinkState::GPIB_Addr, 7);
    EXPECT_EQ(LinkState::DeviceNumber, 0);
    EXPECT_EQ(Settings::RefreshType, "Single");
    EXPECT_EQ(Settings::RefreshInterval, 1000);
    EXPECT_EQ(b.left, 1000.0);
    EXPECT_EQ(b.top, 1000.0);
    EXPECT_EQ(b.width, 6500.0);
    EXPECT_EQ(b.height, 6500.0);
    EXPECT_EQ(Lang::UILanguage, 1);
    // Reading must not create the file by storing the defaults.
    EXPECT_FALSE(QFile::exists(Settings::storeFile()));
}

// A key that cannot be converted leaves its global as it was before the read, while its neighbours
// are still read. SetUp's zeros therefore show through where a default might be expected: "seven"
// leaves address 0, not 7.
TEST_F(SettingsTest, DamagedKeysCostOnlyThemselves) {
    const QString io = "IO Settings_QM7200D";
    Settings::SaveSetting("General_QM7200D", "StartupCheckHardware", "1");
    Settings::SaveSetting("General_QM7200D", "StartupLoadCtrl", "perhaps");
    Settings::SaveSetting("General_QM7200D", "StartupLoadSheet", "TRUE");
    Settings::SaveSetting(io, "ScopeIOType", "2");
    Settings::SaveSetting(io, "COM_Port", "3.5");
    Settings::SaveSetting(io, "GPIB_Addr", "seven");
    Settings::SaveSetting(io, "BaudRate", "19200");
    // An empty text is still a stored value, so the interval stays 0 and does not become 1000.
    Settings::SaveSetting("Refresh_QM7200D", "Refresh Interval", "");
    Settings::SaveSetting("Settings_QM7200D", "MainWidth", "wide");
    Settings::SaveSetting("Tracemonde_Language", "Language", "English");

    const auto b = SoftwareSettings::readSoftwareSettings();
    SoftwareSettings::ReadLanguageSetting();
    EXPECT_TRUE(Settings::StartupCheckHardware);
    EXPECT_FALSE(Settings::StartupLoadCtrl); // keeps its zero value, not the default
    EXPECT_TRUE(Settings::StartupLoadSheet);
    EXPECT_EQ(LinkState::ScopeIOType, 0); // a start always begins on the VISA link
    // Port "3.5" is rounded to the even neighbour, 4.
    EXPECT_EQ(LinkState::COM_Port, 4);
    EXPECT_EQ(LinkState::GPIB_Addr, 0);
    EXPECT_EQ(LinkState::BaudRate, "19200");
    EXPECT_EQ(Settings::RefreshInterval, 0);
    // An unreadable width gives no value at all, whereas the height, whose key is absent, gets its
    // default.
    EXPECT_FALSE(b.width.has_value());
    EXPECT_EQ(b.height, 6500.0);
    EXPECT_EQ(Lang::UILanguage, 0); // Chinese
}

TEST_F(SettingsTest, RoundTripThroughExitAndStart) {
    Settings::StartupCheckHardware = true;
    Settings::StartupLoadCtrl = true;
    LinkState::ScopeIOType = 2;
    LinkState::COM_Port = 12;
    LinkState::BaudRate = "38400";
    LinkState::GPIB_Addr = 30;
    Settings::RefreshType = "Auto";
    Settings::RefreshInterval = 20000;
    // The bounds are left, top, width and height, in that order: 1200 is stored as MainLeft and
    // 7005 as MainHeight.
    SoftwareSettings::writeSoftwareSettings(SoftwareSettings::Bounds{1200, 900, 9000, 7005});
    EXPECT_EQ(Settings::GetSetting("General_QM7200D", "StartupLoadSheet"), "False");
    // The link type is written as it stands, although the read after the restart gives 0 again.
    EXPECT_EQ(Settings::GetSetting("IO Settings_QM7200D", "ScopeIOType"), "2");
    EXPECT_EQ(Settings::GetSetting("Settings_QM7200D", "MainHeight"), "7005");

    // Resets the globals but names the same path in the same directory, so the values expected
    // below can only come from the file.
    SetUp(); // a new run
    const auto b = SoftwareSettings::readSoftwareSettings();
    EXPECT_TRUE(Settings::StartupCheckHardware);
    EXPECT_FALSE(Settings::StartupLoadSheet);
    EXPECT_TRUE(Settings::StartupLoadCtrl);
    EXPECT_EQ(LinkState::ScopeIOType, 0);
    EXPECT_EQ(LinkState::COM_Port, 12);
    EXPECT_EQ(LinkState::BaudRate, "38400");
    EXPECT_EQ(LinkState::GPIB_Addr, 30);
    EXPECT_EQ(Settings::RefreshType, "Auto");
    EXPECT_EQ(Settings::RefreshInterval, 20000);
    EXPECT_EQ(b.left, 1200.0);
    EXPECT_EQ(b.width, 9000.0);

    // A minimised window at exit leaves the stored bounds of the run before.
    SoftwareSettings::writeSoftwareSettings(std::nullopt);
    // Without bounds the write skips the position keys and does not blank them, so 1200 from the
    // first write is still there.
    EXPECT_EQ(Settings::GetSetting("Settings_QM7200D", "MainLeft"), "1200");
}

TEST_F(SettingsTest, AStoredLanguageOfNeitherKindIsEnglish) {
    // Numbers are rounded first, so "0.4" is 0 and stays Chinese; 2 and -1 are neither language
    // and become 1. The text "x" is no number and leaves the 0 set before the read.
    const std::pair<const char*, int> cases[] = {{"0", 0}, {"1", 1}, {"2", 1}, {"-1", 1}, {"0.4", 0}, {"x", 0}};
    for (const auto& [text, language] : cases) {
        SCOPED_TRACE(text);
        Settings::SaveSetting("Tracemonde_Language", "Language", text);
        // Reset in each row, so that a 1 left by the row before cannot pass for a result.
        Lang::UILanguage = 0;
        SoftwareSettings::ReadLanguageSetting();
        EXPECT_EQ(Lang::UILanguage, language);
    }
}

TEST_F(SettingsTest, LanguageIsWrittenAtOnce) {
    Lang::UILanguage = 0;
    SoftwareSettings::SaveLanguageSetting();
    Settings::setStoreFile(Settings::storeFile()); // reread from disk
    // A different value from the one saved, and also the default for an absent key, so the 0
    // expected below proves that the key reached the disk.
    Lang::UILanguage = 1;
    SoftwareSettings::ReadLanguageSetting();
    EXPECT_EQ(Lang::UILanguage, 0);
}
