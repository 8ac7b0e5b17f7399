// The cursor read-outs: which lines, their texts, places and colours.
#include "WaveFixtures.h"

#include "core/Texts.h"

#include <gtest/gtest.h>

using namespace WaveFixtures;

namespace {

constexpr QRgb Magenta = 0xffff00ff;
constexpr QRgb ReadoutGrey = 0xffc0c0c0;

struct Line {
    const char* text; // UTF-8
    int x, y;
};

void expectLines(const std::vector<ReadoutLine>& got, std::initializer_list<Line> want, const char* what) {
    // The size check has to be fatal, because the loop indexes `got` by the position in `want`. It
    // ends only this helper, and the calling test continues.
    ASSERT_EQ(got.size(), want.size()) << what;
    std::size_t i = 0;
    for (const Line& w : want) {
        EXPECT_EQ(got[i].text, QString::fromUtf8(w.text)) << what << ", line " << i;
        EXPECT_EQ(got[i].pos, QPoint(w.x, w.y)) << what << ", line " << i;
        ++i;
    }
}

// A Y-T record with both channel scales; the view at a zoom with X cursors `dx` apart and Y cursors
// `dy` apart.
WaveDoc ytDoc() {
    WaveDoc d = emptyYT();
    d.CH1ScaleText = QStringLiteral("1.00V");
    d.CH2ScaleText = QStringLiteral("500mV");
    return d;
}
// `dx` and `dy` are picture pixels, not divisions: one division is 25 * zoom pixels. The lower
// pair gets the same distances as the upper pair, so in a split layout the halves differ only
// through their scales.
WaveView cursors(double zoom, double dx, double dy, bool showX = true, bool showY = true) {
    WaveView v = viewAt(zoom);
    v.ShowCursorX = showX;
    v.ShowCursorY = showY;
    v.CursorX1 = 40;
    v.CursorX2 = 40 + dx;
    v.CursorY1 = 60 - dy; // the second Y cursor holds whole pixels
    v.CursorY2 = 60;
    v.LowerCursorX1 = 50;
    v.LowerCursorX2 = 50 + dx;
    v.LowerCursorY1 = 160 - dy;
    v.LowerCursorY2 = 160;
    return v;
}

TEST(WaveReadouts, TimeAndReciprocalOfTheDisplayedDifference) {
    WaveDoc d = ytDoc();
    // 62.5 pixels are 2.5 divisions of 25, which makes 2.50 ms at 1 ms per division and a
    // reciprocal of 400 Hz. The lines start 140 pixels left of the grid's right edge, at 325 - 140
    // = 185 for zoom 1 and 625 - 140 = 485 for zoom 2.
    expectLines(CursorReadouts(d, cursors(1, 62.5, 0, true, false)),
                {{"1/|X1-X2|=400.00Hz", 185, 30}, {"|X1-X2|   =2.50ms", 185, 50}}, "zoom 1, 2.5 divisions");
    expectLines(CursorReadouts(d, cursors(2, 125, 0, true, false)),
                {{"1/|X1-X2|=400.00Hz", 485, 30}, {"|X1-X2|   =2.50ms", 485, 50}},
                "zoom 2 needs twice the pixels");
    // A difference of zero has no reciprocal, so the frequency shows question marks while the time
    // line still reads zero.
    expectLines(CursorReadouts(d, cursors(1, 0, 0, true, false)),
                {{"1/|X1-X2|=???.? Hz", 185, 30}, {"|X1-X2|   =0.000s", 185, 50}}, "equal cursors");
    // The reciprocal of the unrounded difference would read 300.00KHz, so this case tells the two
    // orders of rounding apart.
    d.TimeScaleText = QStringLiteral("1.000us");
    // 3.3333 us shows as 3.33us, and the reciprocal is that of 3.33us.
    expectLines(CursorReadouts(d, cursors(1, 83.3325, 0, true, false)),
                {{"1/|X1-X2|=300.30KHz", 185, 30}, {"|X1-X2|   =3.33us", 185, 50}},
                "rounded before the reciprocal");
    // An unreadable scale counts as zero but keeps its lines. Only an empty text removes them, as
    // the next test shows.
    d.TimeScaleText = QStringLiteral("junk");
    expectLines(CursorReadouts(d, cursors(1, 50, 0, true, false)),
                {{"1/|X1-X2|=???.? Hz", 185, 30}, {"|X1-X2|   =0.000s", 185, 50}}, "unreadable time scale");
}

TEST(WaveReadouts, VoltLinesAndRowsMoveUpWhenATextIsMissing) {
    WaveDoc d = ytDoc();
    // Without a time scale the X lines are dropped and the volts take over the rows from 30 on.
    // 12.5 pixels are half a division: 500 mV for CH1 and 250 mV for CH2.
    d.TimeScaleText.clear();
    expectLines(CursorReadouts(d, cursors(1, 50, 12.5)),
                {{"|Y1-Y2|  =500.0mV", 185, 30}, {"|Y1-Y2|  =250.0mV", 185, 50}},
                "no time scale: volts first");
    // Now CH2 moves to the first row, and a full division of 25 pixels reads 500 mV.
    d.CH1ScaleText.clear();
    expectLines(CursorReadouts(d, cursors(1, 50, 25, false, true)), {{"|Y1-Y2|  =500.0mV", 185, 30}},
                "CH2 only");
    EXPECT_TRUE(CursorReadouts(ytDoc(), cursors(1, 50, 25, false, false)).empty()) << "both hidden";
}

TEST(WaveReadouts, SplitLayoutCountsVerticalDistancesDouble) {
    WaveDoc d = ytDoc();
    d.TimeScaleText.clear();
    d.CH2ScaleText.clear();
    d.SplitScreen = true; // FFT beside the waveform
    // A half squeezes its divisions to 12.5 pixels, so this distance is one whole division and
    // reads 1.0V instead of 500 mV.
    expectLines(CursorReadouts(d, cursors(1, 0, 12.5, false, true)), {{"|Y1-Y2|  =1.0V", 185, 30}},
                "one division of a half");
}

TEST(WaveReadouts, FullExampleWithFFT) {
    WaveDoc d = ytDoc();
    d.FFTDisplay = QStringLiteral("ON");
    d.ShowMath = true;
    d.Para.FFTHzPerDiv = 0.1f;
    // Unit 0 takes FFTScaleVrms for the vertical FFT line, and unit 1 takes FFTScaleDB.
    d.Para.FFTUnit = 0;
    d.Para.FFTScaleVrms = 1.0f;
    const auto lines = CursorReadouts(d, cursors(1, 62.5, 25));
    // The FFT lines are placed by length, at 8 pixels a character from x 325. The first has 22
    // characters and starts at 325 - 176 + 10 = 159, the second has 21 and starts at 157. The
    // frequency is 2.5 divisions of 0.1 Hz, shown as 250.0mHz.
    expectLines(lines,
                {{"1/|X1-X2|=400.00Hz", 185, 30},
                 {"|X1-X2|   =2.50ms", 185, 50},
                 {"|Y1-Y2|  =1.0V", 185, 70},
                 {"|Y1-Y2|  =500.0mV", 185, 90},
                 {"FFT|X1-X2|   =250.0mHz", 325 - 8 * 22 + 10, 110},
                 {"FFT|Y1-Y2|  =1.00Vrms", 325 - 8 * 21, 130}},
                "Y-T with the FFT active");
    // The list follows the order of the lines: time and reciprocal, CH1, CH2, then both FFT lines.
    const QRgb colours[] = {Magenta, Magenta, Yellow, Cyan, Purple, Purple};
    for (std::size_t i = 0; i < lines.size(); ++i)
        EXPECT_EQ(lines[i].colour, colours[i]) << i;
    d.ColorDisplay = false;
    for (const ReadoutLine& l : CursorReadouts(d, cursors(1, 62.5, 25)))
        EXPECT_EQ(l.colour, ReadoutGrey);
}

TEST(WaveReadouts, FFTScalesOfZeroShowQuestionMarks) {
    WaveDoc d = ytDoc();
    d.TimeScaleText.clear();
    d.CH1ScaleText.clear();
    d.CH2ScaleText.clear();
    d.FFTDisplay = QStringLiteral("ON");
    d.ShowMath = true;
    // Neither FFT scale is set, so both values are replaced by question marks. The shorter texts
    // then start further right, at x 191 and 189.
    d.Para.FFTUnit = 1;
    expectLines(CursorReadouts(d, cursors(1, 50, 25)),
                {{"FFT|X1-X2|   =????", 325 - 8 * 18 + 10, 30}, {"FFT|Y1-Y2|  =????", 325 - 8 * 17, 50}},
                "zero hertz and decibels per division");
    // The FFT word alone is not enough: the lines also need ShowMath.
    d.ShowMath = false;
    EXPECT_TRUE(CursorReadouts(d, cursors(1, 50, 25)).empty()) << "FFT not shown: no FFT lines";
}

TEST(WaveReadouts, AlternationPutsEachChannelInItsHalf) {
    // FFTSource decides which half carries the FFT lines: 0 puts them under CH1's lines, 1 under
    // CH2's.
    for (std::uint8_t source : {0, 1}) {
        WaveDoc d = ytDoc();
        d.SplitScreen = true;
        d.TriggerMode = QStringLiteral("ALTERNATION");
        d.AltCH1TimeScaleText = QStringLiteral("1.000ms");
        d.AltCH2TimeScaleText = QStringLiteral("2.000ms");
        d.FFTDisplay = QStringLiteral("ON");
        d.ShowMath = true;
        d.Para.FFTSource = source;
        d.Para.FFTHzPerDiv = 100;
        d.Para.FFTUnit = 1;
        d.Para.FFTScaleDB = 20;
        const auto lines = CursorReadouts(d, cursors(1, 62.5, 12.5));
        ASSERT_EQ(lines.size(), 8u);
        // The list is not sorted by row: both time pairs come first, then the volts of each
        // channel. The lower half repeats the rows of the upper one 100 further down. The same
        // 62.5 pixels read 2.50 ms for CH1 and 5.00 ms for CH2, whose time scale is twice as long.
        expectLines({lines.begin(), lines.begin() + 6},
                    {{"1/|X1-X2|=400.00Hz", 185, 30},
                     {"|X1-X2|   =2.50ms", 185, 50},
                     {"1/|X1-X2|=200.00Hz", 185, 130},
                     {"|X1-X2|   =5.00ms", 185, 150},
                     {"|Y1-Y2|  =1.0V", 185, 70},
                     {"|Y1-Y2|  =500.0mV", 185, 170}},
                    "alternation");
        // The FFT lines go on below the volts of their half, which stand on rows 70 and 170.
        const int row = source == 0 ? 90 : 190;
        EXPECT_EQ(lines[6].text, QStringLiteral("FFT|X1-X2|   =250.0Hz"));
        EXPECT_EQ(lines[6].pos.y(), row) << int(source);
        EXPECT_EQ(lines[7].text, QStringLiteral("FFT|Y1-Y2|  =20.0dBVrms"));
        EXPECT_EQ(lines[7].pos.y(), row + 20) << int(source);
    }
}

TEST(WaveReadouts, XYShowsVoltsOfBothChannelsOnly) {
    WaveDoc d = ytDoc();
    d.XYFormat = true;
    d.YTFormat = false;
    d.FFTDisplay = QStringLiteral("ON");
    d.ShowMath = true;
    // Horizontal distance is voltage here: 50 pixels are two divisions of CH1's 1 V. The FFT is
    // switched on, yet adds no line.
    expectLines(CursorReadouts(d, cursors(1, 50, 25)),
                {{"|X1-X2|  =2.0V", 185, 30}, {"|Y1-Y2|  =500.0mV", 185, 50}}, "X-Y");
    // Unlike in Y-T, a missing scale does not remove the line; it reads zero.
    d.CH1ScaleText.clear();
    EXPECT_EQ(CursorReadouts(d, cursors(1, 50, 25)).front().text, QStringLiteral("|X1-X2|  =0.0mV"));
}

TEST(WaveReadouts, BothLanguages) {
    const struct {
        int language;
        const char* fftWord;
        const char* dbLine;
    } cases[] = {{Lang::English, "ON", "FFT|Y1-Y2|  =20.0dBVrms"},
                 {Lang::Chinese, "\xe6\x89\x93\xe5\xbc\x80",
                  "FFT|Y1-Y2|  =20.0dB\xe5\x9d\x87\xe6\x96\xb9\xe6\xa0\xb9\xe5\x80\xbc"}};
    for (const auto& c : cases) {
        Lang::LoadSettingWordTable(c.language);
        Lang::LoadMeasureNameTable(c.language);
        // With the X cursors hidden and all other scale texts cleared, the vertical FFT line is
        // the only one left to compare.
        WaveView v = cursors(1, 50, 25, false, true);
        // This must come after the tables are loaded, since the view carries the program's
        // language into CursorReadouts.
        TakeProgramState(v);
        WaveDoc d = ytDoc();
        d.TimeScaleText.clear();
        d.CH1ScaleText.clear();
        d.CH2ScaleText.clear();
        d.ShowMath = true;
        d.Para.FFTUnit = 1;
        d.Para.FFTScaleDB = 20;
        d.FFTDisplay = QString::fromUtf8(c.fftWord);
        auto lines = CursorReadouts(d, v);
        ASSERT_EQ(lines.size(), 1u) << c.language;
        EXPECT_EQ(lines[0].text, QString::fromUtf8(c.dbLine));
        // The other language's ON word is no FFT.
        d.FFTDisplay = QString::fromUtf8(c.language == Lang::English ? "\xe6\x89\x93\xe5\xbc\x80" : "ON");
        EXPECT_TRUE(CursorReadouts(d, v).empty()) << c.language;
        // The picture carries the line.
        d.FFTDisplay = QString::fromUtf8(c.fftWord);
        // The read-outs are also checked in the drawn picture, because CursorReadouts only returns
        // the lines and paints nothing.
        const QImage img = render(d, v);
        EXPECT_GT(count(img, Purple, box(150, 30, 349, 44)), 20) << c.language;
    }
    // The tables outlive this test, so later tests need English back.
    Lang::LoadSettingWordTable(Lang::English);
    Lang::LoadMeasureNameTable(Lang::English);
}

} // namespace
