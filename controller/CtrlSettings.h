#pragma once
// The Controller's copy of the instrument settings: 203 display texts in record order (the order of
// the control file), the flags of the current control file, the table of tree items through which
// item texts are rewritten, and the hooks by which the main window lends the Controller its
// transfer window (controller sits below transfer).
#include <QString>
#include <array>
#include <functional>
#include <span>

namespace CtrlState {

// Arrays of 18 hold the logic-analyser channels: element k is channel D(16-k), elements 1..16 in
// use. Pairs of 3 hold the alternation trigger: element 1 CH1, element 2 CH2, element 0 unused.
using LaTexts = std::array<QString, 18>;
using AltTexts = std::array<QString, 3>;

struct CtrlSettingsRecord {
    QString RunStop;
    QString CH1Display, CH1Scale, CH1Offset, CH1Coupling, CH1BWLimit, CH1Probe, CH1Invert;
    QString CH2Display, CH2Scale, CH2Offset, CH2Coupling, CH2BWLimit, CH2Probe, CH2Invert;
    QString LADisplay;
    LaTexts LAChannel;
    LaTexts LAPosition;
    QString LAThreshold, LAGroup2, LAGroup1, LAGroup2Size, LAGroup1Size;
    QString MathDisplay, FFTDisplay;
    QString TimeScale;
    AltTexts AltTimeScale;
    QString TimeOffset;
    AltTexts AltTimeOffset;
    QString TrigHoldoff, MemorySize, TimeBaseSpare, TimeFormat, TrigMethod;
    QString EdgeSlope, EdgeSource, EdgeSweep, EdgeCoupling, EdgeSensitivity, EdgeLevel;
    QString PulseSource, PulseMode, PulseWidth, PulseCoupling, PulseSensitivity, PulseLevel, PulseSweep;
    QString VideoSource, VideoPolarity, VideoSync, VideoStandard, VideoLine, VideoSensitivity, VideoLevel;
    QString SlopeSource, SlopeMode, SlopeTime, SlopeWindow, SlopeLevelA, SlopeLevelB, SlopeCoupling,
        SlopeSensitivity, SlopeSweep;
    AltTexts AltType;
    AltTexts AltEdgeSlope, AltEdgeCoupling, AltEdgeLevel, AltEdgeSensitivity, AltEdgeHoldoff;
    AltTexts AltPulseMode, AltPulseWidth, AltPulseCoupling, AltPulseLevel, AltPulseSensitivity,
        AltPulseHoldoff;
    AltTexts AltVideoPolarity, AltVideoSync, AltVideoStandard, AltVideoLine, AltVideoLevel,
        AltVideoSensitivity, AltVideoHoldoff;
    AltTexts AltSlopeMode, AltSlopeTime, AltSlopeWindow, AltSlopeCoupling, AltSlopeLevelA, AltSlopeLevelB,
        AltSlopeSensitivity, AltSlopeHoldoff;
    QString TriggerSpare;
    LaTexts PatternCode;
    QString PatternSweep, DurationQualifier;
    LaTexts DurationCode;
    QString DurationTime, DurationSweep, DurationSpare;
    QString SamplingMode, Acquisition, Averages, Intensity, AntiAliasing;
    QString DisplayType, Persist, Grid;

    bool operator==(const CtrlSettingsRecord&) const = default;
};

// One text slot of the record, in record order. The record, New, the control file and the tests
// all walk this one table.
struct SlotInfo {
    const char* name;           // field name; arrays add "(k)"
    int element;                // array element, -1 for a plain field
    int defaultWord;            // DisplayText index of the default word, -1 when the default is literal
    const char* defaultLiteral; // nullptr: New leaves the slot as it is
    bool stored;                // whether the control file holds the slot
};

constexpr int SlotCount = 203;
// All 203 slots in record order.
std::span<const SlotInfo> Slots();
// The text of slot pos (0-based record position) of a record.
QString& SlotText(CtrlSettingsRecord& s, int pos);
const QString& SlotText(const CtrlSettingsRecord& s, int pos);
// The default text of a slot in the current language; empty with hasDefault false for the slots
// that New leaves alone.
QString SlotDefault(int pos, bool* hasDefault = nullptr);

// The record itself, every slot empty at program start.
extern CtrlSettingsRecord CtrlSettings;
// Unsaved changes to the settings, and the current control file ("" when none).
extern bool CtrlFileModified;
extern QString CtrlFilePath;
// The path of the Controller item clicked last: item texts from the root joined by "\".
extern QString CtrlSelectedPath;

// Writes the defaults into every slot that has one (the record part of New).
void ApplyCtrlDefaults(CtrlSettingsRecord& s);

// Rebuilds the Controller tree whole from CtrlSettings, LAShown and the current texts. Does
// nothing visible while no pane exists, but the item table is still renewed.
void BuildCtrlTree();
void SaveCtrlTreeExpandState();
void RestoreCtrlTreeExpandState();

// Rewrites the text of the item in cell (row, cell) of CtrlNodes. A cell whose item is not in the
// current tree is left alone. The two shared cells (14,15) and (14,16) send the text to the item
// whose label it starts with (D5/D4 to the logic-analyser channel, Time/Div and Delay to the
// alternation time base), and change nothing when that item is not in the tree; the overload
// with an owner picks one explicitly. Readers given ByLabel
// take the first item when it is in the tree, else the second.
enum class CellOwner { ByLabel, First, Second };
void SetCtrlNodeText(int row, int cell, const QString& text);
void SetCtrlNodeText(int row, int cell, const QString& text, CellOwner owner);
// The text of the item in a cell, "" when the cell names no item of the current tree.
QString CtrlNodeText(int row, int cell, CellOwner owner = CellOwner::ByLabel);
// Whether the cell names an item of the current tree.
bool CtrlNodeAlive(int row, int cell, CellOwner owner = CellOwner::ByLabel);
// Selects the item of a cell in the pane's tree (after an editor's rebuild); as no click, it
// leaves CtrlSelectedPath alone.
void SelectCtrlNode(int row, int cell, CellOwner owner = CellOwner::ByLabel);

// Item text rule: a setting item shows label + " [" + value + "]".
inline QString ItemText(const QString& label, const QString& value) {
    return label + QStringLiteral(" [") + value + QLatin1Char(']');
}

// Hooks the main window sets at its load. runTransferJob(jobType, caption) runs one transfer job
// (22 upload, 23 download) with its progress window and returns whether it succeeded; transferBusy
// tells whether a transfer job is running.
extern std::function<bool(int jobType, const QString& caption)> runTransferJob;
extern std::function<bool()> transferBusy;

// Called on an item double-click with the item's path (CtrlSelectedPath) for item editing; unset
// until the item editors exist.
extern std::function<void(const QString& path)> activateCtrlItem;

} // namespace CtrlState
