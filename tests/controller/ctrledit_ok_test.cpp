// The OK of every item against the simulated instrument over both links: the exact commands,
// queries and pauses, the stored text and the tree text.
#include "CtrlEditFixture.h"

#include <gtest/gtest.h>

using namespace CtrlTest;
using CtrlState::CellOwner;
using CtrlState::CtrlSettings;

namespace {

// The text one tree item must show after the OK. Several items may be listed for one case, since
// an edit can change its neighbours: a new probe factor also changes the scale and the offset
// shown.
struct NodeText {
    int row, cell;
    const char* text;
    // Tells apart items at the same row and cell: row 14 lists the digital channels under First
    // and has the Time/Div of CH2 in alternation under Second.
    CellOwner owner = CellOwner::First;
};

// One edit from start to end: setup prepares record and instrument, the item at row, cell and
// owner is activated, the scripted editor takes choice or input and presses OK, and then steps,
// stored and nodes are compared. The members are filled by position in cases(), so their order
// here is fixed.
struct OkCase {
    const char* name;
    std::function<void(Sim::SimTransfer&)> setup; // record and instrument before the tree is built
    int row, cell;
    CellOwner owner;
    QString choice, input; // null: not touched
    // In order of sending: C is a command, Q a query and P a pause in milliseconds. The same list
    // gives both the expected log and the expected pauses, which are compared separately, so a
    // pause is checked for its length but not for its place among the commands.
    std::vector<Step> steps;
    // A function because the table is built before the edit runs: it reads the record afterwards.
    // Cases with more than one changed slot can join them, so LAGroupHigh expects ONONON from
    // channel slots 1 and 8 and the group.
    std::function<QString()> field;
    const char* stored;
    std::vector<NodeText> nodes;
};

// The identification query that comes before the first command of an item. Time/Div asks for the
// timebase format even before it, so the test cannot simply put this query in front of every list.
Step OK() {
    return Q(QStringLiteral("*IDN?"));
}

// Chooses the trigger method in the record by word number: as the cases use them, 94 is pulse, 95
// video, 96 slope, 97 alternation, 98 pattern and 99 duration. The parameter hides the function
// word, hence the qualified call. The method decides which items the tree has, so it must be set
// before start().
void method(int word) {
    CtrlSettings.TrigMethod = word == 0 ? QString() : CtrlTest::word(word);
}

QString choose(const char* text) {
    return QString::fromUtf8(text);
}

// An alias of the global record, not a copy. EditBench assigns new defaults into that same object
// for every case, so the reference stays good and the field functions see what the last OK stored.
CtrlState::CtrlSettingsRecord& s = CtrlSettings;
const QString none; // a null text: the editor's list or box is left as it opened

// Builds the whole table before the test makes its first bench, so the language tables may not be
// loaded yet: each use of word() sits inside a function that runs later. These functions outlive
// this call. That works because s is a global and needs no capture; a local captured by reference
// would dangle.
std::vector<OkCase> cases() {
    using S = Sim::SimTransfer;
    const auto plain = [](S&) {};
    // Prepares alternation triggering with a type for each channel, 93 to 96 standing for edge,
    // pulse, video and slope. Index 1 is CH1 and index 2 is CH2; row 19 then edits CH1 and row 20
    // CH2, as the SOURCE commands of those cases show. With (96, 95) row 19 has slope items and
    // row 20 video items.
    const auto alternation = [](int type1, int type2) {
        return [type1, type2](S& m) {
            method(97);
            CtrlSettings.AltType[1] = word(type1);
            CtrlSettings.AltType[2] = word(type2);
            // The tree is built from the record; the instrument is put in the same mode so that
            // both agree when the OK sends its commands.
            m.set("TRIGGER:MODE", "ALTERNATION");
        };
    };
    // Typed times are in seconds, and the command may carry another unit: 0.0000001 goes out as
    // 0.1US and is stored as 100ns. Levels are chosen in divisions and sent in volts as divisions
    // * scale - offset: with 0.2 V per division and an offset of -0.2 V, 1.00div gives 0.4 and
    // -1.00div gives 0. A channel offset is held to a limit before it is sent, so 420000 goes out
    // as 400000 and shows as 400kV.
    return {
        {"RunStop", plain, 1, 2, CellOwner::First, "STOP", none,
         {OK(), C(":STOP"), Q(":TIMEBASE:FORMAT?")}, [&] { return s.RunStop; }, "STOP",
         {{1, 2, "Run|Stop [STOP]"}}},
        {"RunStopRoll", [](S& m) { m.set("TIMEBASE:FORMAT", "SCANNING"); }, 1, 2, CellOwner::First, "RUN", none,
         {OK(), C(":RUN"), Q(":TIMEBASE:FORMAT?"), Q(":TIMEBASE:SCALE?")}, [&] { return s.TimeScale; },
         "1.000ms", {{1, 2, "Run|Stop [RUN]"}, {5, 15, "Time/Div [1.000ms]"}}},
        {"CH1Display", plain, 2, 2, CellOwner::First, "OFF", none,
         {OK(), C(":CHANNEL1:DISPLAY OFF"), Q(":CHANNEL1:DISPLAY?")}, [&] { return s.CH1Display; }, "OFF",
         {{2, 2, "Display [OFF]"}}},
        {"CH1Offset", plain, 2, 4, CellOwner::First, none, "0.25",
         {OK(), C(":CHANNEL1:OFFSET 0.25"), P(200), Q(":CHANNEL1:OFFSET?")}, [&] { return s.CH1Offset; }, "250mV",
         {{2, 4, "Offset [250mV]"}}},
        {"CH2OffsetClamped", plain, 3, 4, CellOwner::First, none, "420000",
         {OK(), C(":CHANNEL2:OFFSET 400000"), P(200), Q(":CHANNEL2:OFFSET?")}, [&] { return s.CH2Offset; },
         "400kV", {{3, 4, "Offset [400kV]"}}},
        {"CH1Coupling", plain, 2, 5, CellOwner::First, "AC", none, {OK(), C(":CHANNEL1:COUPLING AC")},
         [&] { return s.CH1Coupling; }, "AC", {{2, 5, "Coupling [AC]"}}},
        {"CH2BWLimit", plain, 3, 6, CellOwner::First, "ON", none, {OK(), C(":CHANNEL2:BWLIMIT ON")},
         [&] { return s.CH2BWLimit; }, "ON", {{3, 6, "BW Limit [ON]"}}},
        // 10X to 1X: the instrument shows a tenth of the scale and the offset.
        {"CH1Probe", plain, 2, 7, CellOwner::First, "1X", none,
         {OK(), C(":CHANNEL1:PROBE 1"), P(200), Q(":CHANNEL1:SCALE?"), Q(":CHANNEL1:OFFSET?")},
         [&] { return s.CH1Scale; }, "50.0mV",
         {{2, 7, "Probe [1X]"}, {2, 3, "Volt/Div [50.0mV]"}, {2, 4, "Offset [10.0mV]"}}},
        {"LADisplay", plain, 4, 9, CellOwner::First, "OFF", none, {OK(), C(":LA:DISPLAY OFF"), Q(":LA:DISPLAY?")},
         [&] { return s.LADisplay; }, "OFF", {{4, 9, "Display [OFF]"}}},
        {"LAGroupHigh", plain, 14, 2, CellOwner::First, "ON", none, {OK(), C(":LA:GROUP2 ON")},
         [&] { return s.LAChannel[1] + s.LAChannel[8] + s.LAGroup2; }, "ONONON",
         {{14, 2, "D15-D8 [ON]"}, {14, 5, "D15 [ON]"}, {14, 12, "D8 [ON]"}}},
        {"LAChannelD3",
         [&](S&) {
             // The channel slots run from 1 for D15 to 16 for D0, so slot k is D(16 - k): 9 to 16
             // are D7 to D0, and D3 is slot 13. All eight start ON.
             for (int k = 9; k <= 16; ++k)
                 s.LAChannel[static_cast<std::size_t>(k)] = word(88);
             // The group starts ON as well, so the OFF expected for it comes from switching off
             // D3: one channel is enough.
             s.LAGroup1 = word(88);
         },
         14, 17, CellOwner::First, "OFF", none, {OK(), C(":DIGITAL3:TURN OFF")}, [&] { return s.LAGroup1; }, "OFF",
         {{14, 17, "D3 [OFF]"}, {14, 3, "D7-D0 [OFF]"}}},
        {"LAPositionD3", plain, 10, 17, CellOwner::First, "7", none,
         {OK(), C(":DIGITAL3:POSITION 7"), Q(":DIGITAL3:POSITION?")}, [&] { return s.LAPosition[13]; }, "7",
         {{10, 17, "D3 [7]"}}},
        {"LAThresholdPreset", plain, 4, 11, CellOwner::First, "ECL", none, {OK(), C(":LA:THRESHOLD ECL")},
         [&] { return s.LAThreshold; }, "ECL", {{4, 11, "Threshold [ECL]"}}},
        {"LAThresholdUser", plain, 4, 11, CellOwner::First, "USER", "2",
         {OK(), C(":LA:THRESHOLD 2.0V"), P(100), Q(":LA:THRESHOLD?")}, [&] { return s.LAThreshold; }, "2.00V",
         {{4, 11, "Threshold [2.00V]"}}},
        {"LASize", plain, 13, 2, CellOwner::First, "BIG", none, {OK(), C(":LA:GROUP2:SIZE BIG")},
         [&] { return s.LAGroup2Size; }, "BIG", {{13, 2, "D15-D8 [BIG]"}}},
        {"TimeDiv", plain, 5, 15, CellOwner::First, "5.000us", none,
         {Q(":TIMEBASE:FORMAT?"), OK(), C(":TIMEBASE:SCALE 5.000US"), Q(":TIMEBASE:SCALE?"),
          Q(":TIMEBASE:OFFSET?")},
         [&] { return s.TimeScale; }, "5.000us", {{5, 15, "Time/Div [5.000us]"}, {5, 16, "Delay [0.0000s]"}}},
        {"Delay", plain, 5, 16, CellOwner::First, none, "0.001",
         {OK(), Q(":TIMEBASE:SCALE?"), C(":TIMEBASE:OFFSET 1.0MS"), P(100), Q(":TIMEBASE:OFFSET?")},
         [&] { return s.TimeOffset; }, "1.0000ms", {{5, 16, "Delay [1.0000ms]"}}},
        {"FormatXY", [&](S&) { s.CH2Display = word(89); }, 5, 18, CellOwner::First, "X-Y", none,
         {OK(), C(":TIMEBASE:FORMAT XY"), P(100), Q(":TIMEBASE:FORMAT?"), Q(":LA:DISPLAY?"), P(100),
          Q(":TIMEBASE:SCALE?"), Q(":TIMEBASE:OFFSET?")},
         [&] { return s.TimeFormat; }, "X-Y", {{5, 18, "Format [X-Y]"}, {3, 2, "Display [ON]"}}},
        {"AltCH2TimeDiv", alternation(93, 94), 14, 15, CellOwner::Second, "2.000us", none,
         {Q(":TIMEBASE:FORMAT?"), OK(), C(":TRIGGER:ALTERNATION:SOURCE CHANNEL2"), P(50),
          C(":TRIGGER:ALTERNATION:TIMESCALE 2.000US"), P(50), Q(":TRIGGER:ALTERNATION:TIMESCALE?")},
         [&] { return s.AltTimeScale[2]; }, "2.000us", {{14, 15, "Time/Div [2.000us]", CellOwner::Second}}},
        {"AltCH1Delay", alternation(93, 94), 13, 16, CellOwner::First, none, "0.002",
         {OK(), C(":TRIGGER:ALTERNATION:SOURCE CHANNEL1"), P(50), Q(":TRIGGER:ALTERNATION:TIMESCALE?"),
          C(":TRIGGER:ALTERNATION:TIMEOFFSET 0.002S"), P(50), Q(":TRIGGER:ALTERNATION:TIMEOFFSET?")},
         [&] { return s.AltTimeOffset[1]; }, "2.0000ms", {{13, 16, "Delay [2.0000ms]"}}},
        // The new method's parameters come back with the channel offset added back into the level.
        {"MethodPulse", plain, 6, 2, CellOwner::First, "PULSE", none,
         {OK(), C(":TRIGGER:MODE PULSE"), Q(":TRIGGER:PULSE:SOURCE?"), Q(":CHANNEL2:SCALE?"),
          Q(":CHANNEL2:OFFSET?"), Q(":TRIGGER:PULSE:MODE?"), Q(":TRIGGER:PULSE:WIDTH?"),
          Q(":TRIGGER:PULSE:SWEEP?"), Q(":TRIGGER:PULSE:COUPLING?"), Q(":TRIGGER:PULSE:LEVEL?"),
          Q(":TRIGGER:PULSE:SENSITIVITY?"), Q(":TRIGGER:HOLDOFF?"), P(100), Q(":LA:DISPLAY?")},
         [&] { return s.PulseLevel + s.PulseWidth + s.PulseMode; }, "-1.50div2.00us+Greater Than",
         {{6, 2, "Method [PULSE]"}, {6, 8, "Level [-1.50div]"}, {6, 10, "Holdoff [500ns]"}}},
        {"EdgeSourceDigital", plain, 6, 3, CellOwner::First, "D3", none, {OK(), C(":TRIGGER:EDGE:SOURCE DIGITAL3")},
         [&] { return s.EdgeSource; }, "D3", {{6, 3, "Source [D3]"}}},
        {"EdgeMode", plain, 6, 5, CellOwner::First, "NORMAL", none, {OK(), C(":TRIGGER:EDGE:SWEEP NORMAL")},
         [&] { return s.EdgeSweep; }, "NORMAL", {{6, 5, "Mode [NORMAL]"}}},
        {"PulseCoupling", [](S&) { method(94); }, 6, 6, CellOwner::First, "HF", none,
         {OK(), C(":TRIGGER:PULSE:COUPLING HF")}, [&] { return s.PulseCoupling; }, "HF", {{6, 6, "Coupling [HF]"}}},
        // 1.20 divisions of CH1 (0.5 V, offset 0.1 V) are 0.5 V at the input.
        {"EdgeLevel", plain, 6, 7, CellOwner::First, "1.20div", none,
         {OK(), Q(":TRIGGER:EDGE:SOURCE?"), Q(":CHANNEL1:SCALE?"), Q(":CHANNEL1:OFFSET?"),
          C(":TRIGGER:EDGE:LEVEL 0.5")},
         [&] { return s.EdgeLevel; }, "1.20div", {{6, 7, "Level [1.20div]"}}},
        {"VideoSensitivity", [](S&) { method(95); }, 6, 9, CellOwner::First, "0.50div", none,
         {OK(), C(":TRIGGER:VIDEO:SENSITIVITY 0.50div")}, [&] { return s.VideoSensitivity; }, "0.50div",
         {{6, 9, "Sensitivity [0.50div]"}}},
        {"EdgeHoldoff", plain, 6, 9, CellOwner::First, none, "0.0000001",
         {OK(), C(":TRIGGER:HOLDOFF 0.1US"), P(100), Q(":TRIGGER:HOLDOFF?")}, [&] { return s.TrigHoldoff; },
         "100ns", {{6, 9, "Holdoff [100ns]"}}},
        {"EdgeSlope", plain, 6, 4, CellOwner::First, "FALLING", none, {OK(), C(":TRIGGER:EDGE:SLOPE NEGATIVE")},
         [&] { return s.EdgeSlope; }, "FALLING", {{6, 4, "Slope [FALLING]"}}},
        {"PulseMode", [](S&) { method(94); }, 6, 4, CellOwner::First, "-Less Than", none,
         {OK(), C(":TRIGGER:PULSE:MODE -LESSTHAN")}, [&] { return s.PulseMode; }, "-Less Than",
         {{6, 4, "Pulse mode [-Less Than]"}}},
        {"PulseWidth", [](S&) { method(94); }, 6, 5, CellOwner::First, none, "0.000005",
         {OK(), C(":TRIGGER:PULSE:WIDTH 0.005MS"), Q(":TRIGGER:PULSE:WIDTH?")}, [&] { return s.PulseWidth; },
         "5.00us", {{6, 5, "Pulse width [5.00us]"}}},
        {"VideoPolarity", [](S&) { method(95); }, 6, 4, CellOwner::First, "POSITIVE", none,
         {OK(), C(":TRIGGER:VIDEO:POLARITY POSITIVE")}, [&] { return s.VideoPolarity; }, "POSITIVE",
         {{6, 4, "Polarity [POSITIVE]"}}},
        {"VideoSync", [](S&) { method(95); }, 6, 5, CellOwner::First, "ALLlines", none,
         {OK(), C(":TRIGGER:VIDEO:MODE ALLLINES")}, [&] { return s.VideoSync; }, "ALLlines",
         {{6, 5, "Sync [ALLlines]"}}},
        {"VideoLine", [](S&) { method(95); }, 6, 6, CellOwner::First, "100", none, {OK(), C(":TRIGGER:VIDEO:LINE 100")},
         [&] { return s.VideoLine; }, "100", {{6, 6, "Line number [100]"}}},
        // Line 600 does not exist in NTSC: the line the instrument moved to is read back.
        {"VideoStandard",
         [&](S& m) {
             // The method decides what a cell means: row 6, cell 7 is the video standard here but
             // the level under edge.
             method(95);
             s.VideoStandard = QStringLiteral("PAL/SECAM");
             // Given to the instrument only, not to the record. The 525 stored at the end is the
             // answer to the query sent 100 ms after the new standard.
             m.set("TRIGGER:VIDEO:LINE", "600");
         },
         6, 7, CellOwner::First, "NTSC", none,
         {OK(), C(":TRIGGER:VIDEO:STANDARD NTSC"), P(100), Q(":TRIGGER:VIDEO:LINE?")},
         [&] { return s.VideoLine; }, "525", {{6, 7, "Video Standard [NTSC]"}, {6, 6, "Line number [525]"}}},
        {"SlopeMode", [](S&) { method(96); }, 6, 4, CellOwner::First, "+Equal", none,
         {OK(), C(":TRIGGER:SLOPE:MODE +EQUAL")}, [&] { return s.SlopeMode; }, "+Equal", {{6, 4, "Slope mode [+Equal]"}}},
        {"SlopeTime", [](S&) { method(96); }, 6, 5, CellOwner::First, none, "2e-5",
         {OK(), C(":TRIGGER:SLOPE:TIME 0.02MS"), Q(":TRIGGER:SLOPE:TIME?")}, [&] { return s.SlopeTime; }, "20.0us",
         {{6, 5, "Slope time [20.0us]"}}},
        // CH2: 0.2 V per division, offset -0.2 V.
        {"SlopeLevelA", [](S&) { method(96); }, 6, 9, CellOwner::First, "1.00div", none,
         {OK(), Q(":TRIGGER:SLOPE:SOURCE?"), Q(":CHANNEL2:SCALE?"), Q(":CHANNEL2:OFFSET?"),
          C(":TRIGGER:SLOPE:LEVELA 0.4")},
         [&] { return s.SlopeLevelA; }, "1.00div", {{6, 9, "LevelA [1.00div]"}}},
        {"SlopeLevelB", [](S&) { method(96); }, 6, 10, CellOwner::First, "-1.00div", none,
         {OK(), Q(":TRIGGER:SLOPE:SOURCE?"), Q(":CHANNEL2:SCALE?"), Q(":CHANNEL2:OFFSET?"),
          C(":TRIGGER:SLOPE:LEVELB 0")},
         [&] { return s.SlopeLevelB; }, "-1.00div", {{6, 10, "LevelB [-1.00div]"}}},
        {"Qualifier", [](S&) { method(99); }, 6, 22, CellOwner::First, "Less Than", none,
         {OK(), C(":TRIGGER:DURATION:QUALIFIER LESSTHAN")}, [&] { return s.DurationQualifier; }, "Less Than",
         {{6, 22, "Qualifier [Less Than]"}}},
        {"DurationTime", [](S&) { method(99); }, 6, 23, CellOwner::First, none, "0.001",
         {OK(), C(":TRIGGER:DURATION:TIME 1.0MS"), P(100), Q(":TRIGGER:DURATION:TIME?")},
         [&] { return s.DurationTime; }, "1.00ms", {{6, 23, "Duration time [1.00ms]"}}},
        {"PatternMode", [](S&) { method(98); }, 6, 22, CellOwner::First, "SINGLE", none,
         {OK(), C(":TRIGGER:PATTERN:SWEEP SINGLE")}, [&] { return s.PatternSweep; }, "SINGLE", {{6, 22, "Mode [SINGLE]"}}},
        // One edge per pattern: D3 falling clears the rising D7.
        {"PatternCodeEdge",
         [&](S&) {
             // Row 21 serves both the pattern and the duration codes, so the method also decides
             // which of the two commands an edit sends.
             method(98);
             for (int k = 1; k <= 16; ++k)
                 s.PatternCode[static_cast<std::size_t>(k)] = word(44);
             // Slot 9 is D7. Once D3 in slot 13 is set to Falling, slot 9 must read X, which gives
             // the joined text XFalling.
             s.PatternCode[9] = word(45);
         },
         21, 17, CellOwner::First, "Falling", none, {OK(), C(":TRIGGER:PATTERN:PATTERN 0,8,3,0")},
         [&] { return s.PatternCode[9] + s.PatternCode[13]; }, "XFalling", {{21, 17, "D3 [Falling]"}, {21, 13, "D7 [X]"}}},
        {"DurationCode",
         [&](S&) {
             method(99);
             // With this code in the other channels the command carries 1, the bit of D0 alone,
             // followed by 65535, a number with all sixteen bits set. D0 is slot 16 of the record
             // and cell 20 of the row.
             for (int k = 1; k <= 16; ++k)
                 s.DurationCode[static_cast<std::size_t>(k)] = word(43);
         },
         21, 20, CellOwner::First, "H", none, {OK(), C(":TRIGGER:DURATION:PATTERN 1,65535")},
         [&] { return s.DurationCode[16] + s.PatternCode[16]; }, "HH", {{21, 20, "D0 [H]"}}},
        {"AltSlope", alternation(93, 94), 19, 6, CellOwner::First, "FALLING", none,
         {OK(), C(":TRIGGER:ALTERNATION:SOURCE CHANNEL1"), P(100), C(":TRIGGER:ALTERNATION:EDGE:SLOPE NEGATIVE")},
         [&] { return s.AltEdgeSlope[1]; }, "FALLING", {{19, 6, "Slope [FALLING]"}}},
        {"AltPulseMode", alternation(93, 94), 20, 7, CellOwner::First, "+Equal", none,
         {OK(), C(":TRIGGER:ALTERNATION:SOURCE CHANNEL2"), P(100), C(":TRIGGER:ALTERNATION:PULSE:MODE +EQUAL")},
         [&] { return s.AltPulseMode[2]; }, "+Equal", {{20, 7, "Pulse mode [+Equal]"}}},
        {"AltPulseWidth", alternation(93, 94), 20, 8, CellOwner::First, none, "0.000004",
         {OK(), C(":TRIGGER:ALTERNATION:SOURCE CHANNEL2"), P(50), C(":TRIGGER:ALTERNATION:PULSE:TIME 0.004MS"),
          P(50), Q(":TRIGGER:ALTERNATION:PULSE:TIME?")},
         [&] { return s.AltPulseWidth[2]; }, "4.00us", {{20, 8, "Pulse width [4.00us]"}}},
        {"AltSlopeMode", alternation(96, 95), 19, 9, CellOwner::First, "-Equal", none,
         {OK(), C(":TRIGGER:ALTERNATION:SOURCE CHANNEL1"), P(100), C(":TRIGGER:ALTERNATION:SLOPE:MODE -EQUAL")},
         [&] { return s.AltSlopeMode[1]; }, "-Equal", {{19, 9, "Slope mode [-Equal]"}}},
        {"AltSlopeTime", alternation(96, 95), 19, 10, CellOwner::First, none, "0.00003",
         {OK(), C(":TRIGGER:ALTERNATION:SOURCE CHANNEL1"), P(50), C(":TRIGGER:ALTERNATION:SLOPE:TIME 0.03MS"),
          P(50), Q(":TRIGGER:ALTERNATION:SLOPE:TIME?")},
         [&] { return s.AltSlopeTime[1]; }, "30.0us", {{19, 10, "Slope time [30.0us]"}}},
        {"AltPolarity", alternation(96, 95), 20, 12, CellOwner::First, "POSITIVE", none,
         {OK(), C(":TRIGGER:ALTERNATION:SOURCE CHANNEL2"), P(100), C(":TRIGGER:ALTERNATION:VIDEO:POLARITY POSITIVE")},
         [&] { return s.AltVideoPolarity[2]; }, "POSITIVE", {{20, 12, "Polarity [POSITIVE]"}}},
        {"AltSync", alternation(96, 95), 20, 13, CellOwner::First, "EVENfield", none,
         {OK(), C(":TRIGGER:ALTERNATION:SOURCE CHANNEL2"), P(100), C(":TRIGGER:ALTERNATION:VIDEO:MODE EVENFIELD")},
         [&] { return s.AltVideoSync[2]; }, "EVENfield", {{20, 13, "Sync [EVENfield]"}}},
        {"AltLine", alternation(96, 95), 20, 14, CellOwner::First, "12", none,
         {OK(), C(":TRIGGER:ALTERNATION:SOURCE CHANNEL2"), P(100), C(":TRIGGER:ALTERNATION:VIDEO:LINE 12")},
         [&] { return s.AltVideoLine[2]; }, "12", {{20, 14, "Line number [12]"}}},
        {"AltStandard", alternation(96, 95), 20, 15, CellOwner::First, "PAL/SECAM", none,
         {OK(), C(":TRIGGER:ALTERNATION:SOURCE CHANNEL2"), P(100),
          C(":TRIGGER:ALTERNATION:VIDEO:STANDARD PALSECAM"), P(100), Q(":TRIGGER:ALTERNATION:VIDEO:LINE?")},
         [&] { return s.AltVideoStandard[2] + s.AltVideoLine[2]; }, "PAL/SECAM10",
         {{20, 15, "Video Standard [PAL/SECAM]"}, {20, 14, "Line number [10]"}}},
        {"AltCoupling", alternation(96, 95), 19, 16, CellOwner::First, "LF", none,
         {OK(), C(":TRIGGER:ALTERNATION:SOURCE CHANNEL1"), P(100), C(":TRIGGER:ALTERNATION:SLOPE:COUPLING LF")},
         [&] { return s.AltSlopeCoupling[1]; }, "LF", {{19, 16, "Coupling [LF]"}}},
        // CH1 at 0.5 V per division with 0.1 V offset: 2 divisions are 0.9 V.
        {"AltLevel", alternation(93, 94), 19, 17, CellOwner::First, "2.00div", none,
         {OK(), C(":TRIGGER:ALTERNATION:SOURCE CHANNEL1"), P(100), Q(":CHANNEL1:SCALE?"), Q(":CHANNEL1:OFFSET?"),
          C(":TRIGGER:ALTERNATION:EDGE:LEVEL 0.9")},
         [&] { return s.AltEdgeLevel[1]; }, "2.00div", {{19, 17, "Level [2.00div]"}}},
        {"AltLevelA", alternation(96, 95), 19, 18, CellOwner::First, "0.00div", none,
         {OK(), C(":TRIGGER:ALTERNATION:SOURCE CHANNEL1"), P(100), Q(":CHANNEL1:SCALE?"), Q(":CHANNEL1:OFFSET?"),
          C(":TRIGGER:ALTERNATION:SLOPE:LEVELA -0.1")},
         [&] { return s.AltSlopeLevelA[1]; }, "0.00div", {{19, 18, "LevelA [0.00div]"}}},
        {"AltLevelB", alternation(96, 95), 19, 19, CellOwner::First, "1.00div", none,
         {OK(), C(":TRIGGER:ALTERNATION:SOURCE CHANNEL1"), P(100), Q(":CHANNEL1:SCALE?"), Q(":CHANNEL1:OFFSET?"),
          C(":TRIGGER:ALTERNATION:SLOPE:LEVELB 0.4")},
         [&] { return s.AltSlopeLevelB[1]; }, "1.00div", {{19, 19, "LevelB [1.00div]"}}},
        {"AltSensitivity", alternation(93, 94), 20, 20, CellOwner::First, "0.30div", none,
         {OK(), C(":TRIGGER:ALTERNATION:SOURCE CHANNEL2"), P(100), C(":TRIGGER:ALTERNATION:PULSE:SENSITIVITY 0.30div")},
         [&] { return s.AltPulseSensitivity[2]; }, "0.30div", {{20, 20, "Sensitivity [0.30div]"}}},
        {"AltHoldoff", alternation(93, 94), 19, 21, CellOwner::First, none, "0.001",
         {OK(), C(":TRIGGER:ALTERNATION:SOURCE CHANNEL1"), P(50), C(":TRIGGER:ALTERNATION:EDGE:HOLDOFF 1.0MS"), P(50),
          Q(":TRIGGER:ALTERNATION:EDGE:HOLDOFF?")},
         [&] { return s.AltEdgeHoldoff[1]; }, "1.00ms", {{19, 21, "Holdoff [1.00ms]"}}},
        {"SamplingMode", plain, 7, 3, CellOwner::First, "EQUAL_TIME", none,
         {OK(), C(":ACQUIRE:MODE ETIME"), P(50), Q(":ACQUIRE:MODE?")}, [&] { return s.SamplingMode; }, "EQUAL_TIME",
         {{7, 3, "Sampling Mode [EQUAL_TIME]"}}},
        {"Acquisition", plain, 7, 2, CellOwner::First, "AVERAGE", none, {OK(), C(":ACQUIRE:TYPE AVERAGE")},
         [&] { return s.Acquisition; }, "AVERAGE", {{7, 2, "Acquisition [AVERAGE]"}, {7, 5, "Averages [16]"}}},
        {"Averages", [&](S&) { s.Acquisition = word(137); }, 7, 5, CellOwner::First, "64", none,
         {OK(), C(":ACQUIRE:AVERAGES 64")}, [&] { return s.Averages; }, "64", {{7, 5, "Averages [64]"}}},
        {"DisplayType", plain, 8, 2, CellOwner::First, "DOTS", none, {OK(), C(":DISPLAY:TYPE DOTS"), Q(":DISPLAY:TYPE?")},
         [&] { return s.DisplayType; }, "DOTS", {{8, 2, "Type [DOTS]"}}},
        {"Persist", plain, 8, 3, CellOwner::First, "ON", none, {OK(), C(":DISPLAY:PERSIST ON")},
         [&] { return s.Persist; }, "ON", {{8, 3, "Persist [ON]"}}},
        {"Grid", plain, 8, 5, CellOwner::First, "HALF", none, {OK(), C(":DISPLAY:GRID HALF")},
         [&] { return s.Grid; }, "HALF", {{8, 5, "Grid [HALF]"}}},
    };
}

// The parameter is the link, not the case: each link runs the whole table in one test, so a
// failing case is found by the trace and not by the test's name.
class ItemOk : public ::testing::TestWithParam<LinkKind> {};

TEST_P(ItemOk, EveryItemSendsWaitsReadsBackStoresAndShows) {
    const LinkKind kind = GetParam();
    for (const OkCase& c : cases()) {
        SCOPED_TRACE(std::string(c.name) + " over " + linkName(kind));
        // A new simulator and a default record for each case, so no case sees what another stored
        // and the order of the table does not matter. The constructor also loads the language that
        // the functions of the table need.
        EditBench b(kind);
        ASSERT_TRUE(b.ok());
        // Has to stand between the two: the constructor above resets the record, and start()
        // builds the tree from it.
        c.setup(*b.sim.model);
        // Also empties the logs and clears the modified flag, so the comparisons below see only
        // the edit itself.
        b.start();
        // Item positions depend on the trigger method: row 6, cell 9 is the holdoff under edge,
        // the sensitivity under video and LevelA under slope. A case whose setup leaves out the
        // method can find no item here, or another one, which then shows in the commands.
        ASSERT_TRUE(CtrlState::CtrlNodeAlive(c.row, c.cell, c.owner)) << "no such item";
        // Must come before activate(), which opens the editor and needs the answer ready. A null
        // choice or input leaves that part of the editor as it opened, unlike an empty text, which
        // would be entered.
        b.answerWith(c.choice, c.input);
        b.activate(c.row, c.cell, c.owner);
        EXPECT_EQ(b.editorsShown, 1);
        // The outcome starts as StayOpen, so Close shows both that CmdOK ran and that it let the
        // editor close.
        EXPECT_EQ(b.outcome, CtrlState::EditorOutcome::Close);
        // lines() first lets the simulator settle, so that a last command without an answer is in
        // the log too.
        EXPECT_EQ(b.lines(), expectedLines(c.steps));
        // The pauses come from the bench's clock and are compared in full, so an extra wait fails
        // as well as a missing one.
        EXPECT_EQ(b.sim.clock.pauses, expectedPauses(c.steps, kind, QStringLiteral("115200")));
        // A command misspelt alike in the program and in the table would pass the log comparison;
        // here the simulated instrument has to accept it as well.
        EXPECT_TRUE(b.sim.model->rejected.isEmpty()) << b.sim.model->rejected.join(" | ").toStdString();
        EXPECT_EQ(c.field(), QString::fromUtf8(c.stored));
        for (const NodeText& n : c.nodes)
            EXPECT_EQ(CtrlState::CtrlNodeText(n.row, n.cell, n.owner), QString::fromUtf8(n.text))
                << n.row << "," << n.cell;
        EXPECT_TRUE(CtrlState::CtrlFileModified);
        // activate() stored the path before the edit, so an empty one means that handling the item
        // cleared it.
        EXPECT_TRUE(CtrlState::CtrlSelectedPath.isEmpty());
    }
}

// The last argument names the two instances by link, so one link can be picked with
// --gtest_filter; such names must be unique and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(BothLinks, ItemOk, ::testing::Values(LinkKind::Serial, LinkKind::Visa),
                         [](const auto& info) { return std::string(linkName(info.param)); });

} // namespace
