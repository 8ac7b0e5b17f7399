// Pixel probes of the viewer's picture: grid and tick marks, traces in both layouts, digital
// channels, trigger and level markers, cursors and their read-outs.
#include "WfmTestDoc.h"

#include "core/Texts.h"
#include "windows/memwave/MemWaveDraw.h"
#include "windows/memwave/MemWavePipeline.h"
#include "windows/memwave/WfmFile.h"

#include <QFontMetrics>
#include <QPainter>
#include <gtest/gtest.h>

namespace {

using WfmTest::Spec;
namespace D = MemWaveDraw;

const QRgb black = qRgb(0, 0, 0), white = qRgb(255, 255, 255), grey = qRgb(192, 192, 192);
const QRgb yellow = qRgb(255, 255, 0), cyan = qRgb(0, 255, 255), orange = qRgb(255, 128, 0);
const QRgb green = qRgb(0, 255, 0), red = qRgb(255, 0, 0);

MemWaveDoc zoomed(const Spec& s, bool colour = true) {
    MemWaveDoc d = WfmTest::fromSpec(s);
    d.ColorDisplay = colour;
    d.GridOn = true;
    EXPECT_TRUE(MemWavePipeline::RecomputeDisplay(d, MemWavePipeline::All));
    return d;
}

QImage drawn(const MemWaveDoc& d, double z) {
    QImage img = D::newPicture(z);
    D::DrawScrGrid(img, d, z);
    D::DrawOSC(img, d, z);
    return img;
}

int count(const QImage& img, QRgb c, QRect area = {}) {
    if (area.isNull()) area = img.rect();
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (img.pixel(x, y) == c) ++n;
    return n;
}

// Texts as the painter itself draws them in the picture font, top-left corners given.
struct Painted {
    QPoint at;
    QString text;
    bool bold;
    QColor colour;
};
QImage paintedTexts(QSize size, QColor background, const std::vector<Painted>& texts) {
    QImage img(size, QImage::Format_RGB32);
    img.fill(background);
    QPainter p(&img);
    p.setRenderHint(QPainter::TextAntialiasing, false);
    for (const Painted& t : texts) {
        QFont f = D::pictureFont();
        f.setBold(t.bold);
        p.setFont(f);
        p.setPen(t.colour);
        p.drawText(t.at + QPoint(0, QFontMetrics(f).ascent()), t.text);
    }
    return img;
}

TEST(ViewerDrawing, GridTicksAndColoursFollowTheOptions) {
    struct Probe {
        const char* what;
        double zoom;
        bool colour, grid, split;
        int x, y;
        QRgb expected;
    };
    const Probe probes[] = {
        {"colour background", 2, true, true, false, 5, 240, black},
        {"black-and-white background", 2, false, true, false, 5, 240, white},
        {"frame", 2, true, true, false, 300, 25, grey},
        {"frame in black and white", 2, false, true, false, 300, 25, black},
        {"dotted grid point", 2, true, true, false, 75, 55, grey},
        {"no grid when off", 2, true, false, false, 75, 55, black},
        {"centre axis", 1, true, false, false, 60, 125, grey},
        {"short tick at Z 1", 1, true, false, false, 30, 124, grey},
        {"no tick at Z 0.5", 0.5, true, false, false, 28, 74, black},
        {"split grid line every half division", 2, true, true, true, 35, 50, grey},
        {"no such line unsplit", 2, true, true, false, 35, 50, black},
    };
    for (const Probe& p : probes) {
        SCOPED_TRACE(p.what);
        MemWaveDoc d;
        d.ColorDisplay = p.colour;
        d.GridOn = p.grid;
        d.SplitScreen = p.split;
        QImage img = D::newPicture(p.zoom);
        D::DrawScrGrid(img, d, p.zoom);
        EXPECT_EQ(img.pixel(p.x, p.y), p.expected);
    }
    MemWaveDoc d;
    d.ColorDisplay = true;
    QImage img = D::newPicture(2);
    D::DrawScrGrid(img, d, 2);
    EXPECT_GT(count(img, orange, QRect(25, 8, 60, 16)), 10); // the maker text above the grid
    d.ColorDisplay = false;
    D::DrawScrGrid(img, d, 2);
    EXPECT_EQ(count(img, orange), 0);
}

TEST(ViewerDrawing, TracesLieAtTheirRowsInEachLayout) {
    Spec s;
    s.ch1 = {125}; // the centre row: screen value 100
    s.ch2 = {175}; // two divisions lower at equal scales: 150
    const double z = 2;
    const MemWaveDoc edge = zoomed(s);
    QImage img = drawn(edge, z);
    EXPECT_EQ(img.pixel(200, int(100 * z + 25)), yellow);
    EXPECT_EQ(img.pixel(200, int(150 * z + 25)), cyan);

    Spec alt = s;
    alt.alternation = true;
    alt.ch2Points = 600;
    alt.ch2Rate = s.rate;
    alt.ch2TimeDivPs = s.timeDivPs;
    alt.ch1 = {224}; // the bottom row 199 lands at 99.5 Z + 25 in the upper half
    const MemWaveDoc split = zoomed(alt);
    img = drawn(split, z);
    EXPECT_EQ(img.pixel(200, int(99.5 * z + 25)), yellow);
    EXPECT_EQ(img.pixel(200, int(150 / 2.0 * z + 100 * z + 25)), cyan);

    const MemWaveDoc mono = zoomed(s, false);
    img = drawn(mono, z);
    EXPECT_EQ(img.pixel(200, int(100 * z + 25)), black);
    EXPECT_EQ(count(img, yellow) + count(img, cyan), 0);
}

TEST(ViewerDrawing, TracesNeedTheirOnByteAndAWindowOnTheScreen) {
    Spec s;
    s.ch2Byte = 0;
    MemWaveDoc d = zoomed(s);
    const QRect grid(60, 60, 500, 300);
    EXPECT_GT(count(drawn(d, 2), yellow, grid), 400);
    d.Para.CH1On = 0; // the level marker stays, the trace goes
    QImage img = drawn(d, 2);
    EXPECT_EQ(count(img, yellow, grid), 0);
    EXPECT_GT(count(img, yellow, QRect(0, 200, 25, 50)), 10);
    d.Para.CH1On = 1;
    d.Para.PointLast = 300;
    EXPECT_EQ(count(drawn(d, 2), yellow, grid), 0);
    d.Para.PointLast = 0; // the window after the last sample: first column -1
    d.Para.PointFirst = -1;
    EXPECT_EQ(count(drawn(d, 2), yellow, QRect(0, 25, 60, 400)), count(img, yellow, QRect(0, 25, 60, 400)));
    MemWaveDoc empty;
    empty.ColorDisplay = true;
    QImage bare = D::newPicture(2), full = D::newPicture(2);
    D::DrawScrGrid(bare, empty, 2);
    D::DrawScrGrid(full, empty, 2);
    D::DrawOSC(full, empty, 2);
    EXPECT_EQ(bare, full); // a new document draws only its background
}

TEST(ViewerDrawing, LevelArrowsAndTriggerMarkers) {
    Spec s;
    s.ch2Byte = 0;
    MemWaveDoc d = zoomed(s);
    const double z = 2;
    // Offset 0: the arrow's tip at the centre row; delay 0: the "T" pentagon under the centre mark.
    QImage img = drawn(d, z);
    EXPECT_EQ(img.pixel(23, int(100 * z + 25)), yellow);
    EXPECT_EQ(img.pixel(int(150 * z + 21), 35), orange);
    // Four divisions up: the upward arrow at the top instead.
    d.CH1Offset = 4 * d.CH1VoltDiv;
    d.Delay = -1; // far right of the screen: the arrow beyond the right edge
    img = drawn(d, z);
    EXPECT_NE(img.pixel(23, int(100 * z + 25)), yellow);
    EXPECT_EQ(img.pixel(22, 25 + 13 + 2), yellow);
    EXPECT_EQ(img.pixel(int(300 * z + 8), 35), orange);
    // A damaged scale of 0 draws no marker and divides nothing.
    d.CH1VoltDiv = 0;
    d.TimeDiv = 0;
    img = drawn(d, z);
    EXPECT_EQ(count(img, yellow, QRect(0, 25, 24, 420)), 0);
}

// The trigger marker at its bounds: the right-edge arrow from t = 296, the left-edge arrow up to
// t = 3, the pentagon between (t = 150 - delay at 25 s a division).
TEST(ViewerDrawing, TriggerMarkerBounds) {
    Spec s;
    s.ch2Byte = 0;
    MemWaveDoc d = zoomed(s);
    d.TimeDiv = 25;
    struct Case {
        double t;
        QPoint orangeAt, notOrangeAt;
    };
    const Case cases[] = {
        {296.0, {308, 35}, {325, 35}},  // the arrow beyond the right edge
        {295.9, {325, 35}, {308, 35}},  // the pentagon, its right side at 295.9 + 29
        {3.0, {26, 35}, {24, 35}},      // the arrow's tip inside the left edge
        {3.1, {24, 35}, {26, 35}},      // the pentagon, its left side at 3.1 + 21
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.t);
        d.Delay = 150 - c.t;
        const QImage img = drawn(d, 1);
        EXPECT_EQ(img.pixel(c.orangeAt), orange);
        EXPECT_NE(img.pixel(c.notOrangeAt), orange);
    }
}

TEST(ViewerDrawing, ARecordWithoutHeaderDrawsTheXYViewOnlyWhenAskedTo) {
    MemWaveDoc d;
    d.ColorDisplay = true;
    d.DataLoaded = true;
    d.CH1Present = true;
    d.ScreenPoints = 600;
    d.CH1Screen.fill(150); // x = (250 - 150) Z + 25
    d.CH2Screen.fill(80);  // y = 80 Z + 25
    QImage img = drawn(d, 1);
    EXPECT_EQ(count(img, green), 0);
    d.SpareFlags[4] = true;
    img = drawn(d, 1);
    EXPECT_EQ(img.pixel(125, 105), green);
    EXPECT_GT(count(img, green, QRect(135, 5, 80, 20)), 10); // "X-Y Mode"
    EXPECT_EQ(count(img, yellow, QRect(25, 40, 300, 180)), 0); // no traces or markers
}

TEST(ViewerDrawing, DigitalChannelsAndTheSelectedOne) {
    Spec s;
    s.ch1Byte = s.ch2Byte = 0;
    s.laByte = 1;
    s.la = {0x0000};
    s.laMask = 0x0003;
    s.laChannel = 1;
    s.laSlots[0] = 0; // row 222
    s.laSlots[1] = 5; // row 162
    const double z = 1;
    MemWaveDoc d = zoomed(s);
    QImage img = drawn(d, z);
    // Low levels at the rows' baselines; D1 is the selected one, in red.
    EXPECT_EQ(img.pixel(150, 222), green);
    EXPECT_EQ(img.pixel(150, 162), red);
    EXPECT_GT(count(img, red, QRect(0, 140, 24, 25)), 3); // its label "D1"
    d.Para.LAChannelMask = 0x0001; // the selected channel hidden: nothing red at all
    img = drawn(d, z);
    EXPECT_EQ(count(img, red), 0);
    d.Para.LACurrentChannel = 200; // a damaged selection selects none
    img = drawn(d, z);
    EXPECT_EQ(img.pixel(150, 222), green);

    // D10 to D15 are written in three pieces: "D" at 5, the first digit at 12, the second at 17.
    for (const int n : {10, 13, 15}) {
        SCOPED_TRACE(n);
        d.Para.LAChannelMask = std::int16_t(1 << n);
        d.Para.LACurrentChannel = 0;
        d.Para.LAChannelPos[size_t(n)] = 162;
        img = drawn(d, z);
        const int y = 162 - 25 + 25 - 12;
        const QImage label = paintedTexts(img.size(), QColor(0, 0, 0),
                                          {{{5, y}, "D", false, QColor(0, 255, 0)},
                                           {{12, y}, "1", false, QColor(0, 255, 0)},
                                           {{17, y}, QString::number(n - 10), false, QColor(0, 255, 0)}});
        const QRect area(0, y - 2, 25, 18);
        for (int yy = area.top(); yy <= area.bottom(); ++yy)
            for (int xx = area.left(); xx <= area.right(); ++xx)
                ASSERT_EQ(img.pixel(xx, yy) == green, label.pixel(xx, yy) == green) << xx << "," << yy;
    }
}

TEST(ViewerDrawing, CursorReadoutsOfTheWorkedExample) {
    MemWaveDoc d;
    d.ColorDisplay = true;
    d.CH1Present = true;
    d.TimeDiv = 0.001;
    d.CH1VoltDiv = 1;
    D::Cursors c;
    c.XShown = c.YShown = true;
    c.Y2 = 215;
    QImage img = D::newPicture(1);
    D::DrawCursors(img, d, c, 1);
    auto lines = D::cursorReadouts(d, c, 1);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].text, "1/|X1-X2|=102.04Hz");
    EXPECT_EQ(lines[0].y, 30);
    EXPECT_EQ(lines[0].x, 185);
    EXPECT_EQ(lines[1].text, "|X1-X2|   =9.80ms");
    EXPECT_EQ(lines[2].text, "|Y1-Y2|  =6.4V");
    EXPECT_EQ(lines[2].y, 70);
    c.Y2 = 239; // the load value lies below the grid: the drawing clamps it first
    D::DrawCursors(img, d, c, 1);
    EXPECT_DOUBLE_EQ(c.Y2, 223);
    EXPECT_EQ(D::cursorReadouts(d, c, 1)[2].text, "|Y1-Y2|  =6.7V");
    c.X2 = c.X1;
    EXPECT_EQ(D::cursorReadouts(d, c, 1)[0].text, "1/|X1-X2|=???.? Hz");
    EXPECT_EQ(D::cursorReadouts(d, c, 1)[1].text, "|X1-X2|   =0.000s");
    // In black and white the read-outs are light grey, as the waveform window draws them.
    d.ColorDisplay = false;
    for (const auto& line : D::cursorReadouts(d, c, 1)) EXPECT_EQ(line.colour, QColor(192, 192, 192));
    c.Y1 = c.Y2 = 150; // keep the cursor lines away from the read-outs
    img.fill(Qt::white);
    D::DrawCursors(img, d, c, 1);
    EXPECT_GT(count(img, grey, QRect(185, 30, 100, 50)), 30);
    EXPECT_EQ(count(img, black, QRect(185, 30, 100, 50)), 0);
    // A logic-analyser-only record shows the time lines alone; a record with nothing none.
    d.CH1Present = false;
    d.LAPresent = true;
    EXPECT_EQ(D::cursorReadouts(d, c, 1).size(), 2u);
    d.LAPresent = false;
    EXPECT_TRUE(D::cursorReadouts(d, c, 1).empty());
}

TEST(ViewerDrawing, SplitReadoutsStandInTheirHalves) {
    MemWaveDoc d;
    d.SplitScreen = true;
    d.TriggerMode = QStringLiteral("ALTERNATION");
    d.CH1Present = d.CH2Present = true;
    d.CH1VoltDiv = d.CH2VoltDiv = 1;
    d.CH2TimeDiv = 0.001;
    D::Cursors c;
    c.XShown = c.YShown = true;
    const auto lines = D::cursorReadouts(d, c, 2);
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[2].y, 30); // CH1's voltage line: CH1 has no time lines
    EXPECT_EQ(lines[3].y, 200 + 70);
    d.CH2TimeDiv = 0;
    EXPECT_EQ(D::cursorReadouts(d, c, 2)[1].y, 200 + 30);

    // The lower pair measures its own cursors with CH2's scales, at twice the full layout's volts.
    d.CH1TimeDiv = 0;
    d.CH2TimeDiv = 0.001;
    d.CH2VoltDiv = 0.5;
    c.Y1 = 55;
    c.Y2 = 100;
    c.Y3 = 150;
    c.Y4 = 200;
    const auto lower = D::cursorReadouts(d, c, 1);
    ASSERT_EQ(lower.size(), 4u);
    EXPECT_EQ(lower[0].text, "1/|X1-X2|=127.55Hz"); // X3 74, X4 270: 196 x 0.001 x 12 / 300
    EXPECT_EQ(lower[0].y, 130);
    EXPECT_EQ(lower[1].text, "|X1-X2|   =7.84ms");
    EXPECT_EQ(lower[2].text, "|Y1-Y2|  =3.6V"); // 45 x 1 x 8 / 200 x 2
    EXPECT_EQ(lower[2].y, 30);
    EXPECT_EQ(lower[3].text, "|Y1-Y2|  =2.0V"); // 50 x 0.5 x 8 / 200 x 2
    EXPECT_EQ(lower[3].y, 100 + 25 + 45);
}

TEST(ViewerDrawing, TextsSetThePixelsThePainterWould) {
    // The X-Y view's title runs off the right edge of a small picture; above the frame there are
    // only the two titles.
    MemWaveDoc xy;
    xy.ColorDisplay = true;
    xy.DataLoaded = true;
    xy.SpareFlags[4] = true;
    xy.CH1Screen.fill(150);
    const double z = 0.35;
    QImage img = D::newPicture(z);
    D::DrawScrGrid(img, xy, z);
    D::DrawOSC(img, xy, z);
    const QImage titles = paintedTexts(img.size(), QColor(0, 0, 0),
                                       {{{25, 10}, "QUORL", true, QColor(255, 128, 0)},
                                        {{64, 10}, "X-Y Mode", true, QColor(0, 255, 0)}});
    const QRect above(0, 0, img.width(), 23);
    EXPECT_TRUE(img.copy(above) == titles.copy(above));
    EXPECT_GT(count(img, green, QRect(img.width() - 8, 0, 8, 23)), 0); // it does reach the edge

    // The cursor read-outs at several zooms (other places, other numbers), the cursor lines kept
    // away from them.
    MemWaveDoc d;
    d.ColorDisplay = true;
    d.CH1Present = d.CH2Present = true;
    d.TimeDiv = 0.001;
    d.CH1VoltDiv = 1;
    d.CH2VoltDiv = 0.2;
    for (double zoom : {1.0, 1.37, 2.5}) {
        SCOPED_TRACE(zoom);
        D::Cursors c;
        c.XShown = c.YShown = true;
        c.X1 = 27;
        c.X2 = 28 + zoom;
        c.Y1 = 200 * zoom + 23;
        c.Y2 = 150 * zoom;
        QImage picture = D::newPicture(zoom);
        picture.fill(Qt::black);
        D::DrawCursors(picture, d, c, zoom);
        std::vector<Painted> texts;
        for (const auto& line : D::cursorReadouts(d, c, zoom))
            texts.push_back({{line.x, line.y}, line.text, false, line.colour});
        ASSERT_EQ(texts.size(), 4u);
        const QRect readouts(texts[0].at.x() - 4, 28, picture.width() - texts[0].at.x() + 4, 70);
        EXPECT_TRUE(picture.copy(readouts) == paintedTexts(picture.size(), QColor(0, 0, 0), texts).copy(readouts));
    }
}

TEST(ViewerDrawing, OpeningASplitFileMovesShownYCursorsIntoTheUpperHalf) {
    D::Cursors c;
    c.Y1 = 225;
    D::RescaleCursorsY(c, true, false);
    EXPECT_DOUBLE_EQ(c.Y1, 225); // hidden cursors stay
    c.YShown = true;
    D::RescaleCursorsY(c, true, false);
    EXPECT_DOUBLE_EQ(c.Y1, 125);
    D::RescaleCursorsY(c, false, true);
    EXPECT_DOUBLE_EQ(c.Y1, 225);
}

} // namespace

// The plain form of the line: one step at a time, every pixel checked against the picture.
static QImage plainLine(QSize size, QPoint a, QPoint b) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(0);
    int x1 = a.x(), y1 = a.y();
    const int dx = std::abs(b.x() - x1), dy = -std::abs(b.y() - y1);
    const int sx = x1 < b.x() ? 1 : -1, sy = y1 < b.y() ? 1 : -1;
    int err = dx + dy;
    for (;;) {
        if (x1 >= 0 && y1 >= 0 && x1 < size.width() && y1 < size.height()) image.setPixel(x1, y1, 0xFFFFFF00);
        if (x1 == b.x() && y1 == b.y()) return image;
        const int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x1 += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y1 += sy;
        }
    }
}

TEST(ViewerDrawing, ThinLinesCoverTheSamePixelsAsThePlainStepwiseLine) {
    const QSize size(24, 40);
    auto check = [&](QPoint a, QPoint b) {
        QImage image(size, QImage::Format_RGB32);
        image.fill(0);
        MemWaveDraw::DrawThinLine(image, a, b, 0xFFFFFF00);
        return image == plainLine(size, a, b);
    };
    // Every pair of end points in a corner, steep, shallow, diagonal and straight, in both directions.
    int wrong = 0;
    for (int x1 = 0; x1 < 7; ++x1)
        for (int y1 = 0; y1 < 40; y1 += 3)
            for (int x2 = 0; x2 < 7; ++x2)
                for (int y2 = 0; y2 < 40; ++y2) wrong += !check({x1, y1}, {x2, y2});
    EXPECT_EQ(wrong, 0);
    // Lines that leave the picture keep the pixels inside it.
    for (auto [a, b] : std::initializer_list<std::pair<QPoint, QPoint>>{
             {{-5, -30}, {3, 60}}, {{20, 10}, {30, 11}}, {{23, 39}, {-1, -40}}, {{2, -1}, {3, 39}}})
        EXPECT_TRUE(check(a, b)) << a.x() << "," << a.y() << " to " << b.x() << "," << b.y();
}
