// What the Options dialog shows for the globals and what its OK takes over.
#include "app/OptionsLogic.h"
#include "core/SettingsStore.h"
#include "link/LinkFixture.h"
#include "link/LinkState.h"

#include <gtest/gtest.h>

namespace {

// Drives Options::loadOptions and Options::applyOptions against the process-wide Settings and
// LinkState globals. Loading turns the globals into an OptionsView of list positions, and already
// writes some of them back when they lie outside the lists; applying turns the edited view into
// globals again. Both calls take the list of found instruments, and a view has to be applied with
// the list it was loaded from, because its device index points into that list. The last test does
// the same over a simulated serial link and checks which commands an OK sends.
const QStringList twoFound = {"USB0::0x5345::0x1234::QM72A0001::INSTR",
                              "USB0::0x5345::0x1234::QM72B0002::INSTR"};

// The globals outlive a test, so each test or table row that relies on them starts here.
// DeviceNumber 0 and the name "old" match neither found instrument, which makes a later move onto
// the list visible.
void setGlobals() {
    Settings::StartupCheckHardware = true;
    Settings::StartupLoadSheet = false;
    Settings::StartupLoadCtrl = true;
    Settings::RefreshType = "Auto";
    Settings::RefreshInterval = 5000;
    LinkState::Connected = false;
    LinkState::ScopeIOType = 0;
    LinkState::COM_Port = 3;
    LinkState::BaudRate = "19200";
    LinkState::GPIB_Addr = 12;
    LinkState::DeviceNumber = 0;
    LinkState::VisaResourceName = "old";
}

} // namespace

// The serial is the fourth field between "::" separators. The serial-port name has only two
// fields, so it comes back whole.
TEST(OptionsLogic, DeviceLabelIsTheSerialField) {
    EXPECT_EQ(Options::deviceLabel("USB0::0x5345::0x1234::QM72A0001::INSTR"), "QM72A0001");
    EXPECT_EQ(Options::deviceLabel("ASRL/dev/ttyUSB0::INSTR"), "ASRL/dev/ttyUSB0::INSTR");
}

TEST(OptionsLogic, LoadShowsTheGlobals) {
    setGlobals();
    const OptionsView v = Options::loadOptions(twoFound, 1);
    EXPECT_TRUE(v.hardwareCheck);
    EXPECT_FALSE(v.sheetStartLoad);
    EXPECT_TRUE(v.ctrlStartLoad);
    EXPECT_FALSE(v.rs232);
    // Ports count from 1 and list positions from 0, so COM_Port 3 is shown at position 2. The GPIB
    // list starts at address 0, hence position 12 for address 12.
    EXPECT_EQ(v.portIndex, 2);
    EXPECT_EQ(Options::baudEntries().at(v.baudIndex), "19200");
    EXPECT_EQ(v.gpibIndex, 12);
    EXPECT_EQ(v.deviceEntries, QStringList({"QM72A0001", "QM72B0002"}));
    EXPECT_EQ(v.deviceIndex, 0);
    EXPECT_EQ(LinkState::DeviceNumber, 1); // moved onto the list before the user does anything
    EXPECT_TRUE(v.autoRefresh);
    // The stored interval is a thousand times the entry's text: 5000 is shown as "5".
    EXPECT_EQ(Options::intervalEntries().at(v.intervalIndex), "5");
}

TEST(OptionsLogic, LoadMendsValuesOutsideTheLists) {
    struct Case {
        int comPort;
        int deviceNumber;
        QStringList found;
        const char* refreshType;
        int expectPortIndex, expectComPort, expectDeviceNumber;
        bool expectAuto;
    };
    // Ports 0 and 17 lie just outside the range 1 to 16 and fall back to port 1 at position 0,
    // while 16 is the last one kept. Device 5 of two found becomes 1; device 2 is valid and stays.
    const Case cases[] = {
        {0, 5, twoFound, "auto", 0, 1, 1, false}, // lower-case "auto" counts as Single
        {17, 2, twoFound, "Auto", 0, 1, 2, true},
        {16, 1, {}, "Single", 15, 16, 0, false}, // nothing found: "No Device", DeviceNumber 0
    };
    for (const Case& c : cases) {
        // Needed in each row, since loading the previous one may have rewritten COM_Port and
        // DeviceNumber.
        setGlobals();
        LinkState::COM_Port = c.comPort;
        LinkState::DeviceNumber = c.deviceNumber;
        Settings::RefreshType = c.refreshType;
        const OptionsView v = Options::loadOptions(c.found, 0);
        EXPECT_EQ(v.portIndex, c.expectPortIndex) << c.comPort;
        EXPECT_EQ(LinkState::COM_Port, c.expectComPort) << c.comPort;
        EXPECT_EQ(LinkState::DeviceNumber, c.expectDeviceNumber) << c.comPort;
        EXPECT_EQ(v.autoRefresh, c.expectAuto) << c.comPort;
        if (c.found.isEmpty()) EXPECT_EQ(v.deviceEntries, QStringList({QStringLiteral("无设备")}));
    }
    // A stored rate, address or interval of no list shows the store's default entry.
    setGlobals();
    LinkState::BaudRate = "57600";
    LinkState::GPIB_Addr = 99;
    Settings::RefreshInterval = 1500;
    const OptionsView v = Options::loadOptions({}, 1);
    EXPECT_EQ(Options::baudEntries().at(v.baudIndex), "9600");
    EXPECT_EQ(v.gpibIndex, 7);
    EXPECT_EQ(Options::intervalEntries().at(v.intervalIndex), "1");
    EXPECT_EQ(v.deviceEntries, QStringList({"No Device"}));
}

TEST(OptionsLogic, OkTakesEveryControlOver) {
    setGlobals();
    // Starts from a loaded view and changes the controls except ctrlStartLoad, which must come
    // through the OK still true.
    OptionsView v = Options::loadOptions(twoFound, 1);
    v.hardwareCheck = false;
    v.sheetStartLoad = true;
    v.rs232 = true;
    v.portIndex = 15;
    v.baudIndex = 0;
    v.gpibIndex = 30;
    v.deviceIndex = 1;
    v.autoRefresh = false;
    // Position 4 of the interval list stands for 20000, as checked below.
    v.intervalIndex = 4;
    Options::applyOptions(v, twoFound);
    EXPECT_FALSE(Settings::StartupCheckHardware);
    EXPECT_TRUE(Settings::StartupLoadSheet);
    EXPECT_TRUE(Settings::StartupLoadCtrl);
    EXPECT_EQ(Settings::RefreshType, "Single");
    EXPECT_EQ(Settings::RefreshInterval, 20000);
    EXPECT_EQ(LinkState::ScopeIOType, 2);
    EXPECT_EQ(LinkState::COM_Port, 16);
    EXPECT_EQ(LinkState::BaudRate, "300");
    EXPECT_EQ(LinkState::GPIB_Addr, 30);
    EXPECT_EQ(LinkState::DeviceNumber, 2);
    // Device position 1 gives DeviceNumber 2, counted from 1, and the resource name at position 1
    // of the list passed to applyOptions.
    EXPECT_EQ(LinkState::VisaResourceName, twoFound[1]);

    // "No Device" in either language clears the chosen device.
    for (int language : {0, 1}) {
        // The globals are not reset here, so the first pass starts with the second instrument
        // still chosen.
        const OptionsView none = Options::loadOptions({}, language);
        Options::applyOptions(none, {});
        EXPECT_EQ(LinkState::DeviceNumber, 0);
        EXPECT_TRUE(LinkState::VisaResourceName.isEmpty());
    }
}

namespace {

class OptionsWhileConnected : public LinkTest::LinkFixture {};

} // namespace

// Each half connects, empties the log, applies a view and compares the whole log. An OK ends with
// the link closed, so the second half has to connect again.
TEST_F(OptionsWhileConnected, OkSendsOnlyABaudRateTheUserChose) {
    useSerialLink();
    // A stored rate that no entry holds: the dialog shows the default entry, and OK with it
    // untouched sends nothing and keeps the stored rate.
    LinkState::BaudRate = "57600";
    LinkState::ConnectDSO();
    ASSERT_TRUE(LinkState::Connected);
    // Drops what the connect itself sent, so that the exact comparison below covers only the
    // traffic of the OK.
    sim.log.clear();
    Options::applyOptions(Options::loadOptions({}, 1), {});
    PumpUntilSimIdle();
    EXPECT_FALSE(LinkState::Connected);
    EXPECT_EQ(LinkState::BaudRate, "57600");
    EXPECT_EQ(sim.log, QStringList{":KEY:LOCK DISABLE"});

    // A rate the user picks is sent first.
    LinkState::ConnectDSO();
    ASSERT_TRUE(LinkState::Connected);
    sim.log.clear();
    OptionsView v = Options::loadOptions({}, 1);
    // Looked up by text, so the test does not depend on where the rate stands in the list.
    v.baudIndex = static_cast<int>(Options::baudEntries().indexOf("19200"));
    Options::applyOptions(v, {});
    PumpUntilSimIdle();
    EXPECT_EQ(LinkState::BaudRate, "19200");
    // List equality includes the order: the new rate has to go out before the keys are unlocked.
    EXPECT_EQ(sim.log, (QStringList{":RS232:BAUD 19200", ":KEY:LOCK DISABLE"}));
    EXPECT_TRUE(prompts.shown.empty());
}
