#pragma once
// What the Options dialog shows and what its OK takes over, apart from the widgets: loading fills a
// view from the globals and the USB scan, OK writes a view back.
#include <QString>
#include <QStringList>

struct OptionsView {
    bool hardwareCheck = false;  // HardwareCheck
    bool sheetStartLoad = false; // SheetStartLoadChk
    bool ctrlStartLoad = false;  // CtrlStartLoadChk
    bool rs232 = false;          // PortSelectOption 2 selected (else 0, "USB")
    int portIndex = 0;           // PortCombo
    int baudIndex = 0;           // BaudCombo
    int gpibIndex = 0;           // GPIB_AddrCombo
    QStringList deviceEntries;   // DeviceCombo
    int deviceIndex = 0;
    bool autoRefresh = false; // OptRefreshType 1 selected (else 0, "Single")
    int intervalIndex = 0;    // IntervalCombo
};

namespace Options {

// The device list holds at most this many labels.
constexpr int MaxDevices = 11;

const QStringList& portEntries();     // "COM1" .. "COM16"
const QStringList& baudEntries();     // "300" .. "38400"
const QStringList& gpibEntries();     // "0" .. "30"
const QStringList& intervalEntries(); // seconds
QString noDeviceText(int language);

// The fourth "::" field of a resource name (the serial number of a USB instrument); a name with
// fewer fields is shown whole.
QString deviceLabel(const QString& resourceName);

// Fills the view from the globals and the names the USB scan found. As the dialog always did, this
// sets an out-of-range COM_Port to 1 and moves DeviceNumber onto the list (0 when nothing is found).
// A stored baud rate, address or interval that no list holds shows the store's default entry.
OptionsView loadOptions(const QStringList& usbFound, int language);

// The BaudCombo entry that loading shows for the stored rate (the default entry for a rate that no
// entry holds).
int shownBaudIndex();

// The dialog's OK: while connected a baud rate the user chose is first sent to the instrument, then
// the instrument is released; every control is taken over into its global, the baud rate only when
// the user moved it off the entry that loading showed.
void applyOptions(const OptionsView& view, const QStringList& usbFound);

} // namespace Options
