/*
 * Pins the slot table that ties each record position to a name, a stored flag and a text field.
 * The first test compares chosen positions and file lines with numbers written by hand, so a slot
 * added, dropped or moved shows up as a shift in the cases after it. The second test writes
 * through SlotText and reads back, which shows that no two slots share a text.
 */
#include "controller/CtrlSettings.h"
#include "core/Texts.h"

#include <gtest/gtest.h>

using namespace CtrlState;

namespace {

int positionOf(const char* name) {
    const auto table = Slots();
    for (std::size_t i = 0; i < table.size(); ++i)
        if (QByteArray(table[i].name) == name) return static_cast<int>(i);
    // The test adds 1 to the result, so a missing name becomes 0, which matches no case and fails.
    return -1;
}

// File line of a slot: the header is line 1, the stored slots follow in record order.
int fileLineOf(int pos) {
    int line = 1;
    for (int i = 0; i <= pos; ++i)
        if (Slots()[static_cast<std::size_t>(i)].stored) ++line;
    return Slots()[static_cast<std::size_t>(pos)].stored ? line : 0;
}

} // namespace

TEST(CtrlSettingsTable, PositionsAndFileLinesOfTheRecord) {
    // An assertion that stops the test, because fileLineOf() indexes the table without a bounds
    // check.
    ASSERT_EQ(Slots().size(), std::size_t(SlotCount));
    // (1-based record position, name, file line or 0 when not stored)
    struct Case {
        int pos;
        const char* name;
        int line;
    } cases[] = {
        {1, "RunStop", 2},
        {8, "CH1Invert", 9},
        {16, "LADisplay", 17},
        {17, "LAChannel(0)", 0},
        {18, "LAChannel(1)", 18},
        {33, "LAChannel(16)", 33},
        {34, "LAChannel(17)", 0},
        {36, "LAPosition(1)", 34},
        {53, "LAThreshold", 50},
        {56, "LAGroup2Size", 0},
        {57, "LAGroup1Size", 0},
        {58, "MathDisplay", 53},
        {62, "AltTimeScale(2)", 57},
        {68, "TimeBaseSpare", 63},
        {70, "TrigMethod", 65},
        {101, "AltType(2)", 96},
        {102, "AltEdgeSlope(1)", 97},
        {107, "AltEdgeSlope(2)", 102},
        {111, "AltEdgeHoldoff(2)", 106},
        {118, "AltPulseMode(2)", 113},
        {131, "AltVideoPolarity(2)", 126},
        {137, "AltVideoHoldoff(2)", 132},
        {146, "AltSlopeMode(2)", 141},
        {153, "AltSlopeHoldoff(2)", 148},
        {154, "TriggerSpare", 149},
        {156, "PatternCode(1)", 150},
        {173, "PatternSweep", 166},
        {174, "DurationQualifier", 167},
        {176, "DurationCode(1)", 168},
        {193, "DurationTime", 184},
        {203, "Grid", 194},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(positionOf(c.name) + 1, c.pos);
        EXPECT_EQ(fileLineOf(c.pos - 1), c.line);
    }
}

TEST(CtrlSettingsTable, EverySlotReachesItsOwnText) {
    CtrlSettingsRecord r;
    // All slots are written before any is read: if two shared a field, the earlier one would now
    // hold the later number.
    for (int pos = 0; pos < SlotCount; ++pos)
        SlotText(r, pos) = QString::number(pos);
    for (int pos = 0; pos < SlotCount; ++pos)
        ASSERT_EQ(SlotText(r, pos), QString::number(pos)) << Slots()[pos].name;
    // Reading the members directly ties the table to the real fields. Indexes here count from 0,
    // so position 18 of the table above is 17.
    EXPECT_EQ(r.LAChannel[1], QString::number(17));
    EXPECT_EQ(r.AltSlopeHoldoff[2], QString::number(152));
    EXPECT_EQ(r.Grid, QString::number(202));
}
