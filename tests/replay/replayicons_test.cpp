// The replay window's button pictures: each look is the one its number or letter names.
#include "windows/replay/ReplayIcons.h"
#include "windows/replay/ReplayTransport.h"

#include <gtest/gtest.h>

// Builds every picture while the table is filled, then compares one probe pixel of each with the
// colour expected there, so a look is checked at that point only.
TEST(ReplayIcons, EachPictureShowsItsLook) {
    // qRgb sets alpha to 255, so matching dark or green also requires an opaque pixel, while clear
    // matches only full transparency.
    const QRgb clear = qRgba(0, 0, 0, 0), dark = qRgb(40, 40, 40), green = qRgb(0, 160, 0);
    struct Case {
        const char* what;
        QImage picture;
        // The probe point separates similar shapes: on the pause pictures (5, 8) hits a bar and
        // (8, 8) the gap.
        int x, y;
        QRgb colour;
    } cases[] = {
        {"replay up: a dark triangle", ReplayIcons::TransportPicture(Replay::ReplayUp), 6, 8, dark},
        {"replay down: a green triangle", ReplayIcons::TransportPicture(Replay::ReplayDown), 6, 8, green},
        {"pause: two bars with a gap", ReplayIcons::TransportPicture(Replay::PauseUp), 5, 8, dark},
        {"pause gap", ReplayIcons::TransportPicture(Replay::PauseDown), 8, 8, clear},
        {"stop down: a green square", ReplayIcons::TransportPicture(Replay::StopDown), 8, 8, green},
        {"loop: a ring, clear inside", ReplayIcons::TransportPicture(Replay::LoopMode), 8, 8, clear},
        {"single replay: a bar", ReplayIcons::TransportPicture(Replay::LoopSingleA), 8, 8, dark},
        {"colour: black ground", ReplayIcons::ToolPicture('C'), 2, 2, qRgb(0, 0, 0)},
        {"black and white: white ground", ReplayIcons::ToolPicture('M'), 3, 2, qRgb(255, 255, 255)},
        {"open: a folder", ReplayIcons::ToolPicture('O'), 6, 8, qRgb(230, 190, 80)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Checked before pixel(), which needs a point inside the picture; a mismatch ends the
        // test, leaving later rows unchecked.
        ASSERT_EQ(c.picture.size(), QSize(16, 16));
        EXPECT_EQ(c.picture.pixel(c.x, c.y), c.colour);
    }
    const QImage plus = ReplayIcons::SymbolPicture(QStringLiteral("+"));
    // Counts pixels with any alpha above zero, so faint smoothed edges count too.
    int inked = 0;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            inked += qAlpha(plus.pixel(x, y)) != 0;
    EXPECT_GT(inked, 0) << "a symbol is drawn";
}
