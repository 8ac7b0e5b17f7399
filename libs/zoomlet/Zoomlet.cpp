#include "libs/zoomlet/Zoomlet.h"

#include "libs/zoomlet/ZoomCore.h"

#include <algorithm>
#include <cmath>
#include <limits>

int32_t nZoomlet = 0;

CZoomlet::CZoomlet() = default;
CZoomlet& CZoomlet::operator=(const CZoomlet&) {
    return *this;
}

int32_t fnZoomlet() {
    return 42;
}

int32_t AddNum(int32_t a, int32_t b) {
    return int32_t(uint32_t(a) + uint32_t(b));
}

int32_t WaveZoom(const uint16_t* src, uint16_t* dst, int32_t start, int32_t end, int16_t firstCol,
                 int16_t lastCol, int16_t cols) {
    return ZoomCore::waveZoom(src, dst, start, end, firstCol, lastCol, cols, ZoomCore::Variant::Zoomlet) ? 1
                                                                                                         : 0;
}

namespace {

// AND and OR of src[from..to - 1] into a and o; compiled for AVX2 too and chosen at run time, like
// the zoom's scan.
#if defined(__x86_64__) && defined(__GNUC__)
__attribute__((target_clones("avx2", "default")))
#endif
void andOr(const uint16_t* src, int32_t from, int32_t to, uint16_t& a, uint16_t& o) {
    uint16_t x = a, y = o;
    for (int32_t k = from; k < to; ++k) {
        x &= src[k];
        y |= src[k];
    }
    a = x;
    o = y;
}

} // namespace

void LaWaveZoomOut(const uint16_t* src, uint16_t* dst, int32_t count, int32_t width) {
    const int32_t ncol = int32_t((int64_t(width) + 1) >> 1);
    if (count < 1 || ncol < 1) return;
    const int32_t q = count / ncol, r = count % ncol;
    int32_t i = 0, end = 0, acc = 0;
    for (int32_t j = 0; j < ncol; ++j) {
        end += q;
        acc += r;
        if (acc >= ncol) {
            acc -= ncol;
            ++end;
        }
        uint16_t a = src[i], o = src[i];
        andOr(src, i + 1, end, a, o);
        dst[2 * j] = a;
        dst[2 * j + 1] = o;
        if (end > i) i = end;
    }
}

namespace {

// Writes w into dst[from..to - 1], clipped to the room dst[0..room - 1].
void fill(uint16_t* dst, int64_t from, int64_t to, int64_t room, uint16_t w) {
    from = std::max<int64_t>(from, 0);
    to = std::min(to, room);
    for (int64_t x = from; x < to; ++x)
        dst[x] = w;
}

// Repeats the words from `pos` on, q or q + 1 times each by a running remainder over `divisor`, while
// the position is below `stop` and words remain; a word may get no repetition. Returns the number
// of words used; pos ends past the last repetition.
int64_t repeatWords(const uint16_t* src, uint16_t* dst, int64_t room, int64_t& pos, int64_t stop, int64_t q,
                    int64_t r, int64_t divisor, int64_t words) {
    int64_t acc = 0, used = 0;
    while (pos < stop && used < words) {
        int64_t end = pos + q;
        acc += r;
        if (acc >= divisor) {
            acc -= divisor;
            ++end;
        }
        fill(dst, pos, end, room, src[used]);
        ++used;
        pos = end;
    }
    return used;
}

} // namespace

void LAZoomIn(const uint16_t* src, uint16_t* dst, int32_t, int32_t nSrc, int32_t nOut, int32_t firstCol,
              int32_t lastCol) {
    const uint16_t prev = src[-1];
    const int64_t room = std::max<int64_t>(2 * int64_t(std::max(firstCol, 0)) + nOut, 0);
    if (nSrc == 1) {
        fill(dst, 0, nOut, room, src[0]);
        return;
    }
    if (nSrc <= 0) {
        fill(dst, 0, nOut, room, prev);
        return;
    }
    const int64_t q = nOut / nSrc, r = nOut % nSrc;
    fill(dst, 0, 2 * int64_t(firstCol), room, prev);
    int64_t pos = 2 * int64_t(firstCol);
    int64_t used = repeatWords(src, dst, room, pos, 2 * int64_t(lastCol), q, r, nSrc, nSrc);
    // Step back only past the last word; the word after the loop's last one belongs to the last column.
    if (used >= nSrc) --used;
    // The last column runs to the end of the output, which starts at 2 * firstCol, not at 0.
    fill(dst, 2 * int64_t(lastCol), room, room, src[used]);
}

void LaWaveZoomIn(const uint16_t* src, uint16_t* dst, int32_t nSrc, int32_t firstCol, int32_t lastCol,
                  int32_t cols) {
    const uint16_t prev = src[-1];
    const int64_t room = 2 * int64_t(std::max(cols, 0));
    const int64_t m = int64_t(nSrc) - 1;
    if (m == 0) {
        fill(dst, 0, 2 * int64_t(firstCol), room, prev);
        fill(dst, 2 * int64_t(firstCol), room, room, src[0]);
        return;
    }
    if (m < 0) {
        fill(dst, 0, room, room, prev);
        return;
    }
    const int64_t span = 2 * (int64_t(lastCol) - firstCol);
    const int64_t q = span / m, r = span % m;
    fill(dst, 0, 2 * int64_t(firstCol), room, prev);
    int64_t pos = 2 * int64_t(firstCol);
    const int64_t used = repeatWords(src, dst, room, pos, 2 * int64_t(lastCol), q, r, m, nSrc);
    fill(dst, 2 * int64_t(lastCol), room, room, src[std::min(used, m)]);
}

namespace {

// Truncation toward zero of a double into 64 bits, saturating (and 0 for NaN) where the exact value
// does not fit.
int64_t truncate64(double v) {
    if (std::isnan(v)) return 0;
    if (v >= 9223372036854775807.0) return std::numeric_limits<int64_t>::max();
    if (v <= -9223372036854775808.0) return std::numeric_limits<int64_t>::min();
    return int64_t(v);
}

using Wide = __int128;

int16_t clampEdge(Wide v) {
    return int16_t(std::clamp<Wide>(v, -3000, 3000));
}

} // namespace

void devGetStopScrWave64(uint8_t mode, float rate, int32_t points, double delay, double acqDelay,
                         double timeDiv, int32_t g, int32_t* firstIndex, int32_t* lastIndex,
                         int16_t* firstEdge, int16_t* lastEdge, int16_t* firstCol, int16_t* lastCol) {
    // Wide arithmetic: the products of picosecond counts cannot overflow, and for every memory the
    // instrument holds the results equal those of 64-bit arithmetic.
    const Wide d = truncate64(delay * 1e12);
    const Wide e = truncate64(acqDelay * 1e12);
    const Wide T = truncate64(timeDiv * 1e12);
    const Wide P = rate > 0 ? truncate64(999999995904.0 / double(rate)) : 0;
    if (mode == 2) return;
    if (T <= 0 || P <= 0) {
        // No screen to place samples on: both sides outside the memory, so the viewer keeps its buffers.
        *firstIndex = -1;
        *firstEdge = -1;
        *firstCol = -1;
        *lastIndex = -2;
        *lastEdge = -2;
        *lastCol = -2;
        return;
    }
    const Wide S = P * points;
    const Wide R = Wide(g) * P;
    const Wide half = S >> 1;
    const Wide L = half + (d - e) - 6 * T;
    const Wide Rt = half + (d - e) + (T * 299) / 50;

    if (L >= 0 && L <= S - R) {
        const Wide q = L / P, r = L % P;
        if (r != 0) {
            *firstIndex = int32_t(q + 1);
            *firstEdge = clampEdge(((P - r) * 25) / T);
        } else {
            *firstIndex = int32_t(q);
            *firstEdge = 0;
        }
        *firstCol = 0;
    } else if (L > -12 * T && L < 0) {
        *firstIndex = 0;
        *firstEdge = int16_t(((-L) * 25) / T + 1);
        *firstCol = *firstEdge;
    } else {
        *firstIndex = -1;
        *firstEdge = -1;
        *firstCol = -1;
    }

    if (Rt >= 0 && Rt < S - R) {
        *lastIndex = int32_t(Rt / P);
        *lastEdge = clampEdge(299 - ((Rt % P) * 25) / T);
        *lastCol = 299;
    } else if (Rt >= S - R && Rt < S - R + 12 * T) {
        *lastIndex = int32_t(int64_t(points) - 1 - g);
        int16_t x = int16_t(int64_t(299 - ((Rt - S + P + R) * 25 + (T >> 1)) / T));
        if (x < 0) x = 0;
        *lastEdge = x;
        *lastCol = x;
    } else {
        *lastIndex = -2;
        *lastEdge = -2;
        *lastCol = -2;
    }
}
