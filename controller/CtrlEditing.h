#pragma once
// Editing one Controller item: what an activated tree item opens or does (PraseCtrlList), the item
// editor and the Volt/Div adjust dialog as plain data that their widgets mirror, the OK of every
// item with its commands and read-backs, and the re-reads of the trigger settings. Widgets only
// show these models; everything here runs without a window.
#include "controller/CtrlSettings.h"

#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <functional>
#include <optional>

class QWidget;

namespace CtrlState {

// The key of the item whose editor is open: the labels from the group down joined without a
// separator (the Run|Stop item: its label alone). A single space while no item is being edited.
extern QString CtrlItemKey;
// What the adjust dialog edits (0 CH1, 1 CH2) and each channel's step mode (0 Coarse, 1 Fine).
extern std::uint8_t AdjustTarget;
extern int CH1VoltDivStep;
extern int CH2VoltDivStep;

// The item editor's controls as data. A default-constructed editor is the designed layout (tops
// and positions in twips within its frame), as every opening starts from it.
struct CtrlEditor {
    QString caption;
    QStringList choices;
    int selected = -1; // the chosen entry, -1 for none
    bool comboVisible = true;
    int comboTop = 510;
    QString input;
    bool inputVisible = true;
    bool inputEnabled = true;
    int inputTop = 390;
    std::array<bool, 5> unitVisible{true, true, true, true, true};
    std::array<bool, 5> unitEnabled{true, true, true, true, true};
    std::array<int, 5> unitTop{750, 750, 750, 750, 750};

    QString choice() const {
        return selected >= 0 && selected < choices.size() ? choices[selected] : QString();
    }
};

// The unit buttons' captions and factors.
inline constexpr const char* UnitCaptions[5] = {"m", "u", "n", "p", "mV"};
inline constexpr double UnitFactors[5] = {1e-3, 1e-6, 1e-9, 1e-12, 1e-3};

// The reset that precedes every activation: the list back in place and shown, the number box and
// every unit button hidden.
void ResetCtrlEditor(CtrlEditor& e);
// Setting the list's text: selects the entry equal to it (none when no entry is) and runs the list
// handler, as a user's choice does.
void SetComboText(CtrlEditor& e, const QString& text);
// The list handler: the threshold presets while the LA Threshold item is edited.
void Combo_Click(CtrlEditor& e);
// Appends "D0" .. "D15" to the list.
void AddLaSource(CtrlEditor& e);

// The value lists of the editor; none clears the list first.
void SetCtrlDialogTimeDivNum(CtrlEditor& e); // asks the instrument for its time-base format
void SetCtrlDialogTrigLevelNum(CtrlEditor& e);
void SetCtrlDialogTrigSensitivityNum(CtrlEditor& e);
void SetCtrlDialogVoltDivNum(CtrlEditor& e, const QString& channel);
// 1 .. N-1 for the memory size N the instrument answers (at most MemOffsetChoices entries).
inline constexpr int MemOffsetChoices = 1000000;
void SetCtrlDialogMemOffsetNum(CtrlEditor& e);

// The number test of the editor: optional blanks, sign, digits with an optional point, exponent.
bool IsNumberText(const QString& text);

// What the editor does after OK or a unit button: close, or stay open for another entry.
enum class EditorOutcome { Close, StayOpen };
// OK: applies the item that CtrlItemKey names with the editor's choice or entry.
EditorOutcome CmdOK(CtrlEditor& e);
// A unit button: scales the entry by the button's factor and applies it as OK does; a non-number
// shows message 9 and keeps the editor open.
EditorOutcome CmdEnter(CtrlEditor& e, int index);

// The re-reads the OK uses; they store into CtrlSettings and write no tree item.
void GetTriggerMethod();
void GetTriggerAltTrigType(std::uint8_t channel);
void GetTimeBaseParameter();

// The adjust dialog as data.
struct AdjustEditor {
    QString caption;
    int option = -1; // selected option: -1 none, 0 Coarse, 1 Fine
    QString value;   // txtDispValue
};
// The probe factor of a probe text ("1X" .. "1000X"), 0 for any other text.
int GetCHProbeNum(const QString& probe);
// One step of the shown Volt/Div under a probe and step mode (0 Coarse, 1 Fine), direction +1/-1.
QString StepShownVoltDiv(const QString& shown, const QString& probe, int mode, int direction);
// The option handler: stores the index as the step mode of the channel AdjustTarget names.
void OptVoltDiv_Click(int index);
// The adjust dialog's OK: probe and scale sent, the offset read back, the two items rewritten.
void CmdAdjustOK(const AdjustEditor& a);

// Press-and-hold stepping on the program clock: a press makes one step at once, then one every
// 200 ms while held; the rate does not grow.
class HoldStepper {
public:
    static constexpr int RepeatMs = 200;
    // Returns the number of steps due at once (1).
    int press(int direction, qint64 nowMs);
    // Steps due since the last call while held.
    int due(qint64 nowMs);
    // Releases; returns the steps still due up to now.
    int release(qint64 nowMs);
    int direction() const { return StepDirection; }
    bool held() const { return StepDirection != 0; }

private:
    // +1 while the up button is held, -1 while the down button is held, 0 after the release.
    std::int16_t StepDirection = 0;
    qint64 pressedAt = 0;
    int made = 0; // repeats made since the press
};

// The activation of a tree item by its full path; returns when its dialog or action has ended.
// Refused while a transfer job runs and while another activation is in progress.
void PraseCtrlListImpl(const QString& path);
// Running-control and other actions, also used on their own.
void AutoSet();
void SetTrigTo50();
void ForceTrigger();
void LAReset();
void DisplayClear();

// The parts of an item path.
struct CtrlPathParts {
    QString group, second, third = QStringLiteral(" "), value;
};
CtrlPathParts SplitCtrlPath(const QString& path);

// Hooks. showCtrlDialog / showCtrlDialogAdjust show the dialogs modally (set by InstallCtrlEditing
// to the widgets; tests script them). openVirtualPanel(usb) opens the virtual panel (true) or the
// virtual keyboard modally; unset, the Virtual Panel item does nothing. The level and pattern
// conversions that talk to the instrument live with the transfer code above this folder; the main
// window lends them here.
extern std::function<void(CtrlEditor&)> showCtrlDialog;
extern std::function<void(AdjustEditor&)> showCtrlDialogAdjust;
extern std::function<void(bool usbPanel)> openVirtualPanel;
extern std::function<QString(const QString& level, const QString& source)> divToSourceVolts;
extern std::function<QString(const LaTexts& codes, std::uint8_t n)> patternCommandValue;
extern std::function<bool(const QString& answer, LaTexts& codes)> parsePatternReply;
// Captions of the adjust dialog in a language (the main window's text table).
extern std::function<void(QWidget* dialog, int language)> loadCtrlAdjustText;

// Sets activateCtrlItem, ctrlListUnloading and the two dialog hooks to the widgets.
void InstallCtrlEditing();
// Whether an activation is in progress (its dialog open or its commands running).
bool CtrlEditingBusy();

} // namespace CtrlState
