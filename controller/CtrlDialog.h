#pragma once
// The two modal dialogs of item editing on screen: the item editor CtrlDialog and the Volt/Div
// adjust dialog CtrlDialogAdjust. Each shows its model (CtrlEditing.h) and hands OK, the unit
// buttons, the list and the step buttons back to it. Controls carry their names (Frame, Combo,
// inputTxt, cmdEnter_0 .. cmdEnter_4, cmdOK, cmdCancel; FrameAdjust, OptVoltDiv_0/1, txtDispValue,
// DotAddRainBtn, DotSubRainBtn, cmdAdjustOK, cmdCancelAdjust).
#include "controller/CtrlEditing.h"

#include <QDialog>
#include <QTimer>
#include <cstdint>

class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QToolButton;

class CtrlDialog : public QDialog {
    Q_OBJECT
public:
    CtrlDialog(CtrlState::CtrlEditor& model, QWidget* owner);
    // The open editor, nullptr when none.
    static CtrlDialog* current();

    QGroupBox* Frame = nullptr;
    QComboBox* Combo = nullptr;
    QLineEdit* inputTxt = nullptr;
    QPushButton* cmdEnter[5] = {};
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;

    // The captions of OK and Cancel in the current language.
    void SetButtonCaption();
    void cmdOK_Click();
    void cmdEnter_Click(int index);
    // A key typed while the list has the focus: Enter is OK, Esc closes the editor. True when the
    // key was taken.
    bool Combo_KeyPress(int key);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void mirror(const CtrlState::CtrlEditor& m);
    void takeInput();
    void run(CtrlState::EditorOutcome (*action)(CtrlState::CtrlEditor&, int), int index);
    int twips(int t) const;

    CtrlState::CtrlEditor& model;
    bool showing = false;
};

class CtrlDialogAdjust : public QDialog {
    Q_OBJECT
public:
    CtrlDialogAdjust(CtrlState::AdjustEditor& model, QWidget* owner);
    static CtrlDialogAdjust* current();

    QGroupBox* FrameAdjust = nullptr;
    QRadioButton* OptVoltDiv[2] = {};
    QLineEdit* txtDispValue = nullptr;
    QToolButton* DotAddRainBtn = nullptr;
    QToolButton* DotSubRainBtn = nullptr;
    QPushButton* cmdAdjustOK = nullptr;
    QPushButton* cmdCancelAdjust = nullptr;

    // The press and release of a step button, and the repeat tick; public for tests.
    void press(int direction);
    void release();
    void Timer1_Timer();
    void DotAddRainBtn_MouseDown();
    void DotAddRainBtn_MouseUp();
    void DotSubRainBtn_MouseDown();
    void DotSubRainBtn_MouseUp();
    // OK sends the probe and the scale, reads the offset back and closes; Cancel only closes.
    void cmdAdjustOK_Click();
    void cmdCancelAdjust_Click();

    // A new offset position in microvolts: position moved by direction steps of 0.04 division at
    // voltsPerDiv (rounded, halves to even), held within -limit .. +limit volts.
    static std::int32_t SetCHOffset(float limit, float voltsPerDiv, std::int32_t position, std::int16_t direction);

private:
    void step(int count, int direction);
    int twips(int t) const;

    CtrlState::AdjustEditor& model;
    CtrlState::HoldStepper stepper;
    QTimer Timer1;
};
