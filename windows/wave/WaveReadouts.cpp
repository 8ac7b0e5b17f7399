// The cursor read-outs: time, reciprocal, voltage and FFT differences as text lines.
#include "core/Numbers.h"
#include "link/ReplyParse.h"
#include "link/ValueFormat.h"
#include "windows/common/CursorGdi.h"
#include "windows/common/ValueTexts.h"
#include "windows/wave/WaveDrawing.h"
#include "windows/wave/WavePaint.h"

#include <cmath>

namespace {

using WaveRaster::roundPixel;

// Turns a pixel distance into scale units: the grid is 12 divisions over 300 units, and dividing
// by Z undoes the zoom. 50 pixels at zoom 1 with 1 ms per division give 50 * 12 / 300 = 2 ms.
double horizontalDelta(double p, double q, double scale, double Z) {
    return std::fabs(p - q) * scale * 12 / 300 / Z;
}
// Vertically the grid is 8 divisions over 200 units. The factor f is 2 when traces are drawn at
// half height: 25 pixels at zoom 1 are then two divisions instead of one.
double verticalDelta(double p, double q, double scale, double Z, int f) {
    return std::fabs(p - q) * scale * 8 / 200 / Z * f;
}

struct Pair {
    double p, q;
};

// Collects the lines for one picture. The row counters advance with every line added and build()
// gives its list away, so an object serves for a single build(). It keeps references, so the
// record and view must outlive it.
class Readouts {
public:
    Readouts(const WaveDoc& doc, const WaveView& v)
        : doc_(doc), v_(v), Z_(v.ZoomFactor), gdi_(InitCursorGdi(doc.ColorDisplay)) {}

    std::vector<ReadoutLine> build() {
        const bool x = v_.ShowCursorX, y = v_.ShowCursorY;
        if (!x && !y) return {};
        const Pair upperX{v_.CursorX1, v_.CursorX2}, upperY{v_.CursorY1, double(v_.CursorY2)};
        const Pair lowerX{v_.LowerCursorX1, v_.LowerCursorX2},
            lowerY{v_.LowerCursorY1, double(v_.LowerCursorY2)};
        const bool fft = doc_.FFTDisplay == v_.OnWord && doc_.ShowMath;
        // Four layouts follow: X-Y, one full screen, alternation with a pair of cursors per half,
        // and a split screen whose lower half belongs to the FFT. The order of the add calls
        // within each is the order of the rows from the top.
        if (!doc_.SplitScreen && doc_.XYFormat) {
            if (x)
                add(false, QStringLiteral("|X1-X2|  =") + voltX(upperX, doc_.CH1ScaleText),
                    gdi_.CursorCH1TextColor);
            if (y)
                add(false, QStringLiteral("|Y1-Y2|  =") + voltY(upperY, doc_.CH2ScaleText, 1),
                    gdi_.CursorCH2TextColor);
        } else if (!doc_.SplitScreen) {
            if (x && !doc_.TimeScaleText.isEmpty()) timeLines(false, upperX, doc_.TimeScaleText);
            voltLines(false, upperY, 1);
            if (fft) fftLines(false, upperX, upperY, 1);
        } else if (WavePaint::isAlternation(doc_.TriggerMode)) {
            if (x && !doc_.AltCH1TimeScaleText.isEmpty()) timeLines(false, upperX, doc_.AltCH1TimeScaleText);
            if (x && !doc_.AltCH2TimeScaleText.isEmpty()) timeLines(true, lowerX, doc_.AltCH2TimeScaleText);
            if (y && !doc_.CH1ScaleText.isEmpty())
                add(false, voltLine(upperY, doc_.CH1ScaleText, 2), gdi_.CursorCH1TextColor);
            if (y && !doc_.CH2ScaleText.isEmpty())
                add(true, voltLine(lowerY, doc_.CH2ScaleText, 2), gdi_.CursorCH2TextColor);
            if (fft) {
                // In alternation the FFT is measured with the cursors of the half it is drawn in:
                // the upper half for source 0, the lower one otherwise.
                const bool lower = doc_.Para.FFTSource != 0;
                fftLines(lower, lower ? lowerX : upperX, lower ? lowerY : upperY, 2);
            }
        } else {
            if (x && !doc_.TimeScaleText.isEmpty()) timeLines(false, upperX, doc_.TimeScaleText);
            voltLines(false, upperY, 2);
            if (fft) fftLines(true, lowerX, lowerY, 2);
        }
        // A member is not moved implicitly on return, so the move is spelled out; lines_ must not
        // be relied on afterwards.
        return std::move(lines_);
    }

private:
    // In the X-Y picture the horizontal axis is CH1's voltage, so the 12-division rule is applied
    // to a volt scale.
    QString voltX(Pair c, const QString& scale) const {
        return ConvertVoltToStr(horizontalDelta(c.p, c.q, ParseVoltM(scale), Z_));
    }
    QString voltY(Pair c, const QString& scale, int f) const {
        return ConvertVoltToStr(verticalDelta(c.p, c.q, ParseVoltM(scale), Z_, f));
    }
    QString voltLine(Pair c, const QString& scale, int f) const {
        return QStringLiteral("|Y1-Y2|  =") + voltY(c, scale, f);
    }

    // The CH1 and CH2 volt lines of one cursor pair, each with its own channel's scale.
    void voltLines(bool lower, Pair c, int f) {
        if (!v_.ShowCursorY) return;
        if (!doc_.CH1ScaleText.isEmpty())
            add(lower, voltLine(c, doc_.CH1ScaleText, f), gdi_.CursorCH1TextColor);
        if (!doc_.CH2ScaleText.isEmpty())
            add(lower, voltLine(c, doc_.CH2ScaleText, f), gdi_.CursorCH2TextColor);
    }

    // The reciprocal line and the time line; the reciprocal is that of the time as shown.
    void timeLines(bool lower, Pair c, const QString& scaleText) {
        double dt = horizontalDelta(c.p, c.q, ParseTime(scaleText), Z_);
        const QString shown = ConvertTimeToStr(dt);
        QString dotted = shown;
        // The shown text may carry a decimal comma; the copy that is parsed back gets a point,
        // while the displayed text keeps its own form.
        dotted.replace(QLatin1Char(','), QLatin1Char('.'));
        // Parsing the shown text instead of using dt keeps the two lines consistent with each
        // other. A difference that is shown as zero leaves the question marks and avoids dividing
        // by 0.
        const double t = GetTimeVlu(dotted);
        QString reciprocal = QStringLiteral("???.? Hz");
        if (t != 0) {
            double f = 1 / t;
            reciprocal = ConvertFreqToStr(f);
        }
        add(lower, QStringLiteral("1/|X1-X2|=") + reciprocal, gdi_.CursorTimeTextColor);
        add(lower, QStringLiteral("|X1-X2|   =") + shown, gdi_.CursorTimeTextColor);
    }

    void fftLines(bool lower, Pair cx, Pair cy, int f) {
        const ParaBlock& p = doc_.Para;
        if (v_.ShowCursorX) {
            QString value = QStringLiteral("????");
            // The single is taken by its 7 significant digits, so a stored 0.1f counts as 0.1 and
            // its binary tail does not reach the text.
            if (p.FFTHzPerDiv > 0)
                value = FormatFreq(
                    Num::numberText(horizontalDelta(cx.p, cx.q, WavePaint::sevenDigits(p.FFTHzPerDiv), Z_)));
            addFFT(lower, QStringLiteral("FFT|X1-X2|   =") + value, 10);
        }
        if (v_.ShowCursorY) {
            QString value = QStringLiteral("????");
            // Unit 0 reads in volts rms, any other unit in dB, each with its own scale field. A
            // scale that is not positive leaves the question marks.
            if (p.FFTUnit == 0) {
                if (p.FFTScaleVrms > 0)
                    value = FormatVolt(Num::numberText(verticalDelta(cy.p, cy.q, p.FFTScaleVrms, Z_, f))) +
                            QStringLiteral("rms");
            } else if (p.FFTScaleDB > 0) {
                value =
                    FormatDB(Num::numberText(verticalDelta(cy.p, cy.q, p.FFTScaleDB, Z_, f))) + v_.RmsWord;
            }
            addFFT(lower, QStringLiteral("FFT|Y1-Y2|  =") + value, 0);
        }
    }

    // Hands out the next row of a half and moves its counter on by 20 pixels. At zoom 1 the upper
    // rows are 30, 50, 70 and the lower ones 130, 150, 170. Only the start of the lower half
    // scales with the zoom, not the line step.
    int nextRow(bool lower) {
        int& r = lower ? lowerRow_ : upperRow_;
        const int row = lower ? roundPixel(200 * Z_ / 2 + 25 + r) : 25 + r;
        r += 20;
        return row;
    }
    void add(bool lower, const QString& text, QRgb colour) {
        lines_.push_back({text, QPoint(roundPixel(300 * Z_ + 25 - 140), nextRow(lower)), colour});
    }
    // FFT lines vary in length, so the start is estimated at 8 pixels per character back from the
    // grid's right edge. 20 characters with shift 10 at zoom 1 start at 325 - 160 + 10 = 175.
    void addFFT(bool lower, const QString& text, int shift) {
        const double x = 300 * Z_ + 25 - 8.0 * text.size() + shift;
        lines_.push_back({text, QPoint(roundPixel(x), nextRow(lower)), gdi_.CursorFFTTextColor});
    }

    const WaveDoc& doc_;
    const WaveView& v_;
    double Z_;
    CursorGdi gdi_;
    int upperRow_ = 5;
    int lowerRow_ = 5;
    std::vector<ReadoutLine> lines_;
};

} // namespace

std::vector<ReadoutLine> CursorReadouts(const WaveDoc& doc, const WaveView& view) {
    return Readouts(doc, view).build();
}
