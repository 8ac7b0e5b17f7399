// Pictures of every trace kind in colour and black and white, for looking at by eye. Written only
// when TM_WAVE_PICTURES names a folder; otherwise the test only checks that each kind draws.
#include "WaveFixtures.h"

#include "core/Texts.h"

#include <QDir>
#include <gtest/gtest.h>

using namespace WaveFixtures;

namespace {

// `make` is a plain function pointer, so a builder that needs an argument is wrapped in a lambda
// without captures. The language is loaded before `make` runs, because a builder may read words
// from the language tables.
struct Kind {
    const char* name;
    WaveDoc (*make)();
    int language;
};

WaveDoc analog() {
    return analogScreen();
}

WaveDoc alternation() {
    return alternationScreen();
}

WaveDoc xy() {
    WaveDoc d = analog();
    d.YTFormat = false;
    d.XYFormat = true;
    // One cosine period takes 100 samples and swings between rows 40 and 160: k = 0 gives 160 and
    // k = 50 gives 40.
    for (std::size_t k = 0; k < d.CH2Data.size(); ++k)
        d.CH2Data[k] = std::int32_t(std::lround(100 + 60 * std::cos(double(k) * 2 * std::numbers::pi / 100)));
    return d;
}

WaveDoc math() {
    WaveDoc d = analog();
    d.HasMath = d.ShowMath = true;
    d.Para.MathOn = 1;
    d.Para.MathOperator = 2;
    d.Para.MathScale = 1.0f;
    d.Para.MathPosition = -50;
    d.MathData.assign(8193, 0);
    // MATH follows CH1 at half its height, shifted down: a CH1 row of 100 becomes 150 + 40 / 2 =
    // 170. CH1Data must hold at least as many entries as MathData, since it is indexed without a
    // check.
    for (std::size_t k = 0; k < d.MathData.size(); ++k)
        d.MathData[k] = std::int32_t(150 + (d.CH1Data[k] - 60) / 2);
    return d;
}

WaveDoc fft(bool split) {
    WaveDoc d = analog();
    // The word is read from the table loaded at this moment. If the language changed between
    // building and drawing, the record would no longer count as having its FFT on.
    d.FFTDisplay = Lang::DisplayText[88];
    d.SplitScreen = split;
    d.HasMath = d.ShowMath = true;
    d.Para.FFTOn = 1;
    d.Para.MathOperator = 3;
    d.Para.FFTFullScreen = split ? 0 : 1;
    d.Para.FFTUnit = 1;
    d.Para.FFTScaleDB = 20;
    d.Para.FFTHzPerDiv = 500;
    d.Para.FFTHSpan = 4;
    d.Para.FFTHPosition = 150;
    d.Para.FFTPosition = 40;
    d.FFTData.assign(1025, 0);
    for (std::size_t k = 0; k < d.FFTData.size(); ++k) {
        // Smaller rows lie higher on the screen, so the peak is subtracted. At k = 40 the value is
        // 95 - 80 + 2.7, rounded to 18, while far from the peak the ripple stays within rows 92 to
        // 98.
        const double peak = 80 * std::exp(-std::pow((double(k) - 40) / 3, 2));
        d.FFTData[k] = std::int32_t(std::lround(95 - peak - 3 * std::sin(double(k) * 1.7)));
    }
    return d;
}

WaveDoc la() {
    WaveDoc d = benchScreen();
    d.HasCH1 = d.HasCH2 = false;
    return d;
}

void write(const QImage& img, const QString& dir, const QString& name) {
    // A failed ASSERT leaves only this function. The calling test is marked as failed but goes on
    // with the next picture.
    ASSERT_TRUE(img.save(dir + QLatin1Char('/') + name + QStringLiteral(".png"))) << name.toStdString();
}

TEST(WavePictures, EveryKindInBothColourModes) {
    const QString dir = qEnvironmentVariable("TM_WAVE_PICTURES");
    if (!dir.isEmpty()) QDir().mkpath(dir);
    const Kind kinds[] = {
        {"analog", analog, Lang::English},
        {"alternation", alternation, Lang::English},
        {"xy", xy, Lang::English},
        {"math", math, Lang::English},
        {"fft_full", [] { return fft(false); }, Lang::English},
        {"fft_split", [] { return fft(true); }, Lang::Chinese},
        {"la", la, Lang::English},
    };
    for (const Kind& k : kinds) {
        // The tables must be loaded before the record is built and before TakeProgramState fills
        // the view, so that both work with the same language.
        Lang::LoadSettingWordTable(k.language);
        Lang::LoadMeasureNameTable(k.language);
        for (bool colour : {true, false}) {
            WaveDoc d = k.make();
            d.ColorDisplay = colour;
            WaveView v = viewAt(2.0);
            TakeProgramState(v);
            // The upper and lower cursor pairs are both set, so that the split layouts have
            // cursors for each half.
            v.ShowCursorX = v.ShowCursorY = true;
            v.CursorX1 = 150;
            v.CursorX2 = 400;
            v.LowerCursorX1 = 200;
            v.LowerCursorX2 = 450;
            v.CursorY1 = 120;
            v.CursorY2 = 200;
            v.LowerCursorY1 = 260;
            v.LowerCursorY2 = 380;
            const QImage img = render(d, v);
            // The background depends on the colour mode, so drawn pixels are counted as all those
            // that differ from it.
            const QRgb bg = colour ? Black : White;
            EXPECT_GT(img.width() * img.height() - count(img, bg, img.rect()), 3000) << k.name;
            if (!dir.isEmpty())
                write(img, dir,
                      QString::fromLatin1(k.name) +
                          (colour ? QStringLiteral("_colour") : QStringLiteral("_bw")));
        }
    }
    // The language tables are shared by the whole program, so English is restored for the tests
    // that run afterwards.
    Lang::LoadSettingWordTable(Lang::English);
    Lang::LoadMeasureNameTable(Lang::English);
}

} // namespace
