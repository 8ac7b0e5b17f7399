/*
 * Checks how a settings record becomes the Controller tree, first as a plain outline and then as
 * the live, shared tree. The outline tests build from a local record in both languages and compare
 * a text dump, in which each line carries the item's text, a # number and its (row,cell). Expected
 * dumps are written with placeholders that expand() fills from the same record and language. The
 * live tests change CtrlSettings, call BuildCtrlTree() and then check cell writes, shared cells
 * and expand states across rebuilds. Language, link state and the live tree are shared, so the
 * fixtures set them up and put them back.
 */
#include "CtrlTestUtil.h"
#include "link/LinkState.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace CtrlState;
using namespace CtrlTest;

namespace {

// Expands an expected outline written with placeholders: {N} is DisplayText entry N of the current
// language, {Slot} the text of that slot in the record.
QString expand(const QString& pattern, const CtrlSettingsRecord& r) {
    // Captures what stands between the braces: "{27} [{TrigMethod}]" gives the keys "27" and
    // "TrigMethod", while the square brackets stay as plain text.
    static const QRegularExpression placeholder(QStringLiteral("\\{([^}]+)\\}"));
    QString out;
    qsizetype last = 0;
    for (auto it = placeholder.globalMatch(pattern); it.hasNext();) {
        const auto m = it.next();
        out += pattern.mid(last, m.capturedStart() - last);
        const QString key = m.captured(1);
        bool isEntry = false;
        // A key that reads as a number is a DisplayText entry, and anything else is tried as a
        // slot name. An unknown name comes out as "?" and the name, so a typing error in an
        // outline fails the comparison visibly.
        const int entry = key.toInt(&isEntry);
        if (isEntry)
            out += word(entry);
        else if (slotPos(key) >= 0)
            out += SlotText(r, slotPos(key));
        else
            out += QStringLiteral("?") + key;
        last = m.capturedEnd();
    }
    return out + pattern.mid(last);
}

// The Trigger group and everything below it, indented from the group.
QString triggerPart(const CtrlOutline& outline) {
    CtrlOutline part;
    // Gives for each item of the full outline its index in the part, or -1 when it lies outside
    // the Trigger group.
    std::vector<int> map(outline.size(), -1);
    for (std::size_t i = 0; i < outline.size(); ++i) {
        const OutlineItem& o = outline[i];
        const bool isGroup = o.row == 6 && o.cell == 0;
        // One pass is enough only because a parent stands before its children: its entry in the
        // map must be filled by the time a child asks for it.
        const int parentMap = o.parent >= 0 ? map[static_cast<std::size_t>(o.parent)] : -1;
        if (!isGroup && parentMap < 0) continue;
        OutlineItem copy = o;
        // Parent indexes are renumbered to the part. If the group is item 40 of the full outline,
        // it becomes item 0 and its children point to 0.
        copy.parent = isGroup ? -1 : parentMap;
        map[i] = static_cast<int>(part.size());
        part.push_back(copy);
    }
    return OutlineDump(part);
}

QString codeItems(const char* array) {
    QString s = QStringLiteral("  {41} #3 (6,21)\n");
    // Counts down so that label, element and cell rise together: k = 15 gives entry 47, element 1
    // and cell (21,5), and k = 0 gives entry 62, element 16 and cell (21,20).
    for (int k = 15; k >= 0; --k)
        s += QStringLiteral("    {%1} [{%2(%3)}] #3 (21,%4)\n")
                 .arg(62 - k)
                 .arg(QLatin1String(array))
                 .arg(16 - k)
                 .arg(20 - k);
    return s;
}

struct AltItems {
    // The DisplayText entry of the trigger type, or 0 for a word that is no type.
    int type;
    const char* lines; // %1 stands for the group (19, 20), %2 for the element (1, 2)
};
// Cells are fixed by meaning and not packed: sensitivity is cell 20 and holdoff cell 21 for all
// four types, and a type without an item leaves its cell unused, as video does with coupling at
// 16.
const AltItems altItems[] = {
    {93, "    {29} [{AltEdgeSlope(%2)}] #8 (%1,6)\n    {10} [{AltEdgeCoupling(%2)}] #8 (%1,16)\n"
         "    {68} [{AltEdgeLevel(%2)}] #8 (%1,17)\n    {71} [{AltEdgeSensitivity(%2)}] #8 (%1,20)\n"
         "    {23} [{AltEdgeHoldoff(%2)}] #8 (%1,21)\n"},
    {94, "    {35} [{AltPulseMode(%2)}] #8 (%1,7)\n    {36} [{AltPulseWidth(%2)}] #8 (%1,8)\n"
         "    {10} [{AltPulseCoupling(%2)}] #8 (%1,16)\n    {68} [{AltPulseLevel(%2)}] #8 (%1,17)\n"
         "    {71} [{AltPulseSensitivity(%2)}] #8 (%1,20)\n    {23} [{AltPulseHoldoff(%2)}] #8 (%1,21)\n"},
    {95, "    {31} [{AltVideoPolarity(%2)}] #8 (%1,12)\n    {32} [{AltVideoSync(%2)}] #8 (%1,13)\n"
         "    {33} [{AltVideoLine(%2)}] #8 (%1,14)\n    {34} [{AltVideoStandard(%2)}] #8 (%1,15)\n"
         "    {68} [{AltVideoLevel(%2)}] #8 (%1,17)\n    {71} [{AltVideoSensitivity(%2)}] #8 (%1,20)\n"
         "    {23} [{AltVideoHoldoff(%2)}] #8 (%1,21)\n"},
    {96, "    {37} [{AltSlopeMode(%2)}] #8 (%1,9)\n    {38} [{AltSlopeTime(%2)}] #8 (%1,10)\n"
         "    {10} [{AltSlopeCoupling(%2)}] #8 (%1,16)\n    {69} [{AltSlopeLevelA(%2)}] #8 (%1,18)\n"
         "    {70} [{AltSlopeLevelB(%2)}] #8 (%1,19)\n    {71} [{AltSlopeSensitivity(%2)}] #8 (%1,20)\n"
         "    {23} [{AltSlopeHoldoff(%2)}] #8 (%1,21)\n"},
    {0, ""}, // a type word of neither kind: Trig type alone
};

// Group n has its items in row 18 + n. For type 93 and n = 2 the line after the type is "{29}
// [{AltEdgeSlope(2)}] #8 (20,6)".
QString altGroup(int n, int type) {
    QString s = QStringLiteral("    {40} [{AltType(%1)}] #8 (%2,5)\n").arg(n).arg(18 + n);
    for (const auto& a : altItems)
        if (a.type == type && *a.lines) s += QString::fromLatin1(a.lines).arg(18 + n).arg(n);
    return s;
}

} // namespace

// Runs each test once per language, because methods and types are recognized by their words in the
// current language.
class CtrlTreeLanguages : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override { useLanguage(GetParam()); }
    // The language is shared by the whole program, so later tests get English back.
    void TearDown() override { useLanguage(1); }
};

// The outline for the defaults is kept as a text file per language, so a change to a default or a
// label needs both files updated.
TEST_P(CtrlTreeLanguages, DefaultTreeMatchesTheWrittenOutline) {
    CtrlSettingsRecord r;
    ApplyCtrlDefaults(r);
    const QString expected = fixture(GetParam() == 1 ? "tree_default_en.txt" : "tree_default_zh.txt");
    EXPECT_EQ(OutlineDump(BuildCtrlOutline(r, true, QStringLiteral("QM7200D"))), expected);
}

TEST_P(CtrlTreeLanguages, TriggerGroupOfEveryMethod) {
    // The group and its method line come first in every case, whatever the method. Despite its
    // name this prefix is not tied to EDGE.
    const QString edge = QStringLiteral("{26} #2 (6,0)\n  {27} [{TrigMethod}] #3 (6,2)\n");
    struct Case {
        const char* name;
        int method; // DisplayText entry; -1 a word of neither language
        // Both sources are set in every case, so the cases also show which one counts: PULSE with
        // D3 as the edge source still has coupling and level, and loses them only when the pulse
        // source is an LA channel.
        QString edgeSource, pulseSource;
        QString expected;
    };
    // The order of the lines is the order in the tree, which is not that of the cells: under EDGE
    // the slope in cell 4 stands before the source in cell 3.
    const Case cases[] = {
        {"EDGE", 93, "CH1", "CH1",
         edge +
             "  {29} [{EdgeSlope}] #3 (6,4)\n  {28} [{EdgeSource}] #3 (6,3)\n  {30} [{EdgeSweep}] #3 (6,5)\n"
             "  {10} [{EdgeCoupling}] #3 (6,6)\n  {68} [{EdgeLevel}] #3 (6,7)\n"
             "  {71} [{EdgeSensitivity}] #3 (6,8)\n  {23} [{TrigHoldoff}] #3 (6,9)\n"},
        {"EDGE on an LA channel", 93, "D3", "CH1",
         edge +
             "  {29} [{EdgeSlope}] #3 (6,4)\n  {28} [{EdgeSource}] #3 (6,3)\n  {30} [{EdgeSweep}] #3 (6,5)\n"
             "  {23} [{TrigHoldoff}] #3 (6,9)\n"},
        {"PULSE", 94, "D3", "CH1",
         edge + "  {28} [{PulseSource}] #3 (6,3)\n  {35} [{PulseMode}] #3 (6,4)\n  {36} [{PulseWidth}] #3 "
                "(6,5)\n"
                "  {30} [{PulseSweep}] #3 (6,7)\n  {10} [{PulseCoupling}] #3 (6,6)\n"
                "  {68} [{PulseLevel}] #3 (6,8)\n  {71} [{PulseSensitivity}] #3 (6,9)\n"
                "  {23} [{TrigHoldoff}] #3 (6,10)\n"},
        {"PULSE on an LA channel", 94, "CH1", "D0",
         edge + "  {28} [{PulseSource}] #3 (6,3)\n  {35} [{PulseMode}] #3 (6,4)\n  {36} [{PulseWidth}] #3 "
                "(6,5)\n"
                "  {30} [{PulseSweep}] #3 (6,7)\n  {23} [{TrigHoldoff}] #3 (6,10)\n"},
        {"VIDEO keeps level and sensitivity", 95, "D1", "D1",
         edge + "  {28} [{VideoSource}] #3 (6,3)\n  {31} [{VideoPolarity}] #3 (6,4)\n"
                "  {32} [{VideoSync}] #3 (6,5)\n  {33} [{VideoLine}] #3 (6,6)\n"
                "  {34} [{VideoStandard}] #3 (6,7)\n  {68} [{VideoLevel}] #3 (6,8)\n"
                "  {71} [{VideoSensitivity}] #3 (6,9)\n  {23} [{TrigHoldoff}] #3 (6,10)\n"},
        {"SLOPE", 96, "D1", "D1",
         edge +
             "  {28} [{SlopeSource}] #3 (6,3)\n  {37} [{SlopeMode}] #3 (6,4)\n  {38} [{SlopeTime}] #3 (6,5)\n"
             "  {30} [{SlopeSweep}] #3 (6,8)\n  {10} [{SlopeCoupling}] #3 (6,7)\n"
             "  {69} [{SlopeLevelA}] #3 (6,9)\n  {70} [{SlopeLevelB}] #3 (6,10)\n"
             "  {71} [{SlopeSensitivity}] #3 (6,11)\n  {23} [{TrigHoldoff}] #3 (6,12)\n"},
        {"PATTERN", 98, "CH1", "CH1",
         edge + codeItems("PatternCode") +
             "  {30} [{PatternSweep}] #3 (6,22)\n  {23} [{TrigHoldoff}] #3 (6,23)\n"},
        {"DURATION", 99, "CH1", "CH1",
         edge + codeItems("DurationCode") +
             "  {66} [{DurationQualifier}] #3 (6,22)\n  {67} [{DurationTime}] #3 (6,23)\n"
             "  {30} [{DurationSweep}] #3 (6,24)\n  {23} [{TrigHoldoff}] #3 (6,25)\n"},
        {"unknown method", -1, "CH1", "CH1", edge + "  {28} [] #3 (6,3)\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CtrlSettingsRecord r = uniqueRecord();
        // The made-up word matches no method in either language, which leaves the method line and
        // a source line with empty brackets.
        r.TrigMethod = c.method >= 0 ? word(c.method) : QStringLiteral("EDGE?");
        r.EdgeSource = c.edgeSource;
        r.PulseSource = c.pulseSource;
        // The pattern is expanded after the record has been changed, so {TrigMethod} and the
        // sources stand for the words set just above.
        EXPECT_EQ(triggerPart(BuildCtrlOutline(r, true, QStringLiteral("QM7200D"))), expand(c.expected, r));
    }
}

TEST_P(CtrlTreeLanguages, AlternationGroupsOfEveryTypePair) {
    const int types[] = {93, 94, 95, 96, 0};
    // All 25 pairs are built, since each group must follow its own type and not that of the other
    // one.
    for (int t1 : types)
        for (int t2 : types) {
            SCOPED_TRACE(QStringLiteral("types %1 %2").arg(t1).arg(t2).toStdString());
            CtrlSettingsRecord r = uniqueRecord();
            r.TrigMethod = word(97);
            // Type 0 stands for a word that must not match: "EDGE " with its trailing space shows
            // that the comparison is exact, and entry 135 is a real display word but no trigger
            // type. Both leave only the type line.
            r.AltType[1] = t1 ? word(t1) : QStringLiteral("EDGE ");
            r.AltType[2] = t2 ? word(t2) : word(135);
            // The sub-group headings are cells 19 and 20 of row 6, while their items are in rows
            // 19 and 20.
            const QString expected = QStringLiteral("{26} #2 (6,0)\n  {27} [{TrigMethod}] #3 (6,2)\n"
                                                    "  {6} #3 (6,19)\n") +
                                     altGroup(1, t1) + QStringLiteral("  {7} #3 (6,20)\n") + altGroup(2, t2);
            const QString dump = triggerPart(BuildCtrlOutline(r, true, QStringLiteral("QM7200D")));
            EXPECT_EQ(dump, expand(expected, r));
        }
}

TEST_P(CtrlTreeLanguages, TimeBaseAcquireAndLaByTheirConditions) {
    CtrlSettingsRecord r = uniqueRecord();
    r.TrigMethod = word(97);
    // Entry 137 is the AVERAGE word, which adds the Averages item in cell (7,5).
    r.Acquisition = word(137);
    const QString alt = OutlineDump(BuildCtrlOutline(r, false, QStringLiteral("M")));
    // Under alternation Time Base splits into one sub-group per channel. The trailing b marks an
    // item that is the second owner of its cell: (14,15) and (14,16) also belong to LA channels,
    // and the mark stays even when the LA group is left out.
    EXPECT_TRUE(alt.contains(expand(QStringLiteral("  {20} #2 (5,0)\n    {6} #3 (5,13)\n"
                                                   "      {21} [{AltTimeScale(1)}] #8 (13,15)\n"
                                                   "      {22} [{AltTimeOffset(1)}] #8 (13,16)\n"
                                                   "    {7} #3 (5,14)\n"
                                                   "      {21} [{AltTimeScale(2)}] #8 (14,15)b\n"
                                                   "      {22} [{AltTimeOffset(2)}] #8 (14,16)b\n  {26} #2"),
                                    r)))
        << alt.toStdString();
    // No LA group: Time Base follows CH2's last item.
    EXPECT_TRUE(alt.contains(expand(QStringLiteral("[{CH2Probe}] #3 (3,7)\n  {20} #2"), r)));
    EXPECT_TRUE(alt.contains(expand(QStringLiteral("    {76} [{Averages}] #3 (7,5)\n"), r)));

    // The AVERAGE word of the other language does not count.
    useLanguage(1 - GetParam());
    // word() reads the current language at the call, so the foreign word has to be fetched between
    // the two switches. The outline is then built in the tested language.
    r.Acquisition = word(137);
    useLanguage(GetParam());
    EXPECT_FALSE(
        OutlineDump(BuildCtrlOutline(r, true, QStringLiteral("M"))).contains(QStringLiteral("(7,5)")));
}

// The values are language numbers, 0 for Chinese and 1 for English, and the lambda puts the
// language in the test's name.
INSTANTIATE_TEST_SUITE_P(BothLanguages, CtrlTreeLanguages, ::testing::Values(0, 1),
                         [](const auto& info) { return info.param == 0 ? "Chinese" : "English"; });

// Works on the shared tree. SetUp() only prepares the record, so a test picks its trigger method
// and calls BuildCtrlTree() before it touches a cell.
class CtrlTreeLive : public ::testing::Test {
protected:
    void SetUp() override {
        useLanguage(1);
        LinkState::LAShown = true;
        ApplyCtrlDefaults(CtrlSettings);
    }
    void TearDown() override {
        LinkState::LAShown = false;
        CtrlSettings = {};
        // Rebuilding from the emptied record keeps nodes of this test from staying alive into the
        // next one.
        BuildCtrlTree();
    }
};

TEST_F(CtrlTreeLive, StaleCellsWriteNothingAfterARebuild) {
    CtrlSettings.TrigMethod = word(98); // PATTERN fills row 21 and (6,21)
    BuildCtrlTree();
    ASSERT_TRUE(CtrlNodeAlive(21, 5));
    // Kept across the rebuild on purpose: the reference must turn invalid and give an empty path,
    // and must not point to whichever item took its place.
    const CtrlNodeRef oldCode = CtrlNodes[21][5].first;

    CtrlSettings.TrigMethod = word(93);
    LinkState::LAShown = false;
    BuildCtrlTree();
    // A copy taken after the rebuild but before the stale writes, so the loop below would find any
    // item that one of them had changed.
    const CtrlOutline before = CurrentCtrlTree();
    // The cells vanish for different reasons: (21,5) and (6,21) go with PATTERN, while (14,15) has
    // neither its LA channel nor its alternation time-base item left.
    for (auto [row, cell] : {std::pair{21, 5}, {6, 21}, {4, 9}, {14, 15}, {10, 20}}) {
        SCOPED_TRACE(testing::Message() << row << "," << cell);
        EXPECT_FALSE(CtrlNodeAlive(row, cell));
        SetCtrlNodeText(row, cell, QStringLiteral("D15 [L]"));
        EXPECT_EQ(CtrlNodeText(row, cell), QString());
    }
    EXPECT_FALSE(CtrlNodeValid(oldCode));
    EXPECT_EQ(CtrlNodePath(oldCode), QString());
    for (std::size_t i = 0; i < before.size(); ++i)
        EXPECT_EQ(CurrentCtrlTree()[i].text, before[i].text);
    // A live cell still takes its text.
    SetCtrlNodeText(6, 9, QStringLiteral("Holdoff [1.00ms]"));
    EXPECT_EQ(CtrlNodeText(6, 9), QStringLiteral("Holdoff [1.00ms]"));
}

// Cells (14,15) and (14,16) each hold an LA channel and a time-base item of CH2. A write that
// names no owner is directed by its text: "D5 [ON]" goes to the channel, "Delay [1.000ms]" to the
// time base.
TEST_F(CtrlTreeLive, SharedCellsKeepBothItemsApart) {
    CtrlSettings.TrigMethod = word(97);
    BuildCtrlTree();
    ASSERT_TRUE(CtrlNodeAlive(14, 15, CellOwner::First));
    ASSERT_TRUE(CtrlNodeAlive(14, 15, CellOwner::Second));

    SetCtrlNodeText(14, 15, QStringLiteral("D5 [ON]"));
    SetCtrlNodeText(14, 16, QStringLiteral("Delay [1.000ms]"));
    EXPECT_EQ(CtrlNodeText(14, 15, CellOwner::First), QStringLiteral("D5 [ON]"));
    EXPECT_EQ(CtrlNodeText(14, 15, CellOwner::Second), QStringLiteral("Time/Div [10.00us]"));
    EXPECT_EQ(CtrlNodeText(14, 16, CellOwner::First), QStringLiteral("D4 [OFF]"));
    EXPECT_EQ(CtrlNodeText(14, 16, CellOwner::Second), QStringLiteral("Delay [1.000ms]"));
    // The path is put together from the current texts, so it ends with the new delay and not with
    // the one the item was built with.
    EXPECT_EQ(CtrlNodePath(CtrlNodes[14][16].second),
              QStringLiteral("QM7200D\\Time Base\\CH2\\Delay [1.000ms]"));

    // Naming the owner overrides the choice by text, so even a text that fits neither kind is
    // written, and the first item keeps its own.
    SetCtrlNodeText(14, 15, QStringLiteral("anything"), CellOwner::Second);
    EXPECT_EQ(CtrlNodeText(14, 15, CellOwner::Second), QStringLiteral("anything"));
    EXPECT_EQ(CtrlNodeText(14, 15, CellOwner::First), QStringLiteral("D5 [ON]"));

    // Without the LA the time-base item is the only one: it takes its own writes, and a write
    // meant for the missing channel item changes nothing.
    LinkState::LAShown = false;
    BuildCtrlTree();
    SetCtrlNodeText(14, 15, QStringLiteral("Time/Div [2.000ms]"));
    EXPECT_EQ(CtrlNodeText(14, 15), QStringLiteral("Time/Div [2.000ms]"));
    SetCtrlNodeText(14, 15, QStringLiteral("D5 [ON]"));
    EXPECT_EQ(CtrlNodeText(14, 15), QStringLiteral("Time/Div [2.000ms]"));

    // Without the alternation sub-groups a time-base write leaves channel D4 alone.
    LinkState::LAShown = true;
    CtrlSettings.TrigMethod = word(93);
    BuildCtrlTree();
    SetCtrlNodeText(14, 16, QStringLiteral("Delay [1.000ms]"));
    // A read that names no owner gives the channel here, the only item left in the cell. It still
    // has its old text because the time-base write was dropped.
    EXPECT_EQ(CtrlNodeText(14, 16), QStringLiteral("D4 [OFF]"));
    SetCtrlNodeText(14, 16, QStringLiteral("D4 [ON]"));
    EXPECT_EQ(CtrlNodeText(14, 16), QStringLiteral("D4 [ON]"));
}

TEST_F(CtrlTreeLive, ExpandStateSurvivesARebuildAndKeepsMissingEntries) {
    CtrlSettings.TrigMethod = word(97);
    BuildCtrlTree();
    EXPECT_TRUE(CtrlNodeIsExpanded(CtrlRootNode));
    // A fresh tree has its root open and the Trigger group closed, so the states checked later
    // come from the calls below.
    EXPECT_FALSE(CtrlNodeIsExpanded(CtrlNodes[6][0].first));
    ExpandCtrlNode(6, 0);
    ExpandCtrlNode(6, 20);
    ExpandCtrlNode(4, 13);
    // Closing the root must not close what lies under it: the saved states below keep the groups
    // open while the root's entry 0 is false.
    SetCtrlNodeExpanded(CtrlRootNode, false);
    SaveCtrlTreeExpandState();
    // A copy, since the next save writes to CtrlNodeExpanded again. Entries 5, 9 and 13 are the
    // three groups just opened.
    const auto saved = CtrlNodeExpanded;
    EXPECT_TRUE(saved[5] && saved[9] && saved[13] && !saved[0] && !saved[8]);

    // Under EDGE without the LA the sub-groups are missing: their entries stay as saved.
    CtrlSettings.TrigMethod = word(93);
    LinkState::LAShown = false;
    BuildCtrlTree();
    RestoreCtrlTreeExpandState();
    // Saving while groups are missing is the risky step: if they were stored as closed, the later
    // rebuild could not open them again.
    SaveCtrlTreeExpandState();
    EXPECT_EQ(CtrlNodeExpanded, saved);
    EXPECT_TRUE(CtrlNodeIsExpanded(CtrlNodes[6][0].first));
    EXPECT_FALSE(CtrlNodeIsExpanded(CtrlRootNode));

    CtrlSettings.TrigMethod = word(97);
    LinkState::LAShown = true;
    // The groups are back as new nodes, so their open state can come only from the saved entries.
    BuildCtrlTree();
    RestoreCtrlTreeExpandState();
    EXPECT_TRUE(CtrlNodeIsExpanded(CtrlNodes[6][20].first));
    EXPECT_TRUE(CtrlNodeIsExpanded(CtrlNodes[4][13].first));
    // This sub-group was never opened, so its closed state shows that restoring works entry by
    // entry and does not open its neighbour's sibling too.
    EXPECT_FALSE(CtrlNodeIsExpanded(CtrlNodes[6][19].first));
}
