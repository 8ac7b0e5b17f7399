#pragma once
// The two modal dialogs of item editing on screen: the item editor CtrlDialog and the Volt/Div
// adjust dialog CtrlDialogAdjust. Each shows its model (CtrlEditing.h) and hands OK, the unit
// buttons, the list and the step buttons back to it. Controls carry their names (Frame, Combo,
// inputTxt, cmdEnter_0 .. cmdEnter_4, cmdOK, cmdCancel; FrameAdjust, OptVoltDiv_0/1, txtDispValue,
// DotAddRainBtn, DotSubRainBtn, cmdAdjustOK, cmdCancelAdjust).
#include "controller/CtrlEditing.h"

#include <QDialog>
#include <QTimer>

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

private:
    void step(int count, int direction);
    int twips(int t) const;

    CtrlState::AdjustEditor& model;
    CtrlState::HoldStepper stepper;
    QTimer Timer1;
};
