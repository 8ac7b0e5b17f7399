// Cursor limits, following the picture size, picking, dragging and drawing.
#include "WaveFixtures.h"

#include <gtest/gtest.h>

using namespace WaveFixtures;

namespace {

// No channel is present, so the split flag is the only thing that varies between the records of
// these tests.
WaveDoc layout(bool split) {
    WaveDoc d = emptyYT();
    d.SplitScreen = split;
    return d;
}

// The limits lie two pixels inside the grid, which starts at 25 and is 300 by 200 times the zoom.
// At zoom 1 that gives X 27 to 323 and Y 27 to 223; at zoom 2 the right limit is 600 + 25 - 2 =
// 623. The split line at 125 ends the upper half at 123 and starts the lower one at 127. Y cursors
// are held only while shown, and the lower ones only in the split layout.
TEST(WaveCursors, LimitsPullCursorsIntoTheGridAndKeepThem) {
    const struct {
        const char* what;
        bool split, showX, showY;
        double zoom;
        double x1;
        std::int16_t y2, lowerY2;
        double wantX1;
        std::int16_t wantY2, wantLowerY2;
    } cases[] = {
        {"X dragged to 10", false, true, false, 1, 10, 100, 100, 27, 100, 100},
        {"X beyond the right edge at zoom 2", false, true, false, 2, 900, 100, 100, 623, 100, 100},
        {"Y2 259 full layout", false, false, true, 1, 52, 259, 254, 52, 223, 254},
        {"Y2 259 split layout", true, false, true, 1, 52, 259, 254, 52, 123, 223},
        {"Y hidden: Y left alone", false, true, false, 1, 52, 259, 254, 52, 259, 254},
        {"X limits apply even when hidden", false, false, false, 1, 400, 259, 254, 323, 259, 254},
        {"split lower Y2 above its half", true, false, true, 1, 52, 100, 100, 52, 100, 127},
        // At a zoom of 1% the limits cross: below the lower one gives it, else above the upper.
        {"crossed limits, X below", false, true, true, 0.01, 10, 10, 100, 27, 27, 100},
        {"crossed limits, X above", false, true, true, 0.01, 100, 100, 100, 26, 25, 100},
        {"crossed split halves", true, true, true, 0.02, 26.5, 20, 30, 27, 27, 27},
    };
    // At zoom 0.01 the right limit is 3 + 25 - 2 = 26, under the left limit of 27. The lower limit
    // is tested first, so 10 becomes 27 and 100 becomes 26.
    for (const auto& c : cases) {
        WaveView v = viewAt(c.zoom);
        v.ShowCursorX = c.showX;
        v.ShowCursorY = c.showY;
        v.CursorX1 = c.x1;
        v.CursorY2 = c.y2;
        v.LowerCursorY2 = c.lowerY2;
        ClampCursors(v, layout(c.split));
        EXPECT_DOUBLE_EQ(v.CursorX1, c.wantX1) << c.what;
        EXPECT_EQ(v.CursorY2, c.wantY2) << c.what;
        EXPECT_EQ(v.LowerCursorY2, c.wantLowerY2) << c.what;
    }
    // Switching from the full to the split layout moves Y1 up; switching back keeps it there.
    WaveView v = viewAt(1);
    v.ShowCursorY = true;
    v.CursorY1 = 200;
    ClampCursors(v, layout(true));
    EXPECT_DOUBLE_EQ(v.CursorY1, 123);
    // The clamp overwrote the 200 in the view, and 123 lies within 27 to 223, so nothing moves it
    // again.
    ClampCursors(v, layout(false));
    EXPECT_DOUBLE_EQ(v.CursorY1, 123);
}

// The margin of 25 does not scale, so only the distance from it does: from 350 to 700 wide, X1
// goes from 52 to (52 - 25) * 2 + 25 = 79. The call also stores the new size as the base for the
// next one.
TEST(WaveCursors, CursorsFollowTheWindowsOwnPictureSize) {
    WaveView v = viewAt(1);
    v.PrevPicWidth = 350;
    v.PrevPicHeight = 250;
    v.CursorX1 = 52;
    v.CursorY1 = 59;
    RescaleCursors(v, QSize(700, 500));
    EXPECT_DOUBLE_EQ(v.CursorX1, 79);
    EXPECT_DOUBLE_EQ(v.CursorY1, 93);
    EXPECT_EQ(v.PrevPicWidth, 700);
    EXPECT_EQ(v.PrevPicHeight, 500);

    // From the design size of a freshly loaded window to a 350 x 250 picture.
    WaveView fresh;
    RescaleCursors(fresh, QSize(350, 250));
    EXPECT_NEAR(fresh.CursorX1, 49.8, 0.05);
    EXPECT_NEAR(fresh.CursorX2, 274.9, 0.05);
    EXPECT_NEAR(fresh.LowerCursorY1, 128.2, 0.05);
    EXPECT_EQ(fresh.CursorY2, 201);
    EXPECT_EQ(fresh.LowerCursorY2, 197);

    // Another window's layout changes nothing here: each view keeps its own previous size.
    WaveView other = viewAt(1);
    RescaleCursors(other, QSize(1400, 1000));
    // The previous size of v is already 700 x 500, so the factor is 1.
    RescaleCursors(v, QSize(700, 500));
    EXPECT_DOUBLE_EQ(v.CursorX1, 79);

    // A previous size of zero gives no ratio to scale by. The new size is stored all the same, so
    // the next call has a base.
    WaveView zero = viewAt(1);
    zero.PrevPicWidth = 0;
    zero.PrevPicHeight = 0;
    RescaleCursors(zero, QSize(700, 500));
    EXPECT_DOUBLE_EQ(zero.CursorX1, 52) << "no previous size: cursors stay";
    EXPECT_EQ(zero.PrevPicWidth, 700);
}

// The ratio of the zooms is 2, so X1 becomes (100 - 25) * 2 + 25 = 175 and Y2 becomes (175 - 25) *
// 2 + 25 = 325. The result is a view of its own.
TEST(WaveCursors, PrintViewKeepsTheCursorsOnTheirGridPlaces) {
    WaveView v = viewAt(1.5);
    v.CursorX1 = 100;
    v.CursorY2 = 175;
    const WaveView p = ViewAtZoom(v, 3.0);
    EXPECT_EQ(p.PictureSize, QSize(1050, 750));
    EXPECT_DOUBLE_EQ(p.CursorX1, 175);
    EXPECT_EQ(p.CursorY2, 325);
}

// The distance must be strictly below 3, and X and Y are picked independently of each other. X1 is
// tried before X2 and wins even when X2 is nearer: 54.9 is 2.9 from X1 but only 0.6 from X2. In
// the split layout the line at 125 itself belongs to the lower half.
TEST(WaveCursors, PickingWithinThreePixels) {
    const struct {
        const char* what;
        bool split;
        double x, y;
        bool x1, x2, y1, y2, lowerX1, lowerY1;
    } cases[] = {
        {"exactly 3 away picks nothing", false, 49, 200, false, false, false, false, false, false},
        {"2.9 away picks", false, 54.9, 200, true, false, false, false, false, false},
        {"near both X cursors: the first wins", false, 53, 200, true, false, false, false, false, false},
        {"at a crossing: one X and one Y", false, 52, 59, true, false, true, false, false, false},
        {"second Y cursor", false, 200, 101, false, false, false, true, false, false},
        {"split: on the split line picks the lower cursors", true, 79, 125, false, false, false, false, true,
         true},
        {"split: above the line picks the upper cursors", true, 52, 124.5, true, false, false, false, false,
         false},
    };
    for (const auto& c : cases) {
        WaveView v = viewAt(1);
        v.ShowCursorX = v.ShowCursorY = true;
        v.CursorX1 = 52;
        v.CursorX2 = 55.5;
        v.CursorY1 = 59;
        v.CursorY2 = 100;
        v.LowerCursorX1 = 79;
        v.LowerCursorY1 = 125;
        CursorMouseDown(v, layout(c.split), QPointF(c.x, c.y));
        EXPECT_EQ(v.DragX1, c.x1) << c.what;
        EXPECT_EQ(v.DragX2, c.x2) << c.what;
        EXPECT_EQ(v.DragY1, c.y1) << c.what;
        EXPECT_EQ(v.DragY2, c.y2) << c.what;
        EXPECT_EQ(v.DragLowerX1, c.lowerX1) << c.what;
        EXPECT_EQ(v.DragLowerY1, c.lowerY1) << c.what;
    }
    // The point is the crossing of X1 and Y1 that the dragging test picks, so only the missing
    // show flags keep it from being picked here.
    WaveView hidden = viewAt(1);
    CursorMouseDown(hidden, layout(false), QPointF(52, 59));
    EXPECT_FALSE(hidden.DragX1 || hidden.DragY1) << "nothing shown, nothing picked";
}

// At the crossing the press marks both cursors, but a move serves the X cursor first and leaves Y1
// alone. Moving does not apply the limits, so X1 holds 10 although the grid allows no less than
// 27; ClampCursors and the drawing take care of that.
TEST(WaveCursors, DraggingMovesThePickedCursorOnly) {
    WaveView v = viewAt(1);
    v.ShowCursorX = v.ShowCursorY = true;
    CursorMouseDown(v, layout(false), QPointF(52, 59)); // the crossing of X1 and Y1
    CursorMoveResult r = CursorMouseMove(v, layout(false), QPointF(10, 300));
    EXPECT_TRUE(r.redraw);
    EXPECT_EQ(r.shape, PointerShape::SizeWE);
    EXPECT_DOUBLE_EQ(v.CursorX1, 10) << "stored as it comes";
    EXPECT_DOUBLE_EQ(v.CursorY1, 59) << "only the X cursor follows";
    // Releasing the button ends the drag, so the next move asks for no redraw.
    CursorMouseUp(v);
    EXPECT_FALSE(CursorMouseMove(v, layout(false), QPointF(100, 100)).redraw);

    // Y2 is a whole number, and halves go to the even neighbour: 100.5 gives 100, 101.5 gives 102.
    for (const auto& [y, want] : {std::pair{100.5, 100}, std::pair{101.5, 102}}) {
        WaveView w = viewAt(1);
        w.ShowCursorY = true;
        // The flag is set directly, so the start of the drag does not depend on picking.
        w.DragY2 = true;
        r = CursorMouseMove(w, layout(false), QPointF(100, y));
        EXPECT_EQ(w.CursorY2, want) << y;
        EXPECT_EQ(r.shape, PointerShape::SizeNS);
    }
}

// No drag is under way, so a move only chooses the pointer shape. Here Y comes before X at a
// crossing, the reverse of the order in dragging. The pointer must be inside the grid, and in the
// split layout each half answers to its own cursors only.
TEST(WaveCursors, PointerOverCursors) {
    const struct {
        const char* what;
        bool split, showX, showY;
        double x, y;
        PointerShape shape;
    } cases[] = {
        {"over an X cursor", false, true, false, 52, 100, PointerShape::SizeWE},
        {"over an X cursor in the top margin", false, true, false, 52, 20, PointerShape::Default},
        {"over a Y cursor", false, false, true, 100, 60, PointerShape::SizeNS},
        {"over a Y cursor left of the grid", false, false, true, 20, 59, PointerShape::Default},
        {"Y first at a crossing", false, true, true, 52, 59, PointerShape::SizeNS},
        {"split: upper X cursor in the lower half", true, true, false, 52, 150, PointerShape::Default},
        {"split: lower X cursor in the lower half", true, true, false, 79, 150, PointerShape::SizeWE},
        {"split: lower Y cursor", true, false, true, 100, 162, PointerShape::SizeNS},
        {"nothing shown", false, false, false, 52, 59, PointerShape::Default},
    };
    for (const auto& c : cases) {
        WaveView v = viewAt(1);
        v.ShowCursorX = c.showX;
        v.ShowCursorY = c.showY;
        const CursorMoveResult r = CursorMouseMove(v, layout(c.split), QPointF(c.x, c.y));
        EXPECT_FALSE(r.redraw) << c.what;
        EXPECT_EQ(r.shape, c.shape) << c.what;
    }
}

TEST(WaveCursors, DrawnAsDashedLinesWithEndMarkers) {
    WaveDoc d = layout(false);
    d.TimeScaleText.clear(); // no read-out over the probed area
    WaveView v = viewAt(1);
    v.ShowCursorX = true;
    v.CursorX1 = 52;
    v.CursorX2 = 297;
    QImage img = render(d, v);
    // Column 52 has 191 pixels between the marker tips, so a solid line would reach 191 and a
    // dashed one must stay below it.
    const int onLine = count(img, CursorPen, box(52, 30, 52, 220));
    EXPECT_GT(onLine, 100);
    EXPECT_LT(onLine, 191) << "dashed, not solid";
    // The markers are five pixels deep: the top one has its base on the frame at y 25, reaching
    // out to x 47, and its tip at y 30. The bottom tip is at 225 - 5 = 220.
    EXPECT_EQ(at(img, 47, 25), CursorPen) << "top marker base";
    EXPECT_EQ(at(img, 52, 30), CursorPen) << "top marker apex";
    EXPECT_EQ(at(img, 52, 220), CursorPen) << "bottom marker apex";
    EXPECT_EQ(count(img, CursorPen, box(60, 30, 290, 220)), 0);

    // render takes the view by value, so X1 stays 10 in v and only the drawn line moves to 27.
    v.CursorX1 = 10; // drawn at its limit
    img = render(d, v);
    EXPECT_GT(count(img, CursorPen, box(27, 30, 27, 220)), 100);

    d.ColorDisplay = false;
    img = render(d, v);
    EXPECT_EQ(count(img, CursorPen, img.rect()), 0);
    // Without colour the cursor is drawn in black; this is the tip of the top marker at the limit
    // of 27.
    EXPECT_EQ(at(img, 27, 30), Black);
}

// The upper pair lies above the split line at 125 and the lower pair below it. Each row is probed
// over 291 pixels, of which the dashes must cover more than 150, and each left marker lies over
// the frame at x 25.
TEST(WaveCursors, SplitLayoutDrawsFourPerKind) {
    WaveDoc d = layout(true);
    d.TimeScaleText.clear();
    WaveView v = viewAt(1);
    v.ShowCursorY = true;
    v.CursorY1 = 60;
    v.CursorY2 = 100;
    v.LowerCursorY1 = 150;
    v.LowerCursorY2 = 200;
    const QImage img = render(d, v);
    for (int y : {60, 100, 150, 200}) {
        EXPECT_GT(count(img, CursorPen, box(30, y, 320, y)), 150) << y;
        EXPECT_EQ(at(img, 25, y), CursorPen) << "left marker " << y;
    }
}

} // namespace
