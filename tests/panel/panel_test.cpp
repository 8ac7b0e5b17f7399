// The key table, the knob auto-repeat and the screen composition of the virtual panel.
#include "core/NativeLibs.h"
#include "panel/PanelScreen.h"
#include "panel/VirtualKeys.h"

#include <gtest/gtest.h>
#include <set>

using namespace VirtualKeys;

namespace {

// Checks the key table as a whole first, then looks up single keys with find and compares the line
// commandOf builds for each.
TEST(VirtualKeys, TableHoldsEveryKeyOnce) {
    const auto table = Table();
    ASSERT_EQ(table.size(), 42u);
    std::set<QString> names;
    int knobs = 0, ares = 0;
    for (const Key& k : table) {
        names.insert(QString::fromLatin1(k.name));
        knobs += k.event == Event::Knob;
        ares += k.ares;
    }
    // A set drops duplicates, so 42 names out of 42 rows means no name occurs twice.
    EXPECT_EQ(names.size(), 42u);
    EXPECT_EQ(knobs, 8);
    EXPECT_EQ(ares, 24);

    struct Case {
        const char* key;
        const char* line;
    };
    // Several of these lines can't be derived from the key's name: VK_Trig_Force has no :KEY: part
    // at all, and VK_F_INC becomes +FUNCTION.
    const Case cases[] = {
        {"VK_Run", ":KEY:RUN"},
        {"VK_Trig_Force", ":FORCETRIG"},
        {"VK_Trig_50", ":KEY:TRIG%50"},
        {"VK_H_Pos_Inc", ":KEY:H_POS_DEC"}, // crossed against its name
        {"VK_H_Pos_Dec", ":KEY:H_POS_INC"},
        {"VK_V_Pos_Inc", ":KEY:V_POS_INC"},
        {"VK_F_INC", ":KEY:+FUNCTION"},
        {"VK_F3", ":KEY:F3"},
        {"VK_P_L", ":KEY:PROMPT_TRIG_LVL"},
    };
    for (const Case& c : cases) {
        const Key* k = find(QString::fromLatin1(c.key));
        // Fatal, so a name missing from the table ends the test before the null pointer is
        // dereferenced.
        ASSERT_NE(k, nullptr) << c.key;
        EXPECT_EQ(commandOf(*k), QString::fromLatin1(c.line)) << c.key;
    }
}

TEST(VirtualKeys, HeldKnobStepsGrowWithTheTicks) {
    QStringList sent;
    int timerOn = 0;
    KnobRepeat r;
    r.send = [&](const QString& l) { sent << l; };
    // Counts starts minus stops: 1 after the press, and back to 0 once the release has stopped the
    // timer.
    r.timer = [&](bool on) { timerOn += on ? 1 : -1; };
    r.press(*find(QStringLiteral("VK_Trig_Lvl_Inc")));
    EXPECT_EQ(timerOn, 1);
    // Ticks are called by hand, so the result doesn't depend on real time.
    for (int i = 0; i < 60; ++i)
        r.tick();
    r.release();
    EXPECT_EQ(timerOn, 0);
    // One line from the press plus 60 from the ticks; fatal because the loop below indexes up to
    // sent[60].
    ASSERT_EQ(sent.size(), 61);
    EXPECT_EQ(sent[0], QStringLiteral(":KEY:TRIG_LVL_INC 0"));
    QStringList steps;
    for (int i = 1; i <= 60; ++i)
        steps << sent[i].section(QLatin1Char(' '), 1);
    QStringList expected;
    // Pairs of tick count and step: ticks 1-5 send 0, 6-10 send 2, 11-15 send 5, 16-20 send 10,
    // 21-50 send 20 and 51-60 send 50.
    const std::pair<int, const char*> runs[] = {{5, "0"}, {5, "2"}, {5, "5"}, {5, "10"}, {30, "20"}, {10, "50"}};
    for (const auto& [n, step] : runs)
        for (int i = 0; i < n; ++i)
            expected << QString::fromLatin1(step);
    EXPECT_EQ(steps, expected);

    // Starts just below the ceiling: the first tick reaches 60000 and the second must leave it
    // there.
    r.KeyRepeatCount = 59999;
    r.tick();
    r.tick();
    EXPECT_EQ(r.KeyRepeatCount, 60000);
    EXPECT_TRUE(sent.last().endsWith(QStringLiteral(" 50")));
    // A quick click: the press line only, and a new press starts the count again.
    sent.clear();
    r.press(*find(QStringLiteral("VK_F_DEC")));
    r.release();
    EXPECT_EQ(sent, QStringList{QStringLiteral(":KEY:-FUNCTION 0")});
    EXPECT_EQ(r.KeyRepeatCount, 0);
}

TEST(PanelScreen, ColoursAndDoubleSize) {
    NativeLibs::setLibraryFolder(QStringLiteral(TM_BIN));
    std::vector<std::uint8_t> bytes(PanelScreen::BufferSize, 0);
    // Two bits of red, three of green, three of blue: 0x92 is 10 010 010, giving 2*64, 2*32 and
    // 2*32.
    bytes[0] = 0x92;                    // red 128, green 64, blue 64
    // Rows are 320 pixels wide, so index 321 is row 1, column 1.
    bytes[321] = 0xFF;                  // pixel (1, 1): red 192, green 224, blue 224
    bytes[PanelScreen::Pixels - 1] = 0x38; // pixel (319, 233): green 224
    bytes[PanelScreen::Pixels] = 0xFF;  // beyond the pixels: converted, never drawn
    std::vector<std::uint32_t> colours(PanelScreen::BufferSize, 0);
    ASSERT_TRUE(PanelScreen::Convert(bytes, colours, true));
    // Red sits in the lowest byte, the reverse of QRgb, so Compose has to swap red and blue.
    EXPECT_EQ(colours[0], 128u + 64u * 256 + 64u * 65536);
    std::vector<std::uint32_t> mono(PanelScreen::BufferSize, 0);
    ASSERT_TRUE(PanelScreen::Convert(bytes, mono, false));
    EXPECT_EQ(mono, colours);

    const QImage normal = PanelScreen::Compose(colours, 0).convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(normal.size(), QSize(320, 234));
    EXPECT_EQ(normal.pixel(0, 0), qRgb(128, 64, 64));
    EXPECT_EQ(normal.pixel(1, 1), qRgb(192, 224, 224));
    EXPECT_EQ(normal.pixel(319, 233), qRgb(0, 224, 0));
    EXPECT_EQ(normal.pixel(2, 2), qRgb(0, 0, 0));

    const QImage doubled = PanelScreen::Compose(colours, 1).convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(doubled.size(), QSize(640, 468));
    // Source pixel (1, 1) fills the 2x2 block from (2, 2) to (3, 3); (4, 4) already belongs to
    // source pixel (2, 2).
    for (const QPoint p : {QPoint(2, 2), QPoint(3, 2), QPoint(2, 3), QPoint(3, 3)})
        EXPECT_EQ(doubled.pixel(p), qRgb(192, 224, 224)) << p.x() << "," << p.y();
    EXPECT_EQ(doubled.pixel(4, 4), qRgb(0, 0, 0));
    EXPECT_EQ(doubled.pixel(639, 467), qRgb(0, 224, 0));

    // Too few colours for a full screen must give a null image.
    EXPECT_TRUE(PanelScreen::Compose(std::vector<std::uint32_t>(10), 0).isNull());
}

} // namespace
