#pragma once
// The Options dialog: link type and serial settings, the USB instrument, refresh mode and interval,
// and the start-up options. It edits the globals in memory; the store takes them at exit.
#include "app/OptionsLogic.h"

#include <QDialog>
#include <QStringList>
#include <array>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QTabBar;

class frmOptions : public QDialog {
    Q_OBJECT
public:
    explicit frmOptions(QWidget* parent = nullptr);

    QTabBar* tbsOptions = nullptr;
    std::array<QWidget*, 3> picOptions{};
    QGroupBox *fraSample1 = nullptr, *fraSample2 = nullptr, *Frame1 = nullptr, *Frame2 = nullptr,
              *Frame3 = nullptr, *Frame4 = nullptr, *Frame5 = nullptr;
    QRadioButton* PortSelectOption0 = nullptr; // "USB"
    QRadioButton* PortSelectOption2 = nullptr; // "RS232"
    QCheckBox *HardwareCheck = nullptr, *SheetStartLoadChk = nullptr, *CtrlStartLoadChk = nullptr;
    std::array<QRadioButton*, 2> OptRefreshType{};
    QComboBox *PortCombo = nullptr, *BaudCombo = nullptr, *GPIB_AddrCombo = nullptr, *DeviceCombo = nullptr,
              *IntervalCombo = nullptr;
    QLabel *labCurDevice = nullptr, *Label1 = nullptr, *Label2 = nullptr, *Label3 = nullptr,
           *Label4 = nullptr, *Label5 = nullptr, *Label6 = nullptr;
    QPushButton *cmdOK = nullptr, *cmdCancel = nullptr;

    void Form_Load();
    void cmdOK_Click();
    void cmdCancel_Click();
    void OptRefreshType_Click(int index);
    void tbsOptions_Click();

    // The names the USB scan of this showing found (ResourceList slots 0 ..).
    QStringList usbFound;

    // The USB scan through the VISA layer; fills ResourceList from slot 0.
    static QStringList ScanUsbInstruments();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    OptionsView viewFromControls() const;
};
