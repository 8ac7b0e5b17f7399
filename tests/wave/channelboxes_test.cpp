// The channel boxes' rules: which boxes the display words allow, which stay ticked, the layout a
// window opens with.
#include "windows/wave/ChannelBoxes.h"

#include <gtest/gtest.h>

using ChannelBoxes::Box;
using ChannelBoxes::Boxes;

namespace {

// "e" enabled, "c" checked, "s" shown, "-" none of them, per box: "ecs,-,-,-".
Boxes parse(const char* text) {
    // Only 'e', 'c' and 's' set anything, so '-' merely holds the place of a box without flags.
    // Text for fewer than four boxes leaves the rest as they were constructed.
    Boxes boxes;
    std::size_t i = 0;
    // The bound on i ends the loop at a fourth comma, before boxes[4] could be touched.
    for (const char* p = text; *p && i < 4; ++p) {
        if (*p == ',') {
            ++i;
            continue;
        }
        Box& b = boxes[i];
        // A letter can set its flag but not clear one set earlier in the same box, so "sce" reads
        // the same as "ecs".
        b.enabled = b.enabled || *p == 'e';
        b.checked = b.checked || *p == 'c';
        b.shown = b.shown || *p == 's';
    }
    return boxes;
}

// The inverse of parse for the comparisons. Flags come out in the fixed order e, c, s, so an
// expected string has to be spelled in that order.
std::string text(const Boxes& boxes) {
    std::string out;
    for (const Box& b : boxes) {
        // Every box adds at least "-", so out is empty only before the first box and no comma goes
        // missing.
        if (!out.empty()) out += ',';
        std::string one = std::string(b.enabled ? "e" : "") + (b.checked ? "c" : "") + (b.shown ? "s" : "");
        out += one.empty() ? "-" : one;
    }
    return out;
}

} // namespace

TEST(ChannelBoxes, SyncFollowsTheDisplayWords) {
    struct Case {
        const char* what;
        std::array<bool, 4> on;
        const char* before;
        const char* after;
    } cases[] = {
        {"all on: every box enabled, ticks kept", {true, true, true, true}, "ecs,-,-,-", "ecs,e,e,e"},
        {"a channel turned off loses its box", {true, false, true, true}, "ecs,ecs,e,e", "ecs,-,e,e"},
        {"nothing ticked left: the first enabled is ticked",
         {false, true, false, false},
         "ecs,e,-,-",
         "-,ecs,-,-"},
        {"every channel off: no box", {false, false, false, false}, "ecs,ecs,ecs,ecs", "-,-,-,-"},
        {"a shown CH1 gets its tick back", {true, true, false, false}, "es,ec,-,-", "ecs,ec,-,-"},
        {"a shown CH2 gets its tick back", {true, true, false, false}, "ec,es,-,-", "ec,ecs,-,-"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(text(ChannelBoxes::Sync(parse(c.before), c.on, false)), c.after);
    }
}

// In the first two boxes only the enabled flag differs: the tick lands in both, but shown follows
// it only where the box is enabled.
TEST(ChannelBoxes, ATickMovesTheFlagExceptUnderADownload) {
    Box b{true, false, false};
    ChannelBoxes::SetChecked(b, true, false);
    EXPECT_TRUE(b.checked && b.shown);
    Box disabled{false, false, false};
    ChannelBoxes::SetChecked(disabled, true, false);
    EXPECT_TRUE(disabled.checked);
    EXPECT_FALSE(disabled.shown);
    Box running{true, true, true};
    ChannelBoxes::SetChecked(running, false, true);
    EXPECT_TRUE(running.checked && running.shown) << "the selection cannot change under a download";
}

// laShown and saved are opposite in every row, so laRow tells which one was used: saved for
// Rebuild, laShown for New and Reopen. Math is touched for New alone, and the other two report it
// disabled even with mathOn true.
TEST(ChannelBoxes, OnlyAWindowOfASheetJustReadFollowsItsSavedLayout) {
    struct Case {
        DocOpen why;
        bool laShown, saved, mathOn;
        bool laRow, touchMath, mathEnabled;
    } cases[] = {
        {DocOpen::New, true, false, true, true, true, true},
        {DocOpen::New, false, true, false, false, true, false},
        {DocOpen::Rebuild, true, false, false, false, false, false},
        {DocOpen::Rebuild, false, true, true, true, false, false},
        {DocOpen::Reopen, true, false, false, true, false, false},
        {DocOpen::Reopen, false, true, true, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "why " << int(c.why) << " la " << c.laShown << " saved " << c.saved);
        const auto l = ChannelBoxes::LayoutOnOpen(c.why, c.laShown, c.saved, c.mathOn);
        EXPECT_EQ(l.laRow, c.laRow);
        EXPECT_EQ(l.touchMath, c.touchMath);
        EXPECT_EQ(l.mathEnabled, c.mathEnabled);
    }
}
