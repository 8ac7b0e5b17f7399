// Trigger markers and the time texts below the grid.
#include "WaveFixtures.h"

#include <gtest/gtest.h>

using namespace WaveFixtures;

namespace {

TEST(WaveMarkers, TriggerMarkerShapeByPosition) {
    // The rows follow p = 150 - 25 * delay in milliseconds, with the marker centred at x = 25 + p
    // * zoom. A delay of 5.840 ms gives p = 150 - 146 = 4, and 2 ms at zoom 2 gives x = 25 + 200 =
    // 225, so the box runs from 221 to 229. At p = 0 and p = 300 an arrow replaces the box.
    const struct {
        const char* what;
        const char* delay;
        double zoom;
        int x, y;   // a pixel of the marker
        int nx, ny; // a pixel it must leave alone
    } cases[] = {
        {"delay 0: box under the centre mark", "0.000s", 1, 171, 35, 165, 35},
        {"delay 0: right side of the box", "0.000s", 1, 179, 35, 183, 35},
        {"p = 4 still a box", "5.840ms", 1, 33, 35, 42, 35},
        {"p = 0: left edge arrow", "6.000ms", 1, 42, 35, 29, 35},
        {"p = 300: right edge arrow", "-6.000ms", 1, 308, 35, 300, 35},
        {"zoom 2, p = 100: box 221 to 229", "2.000ms", 2, 221, 35, 219, 35},
        {"zoom 2, p = 100: right side", "2.000ms", 2, 229, 40, 231, 40},
        {"unreadable delay counts as 0", "junk", 1, 171, 35, 165, 35},
    };
    for (const auto& c : cases) {
        WaveDoc d = emptyYT();
        d.TimeDelayText = QString::fromLatin1(c.delay);
        const QImage img = render(d, viewAt(c.zoom));
        EXPECT_EQ(at(img, c.x, c.y), Orange) << c.what;
        EXPECT_NE(at(img, c.nx, c.ny), Orange) << c.what;
        // The centre mark starts 4 pixels left of the middle of the grid, at x 171 for zoom 1 and
        // x 321 for zoom 2. It must stay there whatever the delay is.
        const int cm = int(std::nearbyint(150 * c.zoom + 21));
        EXPECT_EQ(at(img, cm, 26), Orange) << "centre mark: " << c.what;
    }
}

TEST(WaveMarkers, ZeroTimePerDivisionDrawsNoTriggerMarker) {
    // Zero, empty and unreadable scales leave no way to turn the delay into divisions, so the
    // marker has no place.
    for (const char* scale : {"0.000s", "", "fast"}) {
        WaveDoc d = emptyYT();
        d.TimeScaleText = QString::fromLatin1(scale);
        d.TimeDelayText = QStringLiteral("1.000ms");
        const QImage img = render(d, viewAt(1));
        // The searched rows start below the centre mark, which is orange too and is probed on row
        // 26 just after.
        EXPECT_EQ(count(img, Orange, box(0, 31, 349, 45)), 0) << scale;
        EXPECT_EQ(at(img, 171, 26), Orange) << "the centre mark stays: " << scale;
        EXPECT_GT(count(img, Orange, box(225, 226, 349, 249)), 10) << "the delay text stays: " << scale;
    }
}

TEST(WaveMarkers, AlternationMarksEachHalf) {
    WaveDoc d = emptyYT();
    d.TriggerMode = QStringLiteral("ALTERNATION");
    // In this mode each channel brings its own time scale and delay, and the lower band repeats
    // the upper one 100 rows further down: rows 26 and 35 become 126 and 135.
    d.AltCH1TimeScaleText = QStringLiteral("1.000ms");
    d.AltCH1DelayText = QStringLiteral("0.000s");
    d.AltCH2TimeScaleText = QStringLiteral("2.000us");
    d.AltCH2DelayText = QStringLiteral("20.00us"); // ten divisions: the left edge arrow
    const QImage img = render(d, viewAt(1));
    EXPECT_EQ(at(img, 171, 35), Orange) << "box in the upper band";
    EXPECT_EQ(at(img, 171, 126), Orange) << "lower centre mark";
    EXPECT_EQ(at(img, 42, 135), Orange) << "left edge arrow in the lower band";
    // CH2's marker is the edge arrow, so the box position under the lower centre mark must stay
    // empty.
    EXPECT_NE(at(img, 171, 135), Orange);
    EXPECT_GT(count(img, Yellow, box(163, 110, 230, 124)), 5) << "CH1 time/div inside the upper half";
    EXPECT_GT(count(img, Cyan, box(163, 210, 230, 224)), 5) << "CH2 time/div inside the lower half";
    EXPECT_GT(count(img, Yellow, box(175, 228, 250, 249)), 5) << "Delay1 text";
    EXPECT_GT(count(img, Cyan, box(255, 228, 349, 249)), 5) << "Delay2 text";
}

TEST(WaveMarkers, BlackAndWhiteMarkersAndTexts) {
    WaveDoc d = emptyYT();
    // Black and white mode has a white background, so black pixels here are drawn content.
    d.ColorDisplay = false;
    const QImage img = render(d, viewAt(1));
    EXPECT_EQ(at(img, 171, 35), Black);
    EXPECT_EQ(count(img, Orange, img.rect()), 0);
    EXPECT_GT(count(img, Black, box(175, 228, 220, 249)), 10) << "time/div text in black";
}

} // namespace
