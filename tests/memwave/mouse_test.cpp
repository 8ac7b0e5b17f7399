// The mouse on the viewer's picture: what a press grabs, trace and digital drags, and the hit tests
// on a trace's edges; and the read-out strip's arrangement.
#include "windows/memwave/MemWaveMouse.h"
#include "windows/memwave/MemWaveScales.h"

#include <gtest/gtest.h>

namespace {

namespace M = MemWaveMouse;

// A record with a CH1 trace flat at row 100 over the whole screen at zoom 1.
MemWaveDoc flat(bool alternation = false) {
    // Row 100 of the grid is y = 125 at zoom 1, since the grid starts 25 pixels down. The plain
    // and the per-channel windows are both filled with columns 0 to 299, so one record serves
    // either trigger mode.
    MemWaveDoc d;
    d.TriggerMode = alternation ? QStringLiteral("ALTERNATION") : QStringLiteral("EDGE");
    d.SplitScreen = alternation;
    d.CH1Present = true;
    d.CH1VoltDiv = d.CH2VoltDiv = 1;
    d.TimeDiv = d.CH1TimeDiv = d.CH2TimeDiv = 1e-3;
    d.Para.PointFirst = d.Para.AltCH1PointFirst = d.Para.AltCH2PointFirst = 0;
    d.Para.PointLast = d.Para.AltCH1PointLast = d.Para.AltCH2PointLast = 299;
    d.CH1Screen.fill(100);
    d.CH2Screen.fill(100);
    return d;
}

TEST(ViewerMouse, APressGrabsTheCursorsWithinThreePixels) {
    struct Case {
        const char* what;
        bool split;
        double x, y;
        bool x1, x2, y1, y3;
    };
    const Case cases[] = {
        {"exactly 3 pixels left of X1", false, 47, 120, false, false, false, false},
        {"2.9 pixels left of X1", false, 47.1, 120, true, false, false, false},
        {"X and Y near at once", false, 51, 56, true, false, true, false},
        {"the middle line is the lower half", true, 200, 125, false, false, false, true},
        {"lower half Y cursor", true, 200, 161, false, false, false, true},
        {"upper half Y1", true, 200, 54, false, false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MemWaveDoc d = flat(c.split);
        MemWaveDraw::Cursors cur; // 50, 295 / 55, 239 / 74, 270 / 162.5, 254
        cur.XShown = cur.YShown = true;
        // Only the middle-line case has y = 125. Y3 is put right under the press, so a miss there
        // would mean the line was counted to the upper half.
        if (c.y == 125) cur.Y3 = 125; // on the middle line itself
        M::DragState s;
        // LocateCursorOnWave has not run on this state, so no trace hover from it competes with
        // the cursors.
        M::MouseDown(d, cur, s, c.x, c.y, 1);
        EXPECT_EQ(s.DragX1, c.x1);
        EXPECT_EQ(s.DragX2, c.x2);
        EXPECT_EQ(s.DragY1, c.y1);
        EXPECT_EQ(s.DragY3, c.y3);
    }
}

// Dragging down lowers the offset and dragging right lowers the delay. From (100, 125) to (125,
// 150) is 25 pixels each way, one division, so at 1 V and 1 ms a division the offset becomes -1
// and the delay -1e-3. In alternation the halves are squeezed to 12.5 pixels a division
// vertically, so 75 to 87.5 already gives -1.
TEST(ViewerMouse, ATraceDragMovesOffsetAndDelayInsideItsBand) {
    struct Case {
        const char* what;
        bool alternation;
        int channel; // 0 CH1, 1 CH2
        double toX, toY;
        float offset;
        double delay; // the moved delay (Delay, or the channel's own in alternation)
        int recompute;
    };
    // Pressed at (100, 100 + 25): one division is 25 pixels at zoom 1.
    const Case cases[] = {
        {"CH1 down and right", false, 0, 125, 150, -1, -1e-3, 3},
        {"CH1 outside the grid: nothing moves", false, 0, 400, 300, 0, 0, 3},
        {"CH1 of an alternation file counts half divisions", true, 0, 125, 87.5, -1, -1e-3, 0},
        {"CH2 of an alternation file dragged into the upper half moves only the delay", true, 1, 75, 60, 0, 1e-3, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MemWaveDoc d = flat(c.alternation);
        // Both traces are flat at row 100, so only the channel under test is made present, which
        // leaves no doubt which one is hit.
        d.CH2Present = c.channel == 1;
        d.CH1Present = c.channel == 0;
        MemWaveDraw::Cursors cur;
        M::DragState s;
        // In alternation row 100 is halved to 50: CH1 then lies at 25 + 50 = 75 and CH2, whose
        // half starts at 125, at 175.
        const double y0 = c.alternation && c.channel == 1 ? 175 : (c.alternation ? 75 : 125);
        // The hover flags set here are what the press turns into a trace drag, so this call has to
        // come before MouseDown.
        M::LocateCursorOnWave(d, s, 100, y0, 1);
        ASSERT_TRUE(c.channel == 0 ? s.HoverCH1 : s.HoverCH2);
        EXPECT_EQ(M::MouseDown(d, cur, s, 100, y0, 1), M::Pointer::DraggingTrace);
        const M::MoveResult r = M::MouseMove(d, cur, s, c.toX, c.toY, 1);
        EXPECT_TRUE(r.modified); // also when nothing moved
        // Without alternation the value is 3 for either kind of move; in alternation it is the
        // index of the dragged channel, 0 or 1.
        EXPECT_EQ(r.recompute, c.recompute);
        EXPECT_FLOAT_EQ(c.channel == 0 ? d.CH1Offset : d.CH2Offset, c.offset);
        // Without alternation both channels share Delay; in alternation each channel moves its
        // own.
        const double delay = !c.alternation ? d.Delay : (c.channel == 0 ? d.CH1Delay : d.CH2Delay);
        EXPECT_NEAR(delay, c.delay, 1e-12);
        M::MouseUp(s);
        EXPECT_FALSE(s.traceDrag());
    }
}

TEST(ViewerMouse, DigitalChannelsSnapToTheirRowPitch) {
    MemWaveDoc d = flat();
    // Without CH1 the hover can only come from the digital channels.
    d.CH1Present = false;
    d.LAPresent = true;
    d.Para.LAPointFirst = 0;
    d.Para.LAPointLast = 299;
    // All words are 0, so each channel draws its low level and the place of the press is known.
    d.LAScreen.fill(0);
    for (int n = 0; n < 16; ++n) d.Para.LAChannelPos[size_t(n)] = std::int16_t(222 - 12 * n);
    struct Case {
        double toY;
        std::int16_t row;
    };
    for (const Case c : {Case{5, 42}, Case{400, 222}, Case{151, 150}, Case{145, 150}, Case{139, 138}}) {
        MemWaveDraw::Cursors cur;
        M::DragState s;
        // D2's low level lies at row 198 - 25 = 173 of the grid, y = 198.
        M::LocateCursorOnWave(d, s, 100, 198, 1);
        ASSERT_TRUE(s.HoverLA);
        ASSERT_EQ(s.HoverLAChannel, 2);
        M::MouseDown(d, cur, s, 100, 198, 1);
        M::MouseMove(d, cur, s, 100, c.toY, 1);
        EXPECT_EQ(d.Para.LAChannelPos[2], c.row) << c.toY;
        EXPECT_EQ(d.Para.LACurrentChannel, 2);
        EXPECT_EQ((222 - d.Para.LAChannelPos[2]) % 12, 0);
        // The record is shared by all cases, so D2 goes back to its row 198, where the next case
        // presses again.
        d.Para.LAChannelPos[2] = 198;
    }
}

// A column owns two screen values, at 2 * column and 2 * column + 1. The hit test has to cover the
// line drawn to the next column too, otherwise rows 60, 100 and 140 between the two levels would
// miss.
TEST(ViewerMouse, ASteepEdgeIsHitAnywhereBetweenItsRows) {
    MemWaveDoc d = flat();
    // Column 10 at row 20, column 11 at row 180: an edge from top to bottom.
    d.CH1Screen[20] = d.CH1Screen[21] = 20;
    d.CH1Screen[22] = d.CH1Screen[23] = 180;
    std::uint8_t hit = 0;
    for (const int r : {20, 60, 100, 140, 180})
        EXPECT_TRUE(M::FindWavePoint(d, 0, r, d.CH1Screen, 10, 0, 299, hit)) << r;
    // Column 5 is still flat at row 100, so row 150 is far from it.
    EXPECT_FALSE(M::FindWavePoint(d, 0, 150, d.CH1Screen, 5, 0, 299, hit));
    EXPECT_FALSE(M::FindWavePoint(d, 0, 100, d.CH1Screen, 10, 20, 299, hit)); // outside the window
    // The bounds may come in either order, as an edge can rise or fall.
    EXPECT_TRUE(M::IsBetween(5, 9, 1));
    EXPECT_FALSE(M::IsBetween(10, 9, 1));
}

// The strip is laid out from left to right, each part starting from the one before. Without
// alternation the time frame begins 290 after the volts width, Reset 3015 after that and the
// refresh width is 865 more: 2635, 2925, 5940, 6805 for one channel. A row of -1 means the channel
// has none.
TEST(ViewerScales, TheStripOfEachLayout) {
    struct Case {
        const char* what;
        bool alternation, ch1, ch2;
        int voltWidth, row1, row2, timeLeft, resetLeft, refreshWidth;
    };
    const Case cases[] = {
        {"alternation", true, true, false, 4890, 140, 2485, 6480, 10095, 10980},
        {"one channel", false, true, false, 2635, 140, -1, 2925, 5940, 6805},
        {"CH2 only takes the first place", false, false, true, 2635, -1, 140, 2925, 5940, 6805},
        {"both channels", false, true, true, 5070, 140, 2625, 5360, 8375, 9240},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MemWaveDoc d;
        d.TriggerMode = c.alternation ? QStringLiteral("ALTERNATION") : QStringLiteral("EDGE");
        d.CH1Present = c.ch1;
        d.CH2Present = c.ch2;
        const auto a = MemWaveScales::ArrangeMemWaveScales(d);
        EXPECT_EQ(a.alternation, c.alternation);
        // No case expects 0, so a frame that was not placed fails the comparison.
        EXPECT_EQ(a.voltFrameWidth.value_or(0), c.voltWidth);
        EXPECT_EQ(a.ch1Row ? a.ch1Row->label : -1, c.row1);
        EXPECT_EQ(a.ch2Row ? a.ch2Row->label : -1, c.row2);
        EXPECT_EQ(a.timeFrameLeft.value_or(0), c.timeLeft);
        EXPECT_EQ(a.resetLeft.value_or(0), c.resetLeft);
        EXPECT_EQ(a.refreshWidth.value_or(0), c.refreshWidth);
    }
    // A record with only digital channels has no volts scale to show but still needs its time
    // scale.
    MemWaveDoc la;
    la.LAPresent = true;
    la.TimeDiv = 2e-4;
    EXPECT_FALSE(MemWaveScales::ArrangeMemWaveScales(la).voltFrameWidth); // nothing placed
    const auto r = MemWaveScales::ShowMemWaveScales(la);
    EXPECT_FALSE(r.ch1Shown || r.ch2Shown);
    EXPECT_TRUE(r.timeShown);
    EXPECT_EQ(r.time, "200.0us");
    EXPECT_FALSE(MemWaveScales::ShowMemWaveScales(MemWaveDoc{}).timeShown);
}

// The first step of a press scales the offset with the volts scale, so the trace stays the same
// number of divisions from the centre: 2 V at 1 V a division becomes 4 V at 2 V. Repeated steps
// leave the offset alone. A scale of 0 has no number of divisions to keep, so the offset stays
// there as well.
TEST(ViewerScales, ASpinStepMovesOneScaleAndKeepsTheTraceInPlace) {
    struct Case {
        const char* what;
        MemWaveScales::SpinScale scale;
        int direction;
        bool first; // the first step of a press
        float div, offset; // of the stepped channel (volts scales)
        float divAfter, offsetAfter;
        const char* text;
        std::uint8_t selector;
    } cases[] = {
        {"CH1 up: the offset keeps its divisions", MemWaveScales::SpinCH1Div, 1, true, 1, 2, 2, 4, "2.00V", 0},
        {"CH2 down", MemWaveScales::SpinCH2Div, -1, true, 1, -3, 0.5f, -1.5f, "500mV", 1},
        {"a repeated step leaves the offset", MemWaveScales::SpinCH1Div, 1, false, 1, 2, 2, 2, "2.00V", 0},
        {"from a scale of 0 the offset stays", MemWaveScales::SpinCH1Div, 1, true, 0, 2, 0.005f, 2, "5.00mV", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MemWaveDoc d = flat();
        const bool ch1 = c.scale == MemWaveScales::SpinCH1Div;
        (ch1 ? d.CH1VoltDiv : d.CH2VoltDiv) = c.div;
        (ch1 ? d.CH1Offset : d.CH2Offset) = c.offset;
        EXPECT_EQ(MemWaveScales::StepSpin(d, c.scale, c.direction, c.first), c.text);
        EXPECT_FLOAT_EQ(ch1 ? d.CH1VoltDiv : d.CH2VoltDiv, c.divAfter);
        EXPECT_FLOAT_EQ(ch1 ? d.CH1Offset : d.CH2Offset, c.offsetAfter);
        // flat() sets both scales to 1, so any other value means the step reached the wrong
        // channel.
        EXPECT_FLOAT_EQ(ch1 ? d.CH2VoltDiv : d.CH1VoltDiv, 1) << "the other channel stays";
        EXPECT_EQ(MemWaveScales::SpinSelector(c.scale), c.selector);
    }
    struct TimeCase {
        MemWaveScales::SpinScale scale;
        int direction;
        const char* text;
        // A pointer to member lets each case name the field it expects to change.
        double MemWaveDoc::*field;
        std::uint8_t selector;
    } times[] = {
        {MemWaveScales::SpinTimeDiv, -1, "500.0us", &MemWaveDoc::TimeDiv, 3},
        {MemWaveScales::SpinCH1TimeDiv, 1, "2.000ms", &MemWaveDoc::CH1TimeDiv, 0},
        {MemWaveScales::SpinCH2TimeDiv, 1, "2.000ms", &MemWaveDoc::CH2TimeDiv, 1},
    };
    for (const TimeCase& t : times) {
        SCOPED_TRACE(t.text);
        MemWaveDoc d = flat();
        EXPECT_EQ(MemWaveScales::StepSpin(d, t.scale, t.direction, true), t.text);
        // Counting the fields that left 1e-3 shows that one scale moved and no other. The exact
        // comparison holds because untouched fields still carry the very value flat() stored.
        int moved = 0;
        for (double MemWaveDoc::*f : {&MemWaveDoc::TimeDiv, &MemWaveDoc::CH1TimeDiv, &MemWaveDoc::CH2TimeDiv})
            moved += d.*f != 1e-3;
        EXPECT_EQ(moved, 1);
        EXPECT_NE(d.*(t.field), 1e-3);
        EXPECT_EQ(MemWaveScales::SpinSelector(t.scale), t.selector);
    }
}

} // namespace
