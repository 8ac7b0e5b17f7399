/*
 * Carries out the transfer jobs: measurements, a table of times and volts, and the curves of a
 * waveform window. RunJob picks the job by its number and gives it a fresh JobIO, which gathers
 * failed, missing and unreadable answers while the job keeps querying. A job builds its results in
 * local variables and hands them over at the end, so a failed curve or table download leaves the
 * earlier data standing; measurements may be handed over with unreadable values marked. Both curve
 * and table downloads read the parameter block first, and sample blocks pass through the shared
 * LinkState::WaveRaw, counted from index 1.
 */
#include "transfer/TransferJobs.h"

#include "controller/CtrlSettings.h"
#include "core/Clock.h"
#include "core/Numbers.h"
#include "core/Prompts.h"
#include "core/Texts.h"
#include "core/Wait.h"
#include "link/Keywords.h"
#include "link/LinkState.h"
#include "link/ReplyParse.h"
#include "link/ValueFormat.h"
#include "sheet/SheetState.h"
#include "transfer/JobIO.h"
#include "transfer/Transfer.h"
#include "transfer/TransferProgress.h"

#include <QDate>
#include <QLocale>
#include <algorithm>
#include <cmath>
#include <optional>

using namespace TransferState;

namespace TransferJobs {

namespace {

// The raw sample value that lies on row 0; a raw value of 125 is row 100.
constexpr int ZeroRow = 25;
constexpr int MaxSamples = WaveRawSize - 1; // WaveRaw keeps entries 1..8192

QString shortDate() {
    return QLocale::system().toString(QDate::currentDate(), QLocale::ShortFormat);
}

// A sample-rate text as the labels show it: 250.0MHz becomes 250.0MSa.
QString rateText(const QString& answer) {
    QString t = FormatFreq(answer);
    // Cuts at the H and puts "Sa" in place of the rest; a text without an H passes unchanged.
    const int h = t.indexOf('H');
    if (h >= 0) t = t.left(h) + QStringLiteral("Sa");
    return t;
}

// A number answer as the single it stands for; nothing beyond the single range.
std::optional<float> singleOf(const QString& answer) {
    // This test comes first because the number is then dereferenced without a check of its own.
    if (!InstrumentNumber(answer)) return std::nullopt;
    return static_cast<float>(*Num::toNumber(answer));
}

// The parameter block of the last ":SYSTEM:DATA?", decoded.
ParaBlock lastParaBlock() {
    // Reads the shared buffer that ReadSystemData fills, so it belongs after that call. If the
    // read failed, the bytes decoded may be those of an earlier block.
    return decodeParaBlock(LinkState::ParaBlockData);
}

} // namespace

QString DataNumberText(double v) {
    // The choice goes by the value and not its magnitude, so -2.5 takes the second format just as
    // 0.25 does.
    return Num::formatNumber(v, v >= 1 ? u"0.00E+00" : u"0.00E-00");
}

// ---------------------------------------------------------------------------------------------
// Measurements

namespace {
enum class Fmt { Volt, Freq, Time, Percent };
// Ties a query to the slot of its result and to the way its answer is formatted.
struct MeasureRow {
    const char* query;
    int index;
    Fmt format;
};
// The rows stand in the order the queries are sent, while index gives the slot in MeasureResults.
// Together the indexes cover 0 to 17 once each, so no slot stays empty; a new row needs a free
// index and a larger MeasureCount.
constexpr MeasureRow MeasureRows[] = {
    {":MEASURE:FREQUENCY?", 7, Fmt::Freq},      {":MEASURE:VPP?", 0, Fmt::Volt},
    {":MEASURE:VMAX?", 1, Fmt::Volt},           {":MEASURE:VMIN?", 2, Fmt::Volt},
    {":MEASURE:VTOP?", 4, Fmt::Volt},           {":MEASURE:VAVERAGE?", 3, Fmt::Volt},
    {":MEASURE:VBASE?", 5, Fmt::Volt},          {":MEASURE:VRMS?", 6, Fmt::Volt},
    {":MEASURE:VAMPLITUDE?", 15, Fmt::Volt},    {":MEASURE:PDUTYCYCLE?", 16, Fmt::Percent},
    {":MEASURE:NDUTYCYCLE?", 17, Fmt::Percent}, {":MEASURE:PERIOD?", 10, Fmt::Time},
    {":MEASURE:RISETIME?", 8, Fmt::Time},       {":MEASURE:FALLTIME?", 9, Fmt::Time},
    {":MEASURE:PWIDTH?", 11, Fmt::Time},        {":MEASURE:NWIDTH?", 12, Fmt::Time},
    {":MEASURE:OVERSHOOT?", 13, Fmt::Percent},  {":MEASURE:PRESHOOT?", 14, Fmt::Percent},
};
} // namespace

// Builds the label from the channel's scale, time base and sample rate, then asks for each
// measurement in turn. Anything but "CH1" is taken as channel 2. The return value tells whether
// every answer was good, while TransferResultsTaken tells whether results were stored, so a false
// return can still come with new results.
bool DownloadMeasure(const QString& channel, TransferProgress& progress, JobIO& io) {
    Pause(200);
    const QString mode = io.query(QStringLiteral(":TRIGGER:MODE?"));
    const bool ch1 = channel == QLatin1String("CH1");
    const QString keyword = ch1 ? QStringLiteral("CHANNEL1") : QStringLiteral("CHANNEL2");
    QString label = (ch1 ? QStringLiteral("CH1 ") : QStringLiteral("CH2 ")) +
                    FormatVolt(io.queryNumber(ch1 ? QStringLiteral(":CHANNEL1:SCALE?")
                                                  : QStringLiteral(":CHANNEL2:SCALE?")));
    const QString rate = io.queryNumber(QStringLiteral(":ACQUIRE:SAMP? ") + keyword);
    QString timeBase;
    // In alternation mode the time base belongs to the selected source, so the channel has to be
    // selected before its time scale is asked.
    if (mode == QLatin1String("ALTERNATION")) {
        io.send(QStringLiteral(":TRIGGER:ALTERNATION:SOURCE ") + keyword);
        timeBase = FormatTime4(io.queryNumber(QStringLiteral(":TRIGGER:ALTERNATION:TIMESCALE?")));
    } else {
        timeBase = FormatTime4(io.queryNumber(QStringLiteral(":TIMEBASE:SCALE?")));
    }
    label += QStringLiteral("  ") + timeBase;
    label += QLatin1Char(' ') + rateText(rate);
    label += QStringLiteral("  [Date:") + shortDate() + QLatin1Char(']');
    io.send(QStringLiteral(":MEASURE:SOURCE ") + keyword);
    // The label's answers came: the values come under this new label, each one read or marked as
    // unreadable, so no old value is left under it.
    const bool labelRead = !io.failed();

    // Collected here first, so MeasureResults does not hold a mix of old and new values while the
    // queries run.
    std::array<QString, MeasureCount> values;
    for (std::size_t r = 0; r < std::size(MeasureRows); ++r) {
        const MeasureRow& row = MeasureRows[r];
        const QString answer = io.query(QString::fromLatin1(row.query) + QLatin1Char(' ') + keyword);
        // Eighteen rows of 5.6 add up to 100.8. The step is taken for a failed answer too, so the
        // bar keeps moving.
        progress.step(5.6);
        QString value;
        // A measurement is a bare number, or one marked as below or above the range.
        const bool marked = answer.startsWith(QLatin1Char('<')) || answer.startsWith(QLatin1Char('>'));
        // The sign is dropped only for the test: "<1.20e-03" is checked as "1.20e-03", but the
        // formatter below gets the full answer. Once the link has failed no later row is readable,
        // so the remaining ones are marked as well.
        const bool readable = !io.failed() && InstrumentNumber(marked ? answer.mid(1) : answer);
        // An answer with an asterisk is the instrument saying it has no value. It is a valid reply
        // and does not mark the job as bad.
        if (!answer.contains(QLatin1Char('*')) && !readable) {
            // Missing or no number: shown as the instrument shows a value it has not got, which
            // fails its verdict.
            if (!io.failed()) io.markBad();
            value = QStringLiteral("*****");
        } else if (!answer.contains(QLatin1Char('*'))) {
            switch (row.format) {
            case Fmt::Volt:
                value = FormatVolt(answer);
                break;
            case Fmt::Freq:
                value = FormatFreq(answer);
                break;
            case Fmt::Time:
                value = FormatTime4(answer);
                break;
            case Fmt::Percent:
                value = FormatPercent(answer);
                break;
            }
        } else {
            // A percentage keeps the instrument's own asterisk text, the other formats show a
            // fixed one.
            value = row.format == Fmt::Percent ? answer : QStringLiteral("*****");
        }
        values[row.index] = value;
        // Spaces the queries out; after the last row there is nothing left to wait for.
        if (r + 1 < std::size(MeasureRows)) Pause(100);
    }
    // Depends on the label alone, not on the values: one unreadable measurement must not hold back
    // the others.
    if (labelRead) {
        for (int i = 0; i < MeasureCount; ++i)
            MeasureResults[i].Value = values[i];
        TransferLabel = label;
        TransferResultsTaken = true;
    }
    return io.ok();
}

// ---------------------------------------------------------------------------------------------
// Parameter block

bool ReadSystemData(TransferProgress& progress, JobIO& io) {
    // The two links differ in how the end is found. Over serial the block arrives in a vector
    // whose size can be checked, otherwise ReadParaBlock fills the shared buffer itself.
    if (io.serialLink()) {
        io.send(QStringLiteral(":SYSTEM:DATA?"));
        ProgressStep = 1;
        std::vector<std::uint8_t> data;
        const bool complete = io.readSerialBlock(progress, true, data);
        if (complete) {
            // Limits the copy to the buffer, whatever length arrived. A block that is too short
            // replaces only the first bytes, and the size test below then rejects it.
            const std::size_t n = std::min<std::size_t>(data.size(), ParaBlock::Size);
            std::copy_n(data.begin(), n, LinkState::ParaBlockData.begin());
        }
        progress.setTimer2Enabled(false);
        progress.setTimer2Interval(200);
        // The exact size is required because the block is decoded by position; a complete transfer
        // of another length counts as unreadable.
        if (complete && data.size() != ParaBlock::Size) io.markBad();
        return complete && data.size() == ParaBlock::Size;
    }
    if (LinkState::ScopeIOType != 0) {
        // No link of a known kind: nothing is sent and the block stays as it was.
        io.fail();
        return false;
    }
    io.send(QStringLiteral(":SYSTEM:DATA?"));
    progress.setTimer2Enabled(true);
    progress.setTimer2Interval(1);
    ProgressStep = 1;
    // After a failed send no answer will come, so the read is skipped.
    const bool ok = !io.failed() && LinkState::ReadParaBlock();
    // Lets waiting window events run once the read has returned, before the timer is stopped.
    PumpEvents();
    progress.setTimer2Enabled(false);
    progress.setTimer2Interval(1);
    if (!ok) io.fail();
    return ok;
}

// ---------------------------------------------------------------------------------------------
// Data table

bool DownloadWaveData(const QString& source, TransferProgress& progress, JobIO& io) {
    // Collects the verdict of the parameter block only; the other failures are kept by io and
    // joined in at the end.
    bool ok = true;
    // Any answer but "STOP", a missing one included, counts as running. The state matters below,
    // where an inverted channel is mirrored only while running.
    const QString runState = io.query(QStringLiteral(":TRIGGER:STATUS?")) == QLatin1String("STOP")
                                 ? QStringLiteral("STOP")
                                 : QStringLiteral("RUN");
    ok = ReadSystemData(progress, io) && ok;
    const ParaBlock para = lastParaBlock();
    const QString mode = io.query(QStringLiteral(":TRIGGER:MODE?"));
    const bool ch1 = source == QLatin1String("CH1");
    const bool la = source == QLatin1String("LA");
    const QString chan = ch1 ? QStringLiteral(":CHANNEL1:") : QStringLiteral(":CHANNEL2:");
    float scale = 0, offset = 0;
    // An answer that is no usable number leaves the zero in place, and a scale of zero is caught
    // before the division below.
    if (auto v = singleOf(io.queryNumber(chan + QStringLiteral("SCALE?")))) scale = *v;
    if (auto v = singleOf(io.queryNumber(chan + QStringLiteral("OFFSET?")))) offset = *v;
    const QString invert = io.query(chan + QStringLiteral("INVERT?"));

    std::int16_t offsetRows = 0;
    if (scale != 0) {
        // A division has 25 rows, so an offset of 1 V at 0.5 V per division makes x = 50. A result
        // that does not fit 16 bits leaves offsetRows at 0.
        const float x = offset * 25.0f / scale;
        if (auto r = Num::roundToInt16(offset > 0 ? x + 0.5f : x - 0.5f)) offsetRows = *r;
    }

    std::int16_t first = para.PointFirst, last = para.PointLast;
    float timeScale = 0;
    double timeOffset = 0;
    // In alternation mode each analog channel has its own point range and time base. The logic
    // analyser keeps the common ones.
    const bool alternation = mode == QLatin1String("ALTERNATION") && !la;
    if (alternation) {
        first = ch1 ? para.AltCH1PointFirst : para.AltCH2PointFirst;
        last = ch1 ? para.AltCH1PointLast : para.AltCH2PointLast;
        io.send(QStringLiteral(":TRIGGER:ALTERNATION:SOURCE ") +
                (ch1 ? QStringLiteral("CHANNEL1") : QStringLiteral("CHANNEL2")));
        if (auto v = singleOf(io.queryNumber(QStringLiteral(":TRIGGER:ALTERNATION:TIMESCALE?")))) timeScale = *v;
        if (auto v = Num::toNumber(io.queryNumber(QStringLiteral(":TRIGGER:ALTERNATION:TIMEOFFSET?"))))
            timeOffset = *v;
    } else {
        if (auto v = singleOf(io.queryNumber(QStringLiteral(":TIMEBASE:SCALE?")))) timeScale = *v;
        if (auto v = Num::toNumber(io.queryNumber(QStringLiteral(":TIMEBASE:OFFSET?")))) timeOffset = *v;
    }
    // The screen shows 300 point pairs; a range outside them would index past the sample block.
    const bool rangeOk = first >= 0 && first <= last && last <= 299;
    // The range counts pairs and the table counts single samples: 0 to 299 gives 600.
    std::int32_t pointCount = rangeOk ? (last - first + 1) * 2 : 0;
    // A channel that is switched off gets no volts, yet its time column is still built.
    if ((ch1 && para.CH1On == 0) || (source == QLatin1String("CH2") && para.CH2On == 0)) pointCount = 0;
    // A division holds 50 samples, so 1 ms per division makes 20 microseconds between two of them.
    const float dt = timeScale / 50.0f;

    progress.setValue(5);
    ProgressStep = 3;

    QString label;
    QString voltText, rateAnswer;
    if (ch1) {
        label = QStringLiteral("CH1 ");
        voltText = FormatVolt(io.queryNumber(QStringLiteral(":CHANNEL1:SCALE?")));
        rateAnswer = io.queryNumber(QStringLiteral(":ACQUIRE:SAMP? CHANNEL1"));
    } else if (source == QLatin1String("CH2")) {
        label = QStringLiteral("CH2 ");
        voltText = FormatVolt(io.queryNumber(QStringLiteral(":CHANNEL2:SCALE?")));
        rateAnswer = io.queryNumber(QStringLiteral(":ACQUIRE:SAMP? CHANNEL2"));
    } else {
        // The logic analyser has no volts and no sample rate here; both texts stay empty and the
        // label is put together the same way.
        label = QStringLiteral("LA ");
    }
    label += voltText;
    label += QStringLiteral("  ") + FormatTime4(Num::numberText(timeScale));
    label += QLatin1Char(' ') + rateText(rateAnswer);
    label += QStringLiteral("  Size=") + QString::number(pointCount);
    label += QStringLiteral("  [Date:") + shortDate() + QLatin1Char(']');

    const QString query = ch1  ? QStringLiteral(":WAVEFORM:DATA? CHANNEL1")
                          : la ? QStringLiteral(":WAVEFORM:DATA? DIGITAL")
                               : QStringLiteral(":WAVEFORM:DATA? CHANNEL2");
    // Only the serial branch uses this, as it receives the whole block; the other branch reads 600
    // samples for any source.
    const std::int32_t expected = la ? 1200 : 600;
    bool blockOk = false;
    if (io.serialLink()) {
        io.send(query);
        ProgressStep = 3;
        std::vector<std::uint8_t> data;
        if (io.readSerialBlock(progress, true, data)) {
            // Caps the copy at the last index of WaveRaw. An oversized block is cut here and then
            // fails the size test.
            const std::size_t n = std::min<std::size_t>(data.size(), MaxSamples);
            for (std::size_t i = 1; i <= n; ++i)
                LinkState::WaveRaw[i] = data[i - 1];
            blockOk = static_cast<std::int32_t>(data.size()) == expected;
        }
        progress.setValue(progress.maximum());
        progress.repaint();
    } else {
        io.send(query);
        std::int32_t count = 0;
        // One read of 611 bytes for every source; for the logic analyser only its first 600 samples
        // are read, which is all the table uses (its time column).
        const bool read = !io.failed() && LinkState::VisaReadWaveBlock(count, 611);
        progress.setValue(progress.maximum());
        progress.repaint();
        PumpEvents();
        // Over USB the count includes the closing line feed; over a serial resource it does not.
        const std::int32_t want = LinkState::VisaKind == 1 ? 601 : 600;
        // Over USB the value after the 600 samples has to be the line feed, 10, which shows that
        // the block ended where expected. The logic analyser is exempt, because its longer block
        // still has samples at that place.
        blockOk = read && count == want && (LinkState::VisaKind != 1 || la || LinkState::WaveRaw[601] == 10);
    }
    // The work goes on after a bad block, but the job can no longer succeed and the tables built
    // below are dropped.
    if (!blockOk) io.markBad();

    std::vector<QString> times, volts;
    if (rangeOk) {
        // The end is inclusive, so there is one time more than there are samples: the full range
        // gives 601. With first at 0, j runs from -300 to 300, and at 20 microseconds per sample
        // the times go from -6 ms to 6 ms around timeOffset.
        for (int i = 2 * first, k = 1; i <= 2 * (last + 1) && k < DataTextSize; ++i, ++k) {
            const int j = i - 300 + 2 * first;
            const float t = static_cast<float>(double(dt) * j + timeOffset);
            if (!std::isfinite(t)) io.markBad(); // a time beyond the single range is no time
            times.push_back(DataNumberText(t));
        }
        if (!la) {
            // The row of zero volts: the middle of the 200 rows, moved by the offset.
            const auto base = static_cast<std::int16_t>(100 - offsetRows);
            const bool mirror = invert == QLatin1String("ON") && runState == QLatin1String("RUN");
            for (int i = 1; i <= pointCount && i < DataTextSize; ++i) {
                const int at = 2 * first + i;
                // Keeps the index within the samples WaveRaw can hold.
                if (at > MaxSamples) break;
                const std::int32_t w = LinkState::WaveRaw[at];
                // With base 100 and 0.5 V per division, a raw 75 is row 50, which lies 50 rows or
                // 2 divisions above zero and gives 1 V. Mirrored, the same sample is row 150 and
                // gives -1 V.
                const auto row = static_cast<std::int16_t>(mirror ? 200 - (w - ZeroRow) : w - ZeroRow);
                const float v = static_cast<float>(base - row) * scale / 25.0f;
                if (!std::isfinite(v)) io.markBad();
                volts.push_back(DataNumberText(v));
            }
        }
    }
    progress.setTimer2Enabled(false);

    // Up to here nothing a caller sees has changed, so leaving now keeps the previous table, count
    // and label together.
    if (!(ok && rangeOk && io.ok())) return false;
    // The tables are filled from index 1. Entries beyond the new length keep their old texts, so
    // readers have to go by DataPointCount.
    for (std::size_t k = 0; k < times.size(); ++k)
        TimeStr[k + 1] = times[k];
    for (std::size_t k = 0; k < volts.size(); ++k)
        VoltStr[k + 1] = volts[k];
    DataPointCount = pointCount;
    TransferLabel = label;
    return true;
}

// ---------------------------------------------------------------------------------------------
// Waveform window

bool ReadWaveBlock(std::vector<std::int32_t>& dest, double target, std::int32_t& count, const QString& source,
                   const QString& invert, const QString& runState, std::int32_t byteCount, bool splitScreen,
                   TransferProgress& progress, JobIO& io) {
    // Reads the answer to a waveform query that the caller has already sent, and turns it into
    // screen rows in dest. Progress moves to target whether or not the read worked. A wrong length
    // marks the job as bad, but what arrived is still converted, so the caller must heed the
    // return value.
    std::int32_t n = 0;
    const std::int32_t expected = source == QLatin1String("LA")    ? 1200
                                  : source == QLatin1String("FFT") ? 512
                                                                   : 600;
    bool ok = false;
    // A target outside 16 bits leaves the shown percentage as it was.
    const auto targetPercent = Num::roundToInt16(target).value_or(WaveProgress);
    if (io.serialLink()) {
        std::vector<std::uint8_t> data;
        if (io.readSerialBlock(progress, true, data)) {
            // Entries are counted from 1, so at most 8192 fit; n also bounds the conversion loop
            // below.
            n = static_cast<std::int32_t>(std::min<std::size_t>(data.size(), MaxSamples));
            for (std::int32_t i = 1; i <= n; ++i)
                LinkState::WaveRaw[i] = data[i - 1];
            ok = static_cast<std::int32_t>(data.size()) == expected;
        }
        progress.setValue(static_cast<float>(target));
        progress.repaint();
        WaveProgress = targetPercent;
        ShowWaveProgress(TransferDocIndex);
        progress.setTimer2Enabled(false);
    } else {
        progress.setTimer2Enabled(true);
        std::int32_t got = 0;
        // byteCount covers the header, the samples and the closing line feed: 10 + 600 + 1 = 611
        // for a channel.
        const bool read = !io.failed() && LinkState::VisaReadWaveBlock(got, byteCount);
        PumpEvents();
        progress.setValue(static_cast<float>(target));
        progress.repaint();
        WaveProgress = targetPercent;
        ShowWaveProgress(TransferDocIndex);
        if (read) {
            // The reported count is forced into the buffer's range before it serves as a loop
            // limit.
            n = std::clamp(got, 0, MaxSamples);
            // Over USB the closing line feed is counted as one more value.
            ok = LinkState::VisaKind == 1 ? got == expected + 1 && LinkState::WaveRaw[expected + 1] == 10
                                          : got == expected;
            // Takes the line feed off the count, so it is not converted into a curve point.
            if (ok && LinkState::VisaKind == 1) n = expected;
        }
    }
    if (!ok) io.markBad();

    // Starts at zero in every entry, so a short block leaves zeros behind its last sample and
    // nothing from an earlier curve.
    std::vector<std::int32_t> r(WaveRawSize, 0);
    if (source == QLatin1String("LA")) {
        // Logic samples are kept raw, since each carries channel bits and not a height. The whole
        // buffer is copied, including what lies beyond n.
        dest.assign(LinkState::WaveRaw.begin(), LinkState::WaveRaw.end());
    } else {
        const bool fft = source == QLatin1String("FFT");
        const bool mirror = invert == QLatin1String("ON") && runState == QLatin1String("RUN");
        for (std::int32_t i = 1; i <= n; ++i) {
            const std::int32_t w = LinkState::WaveRaw[i];
            std::int32_t v;
            if (fft) {
                // A split screen halves the zero row to 12.5. The result is then held to rows 0 to
                // 199.
                v = splitScreen ? Num::roundToInt32(w - 12.5).value_or(0) : w - ZeroRow;
                v = std::clamp(v, 0, 199);
            } else {
                // Limiting the raw value to 25 to 224 first keeps the row between 0 and 199.
                // Mirrored, 25 becomes 200 and 224 becomes 1.
                const std::int32_t c = std::clamp(w, ZeroRow, ZeroRow + 199);
                v = mirror ? 200 - (c - ZeroRow) : c - ZeroRow;
            }
            // The rows are written back as well, so after an analog, MATH or FFT read WaveRaw no
            // longer holds raw samples.
            LinkState::WaveRaw[i] = v;
            r[i] = v;
        }
        dest = std::move(r);
    }
    count = n;
    return ok;
}

// Fills one waveform window from the instrument. The settings and the parameter block come first,
// because they decide which curves are read and how they are scaled; then each shown curve is
// requested and read in turn. The window's own record is touched in the last step only.
bool DownloadWaveWindow(TransferProgress& progress, JobIO& io) {
    const int index = TransferDocIndex;
    if (index < 0 || index >= static_cast<int>(SheetState::WaveDoc.size())) return false;
    // The download fills a copy; the window's record takes the fields it filled, and only when
    // everything came, so what changed in the others meanwhile (its name, its tree item) stays.
    ::WaveDoc doc = SheetState::WaveDoc[index];
    doc.widenSheetArrays(); // the arrays it does not download stay as the sheet gave them
    // This is the live record and not a copy: display settings changed below stay changed even if
    // the download fails later.
    auto& settings = CtrlState::CtrlSettings;
    const QString& on = Lang::DisplayText[88];
    const QString& off = Lang::DisplayText[89];

    const QString runState = io.query(QStringLiteral(":TRIGGER:STATUS?")) == QLatin1String("STOP")
                                 ? QStringLiteral("STOP")
                                 : QStringLiteral("RUN");
    const QString math = io.query(QStringLiteral(":MATH:DISPLAY?"));
    if (!io.failed()) settings.MathDisplay = Keywords::OnOffToText(math);
    const QString fft = io.query(QStringLiteral(":FFT:DISPLAY?"));
    if (!io.failed()) settings.FFTDisplay = Keywords::OnOffToText(fft);
    // Done before the curves are counted, so a math curve the instrument does not show takes no
    // share of the progress and is not requested.
    if (settings.MathDisplay == off && doc.ShowMath) doc.ShowMath = false;

    const int shown = int(doc.ShowCH1) + int(doc.ShowCH2) + int(doc.ShowMath) + int(doc.ShowLA);
    double share = 0;
    // Each shown curve gets an equal part of the bar: with a maximum of 100 and four curves the
    // targets are 25, 50, 75 and 100. With none shown there is nothing to divide by.
    if (shown > 0) {
        share = static_cast<double>(progress.maximum() / static_cast<float>(shown));
        ProgressTarget = share;
    }
    // Copied once ShowMath is settled, so HasMath agrees with what will be requested.
    doc.HasCH1 = doc.ShowCH1;
    doc.HasCH2 = doc.ShowCH2;
    doc.HasMath = doc.ShowMath;
    doc.HasLA = doc.ShowLA;

    bool ok = ReadSystemData(progress, io);
    // Has to follow ReadSystemData; the split screen and format decisions below use its fields.
    doc.Para = lastParaBlock();
    doc.TriggerMode = io.query(QStringLiteral(":TRIGGER:MODE?"));
    doc.MathDisplay = settings.MathDisplay;
    doc.FFTDisplay = settings.FFTDisplay;
    // The screen is split in alternation mode, or when the FFT is on and not full screen. The FFT
    // conversion depends on this, so it is set before any curve is read.
    doc.SplitScreen = doc.TriggerMode == QLatin1String("ALTERNATION") ||
                      (settings.FFTDisplay == on && doc.Para.FFTFullScreen == 0);
    doc.PointCount = 600;

    const QString format = io.query(QStringLiteral(":TIMEBASE:FORMAT?"));
    if (format == QLatin1String("Y-T")) {
        doc.YTFormat = true;
        doc.XYFormat = false;
        doc.FormatFlag = doc.Para.Byte12 != 0;
    } else if (format == QLatin1String("X-Y")) {
        // An X-Y picture needs both channels, so both are turned on here whatever the window
        // showed before.
        doc.FormatFlag = false;
        doc.YTFormat = false;
        doc.XYFormat = true;
        doc.ShowCH1 = true;
        doc.ShowCH2 = true;
        // The Controller's item is rewritten only if the setting really changes.
        if (settings.CH1Display != on) {
            settings.CH1Display = on;
            CtrlState::SetCtrlNodeText(2, 2,
                                       Lang::DisplayText[5] + QStringLiteral(" [") + on + QLatin1Char(']'));
        }
        if (settings.CH2Display != on) {
            settings.CH2Display = on;
            CtrlState::SetCtrlNodeText(3, 2,
                                       Lang::DisplayText[5] + QStringLiteral(" [") + on + QLatin1Char(']'));
        }
    } else {
        // Neither known format: FormatFlag alone then sends the download through the same branch
        // as Y-T.
        doc.YTFormat = false;
        doc.XYFormat = false;
        doc.FormatFlag = true;
    }
    doc.SpareFlag = false;

    if (doc.ShowCH1) {
        doc.LastChannel = 1;
        doc.CH1ScaleText = FormatVolt(io.queryNumber(QStringLiteral(":CHANNEL1:SCALE?")));
        doc.CH1OffsetText = FormatVolt(io.queryNumber(QStringLiteral(":CHANNEL1:OFFSET?")));
    }
    if (doc.ShowCH2) {
        doc.LastChannel = 2;
        doc.CH2ScaleText = FormatVolt(io.queryNumber(QStringLiteral(":CHANNEL2:SCALE?")));
        doc.CH2OffsetText = FormatVolt(io.queryNumber(QStringLiteral(":CHANNEL2:OFFSET?")));
    }
    // In alternation mode the time base queries answer for the selected channel, so each pair must
    // follow its own source command. The pause stands between the selection and the first query.
    if (doc.TriggerMode == QLatin1String("ALTERNATION")) {
        io.send(QStringLiteral(":TRIGGER:ALTERNATION:SOURCE CHANNEL1"));
        Pause(100);
        doc.AltCH1TimeScaleText =
            FormatTime4(io.queryNumber(QStringLiteral(":TRIGGER:ALTERNATION:TIMESCALE?")));
        doc.AltCH1DelayText = FormatTime4(io.queryNumber(QStringLiteral(":TRIGGER:ALTERNATION:TIMEOFFSET?")));
        io.send(QStringLiteral(":TRIGGER:ALTERNATION:SOURCE CHANNEL2"));
        Pause(100);
        doc.AltCH2TimeScaleText =
            FormatTime4(io.queryNumber(QStringLiteral(":TRIGGER:ALTERNATION:TIMESCALE?")));
        doc.AltCH2DelayText = FormatTime4(io.queryNumber(QStringLiteral(":TRIGGER:ALTERNATION:TIMEOFFSET?")));
    } else {
        doc.TimeScaleText = FormatTime4(io.queryNumber(QStringLiteral(":TIMEBASE:SCALE?")));
        doc.TimeDelayText = FormatTime4(io.queryNumber(QStringLiteral(":TIMEBASE:OFFSET?")));
    }
    doc.DateText = shortDate();

    std::int32_t count = 0;
    // Reads one analog curve and adds its verdict to ok. With pace set it also moves
    // ProgressTarget on by one share for the next curve; the X-Y reads leave the target alone.
    auto readAnalog = [&](int channel, std::vector<std::int32_t>& dest, bool pace) {
        if (pace) ProgressStep = 3;
        const QString c = QString::number(channel);
        // Asked before the waveform is requested: after that command the next thing read has to be
        // the sample block.
        const QString invert = io.query(QStringLiteral(":CHANNEL") + c + QStringLiteral(":INVERT?"));
        io.send(QStringLiteral(":WAVEFORM:DATA? CHANNEL") + c);
        // The call stands left of the &&, so the curve is read even if an earlier one failed and
        // no answer is left waiting on the link.
        ok = ReadWaveBlock(dest, ProgressTarget, count, QStringLiteral("CH") + c, invert, runState, 611,
                           doc.SplitScreen, progress, io) &&
             ok;
        if (pace) ProgressTarget += share;
    };
    if (doc.YTFormat || doc.FormatFlag) {
        if (doc.ShowCH1) readAnalog(1, doc.CH1Data, true);
        if (doc.ShowCH2) readAnalog(2, doc.CH2Data, true);
        if (doc.ShowMath) {
            // The FFT takes the place of the math curve; one of the two is read, never both.
            if (doc.FFTDisplay == on) {
                ProgressStep = 1;
                io.send(QStringLiteral(":WAVEFORM:DATA? FFT"));
                // The block is 10 + 512 + 1 = 523 bytes. Passing "OFF" for the inversion means the
                // curve is not mirrored.
                ok = ReadWaveBlock(doc.FFTData, ProgressTarget, count, QStringLiteral("FFT"),
                                   QStringLiteral("OFF"), runState, 523, doc.SplitScreen, progress, io) &&
                     ok;
            } else {
                ProgressStep = 3;
                io.send(QStringLiteral(":WAVEFORM:DATA? MATH"));
                ok = ReadWaveBlock(doc.MathData, ProgressTarget, count, QStringLiteral("MATH"),
                                   QStringLiteral("OFF"), runState, 611, doc.SplitScreen, progress, io) &&
                     ok;
            }
        }
        if (doc.ShowLA) {
            // The last curve fills the bar, so it aims at the maximum and not at the running
            // target.
            ProgressStep = 1;
            io.send(QStringLiteral(":WAVEFORM:DATA? DIGITAL"));
            // The header, 1200 bytes and the line feed: a shorter read would lose the block's tail.
            ok = ReadWaveBlock(doc.LAData, progress.maximum(), count, QStringLiteral("LA"),
                               QStringLiteral("OFF"), runState, 1211, doc.SplitScreen, progress, io) &&
                 ok;
        }
    } else if (doc.XYFormat) {
        // Read without looking at the flags, as the X-Y branch above has turned both channels on.
        readAnalog(1, doc.CH1Data, false);
        readAnalog(2, doc.CH2Data, false);
    }

    // One failed curve or answer rejects the whole download, so the window does not mix curves of
    // different moments.
    if (!ok || !io.ok()) return false;
    TakeWaveDownload(SheetState::WaveDoc[index], std::move(doc));
    return true;
}

// Moves the downloaded fields into the window's record and leaves the others alone. ShowLA is not
// among them, as the download does not change it. A field newly filled by DownloadWaveWindow has
// to be added here or it is lost with the copy. The texts and curves of from are moved out, so it
// should not be read afterwards.
void TakeWaveDownload(::WaveDoc& to, ::WaveDoc&& from) {
    to.TriggerMode = std::move(from.TriggerMode);
    to.CH1Data = std::move(from.CH1Data);
    to.CH2Data = std::move(from.CH2Data);
    to.MathData = std::move(from.MathData);
    to.FFTData = std::move(from.FFTData);
    to.LAData = std::move(from.LAData);
    to.SheetArrays = from.SheetArrays;
    to.PointCount = from.PointCount;
    to.SpareFlag = from.SpareFlag;
    to.YTFormat = from.YTFormat;
    to.XYFormat = from.XYFormat;
    to.FormatFlag = from.FormatFlag;
    to.SplitScreen = from.SplitScreen;
    to.CH1OffsetText = std::move(from.CH1OffsetText);
    to.CH2OffsetText = std::move(from.CH2OffsetText);
    to.CH1ScaleText = std::move(from.CH1ScaleText);
    to.CH2ScaleText = std::move(from.CH2ScaleText);
    to.TimeScaleText = std::move(from.TimeScaleText);
    to.TimeDelayText = std::move(from.TimeDelayText);
    to.AltCH1TimeScaleText = std::move(from.AltCH1TimeScaleText);
    to.AltCH2TimeScaleText = std::move(from.AltCH2TimeScaleText);
    to.AltCH1DelayText = std::move(from.AltCH1DelayText);
    to.AltCH2DelayText = std::move(from.AltCH2DelayText);
    to.DateText = std::move(from.DateText);
    to.LastChannel = from.LastChannel;
    // These can differ from the window's flags: X-Y turns both channels on, and a math display
    // that is off clears ShowMath.
    to.ShowCH1 = from.ShowCH1;
    to.ShowCH2 = from.ShowCH2;
    to.ShowMath = from.ShowMath;
    to.HasCH1 = from.HasCH1;
    to.HasCH2 = from.HasCH2;
    to.HasMath = from.HasMath;
    to.HasLA = from.HasLA;
    to.Para = from.Para;
    to.MathDisplay = std::move(from.MathDisplay);
    to.FFTDisplay = std::move(from.FFTDisplay);
}

// ---------------------------------------------------------------------------------------------
// Dispatcher

namespace {
// A failed job says so once: a link failure was said by the transport (which disconnected); an
// answer that did not come, or came unreadable, is said here.
bool reported(bool ok, const JobIO& io) {
    // The verdict passes through unchanged; only the message depends on the link still being up.
    if (!ok && LinkState::Connected)
        MsgBox(io.missing() ? Lang::MessageText[22] : Lang::MessageText[23], Prompt::Ok, Prompt::Exclamation);
    return ok;
}

// The job of a type and its verdict; nothing for a type without a job.
std::optional<bool> runSelected(int type, TransferProgress& progress, JobIO& io) {
    // An empty result keeps "no such job" apart from "the job failed", which RunJob treats
    // differently.
    switch (type) {
    case TransferMeasureCH1:
        return DownloadMeasure(QStringLiteral("CH1"), progress, io);
    case TransferMeasureCH2:
        return DownloadMeasure(QStringLiteral("CH2"), progress, io);
    case TransferDataCH1:
        return DownloadWaveData(QStringLiteral("CH1"), progress, io);
    case TransferDataCH2:
        return DownloadWaveData(QStringLiteral("CH2"), progress, io);
    case TransferDataLA:
        return DownloadWaveData(QStringLiteral("LA"), progress, io);
    case TransferWaveWindow: {
        const bool ok = DownloadWaveWindow(progress, io);
        // The progress picture is hidden after a failure too, otherwise it would stay on the
        // window.
        if (waveProgressVisible) waveProgressVisible(TransferDocIndex, false);
        return ok;
    }
    case TransferSettingsUpload:
        return UploadSettings(progress, io);
    case TransferSettingsDownload:
        return DownloadSettings(progress, io);
    default:
        return std::nullopt;
    }
}
} // namespace

bool RunJob(int type, TransferProgress& progress) {
    // Cleared before the job starts, so a caller cannot take an earlier job's results for this
    // one's.
    TransferResultsTaken = false;
    JobIO io;
    const auto ok = runSelected(type, progress, io);
    // An unknown number ends here without a message, since nothing was asked and nothing failed.
    if (!ok) return false;
    return reported(io.finish(*ok), io);
}

bool Dispatch(int type, TransferProgress& progress) {
    // The answer is dropped, and because the query bypasses JobIO its outcome does not enter the
    // job's verdict.
    LinkState::QueryCommand(QStringLiteral(":TRIGGER:STATUS?"));
    return RunJob(type, progress);
}

} // namespace TransferJobs
