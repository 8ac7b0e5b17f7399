#pragma once
// The horizontal zoom shared by Zoomlet's and Plotmere's WaveZoom (internal to each library).
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace ZoomCore {

enum class Variant { Zoomlet, Plotmere };

inline uint16_t saturate(int64_t v) {
    return uint16_t(std::clamp<int64_t>(v, 0, 65535));
}

// Minimum and maximum of p[0..count - 1] with the order flag: flag is true when the last new extreme
// was a maximum. A value that is a new maximum and a new minimum at once leaves the flag false.
//
// The last new maximum is the first sample that equals the final maximum (nothing after it is
// greater), and likewise for the minimum, so the flag follows from where those two first occur.
// The vector path keeps the running extremes of blocks of 128 samples and notes the last block
// that raised each; only when both were raised in the same block are the samples of that block
// looked at one by one.
inline void scanSamples(const uint16_t* p, int64_t count, uint16_t& mx, uint16_t& mn, bool& flag) {
    int64_t posMax = -1, posMin = -1; // index of the last new maximum / minimum, -1 for none
    int64_t i = 0;
#if defined(__SSE2__)
    constexpr int64_t block = 128;
    if (count >= block) {
        // Extremes are kept biased by 0x8000 (signed compares) and spread over every lane.
        const __m128i bias = _mm_set1_epi16(int16_t(0x8000));
        const auto load = [&](const uint16_t* q) {
            return _mm_xor_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(q)), bias);
        };
        const auto spreadMax = [](__m128i v) {
            v = _mm_max_epi16(v, _mm_shuffle_epi32(v, _MM_SHUFFLE(1, 0, 3, 2)));
            v = _mm_max_epi16(v, _mm_shuffle_epi32(v, _MM_SHUFFLE(2, 3, 0, 1)));
            return _mm_max_epi16(v, _mm_shufflelo_epi16(_mm_shufflehi_epi16(v, _MM_SHUFFLE(2, 3, 0, 1)),
                                                        _MM_SHUFFLE(2, 3, 0, 1)));
        };
        const auto spreadMin = [](__m128i v) {
            v = _mm_min_epi16(v, _mm_shuffle_epi32(v, _MM_SHUFFLE(1, 0, 3, 2)));
            v = _mm_min_epi16(v, _mm_shuffle_epi32(v, _MM_SHUFFLE(2, 3, 0, 1)));
            return _mm_min_epi16(v, _mm_shufflelo_epi16(_mm_shufflehi_epi16(v, _MM_SHUFFLE(2, 3, 0, 1)),
                                                        _MM_SHUFFLE(2, 3, 0, 1)));
        };
        const auto lane0 = [](__m128i v) { return uint16_t(_mm_cvtsi128_si32(v) ^ 0x8000); };
        // The first sample of block b that equals v.
        const auto firstEqual = [&](int64_t b, uint16_t v) {
            const __m128i want = _mm_set1_epi16(int16_t(v ^ 0x8000));
            for (int64_t j = b; j < b + block; j += 8) {
                const int m = _mm_movemask_epi8(_mm_cmpeq_epi16(load(p + j), want));
                if (m) return j + __builtin_ctz(unsigned(m)) / 2;
            }
            return b; // not reached: the block holds its own extreme
        };
        __m128i curMax = _mm_set1_epi16(int16_t(mx ^ 0x8000));
        __m128i curMin = _mm_set1_epi16(int16_t(mn ^ 0x8000));
        int64_t maxBlock = -1, minBlock = -1;
        const int64_t blocks = count - count % block;
        for (; i < blocks; i += block) {
            __m128i bMax = load(p + i), bMin = bMax;
            for (int64_t j = 8; j < block; j += 8) {
                const __m128i v = load(p + i + j);
                bMax = _mm_max_epi16(bMax, v);
                bMin = _mm_min_epi16(bMin, v);
            }
            if (_mm_movemask_epi8(_mm_cmpgt_epi16(bMax, curMax))) {
                curMax = spreadMax(bMax);
                maxBlock = i;
            }
            if (_mm_movemask_epi8(_mm_cmplt_epi16(bMin, curMin))) {
                curMin = spreadMin(bMin);
                minBlock = i;
            }
        }
        mx = lane0(curMax);
        mn = lane0(curMin);
        if (maxBlock >= 0 && minBlock >= 0 && maxBlock == minBlock) {
            posMax = firstEqual(maxBlock, mx);
            posMin = firstEqual(minBlock, mn);
        } else {
            // Different blocks order the two; the position inside the block does not matter.
            posMax = maxBlock;
            posMin = minBlock;
        }
    }
#endif
    for (; i < count; ++i) {
        const uint16_t v = p[i];
        if (v > mx) {
            mx = v;
            posMax = i;
        }
        if (v < mn) {
            mn = v;
            posMin = i;
        }
    }
    if (posMax >= 0 || posMin >= 0) flag = posMax > posMin;
}

// Two values per screen column for src[start..end] over columns firstCol..lastCol of a `cols`-column
// screen; false (nothing written) for an empty window or no columns. Writes only dst[0..2 * cols].
inline bool waveZoom(const uint16_t* src, uint16_t* dst, int32_t start, int32_t end, int16_t firstCol,
                     int16_t lastCol, int16_t cols, Variant variant) {
    const int64_t k = int16_t(lastCol - firstCol + 1);
    const int64_t n = int64_t(end) - start + 1;
    if (n < 1 || k < 1 || cols < 1) return false;
    const int64_t room = 2 * int64_t(cols) + 1;
    const auto put = [&](int64_t x, int64_t v) {
        if (x >= 0 && x < room) dst[x] = saturate(v);
    };
    const uint16_t* s = src + start;

    if (n == 2 * k) {
        std::copy_n(s, std::min(n, room), dst);
        return true;
    }

    if (n > 2 * k) {
        const int64_t q = n / k, r = n % k;
        const int64_t columns = std::min(k, room / 2);
        int64_t acc = 0;
        bool flag = false;
        for (int64_t j = 0; j < columns; ++j) {
            int64_t count = q;
            acc += r;
            if (acc >= k) {
                acc -= k;
                ++count;
            }
            // The minimum starts above every sample, so a column of high samples reports its own.
            uint16_t mx = 0, mn = 0xFFFF;
            scanSamples(s, count, mx, mn, flag);
            s += count;
            dst[2 * j] = flag ? mn : mx;
            dst[2 * j + 1] = flag ? mx : mn;
        }
        return true;
    }

    const int64_t W = 2 * k;
    if (n == 1 && variant == Variant::Plotmere) {
        const int64_t a = s[0], b = s[1];
        const int64_t span = std::max<int64_t>(int64_t(lastCol) - firstCol, 1);
        const int64_t stepV = (std::abs(b - a) * 256) / span;
        for (int64_t c = 1; c <= W; ++c)
            put(c - 1, a == b ? a : a < b ? (a * 256 + c * stepV) >> 8 : (a * 256 - c * stepV) >> 8);
        return true;
    }
    if (n == 1 || (n == 2 && variant == Variant::Plotmere)) {
        for (int64_t x = 0; x < W; ++x)
            put(x, s[0]);
        return true;
    }

    // The line through the samples, with the line before the first sample continued to the left and
    // the one after the last continued to the right.
    const int64_t m = n - 1;
    const bool leadIn = firstCol > 0 && start > 0;
    const int64_t base = leadIn ? 2 * int64_t(firstCol) : 0;
    const int64_t shift = leadIn ? 0 : 2 * int64_t(firstCol);
    if (leadIn) {
        const int64_t a = s[-1], b = s[0];
        const int64_t stepV = (std::abs(b - a) * 256 * m) / W;
        for (int64_t x = 2 * int64_t(firstCol) - 1, c = 1; x >= 0; --x, ++c)
            put(x, a == b ? a : a < b ? (b * 256 - c * stepV) >> 8 : (b * 256 + c * stepV) >> 8);
    }
    for (int64_t t = 0; t < m; ++t) {
        const int64_t u = s[t], v = s[t + 1];
        const int64_t w = (t * W) / m + base, z = ((t + 1) * W) / m + base;
        put(w, u);
        put(z, v);
        if (u == v || u == 0 || v == 0) {
            for (int64_t x = w; x < z; ++x)
                put(x, u);
        } else {
            const int64_t stepV = (std::abs(v - u) * 256) / (z - w);
            for (int64_t x = w + 1, c = 1; x < z; ++x, ++c)
                put(x, u < v ? (u * 256 + c * stepV) >> 8 : (u * 256 - c * stepV) >> 8);
        }
    }
    if (lastCol < cols - 1) {
        const int64_t a = s[m], b = s[m + 1];
        const int64_t stepV = (std::abs(b - a) * 256 * m) / W;
        for (int64_t x = W + base, c = 1; x <= 2 * int64_t(cols) - 1 - shift; ++x, ++c)
            put(x, a == b ? a : a < b ? (a * 256 + c * stepV) >> 8 : (a * 256 - c * stepV) >> 8);
    }
    return true;
}

} // namespace ZoomCore
