/*
 * Carries the options between the program's globals and a plain view that the dialog can show.
 * loadOptions turns stored values into list indexes, and applyOptions turns the indexes back into
 * values. Both need the same USB scan result, because the device index points into it. Since the
 * lists are the only link between index and value, changing an entry or its order changes what an
 * index means.
 */
#include "app/OptionsLogic.h"

#include "core/Numbers.h"
#include "core/SettingsStore.h"
#include "link/LinkState.h"

#include <algorithm>

namespace Options {
namespace {

QStringList numbered(const QString& prefix, int from, int to) {
    QStringList l;
    for (int i = from; i <= to; ++i)
        l << prefix + QString::number(i);
    return l;
}

// The fallback must itself be in the list, otherwise the result is -1 and nothing is selected.
int indexOr(const QStringList& list, const QString& text, const QString& fallback) {
    const int i = static_cast<int>(list.indexOf(text));
    return i >= 0 ? i : static_cast<int>(list.indexOf(fallback));
}

// An index outside the list, such as -1 for no selection, gives an empty text instead of an
// invalid access.
QString entry(const QStringList& list, int index) {
    return index >= 0 && index < list.size() ? list.at(index) : QString();
}

} // namespace

const QStringList& portEntries() {
    // Built on the first call and kept, so the returned reference stays valid.
    static const QStringList l = numbered(QStringLiteral("COM"), 1, 16);
    return l;
}

const QStringList& baudEntries() {
    static const QStringList l = {QStringLiteral("300"),  QStringLiteral("2400"),  QStringLiteral("4800"),
                                  QStringLiteral("9600"), QStringLiteral("19200"), QStringLiteral("38400")};
    return l;
}

const QStringList& gpibEntries() {
    static const QStringList l = numbered(QString(), 0, 30);
    return l;
}

const QStringList& intervalEntries() {
    static const QStringList l = {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("5"),
                                  QStringLiteral("10"), QStringLiteral("20")};
    return l;
}

QString noDeviceText(int language) {
    return language == 0 ? QStringLiteral("无设备") : QStringLiteral("No Device");
}

QString deviceLabel(const QString& resourceName) {
    const QString sep = QStringLiteral("::");
    // Starts at -2 so that the first search, from p + 2, begins at 0.
    qsizetype p = -2;
    qsizetype starts[4] = {0, 0, 0, 0};
    for (int i = 0; i < 4; ++i) {
        p = resourceName.indexOf(sep, p + 2);
        if (p < 0) return resourceName;
        starts[i] = p;
    }
    // USB0::0x1234::0x5678::ABC123::INSTR has separators at 4, 12, 20 and 28, so this takes 28 -
    // 20 - 2 = 6 characters from 22: ABC123. GPIB0::7::INSTR has only two separators and was
    // returned whole above.
    return resourceName.mid(starts[2] + 2, starts[3] - starts[2] - 2);
}

OptionsView loadOptions(const QStringList& usbFound, int language) {
    OptionsView v;
    v.hardwareCheck = Settings::StartupCheckHardware;
    v.sheetStartLoad = Settings::StartupLoadSheet;
    v.ctrlStartLoad = Settings::StartupLoadCtrl;
    v.rs232 = LinkState::ScopeIOType == 2;

    if (LinkState::COM_Port < 1 || LinkState::COM_Port > 16) LinkState::COM_Port = 1;
    v.portIndex = LinkState::COM_Port - 1;
    v.baudIndex = shownBaudIndex();
    v.gpibIndex = indexOr(gpibEntries(), QString::number(LinkState::GPIB_Addr), QStringLiteral("7"));

    // Names beyond the limit get no entry and cannot be chosen.
    const int count = static_cast<int>(std::min<qsizetype>(usbFound.size(), MaxDevices));
    if (count == 0) {
        LinkState::DeviceNumber = 0;
        v.deviceEntries << noDeviceText(language);
        v.deviceIndex = 0;
    } else {
        // DeviceNumber counts from 1 and 0 means none; a number left over from a longer scan falls
        // back to the first device.
        if (LinkState::DeviceNumber <= 0 || LinkState::DeviceNumber > count) LinkState::DeviceNumber = 1;
        for (int i = 0; i < count; ++i)
            v.deviceEntries << deviceLabel(usbFound.at(i));
        v.deviceIndex = LinkState::DeviceNumber - 1;
    }

    // Compared with letter case; any other stored text shows as Single.
    v.autoRefresh = Settings::RefreshType == QLatin1String("Auto");
    // The store holds milliseconds and the list seconds: 5000 is looked up as 5 and gives index 2.
    // A value shown as the default entry is stored as 1000 on OK, unlike a baud rate without an
    // entry, which is kept.
    v.intervalIndex =
        indexOr(intervalEntries(), Num::numberText(Settings::RefreshInterval / 1000.0), QStringLiteral("1"));
    return v;
}

int shownBaudIndex() {
    return indexOr(baudEntries(), LinkState::BaudRate, QStringLiteral("9600"));
}

void applyOptions(const OptionsView& v, const QStringList& usbFound) {
    // A stored rate that no entry holds shows the default entry; leaving that entry as it is
    // chooses nothing, so nothing is sent and the stored rate stays.
    const bool baudChosen = v.baudIndex != shownBaudIndex();
    // With 115200 stored, loading shows index 3 (9600); if the view still holds 3, baud stays
    // 115200.
    const QString baud = baudChosen ? entry(baudEntries(), v.baudIndex) : LinkState::BaudRate;
    if (LinkState::Connected) {
        if (baud != LinkState::BaudRate) {
            // Sent while the link is still open, so it must come before the disconnect. The
            // disconnect in turn comes before the link type, port and resource name are
            // overwritten below.
            LinkState::SendCommand(QStringLiteral(":RS232:BAUD ") + baud.trimmed());
            LinkState::BaudRate = baud;
        }
        LinkState::DisconnectDSO();
    }
    Settings::StartupCheckHardware = v.hardwareCheck;
    Settings::StartupLoadSheet = v.sheetStartLoad;
    Settings::StartupLoadCtrl = v.ctrlStartLoad;
    Settings::RefreshType = v.autoRefresh ? QStringLiteral("Auto") : QStringLiteral("Single");
    if (const auto ms =
            Num::roundToInt32(Num::leadingNumber(entry(intervalEntries(), v.intervalIndex)) * 1000))
        Settings::RefreshInterval = *ms;
    LinkState::ScopeIOType = v.rs232 ? 2 : 0;
    // Index 0 is COM1, so the number is one higher; the GPIB list starts at 0, so there the index
    // is the address itself.
    LinkState::COM_Port = v.portIndex + 1;
    LinkState::BaudRate = baud;
    LinkState::GPIB_Addr = v.gpibIndex;

    const QString device = entry(v.deviceEntries, v.deviceIndex);
    // The entry may have been made in either language, so both no-device texts are ruled out. The
    // index is also checked against the scan, since the label exists even when the scan found
    // nothing.
    if (device != noDeviceText(0) && device != noDeviceText(1) && v.deviceIndex >= 0 &&
        v.deviceIndex < usbFound.size()) {
        LinkState::DeviceNumber = static_cast<decltype(LinkState::DeviceNumber)>(v.deviceIndex + 1);
        LinkState::VisaResourceName = usbFound.at(v.deviceIndex);
    } else {
        LinkState::DeviceNumber = 0;
        LinkState::VisaResourceName.clear();
    }
}

} // namespace Options
