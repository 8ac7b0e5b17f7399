// Item activation, the editor's value lists, keys and unit buttons, the adjust dialog's steps and
// timing, the trigger re-reads, the actions, the refusals and the lost link.
#include "CtrlEditFixture.h"

#include "controller/CtrlActions.h"
#include "controller/frmCtrlList.h"

#include <QAction>
#include <QGuiApplication>
#include <QToolButton>

#include <gtest/gtest.h>
#include <tuple>

using namespace CtrlTest;
using CtrlState::CellOwner;
using CtrlState::CtrlSettings;

namespace {

// A reference, not a copy: a write to s changes the very record the controller code reads. Having
// namespace scope, it is also reachable from the capture-free lambdas of the case tables below.
CtrlState::CtrlSettingsRecord& s = CtrlSettings;

// The text handed to the helpers that compute expected pauses. The serial pause of a command is
// derived from this rate, so it has to be the rate the bench's link runs at.
const QString Baud = QStringLiteral("115200");

// --- the path ---

TEST(CtrlPath, SplitsRootGroupLabelsAndValue) {
    struct Case {
        const char* path;
        const char *group, *second, *third, *value;
    };
    // The value is the text after "[" less its last character, so "Run|Stop [RUN]" gives "RUN".
    // Without a bracket the last label itself loses its last character: "CH1" gives "CH". A path
    // with no label below the group repeats the group as second, an absent third label is a single
    // space, and an empty path gives empty texts rather than a failure.
    const Case cases[] = {
        {"QM7200D\\Running Control\\Run|Stop [RUN]", "Running Control", "Run|Stop", " ", "RUN"},
        {"QM7200D\\Trigger\\CH2\\Level [0.00div]", "Trigger", "CH2", "Level", "0.00div"},
        {"QM7200D\\Time Base\\CH1", "Time Base", "CH1", " ", "CH"},
        {"QM7200D\\Virtual Panel", "Virtual Panel", "Virtual Panel", " ", "Virtual Pane"},
        {"QM7200D", "QM7200D", "QM7200D", " ", "QM7200"},
        {"", "", "", " ", ""},
        {"QM7200D\\LA\\Position\\D3 [3]", "LA", "Position", "D3", "3"},
    };
    for (const Case& c : cases) {
        const auto p = CtrlState::SplitCtrlPath(QString::fromLatin1(c.path));
        EXPECT_EQ(p.group, QLatin1String(c.group)) << c.path;
        EXPECT_EQ(p.second, QLatin1String(c.second)) << c.path;
        EXPECT_EQ(p.third, QLatin1String(c.third)) << c.path;
        EXPECT_EQ(p.value, QLatin1String(c.value)) << c.path;
    }
}

// --- activation: layouts, value lists and keys in both languages ---

class Activation : public ::testing::TestWithParam<int> {};

// One bench serves the whole table. For each row the record is reset, prepared and turned into a
// tree again, then one item is activated and the editor it opened is compared. Count, first and
// last entry together catch a list that is too short, shifted or reversed without spelling out
// hundreds of entries.
TEST_P(Activation, ListsCountsLayoutsAndKeys) {
    const int language = GetParam();
    EditBench b(LinkKind::Serial, language);
    ASSERT_TRUE(b.ok());
    s.VideoStandard = QStringLiteral("NTSC");
    b.start();
    struct Case {
        const char* name;
        std::function<void()> setup;
        int row, cell;
        CellOwner owner;
        int count;
        QString first, last, key;
    };
    // Returns a setup step that picks a trigger method by its word number. w is captured by value,
    // as the parameter is gone by the time the step runs.
    const auto m = [](int w) { return [w] { s.TrigMethod = word(w); }; };
    const auto nothing = [] {};
    // Built after the bench, because word() depends on the language the bench was given. The long
    // lists are regular ladders: 6.00div down to -6.00div in 301 entries is a step of 0.04, and
    // 1.00div down to 0.10div in 91 entries is a step of 0.01. A pulse source list of 19 is three
    // sources plus D0 to D15. The expected key is the item's words joined without a separator.
    const Case cases[] = {
        {"Method", nothing, 6, 2, CellOwner::First, 7, word(93), word(99), word(26) + word(27)},
        {"EdgeSource", nothing, 6, 3, CellOwner::First, 20, "CH1", "D15", word(26) + word(28)},
        {"PulseSource", m(94), 6, 3, CellOwner::First, 19, "CH1", "D15", word(26) + word(28)},
        {"VideoSource", m(95), 6, 3, CellOwner::First, 3, "CH1", "EXT", word(26) + word(28)},
        {"Level", nothing, 6, 7, CellOwner::First, 301, "6.00div", "-6.00div", word(26) + word(68)},
        {"Sensitivity", nothing, 6, 8, CellOwner::First, 91, "1.00div", "0.10div", word(26) + word(71)},
        {"LineNtsc", m(95), 6, 6, CellOwner::First, 525, "1", "525", word(26) + word(33)},
        {"PatternCode", m(98), 21, 5, CellOwner::First, 5, word(42), word(46), word(26) + word(41) + "D15"},
        {"DurationCode", m(99), 21, 5, CellOwner::First, 3, word(42), word(44), word(26) + word(41) + "D15"},
        {"Probe", nothing, 2, 7, CellOwner::First, 7, "1X", "1000X", word(6) + word(12)},
        {"CH2Coupling", nothing, 3, 5, CellOwner::First, 3, word(102), word(105), word(7) + word(10)},
        {"LAPosition", nothing, 10, 17, CellOwner::First, 16, "0", "15", word(14) + word(16)},
        {"Averages", [] { s.Acquisition = word(137); }, 7, 5, CellOwner::First, 8, "2", "256",
         word(72) + word(76)},
        {"Sampling", nothing, 7, 3, CellOwner::First, 2, word(134), word(133), word(72) + word(73)},
        {"Grid", nothing, 8, 5, CellOwner::First, 3, word(140), word(142), word(79) + word(82)},
        {"RunStop", nothing, 1, 2, CellOwner::First, 2, word(86), word(87), word(1)},
        {"TimeDiv", nothing, 5, 15, CellOwner::First, 29, "20.00ns", "50.00s", word(20) + word(21)},
        {"AltTrigType", [] { s.TrigMethod = word(97); }, 20, 5, CellOwner::First, 4, word(93), word(96),
         word(26) + word(7) + word(40)},
        {"AltLineByOwnStandard",
         [] {
             // Three standards are in play: the record's general one and CH1's are NTSC, CH2's is
             // PAL/SECAM. Row 20 belongs to CH2, so its line list has to run to 625. A list of 525
             // would mean the standard came from the wrong field.
             s.TrigMethod = word(97);
             s.AltType[1] = s.AltType[2] = word(95);
             s.AltVideoStandard[1] = QStringLiteral("NTSC");
             s.AltVideoStandard[2] = QStringLiteral("PAL/SECAM");
         },
         20, 14, CellOwner::First, 625, "1", "625", word(26) + word(7) + word(33)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starting from the defaults keeps one row's method or type from leaking into the next.
        // The order matters: defaults, then the standard, then the row's own setup, and the tree
        // last, because which items exist depends on the record.
        CtrlState::ApplyCtrlDefaults(s);
        s.VideoStandard = QStringLiteral("NTSC");
        c.setup();
        CtrlState::BuildCtrlTree();
        // With no callback the editor just opens and closes, so the activation changes nothing and
        // b.shown can be examined afterwards.
        b.onEditor = nullptr;
        b.editorsShown = 0;
        // Stops the test if the setup did not produce the item. Activating a node that is not in
        // the tree would otherwise show up as a confusing editor count.
        ASSERT_TRUE(CtrlState::CtrlNodeAlive(c.row, c.cell, c.owner));
        b.activate(c.row, c.cell, c.owner);
        ASSERT_EQ(b.editorsShown, 1);
        const auto& e = b.shown;
        EXPECT_EQ(e.choices.size(), c.count);
        EXPECT_EQ(e.choices.value(0), c.first);
        EXPECT_EQ(e.choices.value(e.choices.size() - 1), c.last);
        EXPECT_EQ(CtrlState::CtrlItemKey, c.key);
        // The list layout: the current value chosen, the number box and every unit button hidden.
        EXPECT_TRUE(e.comboVisible);
        EXPECT_EQ(e.comboTop, 510);
        EXPECT_FALSE(e.inputVisible);
        for (bool v : e.unitVisible)
            EXPECT_FALSE(v);
        // The preselected entry has to equal the value taken out of the item's own path, which
        // ties the editor to the text the tree shows.
        EXPECT_EQ(e.choice(), CtrlState::SplitCtrlPath(b.pathOf(c.row, c.cell, c.owner)).value);
    }
}

TEST_P(Activation, NumberAndThresholdLayouts) {
    EditBench b(LinkKind::Serial, GetParam());
    ASSERT_TRUE(b.ok());
    // Each value is stored in its shown form and comes back as a plain number in base units: 100ns
    // as 100.000E-9, -120mV as -0.12 and 1.20V as 1.20.
    s.TrigHoldoff = QStringLiteral("100ns");
    s.CH1Offset = QStringLiteral("-120mV");
    s.LAThreshold = QStringLiteral("1.20V");
    b.start();

    b.activate(6, 9); // Holdoff
    EXPECT_FALSE(b.shown.comboVisible);
    EXPECT_TRUE(b.shown.inputVisible);
    EXPECT_EQ(b.shown.input, QStringLiteral("100.000E-9"));
    // The five flags are the unit buttons in index order. The first four serve the time item, the
    // fifth serves the channel offset, and the two sets never show together in these layouts.
    EXPECT_EQ(b.shown.unitVisible, (std::array<bool, 5>{true, true, true, true, false}));
    EXPECT_EQ(b.shown.caption, word(23));

    b.activate(2, 4); // CH1 Offset: volts as a plain number, only "mV"
    EXPECT_EQ(b.shown.input, QStringLiteral("-0.12"));
    EXPECT_EQ(b.shown.unitVisible, (std::array<bool, 5>{false, false, false, false, true}));
    EXPECT_EQ(CtrlState::CtrlItemKey, word(6) + word(9));

    // A user level: the USER word of the language and the stored level in an enabled box.
    CtrlState::SetCtrlNodeText(4, 11, CtrlState::ItemText(word(18), QStringLiteral("1.20V")));
    // The item text was replaced just before, and the editor follows that text. The level is not a
    // preset name, so the USER word is chosen and the stored number is put into the box.
    b.activate(4, 11);
    EXPECT_EQ(b.shown.choice(), word(90));
    EXPECT_EQ(b.shown.input, QStringLiteral("1.20"));
    EXPECT_TRUE(b.shown.inputEnabled);
    EXPECT_EQ(b.shown.comboTop, 235);
    EXPECT_EQ(b.shown.inputTop, 595);
    EXPECT_EQ(b.shown.unitTop[0], 925);
    EXPECT_EQ(b.shown.unitVisible, (std::array<bool, 5>{true, true, true, true, false}));

    // A preset: its level in a disabled box and disabled buttons; choosing USER gives 1.0, enabled.
    CtrlState::SetCtrlNodeText(4, 11, CtrlState::ItemText(word(18), QStringLiteral("TTL")));
    // Takes a copy of the editor in the middle of the callback, after ECL and before the USER
    // word. The callback goes on changing the same editor, so without the copy the ECL state would
    // be lost.
    CtrlState::CtrlEditor seen;
    b.onEditor = [&seen](CtrlState::CtrlEditor& e) {
        CtrlState::SetComboText(e, QStringLiteral("ECL"));
        seen = e;
        CtrlState::SetComboText(e, word(90));
    };
    b.activate(4, 11);
    // b.shown is the editor as it opened, before the callback ran: still TTL with 1.4 in a
    // disabled box. The record's threshold was set to 1.20V, so this also shows that the item text
    // and not the record decides what the editor presents.
    EXPECT_EQ(b.shown.input, QStringLiteral("1.4"));
    EXPECT_FALSE(b.shown.inputEnabled);
    EXPECT_FALSE(b.shown.unitEnabled[0]);
    EXPECT_EQ(seen.input, QStringLiteral("-1.3"));
    EXPECT_FALSE(seen.unitEnabled[3]);

    // The next list item is back at its place with no unit button.
    b.onEditor = nullptr;
    b.activate(2, 2);
    EXPECT_EQ(b.shown.comboTop, 510);
    EXPECT_EQ(b.shown.unitVisible, (std::array<bool, 5>{}));
}

// Nodes that only hold other nodes have no value to edit. Activating one has to leave the key as a
// single space and the selected path empty, and must neither open a dialog nor send a line.
TEST_P(Activation, GroupAndSubGroupNodesOpenNothing) {
    EditBench b(LinkKind::Serial, GetParam());
    ASSERT_TRUE(b.ok());
    s.TrigMethod = word(97);
    b.start();
    const std::pair<int, int> groups[] = {{1, 0}, {2, 0},  {4, 0}, {4, 13}, {5, 0},
                                          {6, 0}, {6, 19}, {7, 0}, {8, 0}};
    for (const auto& [row, cell] : groups) {
        b.activate(row, cell);
        EXPECT_EQ(CtrlState::CtrlItemKey, QStringLiteral(" ")) << row << "," << cell;
        EXPECT_TRUE(CtrlState::CtrlSelectedPath.isEmpty());
    }
    // The root is passed by its path rather than by row and cell. An index below zero means there
    // is no root node, and then an empty path is used, which has to be ignored in the same way.
    CtrlState::PraseCtrlListImpl(
        CtrlState::CtrlRootNode.index >= 0 ? CtrlState::CtrlNodePath(CtrlState::CtrlRootNode) : QString());
    EXPECT_EQ(b.editorsShown + b.adjustsShown, 0);
    EXPECT_TRUE(b.lines().isEmpty());
}

// The generator turns the parameter into a readable test name. GoogleTest accepts only letters,
// digits and underscores there, and the names have to differ within the suite.
INSTANTIATE_TEST_SUITE_P(BothLanguages, Activation, ::testing::Values(0, 1),
                         [](const auto& info) { return info.param == 0 ? "Chinese" : "English"; });

TEST(ValueLists, TimeDivFollowsTheInstrumentsFormatAndBandwidth) {
    EditBench b(LinkKind::Serial);
    ASSERT_TRUE(b.ok());
    b.start();
    struct Case {
        const char* format;
        int bandwidth, count;
        const char* first;
    };
    // The counts fit a 1-2-5 ladder. From 20ns to 50s there are two steps below 100ns and nine
    // decades of three, so 29. Starting at 5ns adds 5 and 10, giving 31; starting at 1ns adds 1,
    // 2, 5 and 10, giving 33. X-Y has its own shorter list, which starts at 1us even with the
    // highest bandwidth class used here.
    for (const Case& c : {Case{"Y-T", 0, 29, "20.00ns"}, Case{"Y-T", 5, 33, "1.000ns"},
                          Case{"SCANNING", 2, 31, "5.000ns"}, Case{"X-Y", 5, 13, "1.000us"}}) {
        // The instrument's words differ from the shown ones: YT for Y-T and XY for X-Y.
        // QLatin1String makes the comparison one of text; two plain char pointers would compare
        // addresses.
        b.sim.model->set("TIMEBASE:FORMAT", c.format == QLatin1String("Y-T")   ? "YT"
                                            : c.format == QLatin1String("X-Y") ? "XY"
                                                                               : "SCANNING");
        // The bandwidth class is read from shared link state and the format is asked of the
        // instrument, so both have to be in place before the list is filled.
        LinkState::BandwidthClass = static_cast<std::uint8_t>(c.bandwidth);
        CtrlState::CtrlEditor e;
        CtrlState::SetCtrlDialogTimeDivNum(e);
        EXPECT_EQ(e.choices.size(), c.count) << c.format;
        EXPECT_EQ(e.choices.value(0), QLatin1String(c.first)) << c.format;
    }
    // No answer, no list.
    b.sim.sim.misbehave.silent = true;
    // A fresh editor is needed: with entries left from the loop above, an empty list would prove
    // nothing.
    CtrlState::CtrlEditor e;
    CtrlState::SetCtrlDialogTimeDivNum(e);
    EXPECT_TRUE(e.choices.isEmpty());
}

// No bench is built here, because these lists come from the record's probe settings and fixed
// names alone and ask nothing of an instrument.
TEST(ValueLists, VoltDivByProbeAndLaSources) {
    CtrlState::CtrlEditor e;
    s.CH2Probe = QStringLiteral("1000X");
    CtrlState::SetCtrlDialogVoltDivNum(e, QStringLiteral("CH2"));
    EXPECT_EQ(e.choices.size(), 11);
    EXPECT_EQ(e.choices.last(), QStringLiteral("5kV"));
    // 5X is not a probe factor the list knows. The result is an empty list, not the 1X one, unlike
    // the stepping of the adjust dialog, which treats an unknown probe as 1X.
    s.CH1Probe = QStringLiteral("5X");
    CtrlState::CtrlEditor none;
    CtrlState::SetCtrlDialogVoltDivNum(none, QStringLiteral("CH1"));
    EXPECT_TRUE(none.choices.isEmpty());
    CtrlState::CtrlEditor la;
    // The digital sources are appended and what is there stays: one entry plus sixteen makes 17,
    // with D0 at index 1 and D15 at index 16.
    la.choices = {QStringLiteral("CH1")};
    CtrlState::AddLaSource(la);
    EXPECT_EQ(la.choices.size(), 17);
    EXPECT_EQ(la.choices[1], QStringLiteral("D0"));
    EXPECT_EQ(la.choices[16], QStringLiteral("D15"));
}

TEST(ValueLists, MemoryOffsetsBelowTheMemorySize) {
    EditBench b(LinkKind::Serial);
    ASSERT_TRUE(b.ok());
    b.start();
    struct Case {
        const char* reply;
        int count;
    };
    // Offsets run from 1 to one below the memory size the instrument reports, so 16383 entries
    // stand for a size of 16384.
    CtrlState::CtrlEditor simulated;
    CtrlState::SetCtrlDialogMemOffsetNum(simulated);
    EXPECT_EQ(simulated.choices.size(), 16383);
    // A size of 4 gives 1, 2 and 3; a size of 1 leaves no offset; text that is no number gives
    // none. The last reply does not fit in 32 bits and has to end at the MemOffsetChoices limit
    // instead of wrapping or filling memory.
    for (const Case& c :
         {Case{"4", 3}, Case{" 1 ", 0}, Case{"x", 0}, Case{"99999999999", CtrlState::MemOffsetChoices}}) {
        b.sim.sim.defaults[":WAVEFORM:SYSMEMSIZE"] = QString::fromLatin1(c.reply);
        CtrlState::CtrlEditor e;
        CtrlState::SetCtrlDialogMemOffsetNum(e);
        EXPECT_EQ(e.choices.size(), c.count) << c.reply;
        if (c.count == 3) EXPECT_EQ(e.choices, (QStringList{"1", "2", "3"}));
    }
}

// --- unit buttons and the number test ---

TEST(EditorEntry, NumberTest) {
    // Blanks around the number, a sign, a missing digit on one side of the point and an exponent
    // in either case are accepted. Refused are an exponent without digits, a comma, a point alone,
    // blanks inside the number and hexadecimal, so that nothing half-read is ever scaled and sent.
    for (const char* yes : {"1", " -1.5 ", "2e-3", "+.5", "1.", "1E+3"})
        EXPECT_TRUE(CtrlState::IsNumberText(QString::fromLatin1(yes))) << yes;
    for (const char* no : {"", "abc", "1e", "--1", "1,5", ".", "1 2", "1.2.3", "0x10"})
        EXPECT_FALSE(CtrlState::IsNumberText(QString::fromLatin1(no))) << no;
}

TEST(EditorEntry, UnitButtonsScaleThenApply) {
    EditBench b(LinkKind::Serial);
    ASSERT_TRUE(b.ok());
    b.start();
    struct Case {
        int row, cell, button;
        const char* entry;
        const char* command;
    };
    // In each row the number sent is the entry divided by 1000. The time items add the unit of the
    // button, MS for 1, US for 2 and NS for 3, so 500 with button 3 goes out as 0.5NS. The channel
    // offsets carry no unit: -3 becomes -0.003. The exponent entry shows that the text is parsed
    // and not pasted: 1e3 goes out as 1.
    const Case cases[] = {
        {6, 9, 1, "2", ":TRIGGER:HOLDOFF 0.002MS"}, {2, 4, 4, "-3", ":CHANNEL1:OFFSET -0.003"},
        {2, 4, 0, "1e3", ":CHANNEL1:OFFSET 1"},     {5, 16, 2, "7", ":TIMEBASE:OFFSET 0.007US"},
        {6, 9, 3, "500", ":TRIGGER:HOLDOFF 0.5NS"},
    };
    for (const Case& c : cases) {
        b.sim.clearLogs();
        // Runs while the editor is open and plays the user: type an entry, press a unit button. It
        // refers to the current row c, so it is set anew for each row.
        b.onEditor = [&](CtrlState::CtrlEditor& e) {
            e.input = QString::fromLatin1(c.entry);
            b.outcome = CtrlState::CmdEnter(e, c.button);
        };
        b.activate(c.row, c.cell);
        EXPECT_EQ(b.outcome, CtrlState::EditorOutcome::Close);
        // Only asks that the command is among the lines, because applying an entry also sends
        // other traffic, such as the *IDN? probe.
        EXPECT_TRUE(b.lines().contains(QString::fromLatin1(c.command)))
            << c.command << " in " << b.sim.sim.log.join(" | ").toStdString();
    }
    // A non-number: message 9, nothing applied, the editor stays open with its entry.
    b.sim.clearLogs();
    // The rows above applied their entries and marked the file, so the flag is cleared to show
    // that a refused entry does not set it.
    CtrlState::CtrlFileModified = false;
    QString kept;
    b.onEditor = [&](CtrlState::CtrlEditor& e) {
        e.input = QStringLiteral("abc");
        b.outcome = CtrlState::CmdEnter(e, 0);
        // Copied while the editor still exists, to show after the activation that the bad entry
        // was left in place for correction.
        kept = e.input;
    };
    b.activate(6, 9);
    EXPECT_EQ(b.outcome, CtrlState::EditorOutcome::StayOpen);
    EXPECT_EQ(kept, QStringLiteral("abc"));
    ASSERT_FALSE(b.sim.prompts.shown.empty());
    EXPECT_EQ(b.sim.prompts.shown.back().text, Lang::MessageText[9]);
    EXPECT_TRUE(b.lines().isEmpty());
    EXPECT_FALSE(CtrlState::CtrlFileModified);
}

// --- the adjust dialog ---

TEST(AdjustDialog, CoarseAndFineStepsUnderProbes) {
    struct Case {
        const char *shown, *probe;
        int mode, direction;
        const char* after;
    };
    // Mode 0 walks the 1-2-5 ladder, mode 1 takes fine steps. A value between two rungs goes to
    // the next rung in the direction asked: 1.50V becomes 2.00V or 1.00V. At 1X the ends are
    // 2.00mV and 10.0V, where a further step changes nothing; a 10X probe moves the upper end to
    // 100V. A fine step depends on the direction at a rung: from 5.00mV it is 0.10mV up but 0.05mV
    // down.
    const Case cases[] = {
        {"1.00V", "1X", 0, 1, "2.00V"},
        {"1.00V", "1X", 0, -1, "500mV"},
        {"10.0V", "1X", 0, 1, "10.0V"},
        {"2.00mV", "1X", 0, -1, "2.00mV"},
        {"2.00mV", "1X", 0, 1, "5.00mV"},
        {"1.50V", "1X", 0, 1, "2.00V"},
        {"1.50V", "1X", 0, -1, "1.00V"},
        {"10.0V", "10X", 0, 1, "20.0V"},
        {"100V", "10X", 0, 1, "100V"},
        {"1.00V", "1X", 1, 1, "1.02V"},
        {"5.00mV", "1X", 1, 1, "5.10mV"},
        {"5.00mV", "1X", 1, -1, "4.95mV"},
        {"10.0V", "1X", 1, 1, "10.0V"},
        {"2.00mV", "1X", 1, -1, "2.00mV"},
        // A probe outside the table steps as 1X instead of dividing by zero.
        {"1.00V", "3X", 0, 1, "2.00V"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CtrlState::StepShownVoltDiv(QString::fromLatin1(c.shown), QString::fromLatin1(c.probe),
                                              c.mode, c.direction),
                  QLatin1String(c.after))
            << c.shown << " " << c.probe << " mode " << c.mode << " dir " << c.direction;
}

// The stepper gets the time as an argument, so the repeat timing can be checked with plain numbers
// and no real timer.
TEST(AdjustDialog, PressAndHoldOnTheClock) {
    CtrlState::HoldStepper h;
    // A press counts as one step at once, whichever the direction; the return value is a number of
    // steps and not a signed change.
    EXPECT_EQ(h.press(1, 1000), 1);
    int repeats = 0;
    // Ticks every 50 ms for 900 ms yield a repeat only when another 200 ms is complete. The fifth
    // would be due at 1000 ms, which the release comes before, and a released stepper yields
    // nothing more.
    for (qint64 t = 1000; t <= 1900; t += 50)
        repeats += h.due(t);
    EXPECT_EQ(repeats, 4); // at 200, 400, 600 and 800 ms
    EXPECT_EQ(h.release(1900), 0);
    EXPECT_EQ(h.due(3000), 0);
    EXPECT_EQ(h.press(-1, 0), 1);
    EXPECT_EQ(h.release(150), 0); // a short press makes one step
    // A late tick catches up without speeding up.
    h.press(1, 0);
    // After 1000 ms without a tick, 1000 / 200 = 5 repeats are due together. They count as used
    // up, so the tick at 1100 gives none; the next would be due at 1200.
    EXPECT_EQ(h.due(1000), 5);
    EXPECT_EQ(h.due(1100), 0);
}

TEST(AdjustDialog, StepModesStayPerChannel) {
    EditBench b(LinkKind::Serial);
    ASSERT_TRUE(b.ok());
    b.start();
    // The two channels get different modes, so a dialog that read or wrote the other channel's
    // mode would fail one of the checks below.
    CtrlState::CH1VoltDivStep = 1;
    CtrlState::CH2VoltDivStep = 0;
    b.activate(2, 3);
    EXPECT_EQ(b.adjustShown.option, 1);
    EXPECT_EQ(CtrlState::AdjustTarget, 0);
    b.activate(3, 3);
    EXPECT_EQ(b.adjustShown.option, 0);
    EXPECT_EQ(CtrlState::AdjustTarget, 1);
    // The adjust dialog does not work through an item key. The key stays a single space, as for a
    // node without an editor.
    EXPECT_EQ(CtrlState::CtrlItemKey, QStringLiteral(" "));
    EXPECT_EQ(CtrlState::CH1VoltDivStep, 1);
    EXPECT_EQ(CtrlState::CH2VoltDivStep, 0);
    // The step modes are globals that outlive the test, so the changed one is put back for the
    // tests that follow.
    CtrlState::CH1VoltDivStep = 0;
}

class AdjustOk : public ::testing::TestWithParam<LinkKind> {};

// Confirming the dialog sends the probe factor before the scale, waits, and then asks for the
// offset. The test follows one step through the dialog, the wire, the record, the tree and the
// simulated instrument.
TEST_P(AdjustOk, SendsProbeAndScaleReadsOffset) {
    EditBench b(GetParam());
    ASSERT_TRUE(b.ok());
    s.CH1Probe = QStringLiteral("10X");
    b.start();
    b.onAdjust = [](CtrlState::AdjustEditor& a) {
        a.value = CtrlState::StepShownVoltDiv(a.value, s.CH1Probe, 0, 1); // 1.00V up: 2.00V
        CtrlState::CmdAdjustOK(a);
    };
    b.activate(2, 3);
    // One list describes both commands and waits: the line check takes the C and Q entries, and
    // the pause check works out the waits for the link in use. The 200 ms has to lie between the
    // scale and the offset query.
    const std::vector<Step> steps{C(":CHANNEL1:PROBE 10"), C(":CHANNEL1:SCALE 2"), P(200),
                                  Q(":CHANNEL1:OFFSET?")};
    EXPECT_EQ(b.lines(), expectedLines(steps));
    EXPECT_EQ(b.sim.clock.pauses, expectedPauses(steps, GetParam(), Baud));
    EXPECT_EQ(s.CH1Scale, QStringLiteral("2.00V"));
    EXPECT_EQ(CtrlState::CtrlNodeText(2, 3), QStringLiteral("Volt/Div [2.00V]"));
    // The offset was not edited. Its new text comes from the read-back, the simulator's 0.1 V
    // shown as 100mV.
    EXPECT_EQ(CtrlState::CtrlNodeText(2, 4), QStringLiteral("Offset [100mV]"));
    EXPECT_TRUE(CtrlState::CtrlFileModified);
    EXPECT_EQ(b.sim.model->answer("CHANNEL1:SCALE"), QStringLiteral("2.000000e+00"));
}

INSTANTIATE_TEST_SUITE_P(BothLinks, AdjustOk, ::testing::Values(LinkKind::Serial, LinkKind::Visa),
                         [](const auto& info) { return std::string(linkName(info.param)); });

// --- re-reads ---

class Rereads : public ::testing::TestWithParam<LinkKind> {};

// Each row prepares the instrument, runs one re-read and compares the exact queries in order. It
// then compares one or more record fields joined into a single text, which shows both what was
// stored and what was left alone.
TEST_P(Rereads, EveryMethodAndAlternationType) {
    EditBench b(GetParam());
    ASSERT_TRUE(b.ok());
    b.start();
    struct Case {
        const char* name;
        std::function<void(Sim::SimTransfer&)> setup;
        std::function<void()> run;
        QStringList lines;
        std::function<QString()> field;
        const char* stored;
    };
    // Sets the method word first, since the re-read chooses its queries by the method in the
    // record and not by asking the instrument for it.
    const auto method = [](int w) {
        return [w] {
            s.TrigMethod = word(w);
            CtrlState::GetTriggerMethod();
        };
    };
    // Per-channel fields use index 1 for CH1 and index 2 for CH2. The expected lines below select
    // the channel with SOURCE before the type's queries, because the instrument answers those for
    // whichever channel is selected.
    const auto alt = [](int channel, int type) {
        return [channel, type] {
            s.AltType[static_cast<std::size_t>(channel == 1 ? 1 : 2)] = word(type);
            CtrlState::GetTriggerAltTrigType(static_cast<std::uint8_t>(channel));
        };
    };
    const auto plain = [](Sim::SimTransfer&) {};
    const QString T = QStringLiteral(":TRIGGER:");
    const QString A = QStringLiteral(":TRIGGER:ALTERNATION:");
    // The source decides the queries. A channel source adds its scale and offset, needed to turn
    // the level from volts into divisions; ACLINE has no level query; a digital source asks for
    // the LA threshold instead. For the pattern "1,65533" the first number holds levels and the
    // second a mask: D0 has both bits set and gives H, D1 is masked out and gives X, D2 has only
    // the mask bit and gives L. Index 16 is D0, so the joined text is HXL.
    const Case cases[] = {
        {"EdgeCH1",
         plain,
         method(93),
         {T + "EDGE:SOURCE?", ":CHANNEL1:SCALE?", ":CHANNEL1:OFFSET?", T + "EDGE:SLOPE?", T + "EDGE:SWEEP?",
          T + "EDGE:COUPLING?", T + "EDGE:LEVEL?", T + "EDGE:SENSITIVITY?", T + "HOLDOFF?"},
         [] { return s.EdgeLevel + s.EdgeSensitivity; },
         "0.70div0.30div"},
        {"EdgeAcLine",
         [](Sim::SimTransfer& m) { m.set("TRIGGER:EDGE:SOURCE", "ACLINE"); },
         [] {
             // A marker the re-read must not overwrite: the AC line source has no level, so the
             // field keeps whatever it had.
             s.EdgeLevel = QStringLiteral("keep");
             s.TrigMethod = word(93);
             CtrlState::GetTriggerMethod();
         },
         {T + "EDGE:SOURCE?", T + "EDGE:SLOPE?", T + "EDGE:SWEEP?", T + "EDGE:COUPLING?",
          T + "EDGE:SENSITIVITY?", T + "HOLDOFF?"},
         [] { return s.EdgeSource + s.EdgeLevel; },
         "ACkeep"},
        {"EdgeDigital",
         [](Sim::SimTransfer& m) { m.set("TRIGGER:EDGE:SOURCE", "DIGITAL3"); },
         method(93),
         {T + "EDGE:SOURCE?", T + "EDGE:SLOPE?", T + "EDGE:SWEEP?", T + "EDGE:COUPLING?", ":LA:THRESHOLD?",
          T + "EDGE:SENSITIVITY?", T + "HOLDOFF?"},
         [] { return s.EdgeLevel; },
         "TTL"},
        {"PulseExt",
         [](Sim::SimTransfer& m) {
             // EXT has no channel scale to ask for. A level of 0.4 shown as 2.00div means that 0.2
             // V per division is used for it.
             m.set("TRIGGER:PULSE:SOURCE", "EXT");
             m.set("TRIGGER:PULSE:LEVEL", "0.4");
         },
         method(94),
         {T + "PULSE:SOURCE?", T + "PULSE:MODE?", T + "PULSE:WIDTH?", T + "PULSE:SWEEP?",
          T + "PULSE:COUPLING?", T + "PULSE:LEVEL?", T + "PULSE:SENSITIVITY?", T + "HOLDOFF?"},
         [] { return s.PulseLevel; },
         "2.00div"},
        {"Video",
         plain,
         method(95),
         {T + "VIDEO:SOURCE?", ":CHANNEL1:SCALE?", ":CHANNEL1:OFFSET?", T + "VIDEO:POLARITY?",
          T + "VIDEO:MODE?", T + "VIDEO:LINE?", T + "VIDEO:STANDARD?", T + "VIDEO:LEVEL?",
          T + "VIDEO:SENSITIVITY?", T + "HOLDOFF?"},
         [] { return s.VideoStandard + s.VideoSync; },
         "PAL/SECAMALLlines"},
        {"Slope",
         plain,
         method(96),
         {T + "SLOPE:SOURCE?", ":CHANNEL2:SCALE?", ":CHANNEL2:OFFSET?", T + "SLOPE:COUPLING?",
          T + "SLOPE:SWEEP?", T + "SLOPE:MODE?", T + "SLOPE:TIME?", T + "SLOPE:LEVELA?", T + "SLOPE:LEVELB?",
          T + "SLOPE:SENSITIVITY?", T + "HOLDOFF?"},
         [] { return s.SlopeLevelA + s.SlopeLevelB + s.SlopeWindow; },
         "0.00div-2.00divPA"},
        {"Pattern",
         [](Sim::SimTransfer& m) { m.set("TRIGGER:PATTERN:PATTERN", "1,65533"); },
         method(98),
         {T + "PATTERN:PATTERN?", T + "PATTERN:SWEEP?", T + "HOLDOFF?"},
         [] { return s.PatternCode[16] + s.PatternCode[15] + s.PatternCode[14]; },
         "HXL"},
        {"Duration",
         plain,
         [] {
             // Pattern and duration codes are separate fields with the same layout. The marker
             // shows that a duration re-read fills only its own.
             s.PatternCode[13] = QStringLiteral("keep");
             s.TrigMethod = word(99);
             CtrlState::GetTriggerMethod();
         },
         {T + "DURATION:PATTERN?", T + "DURATION:QUALIFIER?", T + "DURATION:TIME?", T + "DURATION:SWEEP?",
          T + "HOLDOFF?"},
         [] { return s.DurationCode[13] + s.PatternCode[13]; },
         "Risingkeep"},
        {"AltEdge",
         plain,
         alt(1, 93),
         {":CHANNEL1:SCALE?", ":CHANNEL1:OFFSET?", A + "SOURCE CHANNEL1", A + "EDGE:SLOPE?",
          A + "EDGE:COUPLING?", A + "EDGE:LEVEL?", A + "EDGE:HOLDOFF?", A + "EDGE:SENSITIVITY?"},
         [] { return s.AltEdgeLevel[1]; },
         "1.20div"},
        {"AltPulse",
         plain,
         alt(2, 94),
         {":CHANNEL2:SCALE?", ":CHANNEL2:OFFSET?", A + "SOURCE CHANNEL2", A + "PULSE:MODE?",
          A + "PULSE:TIME?", A + "PULSE:COUPLING?", A + "PULSE:LEVEL?", A + "PULSE:HOLDOFF?",
          A + "PULSE:SENSITIVITY?"},
         [] { return s.AltPulseWidth[2]; },
         "3.00us"},
        {"AltVideo",
         plain,
         alt(1, 95),
         {":CHANNEL1:SCALE?", ":CHANNEL1:OFFSET?", A + "SOURCE CHANNEL1", A + "VIDEO:POLARITY?",
          A + "VIDEO:MODE?", A + "VIDEO:LINE?", A + "VIDEO:STANDARD?", A + "VIDEO:LEVEL?",
          A + "VIDEO:SENSITIVITY?", A + "VIDEO:HOLDOFF?"},
         [] { return s.AltVideoLine[1] + s.AltVideoStandard[1]; },
         "10NTSC"},
        {"AltSlopeAnyOtherChannelIsCH2",
         plain,
         [] {
             // Channel 0 is neither CH1 nor CH2 and is treated as CH2. The marker shows that the
             // slope re-read of an alternation channel does not touch the window field, for which
             // no query is expected.
             s.AltType[2] = word(96);
             s.AltSlopeWindow[2] = QStringLiteral("keep");
             CtrlState::GetTriggerAltTrigType(0);
         },
         {":CHANNEL2:SCALE?", ":CHANNEL2:OFFSET?", A + "SOURCE CHANNEL2", A + "SLOPE:COUPLING?",
          A + "SLOPE:MODE?", A + "SLOPE:TIME?", A + "SLOPE:LEVELA?", A + "SLOPE:LEVELB?",
          A + "SLOPE:SENSITIVITY?", A + "SLOPE:HOLDOFF?"},
         [] { return s.AltSlopeWindow[2]; },
         "keep"},
        // A type word of the other language reads nothing beyond the selection.
        {"AltUnknownType",
         plain,
         [] {
             s.AltType[1] = QStringLiteral("边沿触发x");
             CtrlState::GetTriggerAltTrigType(1);
         },
         {":CHANNEL1:SCALE?", ":CHANNEL1:OFFSET?", A + "SOURCE CHANNEL1"},
         [] { return QString(); },
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Only the record is reset for each row. What a setup changed in the instrument's model
        // stays for the later rows, so a new row that depends on such a setting has to set it
        // itself.
        CtrlState::ApplyCtrlDefaults(s);
        c.setup(*b.sim.model);
        b.sim.settle();
        // Cleared last before the run, so that the exact comparison of lines sees the re-read
        // alone.
        b.sim.clearLogs();
        c.run();
        EXPECT_EQ(b.lines(), c.lines);
        EXPECT_EQ(c.field(), QString::fromUtf8(c.stored));
    }
}

INSTANTIATE_TEST_SUITE_P(BothLinks, Rereads, ::testing::Values(LinkKind::Serial, LinkKind::Visa),
                         [](const auto& info) { return std::string(linkName(info.param)); });

// --- actions ---

TEST(Actions, SetTrigTo50ReadsBackMarksAndRefreshes) {
    EditBench b(LinkKind::Serial);
    ASSERT_TRUE(b.ok());
    s.TrigMethod = word(97);
    s.AltType[1] = word(96);
    s.AltType[2] = word(93);
    // The instrument is given the same mode and types as the record, with #1 and #2 for the two
    // channels. Otherwise the level queries would not match the types the record makes the code
    // ask for.
    b.sim.model->set("TRIGGER:MODE", "ALTERNATION");
    b.sim.model->set("TRIGGER:ALTERNATION:TYPE#1", "SLOPE");
    b.sim.model->set("TRIGGER:ALTERNATION:TYPE#2", "EDGE");
    s.AltSlopeLevelA[1] = s.AltEdgeLevel[2] = QStringLiteral("1.00div"); // before the instrument moved
    b.start();
    b.activate(1, 4); // Set Trig to 50%
    const QString A = QStringLiteral(":TRIGGER:ALTERNATION:");
    // Each channel is selected before it is asked. CH1 is of the slope type and has two levels to
    // read, CH2 is of the edge type and has one.
    EXPECT_EQ(b.lines(),
              (QStringList{":TRIG%50", A + "SOURCE CHANNEL1", ":CHANNEL1:SCALE?", ":CHANNEL1:OFFSET?",
                           A + "SLOPE:LEVELA?", A + "SLOPE:LEVELB?", A + "SOURCE CHANNEL2",
                           ":CHANNEL2:SCALE?", ":CHANNEL2:OFFSET?", A + "EDGE:LEVEL?"}));
    // The instrument put each level in the middle of its channel's signal: 0 divisions on screen.
    EXPECT_EQ(CtrlState::CtrlNodeText(19, 18), QStringLiteral("LevelA [0.00div]"));
    EXPECT_EQ(CtrlState::CtrlNodeText(20, 17), QStringLiteral("Level [0.00div]"));
    EXPECT_TRUE(CtrlState::CtrlFileModified);

    CtrlState::ApplyCtrlDefaults(s);
    // The pattern method has no level to read back. The command still goes out, but nothing in the
    // record changes and the file stays unmarked.
    s.TrigMethod = word(98);
    b.start();
    b.activate(1, 4);
    EXPECT_EQ(b.lines(), QStringList{":TRIG%50"});
    EXPECT_FALSE(CtrlState::CtrlFileModified);
}

// Set Trig to 50% under each single-source method: the source, its scale (and offset), the level or
// levels are read back and shown in divisions of the source's scale.
TEST(Actions, SetTrigTo50UnderEachMethod) {
    EditBench b(LinkKind::Serial);
    ASSERT_TRUE(b.ok());
    const QString T = QStringLiteral(":TRIGGER:");
    // The items point at the record's fields instead of holding their text, so they are read after
    // the action has run. A level is shown as (level + offset) / scale: 0.5 V with 0.1 V offset at
    // 0.5 V/div is 0.6 / 0.5 = 1.20div, and -0.2 V with -0.2 V offset at 0.2 V/div is -2.00div.
    // The cell number differs because the methods place their level items differently.
    struct Case {
        int method;
        const char* source; // the instrument's source of the method
        QStringList reads;  // after ":TRIG%50"
        // Cell of row 6, the field it shows and the field's text.
        std::vector<std::tuple<int, const QString*, const char*>> items;
        const QString* sourceField;
    } cases[] = {
        {93,
         "CHANNEL2",
         {T + "EDGE:SOURCE?", ":CHANNEL2:SCALE?", ":CHANNEL2:OFFSET?", T + "EDGE:LEVEL?"},
         {{7, &s.EdgeLevel, "0.00div"}}, // the middle of CH2's signal
         &s.EdgeSource},
        {94,
         "EXT",
         {T + "PULSE:SOURCE?", T + "PULSE:LEVEL?"},
         {{8, &s.PulseLevel, "-0.50div"}},
         &s.PulseSource},
        {95,
         "CHANNEL1",
         {T + "VIDEO:SOURCE?", ":CHANNEL1:SCALE?", ":CHANNEL1:OFFSET?", T + "VIDEO:LEVEL?"},
         {{8, &s.VideoLevel, "1.20div"}}, // 0.5 V at 0.5 V/div, offset 0.1 V
         &s.VideoSource},
        {96,
         "CHANNEL2",
         {T + "SLOPE:SOURCE?", ":CHANNEL2:SCALE?", ":CHANNEL2:OFFSET?", T + "SLOPE:LEVELA?",
          T + "SLOPE:LEVELB?"},
         // 0.2 V and -0.2 V at 0.2 V/div, offset -0.2 V
         {{9, &s.SlopeLevelA, "0.00div"}, {10, &s.SlopeLevelB, "-2.00div"}},
         &s.SlopeSource},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.method);
        CtrlState::ApplyCtrlDefaults(s);
        s.TrigMethod = word(c.method);
        // Builds the model's key, such as TRIGGER:EDGE:SOURCE. mid(1) drops the leading colon,
        // which the model's keys do not have. It relies on the English method words being the same
        // as the command words.
        const QString kind = T.mid(1) + word(c.method);
        b.sim.model->set(kind + QStringLiteral(":SOURCE"), QString::fromLatin1(c.source));
        b.start();
        b.activate(1, 4);
        EXPECT_EQ(b.lines(), QStringList{":TRIG%50"} + c.reads);
        EXPECT_EQ(CtrlState::CtrlNodeText(6, 3),
                  QStringLiteral("Source [") + *c.sourceField + QLatin1Char(']'));
        for (const auto& [cell, field, text] : c.items) {
            // The field and the tree item are checked separately, since a level could be stored
            // without the item being refreshed.
            EXPECT_EQ(field->toStdString(), text);
            EXPECT_TRUE(CtrlState::CtrlNodeText(6, cell).endsWith(QStringLiteral("[%1]").arg(text)))
                << CtrlState::CtrlNodeText(6, cell).toStdString();
        }
        EXPECT_TRUE(b.sim.prompts.shown.empty());
    }
}

// A method change to ALTERNATIVE and an alternation type change that the instrument answers: the
// instrument, the record, the tree and the modified flag all say the new word.
TEST(Actions, MethodToAlternativeAndAnAlternationType) {
    EditBench b(LinkKind::Serial);
    ASSERT_TRUE(b.ok());
    b.start();
    b.answerWith(word(97));
    b.activate(6, 2);
    b.sim.pause();
    EXPECT_EQ(b.sim.model->answer("TRIGGER:MODE"), QStringLiteral("ALTERNATION"));
    b.sim.resume();
    EXPECT_EQ(s.TrigMethod, word(97));
    EXPECT_EQ(CtrlState::CtrlNodeText(6, 2), QStringLiteral("Method [ALTERNATIVE]"));
    EXPECT_TRUE(CtrlState::CtrlNodeAlive(19, 5)); // the alternation channels' items are in the tree
    EXPECT_TRUE(CtrlState::CtrlFileModified);

    // Starts again, so the modified flag and the lines checked below belong to the type change and
    // not to the method change before it.
    b.start();
    b.answerWith(word(95));
    b.activate(19, 5);
    // The channel is re-read for the new type first, the type command comes last.
    const QStringList lines = b.lines();
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_EQ(lines.last(), ":TRIGGER:ALTERNATION:TYPE VIDEO");
    EXPECT_TRUE(lines.contains(":TRIGGER:ALTERNATION:VIDEO:STANDARD?"));
    b.sim.pause();
    EXPECT_EQ(b.sim.model->answer("TRIGGER:ALTERNATION:TYPE#1"), QStringLiteral("VIDEO"));
    b.sim.resume();
    EXPECT_EQ(s.AltType[1], word(95));
    EXPECT_TRUE(CtrlState::CtrlNodeText(19, 5).endsWith(QLatin1Char('[') + word(95) + QLatin1Char(']')));
    EXPECT_TRUE(CtrlState::CtrlFileModified);
    EXPECT_TRUE(b.sim.prompts.shown.empty());
}

TEST(Actions, LaResetPositionsAndSizes) {
    EditBench b(LinkKind::Serial);
    ASSERT_TRUE(b.ok());
    // Makes the instrument's group size differ in a visible way from what a later silent answer
    // could deliver, and gives the D15-D8 item a definite BIG to show.
    b.sim.model->set("LA:GROUP2:SIZE", "BIG");
    b.start();
    b.activate(4, 12); // Reset
    EXPECT_EQ(b.lines(), (QStringList{":LA:POSITION:RESET", ":LA:GROUP2:SIZE?", ":LA:GROUP1:SIZE?"}));
    // Row 10 lists the lines downwards: line n sits in cell 20 - n, so D15 is in cell 5 and D0 in
    // cell 20.
    EXPECT_EQ(CtrlState::CtrlNodeText(10, 5), QStringLiteral("D15 [7]"));
    EXPECT_EQ(CtrlState::CtrlNodeText(10, 20), QStringLiteral("D0 [0]"));
    EXPECT_EQ(CtrlState::CtrlNodeText(13, 2), QStringLiteral("D15-D8 [BIG]"));
    EXPECT_TRUE(CtrlState::CtrlFileModified);
    // The instrument's positions are what the items say.
    b.sim.clearLogs();
    EXPECT_EQ(LinkState::QueryCommand(QStringLiteral(":DIGITAL15:POSITION?")), QStringLiteral("7"));

    // No answer: the sizes and positions stay.
    b.sim.model->set("LA:GROUP2:SIZE", "SMALL");
    // The instrument now holds SMALL but does not say so. If the reset stored a guess or an empty
    // answer, the BIG word, the 7 of D15 (index 16 - 15 = 1) or the cleared flag would change.
    CtrlState::CtrlFileModified = false;
    b.sim.sim.misbehave.silent = true;
    b.activate(4, 12);
    EXPECT_EQ(s.LAGroup2Size, word(91));
    EXPECT_EQ(s.LAPosition[1], QStringLiteral("7"));
    EXPECT_FALSE(CtrlState::CtrlFileModified);
}

TEST(Actions, AutoSetForceClearAndPanel) {
    EditBench b(LinkKind::Serial);
    ASSERT_TRUE(b.ok());
    b.start();
    int jobs = 0;
    bool hourglassDuringJob = false;
    // Stands in for the transfer and notes what it sees while it runs. Returning true reports
    // success, and only jobs of type 23 are counted.
    CtrlState::runTransferJob = [&](int type, const QString&) {
        jobs += type == 23;
        hourglassDuringJob = QGuiApplication::overrideCursor() != nullptr;
        return true;
    };
    b.activate(1, 3); // Auto Set
    EXPECT_EQ(b.lines(), QStringList{":AUTO"});
    // After the pause of the command itself the action waits 100 ms and then 4000 ms. The bench's
    // clock records these waits, so the exact list can be compared.
    EXPECT_EQ(b.sim.clock.pauses, (std::vector<int>{LinkState::SendPauseMs(":AUTO", Baud), 100, 4000}));
    EXPECT_EQ(jobs, 1);
    EXPECT_TRUE(hourglassDuringJob);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    // The hook refers to local variables of this test and must not outlive them.
    CtrlState::runTransferJob = nullptr;

    b.sim.clearLogs();
    b.activate(1, 5); // Force Trigger
    // Clear is activated twice to show that an action is not tied to a change of value: each
    // activation sends its command.
    b.activate(8, 4); // Clear
    b.activate(8, 4);
    EXPECT_EQ(b.lines(), (QStringList{":FORCETRIG", ":DISPLAY:CLEAR", ":DISPLAY:CLEAR"}));
    EXPECT_EQ(b.editorsShown, 0);

    std::vector<bool> opened;
    CtrlState::openVirtualPanel = [&](bool usb) { opened.push_back(usb); };
    // The link type is shared state the bench depends on; it is kept here and put back after the
    // panel checks.
    const auto link = LinkState::ScopeIOType;
    LinkState::ScopeIOType = 0; // VISA
    LinkState::VisaKind = 1;    // a USB instrument
    b.activatePanel();
    LinkState::VisaKind = 0;
    b.activatePanel();
    // A USB session earlier, the serial link now: the keyboard, as no screen can be read.
    LinkState::ScopeIOType = 2;
    LinkState::VisaKind = 1;
    b.activatePanel();
    LinkState::VisaKind = 0;
    LinkState::ScopeIOType = link;
    // True is passed only when the link is VISA and the session is of the USB kind. The third
    // activation has the USB kind left over but a serial link, so the kind alone is not enough.
    EXPECT_EQ(opened, (std::vector<bool>{true, false, false}));
}

// --- refusals ---

TEST(Refusals, TransferRunningOrActivationInProgress) {
    EditBench b(LinkKind::Serial);
    ASSERT_TRUE(b.ok());
    b.start();
    b.transferRunning = true;
    bool panel = false;
    CtrlState::openVirtualPanel = [&](bool) { panel = true; };
    // One list item and two actions, so the refusal is checked for both ways an activation can go.
    // The path stays set on a refusal, which tells it apart from a node that has nothing to open.
    for (const auto& [row, cell] : {std::pair{2, 2}, std::pair{1, 5}, std::pair{4, 12}}) {
        b.activate(row, cell);
        EXPECT_FALSE(CtrlState::CtrlSelectedPath.isEmpty()) << row << "," << cell;
    }
    b.activatePanel();
    EXPECT_FALSE(CtrlState::CtrlSelectedPath.isEmpty());
    EXPECT_EQ(b.editorsShown, 0);
    EXPECT_FALSE(panel);
    EXPECT_TRUE(b.lines().isEmpty());
    b.transferRunning = false;

    // A second activation while the first editor is open or applying does nothing.
    b.onEditor = [&](CtrlState::CtrlEditor&) { b.activate(1, 5); };
    // The inner activation is Force Trigger, which would send :FORCETRIG at once. An empty log
    // therefore shows that it was refused and not merely postponed.
    b.activate(2, 2);
    EXPECT_EQ(b.editorsShown, 1);
    EXPECT_TRUE(b.lines().isEmpty());
}

// While an item's query waits for its answer (or a connect runs), the pane's Upload and Download
// and a second item start nothing: inside that wait every command of theirs would be refused and
// read as a lost link.
TEST(Refusals, PaneCommandsWaitForAnItemOrAConnect) {
    EditBench b(LinkKind::Serial);
    ASSERT_TRUE(b.ok());
    b.start();
    frmCtrlList pane;
    int jobs = 0;
    CtrlState::runTransferJob = [&](int, const QString&) { return ++jobs > 0; };
    int tries = 0;
    // An entry is preceded by an *IDN? probe. Hooking its handler gives a point inside the wait
    // for an answer, where the pane's buttons and menu entries are then used. Only the first probe
    // does this, and the handler has to supply the usual answer itself because it takes over the
    // command.
    b.sim.sim.registerHandler("*IDN", [&](Sim::SimInstrument& sim, const Sim::Command&, Sim::Answer& a) {
        if (tries++ == 0) {
            pane.cmdUpload->click();
            pane.cmdDownload->click();
            pane.mnuUpload->trigger();
            pane.mnuDownLoad->trigger();
        }
        a = Sim::Answer::text(sim.identification);
        return true;
    });
    b.answerWith(word(89));
    b.activate(2, 2);
    EXPECT_EQ(tries, 1);
    EXPECT_EQ(jobs, 0);
    EXPECT_EQ(b.editorsShown, 1);
    EXPECT_TRUE(b.sim.prompts.shown.empty());

    // A running connect is shown by this flag alone. With it set, neither a new editor nor a
    // transfer may start, so both counters have to keep their values.
    LinkState::Connecting = true;
    b.sim.clearLogs();
    b.activate(2, 2);
    pane.cmdUpload->click();
    LinkState::Connecting = false;
    EXPECT_EQ(b.editorsShown, 1);
    EXPECT_EQ(jobs, 0);
    EXPECT_TRUE(b.lines().isEmpty());
    // The counter-check: once nothing is in progress the same button does start a job, so the
    // zeros above come from the refusal and not from a button without effect.
    pane.cmdUpload->click();
    EXPECT_EQ(jobs, 1);
    CtrlState::runTransferJob = nullptr;
}

TEST(Refusals, MethodUnderXYAndRejectedEntry) {
    EditBench b(LinkKind::Serial);
    ASSERT_TRUE(b.ok());
    s.TimeFormat = QStringLiteral("X-Y");
    b.start();
    // Under X-Y the choice of another method is dropped after the probe. The editor closes as
    // usual, but the method command is not sent and the record keeps word 93.
    b.answerWith(word(94));
    b.activate(6, 2);
    EXPECT_EQ(b.outcome, CtrlState::EditorOutcome::Close);
    EXPECT_EQ(b.lines(), QStringList{"*IDN?"});
    EXPECT_EQ(s.TrigMethod, word(93));
    EXPECT_FALSE(CtrlState::CtrlFileModified);

    // The channel delay selects its source before the entry is checked; nothing else goes out.
    CtrlState::ApplyCtrlDefaults(s);
    s.TrigMethod = word(97);
    b.start();
    // An empty choice and an entry that is no number. The editor stays open, and the only trace on
    // the instrument is the channel selection.
    b.answerWith(QString(), QStringLiteral("x"));
    b.activate(14, 16, CellOwner::Second);
    EXPECT_EQ(b.outcome, CtrlState::EditorOutcome::StayOpen);
    EXPECT_EQ(b.lines(), (QStringList{"*IDN?", ":TRIGGER:ALTERNATION:SOURCE CHANNEL2"}));
    EXPECT_FALSE(CtrlState::CtrlFileModified);
}

// The type command has no channel of its own and acts on the one selected. The test makes the
// wrong channel the selected one and breaks the re-read that goes before the command, so only a
// selection sent regardless of that re-read gets the type to CH1.
TEST(Refusals, AlternationTypeGoesToItsOwnChannel) {
    EditBench b(LinkKind::Serial);
    ASSERT_TRUE(b.ok());
    s.TrigMethod = word(97);
    b.start();
    // The instrument has CH2 selected and gives no scale for CH1: the type still goes to CH1.
    b.sim.sim.registerHandler(":CHANNEL1:SCALE",
                              [](Sim::SimInstrument&, const Sim::Command& c, Sim::Answer& a) {
                                  if (c.query) a = Sim::Answer::text(QString());
                                  return true;
                              });
    LinkState::SendCommand(QStringLiteral(":TRIGGER:ALTERNATION:SOURCE CHANNEL2"));
    b.sim.settle();
    b.sim.clearLogs();
    b.answerWith(word(95));
    b.activate(19, 5);
    const QStringList lines = b.lines();
    ASSERT_GE(lines.size(), 2);
    // Only the last two lines matter: the selection has to stand directly before the type command,
    // whatever was asked earlier.
    EXPECT_EQ(lines.mid(lines.size() - 2),
              (QStringList{":TRIGGER:ALTERNATION:SOURCE CHANNEL1", ":TRIGGER:ALTERNATION:TYPE VIDEO"}));
    EXPECT_EQ(b.sim.model->answer("TRIGGER:ALTERNATION:TYPE#1"), QStringLiteral("VIDEO"));
    // CH2 still has its own type, which it would have lost had the command gone to the channel
    // selected at the start.
    EXPECT_EQ(b.sim.model->answer("TRIGGER:ALTERNATION:TYPE#2"), QStringLiteral("PULSE"));
    // The instrument took the type though its re-read got no scale: the record says so too.
    EXPECT_EQ(s.AltType[1], word(95));
    EXPECT_TRUE(CtrlState::CtrlFileModified);
}

// --- the lost link ---

class LostLink : public ::testing::TestWithParam<LinkKind> {};

// The item's command goes out and its read-back is not answered: the instrument took the setting,
// so the record and the tree keep the chosen text, the control file is marked, nothing made of the
// empty read-back is stored, and the failure is said once.
TEST_P(LostLink, AnUnansweredReadBackKeepsWhatWasSent) {
    EditBench b(GetParam());
    ASSERT_TRUE(b.ok());
    // Over VISA the unanswered read ends with the session's time-out; keep it short here.
    if (GetParam() == LinkKind::Visa)
        Visa::viSetAttribute(LinkState::VisaSession, Visa::VI_ATTR_TMO_VALUE, 300);
    // A row pairs a choice with the first query that will fail after it. untouched may be null
    // where the read-back has no further field to fill.
    struct Case {
        const char* name;
        int row, cell;
        QString choice;
        const char* readBack; // the query that goes unanswered
        QString* field;
        QString stored;
        QString* untouched; // a field the read-back would have set
    } cases[] = {
        {"CH1 Display OFF", 2, 2, word(89), ":CHANNEL1:DISPLAY", &s.CH1Display, word(89), nullptr},
        {"CH1 Probe 100X", 2, 7, QStringLiteral("100X"), ":CHANNEL1:SCALE", &s.CH1Probe,
         QStringLiteral("100X"), &s.CH1Scale},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CtrlState::ApplyCtrlDefaults(s);
        b.start();
        b.sim.pause();
        // Settings are passed on to the model, so the instrument really changes. The first query
        // turns the whole simulator silent, which also leaves later queries unanswered until the
        // flag is cleared.
        b.sim.sim.registerHandler(c.readBack, [model = b.sim.model](Sim::SimInstrument& sim,
                                                                    const Sim::Command& cmd, Sim::Answer&) {
            Sim::TransferReply reply;
            if (!cmd.query) return model->handle(cmd.line, reply); // the setting reaches the instrument
            sim.misbehave.silent = true;
            return true;
        });
        b.sim.resume();
        // Each row has to start from a connected link, whatever the previous row's failure left
        // behind.
        LinkState::Connected = true;
        b.sim.prompts.shown.clear();
        // Copied before the activation, because the pointer would afterwards give the new text and
        // the comparison would always hold.
        const QString untouched = c.untouched ? *c.untouched : QString();
        b.answerWith(c.choice);
        b.activate(c.row, c.cell);
        EXPECT_EQ(b.outcome, CtrlState::EditorOutcome::Close);
        EXPECT_EQ(*c.field, c.stored);
        EXPECT_TRUE(
            CtrlState::CtrlNodeText(c.row, c.cell).endsWith(QLatin1Char('[') + c.stored + QLatin1Char(']')))
            << CtrlState::CtrlNodeText(c.row, c.cell).toStdString();
        if (c.untouched) EXPECT_EQ(*c.untouched, untouched);
        EXPECT_TRUE(CtrlState::CtrlFileModified);
        // Several queries may fail after the first, but the user is told once.
        EXPECT_EQ(b.sim.prompts.shown.size(), 1u);
        b.sim.pause();
        // Without this the next row's probe would get no answer either, and its setting would
        // never be sent.
        b.sim.sim.misbehave.silent = false;
        b.sim.resume();
    }
    b.sim.pause();
    EXPECT_EQ(b.sim.model->answer("CHANNEL1:DISPLAY"), QStringLiteral("OFF"));
    b.sim.resume();

    // No answer to the probe at all: the editor closes and nothing changes.
    CtrlState::ApplyCtrlDefaults(s);
    b.start();
    // This has to be a copy: s is a reference, and a second reference would always equal it.
    // Comparing the whole record catches a change in a field nobody thought of.
    const CtrlState::CtrlSettingsRecord before = s;
    b.sim.pause();
    b.sim.sim.misbehave.silent = true;
    b.sim.resume();
    b.sim.prompts.shown.clear();
    LinkState::Connected = true; // as after connecting again
    b.answerWith(word(89));
    b.activate(2, 2);
    EXPECT_EQ(b.outcome, CtrlState::EditorOutcome::Close);
    EXPECT_EQ(s, before);
    EXPECT_FALSE(CtrlState::CtrlFileModified);
    EXPECT_FALSE(b.sim.prompts.shown.empty());
}

INSTANTIATE_TEST_SUITE_P(BothLinks, LostLink, ::testing::Values(LinkKind::Serial, LinkKind::Visa),
                         [](const auto& info) { return std::string(linkName(info.param)); });

// A plain TEST: it does not use the parameter class of the same name and runs once, over the
// serial link. The method command is accepted, then the first query of the re-read for VIDEO goes
// unanswered. The instrument has already changed, so going back to the old method in the record or
// the tree would make them disagree with it.
TEST(LostLink, AMethodChangeStaysWithItsRebuild) {
    EditBench b(LinkKind::Serial);
    ASSERT_TRUE(b.ok());
    b.start();
    b.sim.sim.registerHandler(":TRIGGER:VIDEO:SOURCE",
                              [](Sim::SimInstrument& sim, const Sim::Command&, Sim::Answer&) {
                                  sim.misbehave.silent = true;
                                  return true;
                              });
    b.answerWith(word(95));
    b.activate(6, 2);
    EXPECT_EQ(b.sim.model->answer("TRIGGER:MODE"), QStringLiteral("VIDEO"));
    EXPECT_EQ(s.TrigMethod, word(95));
    EXPECT_EQ(CtrlState::CtrlNodeText(6, 2), QStringLiteral("Method [VIDEO]"));
    EXPECT_TRUE(CtrlState::CtrlFileModified);
    EXPECT_EQ(b.sim.prompts.shown.size(), 1u);
}

// The actions that read back what the instrument did, with a read-back and all after it
// unanswered: the instrument moved; the record holds what is known of it (a level that was not
// read back keeps its text, positions follow the group sizes as last known), the control file is
// marked only when the record changed, and the lost answer is said once.
TEST(LostLink, ActionsWithAnUnansweredReadBackSayItOnce) {
    EditBench b(LinkKind::Serial);
    ASSERT_TRUE(b.ok());
    const QString kept = QStringLiteral("1.00div");
    // The positions of D0..D15 the instrument holds, from its packed location.
    const auto instrumentPositions = [&b] {
        const QStringList two = b.sim.model->answer(QStringLiteral("LA:LOCATION")).split(QLatin1Char(','));
        std::vector<QString> p;
        for (int n = 0; n <= 15; ++n)
            p.push_back(QString::number((two.value(n / 8).toULongLong() >> (4 * (n % 8))) & 0xF));
        return p;
    };
    struct Case {
        const char* name;
        int row, cell;        // the action's item
        const char* silentAt; // the first query that goes unanswered
        bool laReset;
        bool modified;
        std::function<void()> setup;
        std::function<void()> check;
    } cases[] = {
        {"Set Trig to 50%, EDGE level", 1, 4, ":TRIGGER:EDGE:LEVEL", false, false,
         [&] {
             // The record names the same source as the instrument. The source query is answered
             // before the level goes silent, and a differing source would count as a change and
             // mark the file.
             s.TrigMethod = word(93);
             s.EdgeSource = QStringLiteral("CH1");
             s.EdgeLevel = kept;
             b.sim.model->set("TRIGGER:EDGE:SOURCE", "CHANNEL1");
         },
         [&] {
             EXPECT_EQ(s.EdgeSource, QStringLiteral("CH1"));
             EXPECT_EQ(s.EdgeLevel, kept);
             EXPECT_EQ(CtrlState::CtrlNodeText(6, 7), QStringLiteral("Level [1.00div]"));
         }},
        {"Set Trig to 50%, ALTERNATIVE from the CH1 scale on", 1, 4, ":CHANNEL1:SCALE", false, false,
         [&] {
             // Silence starts at the CH1 scale, so nothing is known of either channel. Both slope
             // levels of CH1 and the edge level of CH2 have to keep their text.
             s.TrigMethod = word(97);
             s.AltType[1] = word(96);
             s.AltType[2] = word(93);
             s.AltSlopeLevelA[1] = s.AltSlopeLevelB[1] = s.AltEdgeLevel[2] = kept;
             b.sim.model->set("TRIGGER:MODE", "ALTERNATION");
             b.sim.model->set("TRIGGER:ALTERNATION:TYPE#1", "SLOPE");
             b.sim.model->set("TRIGGER:ALTERNATION:TYPE#2", "EDGE");
         },
         [&] {
             EXPECT_EQ(s.AltSlopeLevelA[1], kept);
             EXPECT_EQ(s.AltSlopeLevelB[1], kept);
             EXPECT_EQ(s.AltEdgeLevel[2], kept);
         }},
        {"LA Reset, both sizes", 4, 12, ":LA:GROUP2:SIZE", true, true,
         [&] {
             // Record and instrument both say BIG, but neither size can be read back. The
             // positions are then laid out from the size in the record, which happens to match.
             s.LAGroup2Size = word(91);
             b.sim.model->set("LA:GROUP2:SIZE", "BIG");
         },
         [&] { EXPECT_EQ(s.LAGroup2Size, word(91)); }},
        {"LA Reset, the D7-D0 size", 4, 12, ":LA:GROUP1:SIZE", true, true,
         [&] {
             // The record says BIG and the instrument SMALL. The D15-D8 size is asked first and
             // still answered, so it is stored although the next query fails, and the positions
             // have to follow the new size.
             s.LAGroup2Size = word(91);
             b.sim.model->set("LA:GROUP2:SIZE", "SMALL");
         },
         [&] { EXPECT_EQ(s.LAGroup2Size, word(92)); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new model starts from its own values, and installing it replaces the handlers. That
        // matters for the last row, which needs an answer to the very query the row before it had
        // silenced.
        b.sim.model = Sim::installTransfer(b.sim.sim);
        Sim::installControls(b.sim.sim, b.sim.model);
        CtrlState::ApplyCtrlDefaults(s);
        // Line n is stored at index 16 - n. Giving all sixteen the same position makes sure that
        // the reset has something to change, so the file has to be marked.
        for (int n = 0; n <= 15; ++n)
            s.LAPosition[static_cast<std::size_t>(16 - n)] = QStringLiteral("3"); // of some earlier file
        c.setup();
        b.start();
        // Registered after the start, so the silence can begin only with the action itself.
        b.sim.sim.registerHandler(c.silentAt, [](Sim::SimInstrument& sim, const Sim::Command&, Sim::Answer&) {
            sim.misbehave.silent = true;
            return true;
        });
        b.sim.prompts.shown.clear();
        b.activate(c.row, c.cell);
        // A missing read-back alone does not end the connection: it is reported with message 22
        // and the link counts as up.
        EXPECT_TRUE(LinkState::Connected);
        EXPECT_EQ(b.sim.prompts.shown.size(), 1u);
        // EXPECT_EQ does not stop the test, so the first prompt is looked at only if there is one.
        if (!b.sim.prompts.shown.empty()) EXPECT_EQ(b.sim.prompts.shown[0].text, Lang::MessageText[22]);
        c.check();
        if (c.laReset) {
            // The record and the tree are compared with what the instrument holds, not with fixed
            // numbers, so the check fits either group size.
            const auto p = instrumentPositions();
            for (int n = 0; n <= 15; ++n) {
                SCOPED_TRACE(n);
                const QString& now = p[static_cast<std::size_t>(n)];
                EXPECT_EQ(s.LAPosition[static_cast<std::size_t>(16 - n)].toStdString(), now.toStdString());
                EXPECT_EQ(CtrlState::CtrlNodeText(10, 20 - n).toStdString(),
                          QStringLiteral("D%1 [%2]").arg(n).arg(now).toStdString());
            }
        }
        EXPECT_EQ(CtrlState::CtrlFileModified, c.modified);
        // The simulator object is shared by the rows, and a silence left on would reach into the
        // next one.
        b.sim.sim.misbehave.silent = false;
    }
}

} // namespace

namespace {

// The keys and words of the Chinese interface reach the same commands.
TEST(ChineseEditing, WordsAndKeysOfTheLanguage) {
    EditBench b(LinkKind::Serial, 0);
    ASSERT_TRUE(b.ok());
    b.start();
    // The words are written out here instead of being taken from word(), so the test would notice
    // a changed table entry that both the code and word() share.
    b.answerWith(QString::fromUtf8("打开"));
    b.activate(8, 3); // Persist
    EXPECT_EQ(CtrlState::CtrlItemKey, QString::fromUtf8("显示系统波形保持"));
    // Persist is sent and not read back, while the sampling mode below is. There the record has to
    // hold the language's word and not the RTIME of the command.
    EXPECT_EQ(b.lines(), (QStringList{"*IDN?", ":DISPLAY:PERSIST ON"}));
    EXPECT_EQ(CtrlState::CtrlNodeText(8, 3), QString::fromUtf8("波形保持 [打开]"));

    b.sim.clearLogs();
    b.answerWith(QString::fromUtf8("实时采样"));
    b.activate(7, 3); // Sampling Mode, read back as the word of the language
    EXPECT_EQ(b.lines(), (QStringList{"*IDN?", ":ACQUIRE:MODE RTIME", ":ACQUIRE:MODE?"}));
    EXPECT_EQ(s.SamplingMode, QString::fromUtf8("实时采样"));
}

} // namespace
