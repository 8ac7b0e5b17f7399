/*
 * Turns a record's stored samples into screen buffers in two stages. The window functions ask the
 * native library which samples and columns are in view and write the answers into the record; the
 * zoom functions then read those fields and reduce the samples to two values per column.
 * RecomputeDisplay runs the stages in that order, and zooming without a fresh window would use the
 * indexes of the previous scale or delay. Analog values are also re-scaled vertically to rows 0 to
 * 199, while logic words go to the screen without that step. Nothing is kept here between calls:
 * the record carries all the state.
 */
#include "windows/memwave/MemWavePipeline.h"

#include "core/NativeLibs.h"
#include "link/SettingConversions.h"

#include <algorithm>
#include <array>

namespace MemWavePipeline {

namespace {

constexpr int ScreenCols = 300;
// WaveZoom never writes this value (samples are bytes plus a small bias), so positions that still
// hold it afterwards were left unwritten by the routine.
constexpr std::int16_t Unwritten = -1;

// One channel's inputs gathered so that the zoom needs no branches per channel. The samples and
// screen members refer into the record itself, so a write to screen changes the record, and the
// view must not outlive it.
struct AnalogChannel {
    const std::vector<std::int16_t>& samples;
    std::int32_t points;
    std::int32_t firstIndex, lastIndex;
    std::int16_t reduceFirst, reduceLast; // the columns given to the reduction
    std::int16_t coverFirst, coverLast;   // the columns the data cover
    float voltDiv, offset, acqVoltDiv;
    std::int16_t acqPos;
    std::array<std::int16_t, MemWaveDoc::ScreenSize>& screen;
};

// An ordinary record has one window for both channels, and its reduction columns equal its covered
// columns. In an alternation record each channel has its own window, and the reduction takes the
// edge columns instead. Any channel number other than 0 selects CH2.
AnalogChannel channelOf(MemWaveDoc& d, std::uint8_t channel) {
    const bool alt = isAlternation(d);
    const ParaBlock& p = d.Para;
    if (channel == 0)
        return {d.CH1Data,
                alt ? d.CH1Points : d.Points,
                d.FirstIndex,
                d.LastIndex,
                alt ? d.FirstEdge : p.PointFirst,
                alt ? d.LastEdge : p.PointLast,
                alt ? p.AltCH1PointFirst : p.PointFirst,
                alt ? p.AltCH1PointLast : p.PointLast,
                d.CH1VoltDiv,
                d.CH1Offset,
                d.CH1AcqVoltDiv,
                d.CH1AcqPos,
                d.CH1Screen};
    // The values are matched to the members of AnalogChannel by position. Swapping two neighbours
    // of the same type still compiles, so a change to the struct's order must be repeated in both
    // lists.
    return {d.CH2Data,
            alt ? d.CH2Points : d.Points,
            alt ? d.CH2FirstIndex : d.FirstIndex,
            alt ? d.CH2LastIndex : d.LastIndex,
            alt ? d.CH2FirstEdge : p.PointFirst,
            alt ? d.CH2LastEdge : p.PointLast,
            alt ? p.AltCH2PointFirst : p.PointFirst,
            alt ? p.AltCH2PointLast : p.PointLast,
            d.CH2VoltDiv,
            d.CH2Offset,
            d.CH2AcqVoltDiv,
            d.CH2AcqPos,
            d.CH2Screen};
}

bool window(float rate, std::int32_t points, double delay, double acqDelay, double timeDiv,
            NativeLibs::ScreenWindow& out) {
    return NativeLibs::devGetStopScrWave64(0, rate, points, delay, acqDelay, timeDiv, 0, out);
}

// A single column (first equal to last) is valid. The pair -1 and -2 that ComputeLAWindow writes
// for an empty view fails here, which is how the zoom learns that there is nothing to draw.
bool columnsValid(std::int32_t first, std::int32_t last) {
    return first >= 0 && first <= last && last < ScreenCols;
}

} // namespace

// The comparison is exact and case-sensitive; applyWfm writes the same spelling.
bool isAlternation(const MemWaveDoc& doc) {
    return doc.TriggerMode == QLatin1String("ALTERNATION");
}

std::int32_t laSampleCount(const MemWaveDoc& doc) {
    if (doc.LAData.empty()) return 0;
    // The array keeps one entry past what it holds (a read file: the block's bytes; a read sheet:
    // its words).
    const std::int64_t held = std::int64_t(doc.LAData.size()) - 1;
    // Above the limit the file stores one byte per point, so two points share a word: 600000
    // points give 300000 words. Up to the limit each point has its own word.
    const std::int64_t block = doc.Points > MemWaveDoc::LAWordLimit ? doc.Points / 2 : doc.Points;
    // The lower bound of the clamp turns a negative point count into 0.
    return std::int32_t(std::clamp<std::int64_t>(std::min({held, block, std::int64_t(MemWaveDoc::LAWordLimit)}), 0,
                                                 MemWaveDoc::LAWordLimit));
}

bool ComputeAnalogWindows(MemWaveDoc& d) {
    NativeLibs::ScreenWindow w;
    // In an alternation record CH1 uses the common index and edge fields, but its covered columns
    // go to the AltCH1 pair. channelOf reads them back from the same places, so the two must
    // change together.
    if (isAlternation(d)) {
        if (!window(d.CH1SampleRate, d.CH1Points, d.CH1Delay, d.CH1AcqDelay, d.CH1TimeDiv, w)) return false;
        d.FirstIndex = w.firstIndex;
        d.LastIndex = w.lastIndex;
        d.FirstEdge = w.firstEdge;
        d.LastEdge = w.lastEdge;
        d.Para.AltCH1PointFirst = w.firstCol;
        d.Para.AltCH1PointLast = w.lastCol;
        if (!window(d.CH2SampleRate, d.CH2Points, d.CH2Delay, d.CH2AcqDelay, d.CH2TimeDiv, w)) return false;
        d.CH2FirstIndex = w.firstIndex;
        d.CH2LastIndex = w.lastIndex;
        d.CH2FirstEdge = w.firstEdge;
        d.CH2LastEdge = w.lastEdge;
        d.Para.AltCH2PointFirst = w.firstCol;
        d.Para.AltCH2PointLast = w.lastCol;
        return true;
    }
    if (!window(d.SampleRate, d.Points, d.Delay, d.AcqDelay, d.TimeDiv, w)) return false;
    d.FirstIndex = w.firstIndex;
    d.LastIndex = w.lastIndex;
    d.FirstEdge = w.firstEdge;
    d.LastEdge = w.lastEdge;
    d.Para.PointFirst = w.firstCol;
    d.Para.PointLast = w.lastCol;
    return true;
}

// Unlike laSampleCount this ignores how many words are held: 600000 points give 524288 here but at
// most 300000 there. ComputeLAWindow settles the difference.
std::int32_t laWindowCount(const MemWaveDoc& doc) {
    return std::clamp(doc.Points, 0, MemWaveDoc::LAWordLimit);
}

bool ComputeLAWindow(MemWaveDoc& d) {
    // For acquisitions at 200 ns per division or faster the window is computed with a fixed rate
    // of 200000000 in place of the record's own.
    const float rate = d.AcqTimeDiv <= 0.0000002 ? 200000000.0f : d.SampleRate;
    NativeLibs::ScreenWindow w;
    if (!window(rate, laWindowCount(d), d.Delay, d.AcqDelay, d.TimeDiv, w)) return false;
    d.LAFirstIndex = w.firstIndex;
    d.LALastIndex = w.lastIndex;
    d.LAFirstEdge = w.firstEdge;
    d.LALastEdge = w.lastEdge;
    d.Para.LAPointFirst = w.firstCol;
    d.Para.LAPointLast = w.lastCol;
    // The window is placed as over 524288 words while a longer memory's block holds fewer (Points /
    // 2): the columns past the last word held are cut off, at the density of the whole window, so
    // they draw no level rather than words the instrument never recorded.
    const std::int32_t held = laSampleCount(d);
    const std::int16_t first = w.firstCol, last = w.lastCol;
    // A window that ends within the words held, or that is not valid in the first place, is left
    // as the library gave it.
    if (d.LALastIndex >= held && d.LAFirstIndex >= 0 && columnsValid(first, last)) {
        // Even the first word in view lies past the data, so the columns are set to an invalid
        // pair. This counts as success, because an empty view is not a library failure.
        if (d.LAFirstIndex >= held) {
            d.Para.LAPointFirst = -1;
            d.Para.LAPointLast = -2;
            return true;
        }
        const std::int64_t words = std::int64_t(d.LALastIndex) - d.LAFirstIndex + 1;
        const std::int64_t kept = held - d.LAFirstIndex;
        // With 300000 words held and a window of words 0 to 524287 over columns 0 to 299, 300000 *
        // 300 / 524288 gives 171 columns, so the last one becomes 170. The lower limit of 1 keeps
        // at least one column when very few words remain.
        const auto cut = std::int16_t(first + std::max<std::int64_t>(kept * (last - first + 1) / words, 1) - 1);
        d.LALastIndex = held - 1;
        d.Para.LAPointLast = cut;
        d.LALastEdge = std::min(d.LALastEdge, cut);
    }
    return true;
}

// The screen buffer is written in the last loop alone, so each early return leaves the previous
// trace whole.
Zoomed ZoomAnalogData(MemWaveDoc& d, std::uint8_t channel) {
    const AnalogChannel ch = channelOf(d, channel);
    // A window outside the memory (or one that would start before its first sample) shows nothing;
    // the drawing goes by the covered columns.
    if (!columnsValid(ch.reduceFirst, ch.reduceLast) || !columnsValid(ch.coverFirst, ch.coverLast)) {
        return Zoomed::Unchanged;
    }
    if (ch.firstIndex < 0) return Zoomed::Unchanged;
    // The limit is points rather than points - 1; readAnalog appends a closing 0 at exactly that
    // index.
    const std::int32_t last = std::min(ch.lastIndex, ch.points);
    // Two values per covered column: columns 0 to 299 give 600, columns 10 to 19 give 20.
    const int count = 2 * (ch.coverLast - ch.coverFirst + 1);

    std::array<std::int16_t, MemWaveDoc::ScreenSize> work;
    work.fill(Unwritten);
    // An empty result means the library call failed, while a result of 0 is treated as nothing to
    // show.
    const auto done = NativeLibs::WaveZoom(std::span<const std::int16_t>(ch.samples), std::span<std::int16_t>(work),
                                           ch.firstIndex, last, ch.reduceFirst, ch.reduceLast, ScreenCols);
    if (!done) return Zoomed::Failed;
    if (*done == 0) return Zoomed::Unchanged;
    // Positions the routine left unwritten continue the trace from its neighbour.
    const auto firstWritten = std::find_if(work.begin(), work.begin() + count, [](auto v) { return v != Unwritten; });
    if (firstWritten == work.begin() + count) return Zoomed::Unchanged;
    // A leading gap has no left neighbour and takes the first written value; the loop below then
    // carries each value rightwards. The sequence -1, -1, 90, -1, 95 becomes 90, 90, 90, 90, 95.
    std::fill(work.begin(), firstWritten, *firstWritten);
    for (int k = 1; k < count; ++k)
        if (work[size_t(k)] == Unwritten) work[size_t(k)] = work[size_t(k) - 1];

    std::array<std::uint8_t, MemWaveDoc::ScreenSize> bytes{};
    // The vertical scaling takes bytes, but samples of the older file layout carry a bias of 25
    // and can reach 280, so they are limited first instead of wrapping round.
    for (int k = 0; k < count; ++k) bytes[size_t(k)] = std::uint8_t(std::clamp<int>(work[size_t(k)], 0, 255));
    // The acquisition position is kept in rows, so it is converted at the acquisition scale before
    // it is passed beside the shown offset.
    const float acqOffset = RowsToValue(ch.acqPos, ch.acqVoltDiv);
    // The work array is reused for the output; its earlier contents are already copied to bytes.
    if (!NativeLibs::WaveZoomV(bytes, std::span<std::int16_t>(work), 0, 200, std::uint32_t(count), ch.voltDiv, ch.offset,
                               ch.acqVoltDiv, acqOffset))
        return Zoomed::Failed;
    // Values are limited to 25 to 224 and shifted to rows 0 to 199: 100 becomes 75, 10 becomes 0
    // and 240 becomes 199.
    for (int k = 0; k < count; ++k)
        ch.screen[size_t(k)] = std::int16_t(std::clamp<int>(work[size_t(k)], 25, 224) - 25);
    return Zoomed::Filled;
}

Zoomed ZoomLAData(MemWaveDoc& d) {
    const std::int16_t p1 = d.Para.LAPointFirst;
    const std::int16_t p2 = d.Para.LAPointLast;
    if (!columnsValid(p1, p2) || d.LAFirstIndex < 0) return Zoomed::Unchanged;
    const std::int32_t i1 = d.LAFirstIndex;
    // The end is trimmed to the last word held. With no words this gives -1, n falls below 1 and
    // the buffer stays as it was.
    const std::int32_t i2 = std::min(d.LALastIndex, laSampleCount(d) - 1);
    const std::int32_t w = 2 * (p2 - p1 + 1);
    const std::int32_t n = i2 - i1 + 1;
    if (n < 1) return Zoomed::Unchanged;
    const std::span<const std::int16_t> words(d.LAData);
    std::array<std::int16_t, 1201> work{};
    // The number of words against the number of screen positions picks the method. For 600
    // positions, 1000 words are reduced, 600 are copied one to one and 50 are stretched.
    if (n > w) {
        if (!NativeLibs::LaWaveZoomOut(words, i1, work, n, w)) return Zoomed::Failed;
        std::copy_n(work.begin(), w, d.LAScreen.begin());
    } else if (n == w) {
        std::copy_n(d.LAData.begin() + i1, w, d.LAScreen.begin());
    } else {
        // Run twice over differently filled buffers: a position that differs was not written, and
        // takes the word before it instead of a fill value.
        std::array<std::int16_t, 1201> probe;
        probe.fill(-1);
        if (!NativeLibs::LAZoomIn(words, i1, work, n, w, p1, p2) ||
            !NativeLibs::LAZoomIn(words, i1, probe, n, w, p1, p2))
            return Zoomed::Failed;
        // The stretched words are read from position 2 * p1, whereas the other two branches
        // deliver from the start. All three store from the start of LAScreen, so its first entry
        // belongs to column LAPointFirst.
        const int from = 2 * p1;
        for (int k = 0; k < w; ++k) {
            const size_t at = size_t(from + k);
            // Going upwards matters: the word before has already been repaired, so a run of gaps
            // repeats the last written word. A gap at the very start takes the first word of the
            // window.
            if (work[at] != probe[at]) work[at] = k > 0 ? work[at - 1] : d.LAData[size_t(i1)];
        }
        std::copy_n(work.begin() + from, w, d.LAScreen.begin());
    }
    return Zoomed::Filled;
}

// The analog windows are refreshed for every selector, even one that zooms nothing. CH1 and CH2
// zoom their channel without looking at its presence flag; All checks the flags and is the one
// selector that updates the logic trace.
bool RecomputeDisplay(MemWaveDoc& d, std::uint8_t which) {
    if (!ComputeAnalogWindows(d)) return false;
    // An unchanged buffer counts as success, so a trace scrolled out of view does not stop the
    // others.
    auto ok = [](Zoomed z) { return z != Zoomed::Failed; };
    switch (which) {
    case CH1:
        return ok(ZoomAnalogData(d, 0));
    case CH2:
        return ok(ZoomAnalogData(d, 1));
    case All:
        if (d.CH1Present && !ok(ZoomAnalogData(d, 0))) return false;
        if (d.CH2Present && !ok(ZoomAnalogData(d, 1))) return false;
        if (d.LAPresent) {
            if (!ComputeLAWindow(d)) return false;
            if (!ok(ZoomLAData(d))) return false;
        }
        return true;
    default:
        return true;
    }
}

} // namespace MemWavePipeline
