/*
 * Turns recorded samples and screen rows into pixels of a 660 x 540 frame, as plain vectors, as
 * dots or graded by how often a pixel was hit. Samples are first spread over columns, each column
 * becomes one or more vertical runs of rows, and setPixel clips what falls outside the frame.
 * SetColorTable comes first, since it fills the caller's table and sets the step that PlotStop and
 * PlotDXO read. Persistent counts live in the caller's grid: PlotGrade and PlotDXO add to it,
 * CopyGrade shows it and ClrGrade empties it. The file-level table, step and maximum are shared by
 * the calls, so two plots must not run at once.
 */
#include "libs/plotmere/Plotmere.h"

#include "libs/zoomlet/ZoomCore.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <optional>
#include <vector>

namespace {

// Truncation toward zero into 32 bits, saturating (0 for NaN), so no float value is undefined here.
int32_t truncate32(float v) {
    // Comparisons with NaN are false, so without this test it would reach the cast, where its
    // conversion is undefined.
    if (std::isnan(v)) return 0;
    // As a float this constant rounds to 2147483648, the first value that no longer fits, so
    // nothing that would fit is cut off.
    if (v >= 2147483647.0f) return std::numeric_limits<int32_t>::max();
    if (v <= -2147483648.0f) return std::numeric_limits<int32_t>::min();
    return int32_t(v);
}

} // namespace

void WaveZoom(const uint16_t* src, uint16_t* dst, int32_t start, int32_t end, int16_t firstCol,
              int16_t lastCol, int16_t cols) {
    ZoomCore::waveZoom(src, dst, start, end, firstCol, lastCol, cols, ZoomCore::Variant::Plotmere);
}

void WaveZoomV(const uint8_t* src, uint16_t* dst, uint8_t invert, int16_t h, uint32_t n, float voltDiv,
               float offset, float acqVoltDiv, float acqOffset) {
    // Scales are compared as whole thousandths, so 0.5 becomes 500.
    const int64_t R = truncate32(voltDiv * 1000.0f);
    const int64_t A = truncate32(acqVoltDiv * 1000.0f);
    // R is also the divisor in the loop, so this return has to come before it; a NaN voltDiv ends
    // here too.
    if (R == 0) return; // below 1 mV per division: no scale to convert to, the rows stay as they are
    // Offsets become rows at 25 rows per division: an offset of 1 at 0.5 per division is 50 rows.
    const int64_t M = truncate32(offset / voltDiv * 25.0f);
    const int64_t L = truncate32(acqOffset / acqVoltDiv * 25.0f);
    // Row 125 of a 200-row screen is the zero line, scaled to h rows: h = 400 gives 250, and a top
    // of 510.
    const int64_t centre = int16_t((int32_t(h) * 125) / 200);
    const int64_t top = int16_t((int32_t(h) * 255) / 200);
    for (uint32_t i = 0; i < n; ++i) {
        // Takes out the recorded offset and zero line, then changes the scale. With h = 200, no
        // offsets, A = 1000 and R = 500, row 150 gives (150 - 125) * 2 = 50 and ends at 50 + 125 =
        // 175.
        int64_t v = ((int64_t(src[i]) + L - 125) * A) / R;
        // Inverting before M is subtracted mirrors the signal about its own zero and leaves the
        // shown offset unmirrored.
        if (invert == 1) v = -v;
        // Far beyond any screen either way; held so the scaling below cannot overflow.
        v = std::clamp<int64_t>(v, -(int64_t(1) << 40), int64_t(1) << 40);
        v = ((v - M) * h) / 200 + centre;
        // The lower bound is applied last, so a negative h, which makes top negative, still ends
        // at row 0 and not at a wrapped 16-bit value.
        if (v > top) v = top;
        if (v < 0) v = 0;
        dst[i] = uint16_t(v);
    }
}

namespace {

constexpr int64_t FrameWidth = PlotmereWidth;
constexpr int64_t FrameHeight = PlotmereHeight;
// Taller than the frame: hits in rows 540 to 599 are not visible, but they still take part in
// joining the rows of a column in PlotStop.
constexpr int64_t HistogramRows = 600;

// The copied colour table; entry 128 repeats entry 127, so index 128 is the brightest colour too.
uint32_t GradeTable[PlotmereTableSize + 1] = {};
// Serves as PlotStop's table index and as applyTrace's amount for a short jump between columns.
// SetColorTable leaves it between 12 and 127; until then it is 0, which selects entry 0 and adds
// nothing for such jumps.
uint16_t GradeStep = 0;
// Follows PlotGrade's counts; those PlotDXO adds to a grid do not enter it.
uint32_t GradeMax = 0;

void copyTable(const uint32_t* table) {
    std::copy_n(table, PlotmereTableSize, GradeTable);
    // A row holding every hit of its column gives h * 128 / h = 128, one past the caller's table,
    // so this extra entry is reached in normal use.
    GradeTable[PlotmereTableSize] = table[PlotmereTableSize - 1];
}

// Counts grow without bound; every index past the table shows its brightest colour.
uint32_t gradeColour(uint64_t index) {
    return GradeTable[std::min<uint64_t>(index, PlotmereTableSize)];
}

bool inFrame(int64_t x, int64_t y) {
    return x >= 0 && x < FrameWidth && y >= 0 && y < FrameHeight;
}

void setPixel(uint32_t* frame, int32_t pitch, int64_t x, int64_t y, uint32_t colour) {
    if (!inFrame(x, y)) return;
    // The pitch counts bytes, so the address is formed on a byte pointer, and memcpy keeps the
    // write valid when the result is not aligned to four bytes.
    uint8_t* pixel = reinterpret_cast<uint8_t*>(frame) + y * int64_t(pitch) + 4 * x;
    std::memcpy(pixel, &colour, sizeof colour);
}

// The ends may come in either order and both are drawn, so equal ends give one pixel. Clipping the
// bounds first keeps the loop within the frame's height.
void drawSpan(uint32_t* frame, int32_t pitch, int64_t x, int64_t y0, int64_t y1, uint32_t colour) {
    if (x < 0 || x >= FrameWidth) return;
    for (int64_t y = std::max<int64_t>(std::min(y0, y1), 0);
         y <= std::min<int64_t>(std::max(y0, y1), FrameHeight - 1); ++y)
        setPixel(frame, pitch, x, y, colour);
}

void plotVect(const uint16_t* pairs, uint32_t* frame, uint32_t colour, int32_t pitch, int64_t firstCol,
              int64_t lastCol) {
    // Also bounds the reading of pairs: at most 661 columns, so index 1321 is the last one
    // touched.
    if (lastCol < firstCol || lastCol - firstCol > FrameWidth) return;
    drawSpan(frame, pitch, firstCol, pairs[0], pairs[1], colour);
    for (int64_t j = 1; j <= lastCol - firstCol; ++j) {
        const int64_t x = firstCol + j;
        const int64_t from = pairs[2 * j - 1], to = pairs[2 * j];
        // The step between two columns is shared at its middle row. If one column ends at 100 and
        // the next begins at 200, the left one is filled from 100 to 150 and the right one from
        // 150 to 200, which leaves no gap in the line.
        const int64_t mid = (from + to) / 2;
        drawSpan(frame, pitch, x - 1, from, mid, colour);
        drawSpan(frame, pitch, x, mid, to, colour);
        drawSpan(frame, pitch, x, pairs[2 * j], pairs[2 * j + 1], colour);
    }
}

// Adds (or takes away) an amount at one cell; nothing outside the 660 x 540 grid is touched. Returns
// the new count, or no count when the cell lies outside.
std::optional<uint32_t> adjust(uint32_t* grade, int64_t x, int64_t row, int64_t amount) {
    if (!inFrame(x, row)) return std::nullopt;
    uint32_t& cell = grade[row * FrameWidth + x];
    // Worked in 64 bits and held to the counter's range, so taking 8 from a cell that holds 5
    // gives 0 instead of wrapping to a huge count.
    const int64_t next = std::clamp<int64_t>(int64_t(cell) + amount, 0, std::numeric_limits<uint32_t>::max());
    cell = uint32_t(next);
    return cell;
}

struct Span {
    int64_t lo, hi, mid;
};

// A column's two values come in either order, so they are sorted here; the middle rounds down, 10
// and 13 giving 11.
Span spanOf(uint16_t a, uint16_t b) {
    const int64_t lo = std::min(a, b), hi = std::max(a, b);
    return {lo, hi, (lo + hi) / 2};
}

// One trace added to (sign +1) or taken from (sign -1) the grid; an added trace paints each raised
// pixel in the colour of its new count divided by `divisor` (dots: the count itself).
void applyTrace(const uint16_t* trace, uint32_t* grade, uint32_t* frame, int32_t pitch, int64_t drawFirst,
                int64_t drawLast, bool dots, int sign, int64_t divisor) {
    // Callers pass positive amounts and the sign is applied here. Taking a trace away changes
    // counts but paints nothing, so its pixels keep their colour in the frame until something else
    // draws there. A zero amount is skipped, so it does not repaint the pixel either.
    const auto hit = [&](int64_t x, int64_t row, int64_t amount, int64_t indexDivisor) {
        if (amount <= 0) return;
        const auto count = adjust(grade, x, row, sign * amount);
        if (count && sign > 0) setPixel(frame, pitch, x, row, gradeColour(*count / uint64_t(indexDivisor)));
    };
    // Each of the two values adds 8 and the count itself is the index, so a cell reaches the
    // brightest colour at 128, after 16 hits.
    if (dots) {
        for (int64_t c = std::max<int64_t>(drawFirst, 0); c <= drawLast; ++c) {
            hit(c, trace[2 * c], 8, 1);
            hit(c, trace[2 * c + 1], 8, 1);
        }
        return;
    }
    // The first column is compared with itself, so it overlaps, is near and takes the shaded
    // branch.
    Span prev = spanOf(trace[0], trace[1]);
    for (int64_t j = 0; j <= drawLast - drawFirst; ++j) {
        const int64_t x = drawFirst + j;
        const Span s = spanOf(trace[2 * j], trace[2 * j + 1]);
        // Three cases follow: a steady stretch is shaded from its middle outward, a short jump
        // spreads a small amount over the gap, and a steep edge adds a bare 1 per row so that it
        // stays faint.
        const bool overlap = s.lo <= prev.hi && prev.lo <= s.hi;
        const bool near = std::abs(s.mid - prev.mid) <= 20;
        // Rows from the previous span's nearer end through this span's farther end.
        const int64_t gapFrom = s.hi < prev.lo ? s.lo : prev.hi;
        // With the previous span at 100 to 110, a span at 130 to 140 covers rows 110 to 140, and
        // one at 60 to 80 covers rows 60 to 100.
        const int64_t gapTo = s.hi < prev.lo ? prev.lo : s.hi;
        // Only rows on the grid are visited; the amounts still count from the span's middle.
        constexpr int64_t top = FrameHeight - 1;
        if (x < 0 || x >= FrameWidth) {
            // off the grid: only its span carries on to the next column
        } else if (overlap && near) {
            const int64_t h = s.hi - s.mid;
            // r is 32768 / (h + 1) rounded, the loss per row in 256ths, so the amount falls from
            // 128 at the middle towards the ends. For h = 3, r is 8192 and the rows at distance 0
            // to 3 get 128, 96, 64 and 32. Half-heights above 540 use the fixed slope 50.
            const int64_t r = h <= 540 ? (32768 + (h + 1) / 2) / (h + 1) : 50;
            for (int64_t row = std::min(s.mid, top); row >= std::max<int64_t>(s.lo, 0); --row)
                hit(x, row, 128 - (r * (s.mid - row)) / 256, divisor);
            // Starts one row past the middle, which the loop above has already counted, and its
            // distance begins again at 0.
            for (int64_t row = std::max<int64_t>(s.mid + 1, 0); row <= std::min(s.hi, top); ++row)
                hit(x, row, 128 - (r * (row - s.mid - 1)) / 256, divisor);
        } else if (near) {
            // Divided by the height of this span, not of the gap: a step of 127 and a span of 4
            // rows add 31 to each row visited. A span taller than the step gives 0, which hit
            // ignores.
            const int64_t amount = GradeStep / (s.hi - s.lo + 1);
            for (int64_t row = std::max<int64_t>(gapFrom, 0); row <= std::min(gapTo, top); ++row)
                hit(x, row, amount, divisor);
        } else {
            const int64_t from = overlap ? s.lo : gapFrom, to = overlap ? s.hi : gapTo;
            for (int64_t row = std::max<int64_t>(from, 0); row <= std::min(to, top); ++row)
                hit(x, row, 1, divisor);
        }
        prev = s;
    }
}

// The samples of each of k columns when there are at least two per column: n / k each, and one more
// in the column after the one whose running remainder reached k.
template <typename Visit> void perColumn(int64_t n, int64_t k, Visit visit) {
    // The extra sample goes to the following column, so 10 samples over 4 columns are visited as
    // 2, 2, 3 and 2. Both k and the samples left bound the loop, so visit is not handed a sample
    // past n.
    const int64_t q = n / k, r = n % k;
    int64_t acc = 0, extra = 0, used = 0;
    for (int64_t j = 0; j < k && used < n; ++j) {
        const int64_t count = std::min(q + extra, n - used);
        extra = 0;
        acc += r;
        if (acc >= k) {
            acc -= k;
            extra = 1;
        }
        visit(j, used, count);
        used += count;
    }
}

// Fewer than two samples per column: the column of each sample, advancing k / n per sample with a
// running remainder; stops past the last column.
template <typename Visit> void perSample(int64_t n, int64_t k, Visit visit) {
    // Three samples over 5 columns land in columns 0, 1 and 3. With more samples than columns q is
    // 0, and neighbouring samples share a column.
    const int64_t q = k / n, r = k % n;
    int64_t column = 0, acc = 0;
    for (int64_t i = 0; i < n && column < k; ++i) {
        visit(i, column);
        column += q;
        acc += r;
        if (acc >= n) {
            acc -= n;
            ++column;
        }
    }
}

struct Range {
    int64_t sampleFirst, n, columnFirst, k, drawFirst, drawLast;
};

std::optional<Range> rangeOf(const PlotWindow* w) {
    // The low 16 bits are read as signed, so 65535 means column -1.
    const int64_t cf = int16_t(w->ColumnFirst), cl = int16_t(w->ColumnLast);
    // Both ends are inclusive, so past this test n and k are at least 1, which the divisions in
    // perColumn and perSample rely on. The draw columns are not checked here; an empty draw range
    // in PlotStop draws nothing.
    if (cl < cf || w->SampleLast < w->SampleFirst) return std::nullopt;
    return Range{w->SampleFirst,
                 int64_t(w->SampleLast) - w->SampleFirst + 1,
                 cf,
                 cl - cf + 1,
                 int16_t(w->DrawFirst),
                 int16_t(w->DrawLast)};
}

} // namespace

void SetColorTable(uint32_t* table, uint32_t baseColour, float intensity) {
    if (std::isnan(intensity) || intensity < 0.1f) intensity = 0.1f;
    if (intensity > 1.0f) intensity = 1.0f;
    // Held to 127 so that the step is a valid index into the caller's table.
    GradeStep = uint16_t(std::min(int(intensity * 128.0f), 127));
    float factor = intensity;
    for (int i = 0; i < PlotmereTableSize; ++i) {
        uint32_t entry = 0;
        // The three low bytes are scaled separately, so none carries into its neighbour, and the
        // top byte of an entry is 0. At intensity 0.5, 0x0000FF00 starts as 0x00007F00 and reaches
        // the full colour at entry 64.
        for (int byte = 2; byte >= 0; --byte)
            entry = entry << 8 | uint32_t(float(baseColour >> (8 * byte) & 0xFF) * factor);
        table[i] = entry;
        factor += 1.0f / 128.0f;
        if (factor > 1.0f) factor = 1.0f;
    }
}

void PlotVect(const uint16_t* pairs, uint32_t* frame, uint32_t colour, int32_t pitch, int16_t firstCol,
              int16_t lastCol) {
    plotVect(pairs, frame, colour, pitch, firstCol, lastCol);
}

void PlotXY(const int16_t* x, const int16_t* y, int16_t count, uint32_t* frame, int32_t pitch, uint16_t width,
            uint16_t height, uint32_t colour) {
    // A height of 0 would give std::clamp the bounds 0 and -1, which it does not allow, and a
    // width of 0 has no pixel to hold a point to.
    if (width == 0 || height == 0) return;
    for (int64_t i = 0; i < count; ++i) {
        // At 660 x 540 this is x + 60, held to 55 to 605. Points beyond the bounds gather on the
        // edge instead of being dropped.
        const int64_t px = std::clamp<int64_t>(width / 2 + x[i] - height / 2, width / 12, width * 11 / 12);
        const int64_t py = std::clamp<int64_t>(y[i], 0, height - 1);
        // Written directly because the bounds are the caller's width and height, not the fixed
        // frame that setPixel checks.
        uint8_t* pixel = reinterpret_cast<uint8_t*>(frame) + py * int64_t(pitch) + 4 * px;
        std::memcpy(pixel, &colour, sizeof colour);
    }
}

void PlotDXO(const uint16_t* history, uint32_t* frame, const uint32_t* table, int32_t pitch, uint32_t* grade,
             int32_t, int16_t slot, int16_t depth, int16_t stride, const PlotWindow* window, uint8_t dots) {
    const int64_t drawFirst = int16_t(window->DrawFirst), drawLast = int16_t(window->DrawLast);
    if (drawLast < drawFirst || drawLast - drawFirst > FrameWidth || depth < 1) return;
    copyTable(table);
    const uint16_t* trace = history + int64_t(slot) * stride;
    // Up to 16 traces the grid just accumulates, and dividing by depth averages it: depth traces
    // adding 128 at one cell give index 128.
    if (depth <= 16) {
        applyTrace(trace, grade, frame, pitch, drawFirst, drawLast, dots != 0, +1, depth);
        return;
    }
    // The ring has slots 0 to 16, and the one after the current slot holds the oldest trace, so
    // slot 16 wraps to 0. That trace must still be in history at this call.
    const int64_t next = slot >= 16 ? 0 : slot + 1;
    // Taken away before the new trace is added, because adding paints from the resulting counts.
    // The counts cancel exactly when the grading step and draw range match those used when the
    // trace was added, so changing the intensity midway leaves remainders.
    applyTrace(history + next * stride, grade, frame, pitch, drawFirst, drawLast, dots != 0, -1, 16);
    applyTrace(trace, grade, frame, pitch, drawFirst, drawLast, dots != 0, +1, 16);
}

void ClrGrade(uint32_t* grade) {
    // Clears 356,400 counters, so the caller's grid must have its full size.
    std::fill_n(grade, FrameWidth * FrameHeight, 0u);
    GradeMax = 0;
}

void PlotGrade(const uint16_t* samples, uint32_t* grade, const PlotWindow* window, int32_t) {
    const auto range = rangeOf(window);
    if (!range) return;
    const uint16_t* s = samples + range->sampleFirst;
    const auto hit = [&](int64_t sample, int64_t column) {
        // The sample's value is its row; one outside the grid adds nothing and cannot raise the
        // maximum.
        const auto count = adjust(grade, range->columnFirst + column, s[sample], 1);
        if (count) GradeMax = std::max(GradeMax, *count);
    };
    if (range->n >= 2 * range->k)
        perColumn(range->n, range->k, [&](int64_t j, int64_t first, int64_t count) {
            for (int64_t i = first; i < first + count; ++i)
                hit(i, j);
        });
    else
        perSample(range->n, range->k, hit);
}

void CopyGrade(const uint32_t* grade, uint32_t* frame, int32_t pitch, uint32_t maxCount) {
    static constexpr uint32_t colours[7] = {0x0000FF00, 0x00FF0000, 0x00FF00FF, 0x000000FF,
                                            0x004080FF, 0x0000FFFF, 0x00FFFFFF};
    uint32_t limits[7];
    // Each limit is double the one before, apart from rounding: a maxCount of 640 gives 10, 20,
    // 40, 80, 160, 320 and 640.
    for (int i = 0; i < 7; ++i)
        limits[i] = maxCount >> (6 - i);
    for (int64_t y = 0; y < FrameHeight; ++y)
        for (int64_t x = 0; x < FrameWidth; ++x) {
            const uint32_t count = grade[y * FrameWidth + x];
            // The first limit that holds the count decides. A count of 0 meets the first one, so
            // cells without hits are painted too and replace what the frame held.
            for (int i = 0; i < 7; ++i)
                if (count <= limits[i]) {
                    setPixel(frame, pitch, x, y, colours[i]);
                    break;
                }
        }
}

void PlotStop(const uint16_t* samples, uint32_t* frame, const uint32_t* table, int32_t pitch,
              const PlotWindow* window, uint8_t mode) {
    const auto range = rangeOf(window);
    if (!range) return;
    const Range& g = *range;
    const uint32_t colour = table[GradeStep];
    const bool dots = mode == 1;
    const auto drawn = [&](int64_t x) {
        return x >= g.drawFirst && x <= g.drawLast && x >= 0 && x < FrameWidth;
    };

    // Exactly two samples per column also takes this path, where waveZoom copies the samples
    // straight into pairs.
    if (g.n <= 2 * g.k) {
        if (dots) {
            const uint16_t* s = samples + g.sampleFirst;
            perSample(g.n, g.k, [&](int64_t i, int64_t column) {
                if (drawn(g.columnFirst + column))
                    setPixel(frame, pitch, g.columnFirst + column, s[i], colour);
            });
            return;
        }
        // 660 column pairs and the one more value the last line segment writes.
        uint16_t pairs[2 * (FrameWidth + 1) + 2] = {};
        // Gets the whole sample array and a start index, since the lines it continues past the
        // window use the samples on either side of it.
        ZoomCore::waveZoom(samples, pairs, int32_t(g.sampleFirst), int32_t(g.sampleFirst + g.n - 1),
                           int16_t(g.columnFirst), int16_t(g.columnFirst + g.k - 1), int16_t(FrameWidth),
                           ZoomCore::Variant::Plotmere);
        // plotVect refuses a range wider than this, so a wide one is shortened here and its left
        // part still appears.
        plotVect(pairs, frame, colour, pitch, g.drawFirst, std::min(g.drawLast, g.drawFirst + FrameWidth));
        return;
    }

    // More than two samples per column: a histogram of rows per display column.
    copyTable(table);
    struct Column {
        int64_t count = 0;
        int64_t first = 0, last = 0;
        // The starting values form an empty range, so the row loops below do nothing for a column
        // without counted hits.
        int64_t lowRow = HistogramRows, highRow = -1; // the rows with hits lie between these
    };
    std::vector<Column> columns(FrameWidth);
    // Stored column by column, x * 600 + row, so scanning the rows of one column reads
    // neighbouring memory.
    std::vector<uint32_t> hits(FrameWidth * HistogramRows, 0);
    const uint16_t* s = samples + g.sampleFirst;
    perColumn(g.n, g.k, [&](int64_t j, int64_t first, int64_t count) {
        const int64_t x = g.columnFirst + j;
        if (x < 0 || x >= FrameWidth) return;
        Column& c = columns[size_t(x)];
        c.count = count;
        for (int64_t i = first; i < first + count; ++i) {
            const int64_t row = s[i];
            if (c.first == 0) c.first = row;
            c.last = row;
            // Rows from 600 up are not counted but have already set first and last, so the joins
            // between columns still run towards them.
            if (row < HistogramRows) {
                ++hits[size_t(x * HistogramRows + row)];
                c.lowRow = std::min(c.lowRow, row);
                c.highRow = std::max(c.highRow, row);
            }
        }
    });
    const auto hitsAt = [&](int64_t x, int64_t row) -> uint64_t {
        return row < HistogramRows ? hits[size_t(x * HistogramRows + row)] : 0;
    };
    const int64_t lastColumn = std::min(g.columnFirst + g.k - 1, FrameWidth - 1);
    const int64_t firstColumn = std::max<int64_t>(g.columnFirst, 0);

    if (dots) {
        for (int64_t x = firstColumn; x <= lastColumn; ++x) {
            if (!drawn(x) || columns[size_t(x)].count == 0) continue;
            // The index is the row's share of its own column's samples in 128ths: 5 hits of 20
            // give 32.
            for (int64_t row = columns[size_t(x)].lowRow; row <= columns[size_t(x)].highRow; ++row)
                if (const uint64_t h = hitsAt(x, row))
                    setPixel(frame, pitch, x, row, gradeColour(h * 128 / uint64_t(columns[size_t(x)].count)));
        }
        return;
    }

    // At least 2 here, so it can divide. It is the rounded-down average, so a column with one more
    // sample can pass 128: 4 hits at an average of 3 give 170, which gradeColour holds to the
    // brightest entry.
    const uint64_t perCol = uint64_t(g.n / g.k);
    const auto indexColour = [&](int64_t x, int64_t row) {
        return gradeColour(hitsAt(x, row) * 128 / perCol);
    };
    // Joins the last row of one column to the first row of the next, half in each. This runs
    // before the columns' own rows are drawn, so those stay on top, and stopping short of
    // lastColumn keeps x + 1 in range.
    for (int64_t x = firstColumn; x < lastColumn; ++x) {
        const int64_t a = columns[size_t(x)].last, b = columns[size_t(x) + 1].first;
        const int64_t mid = (a + b) / 2;
        if (drawn(x)) drawSpan(frame, pitch, x, a, mid, indexColour(x, a));
        if (drawn(x + 1)) drawSpan(frame, pitch, x + 1, mid, b, indexColour(x + 1, b));
    }
    for (int64_t x = firstColumn; x <= lastColumn; ++x) {
        if (!drawn(x)) continue;
        // Consecutive hit rows are joined, each half of the gap in the colour of its own row; the
        // column's first hit row shows the brightest colour.
        int64_t previous = -1, firstRow = -1;
        for (int64_t row = columns[size_t(x)].lowRow; row <= columns[size_t(x)].highRow; ++row) {
            if (!hitsAt(x, row)) continue;
            if (previous < 0) {
                firstRow = row;
                setPixel(frame, pitch, x, row, GradeTable[PlotmereTableSize]);
            } else {
                // Hit rows 10 and 20 fill 10 to 15 in the colour of row 10 and 16 to 20 in that of
                // row 20. The first hit row is tested for because this span repaints it and would
                // otherwise lose its brightest colour.
                const int64_t mid = (previous + row) / 2;
                drawSpan(frame, pitch, x, previous, mid,
                         previous == firstRow ? GradeTable[PlotmereTableSize] : indexColour(x, previous));
                drawSpan(frame, pitch, x, mid + 1, row, indexColour(x, row));
            }
            previous = row;
        }
    }
}
