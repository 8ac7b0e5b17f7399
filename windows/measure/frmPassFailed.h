#pragma once
// The pass/fail limits dialog of one measurement window: for each measurement the test switch and
// the lower and upper limit, each as a number and a unit. It edits a working copy of the record's
// 18 items and writes it back whole only on OK.
#include "sheet/Records.h"
#include "windows/measure/MeasureTable.h"

#include <QDialog>
#include <QTimer>
#include <array>
#include <functional>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

class frmPassFailed : public QDialog {
    Q_OBJECT
public:
    // texts writes the dialog's captions in the current language (null: the English ones stay).
    explicit frmPassFailed(QWidget* owner, const std::function<void(QWidget*)>& texts = {});

    // The measurement window's slot index, set by the opener before the dialog shows.
    int tag = -1;
    // True only after OK committed the working copy (and accepted the dialog).
    bool DialogOK = false;
    std::array<MeasureItem, MeasureDoc::ItemCount> working{};

    QGroupBox *Frame1, *Frame2, *Frame3, *Frame4, *Frame5;
    QComboBox* MTypeCombo;
    QCheckBox* EnabledChk;
    QLabel *UnderPic, *OverPic;
    QLineEdit *UnderNum, *OverNum;
    QComboBox *UnderUnit, *OverUnit;
    QPushButton *OKButton, *CancelButton;
    QTimer Timer1;

    // The operations of the dialog.
    void SetUnderNum();
    void SetOverNum();
    void SetOverNumLimit();
    void CancelButton_Click();
    void EnabledChk_Click();
    void MTypeCombo_Click();
    void OKButton_Click();
    void Timer1_Timer();
    void UnderNum_Change();
    void UnderUnit_Click();
    void OverNum_Change();
    void OverUnit_Click();
    void SaveEnabledFlag();
    void ShowEnabledFlag();
    void DispLimits();
    // Empty both unit lists and fill them with the family's units; none is chosen afterwards.
    void FillVoltUnits();
    void FillFreqUnits();
    void FillTimeUnits();
    void FillPercentUnits();

    // The item of the working copy that the chosen name selects; -1 when the name matches none.
    int selectedItem() const;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void reject() override;

private:
    void Form_Load(const std::function<void(QWidget*)>& texts);
    void fillUnits(Measure::Family family);
    // The check of a number box: write back, or the message and an empty box.
    bool checkEntry(QLineEdit* box, bool lower);

    bool LimitsShown = false;
    bool LimitsSettled = true;
};
