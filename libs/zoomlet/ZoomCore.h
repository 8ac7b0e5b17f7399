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
inline void scanSamples(const uint16_t* p, int64_t count, uint16_t& mx, uint16_t& mn, bool& flag) {
    const auto step = [&](uint16_t v) {
        if (v > mx) {
            mx = v;
            flag = true;
        }
        if (v < mn) {
            mn = v;
            flag = false;
        }
    };
#if defined(__SSE2__)
    // Blocks of 32: when only one of the extremes moves inside a block, the block's own extreme and
    // the flag follow without looking at the order of its samples; only blocks that move both (the
    // first of a column, mostly) take the sample-by-sample path. The extremes are kept biased by
    // 0x8000 (signed compares) and in every lane.
    const __m128i bias = _mm_set1_epi16(int16_t(0x8000));
    const auto load = [&](const uint16_t* q) {
        return _mm_xor_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(q)), bias);
    };
    const auto spreadMax = [](__m128i v) {
        v = _mm_max_epi16(v, _mm_shuffle_epi32(v, _MM_SHUFFLE(1, 0, 3, 2)));
        v = _mm_max_epi16(v, _mm_shuffle_epi32(v, _MM_SHUFFLE(2, 3, 0, 1)));
        return _mm_max_epi16(
            v, _mm_shufflelo_epi16(_mm_shufflehi_epi16(v, _MM_SHUFFLE(2, 3, 0, 1)), _MM_SHUFFLE(2, 3, 0, 1)));
    };
    const auto spreadMin = [](__m128i v) {
        v = _mm_min_epi16(v, _mm_shuffle_epi32(v, _MM_SHUFFLE(1, 0, 3, 2)));
        v = _mm_min_epi16(v, _mm_shuffle_epi32(v, _MM_SHUFFLE(2, 3, 0, 1)));
        return _mm_min_epi16(
            v, _mm_shufflelo_epi16(_mm_shufflehi_epi16(v, _MM_SHUFFLE(2, 3, 0, 1)), _MM_SHUFFLE(2, 3, 0, 1)));
    };
    const auto lane0 = [](__m128i v) { return uint16_t(_mm_cvtsi128_si32(v) ^ 0x8000); };
    __m128i curMax = _mm_set1_epi16(int16_t(mx ^ 0x8000));
    __m128i curMin = _mm_set1_epi16(int16_t(mn ^ 0x8000));
    while (count >= 32) {
        const __m128i a[4] = {load(p), load(p + 8), load(p + 16), load(p + 24)};
        const __m128i bMax = _mm_max_epi16(_mm_max_epi16(a[0], a[1]), _mm_max_epi16(a[2], a[3]));
        const __m128i bMin = _mm_min_epi16(_mm_min_epi16(a[0], a[1]), _mm_min_epi16(a[2], a[3]));
        const int upMax = _mm_movemask_epi8(_mm_cmpgt_epi16(bMax, curMax));
        const int upMin = _mm_movemask_epi8(_mm_cmplt_epi16(bMin, curMin));
        if (upMax | upMin) {
            if (upMax && upMin) {
                // Both move: the same test per eight samples, sample by sample only where both
                // move inside those eight.
                for (int v = 0; v < 4; ++v) {
                    const int vMax = _mm_movemask_epi8(_mm_cmpgt_epi16(a[v], curMax));
                    const int vMin = _mm_movemask_epi8(_mm_cmplt_epi16(a[v], curMin));
                    if (vMax && vMin) {
                        mx = lane0(curMax);
                        mn = lane0(curMin);
                        const uint16_t* q = p + 8 * v;
                        for (int i = 0; i < 8; ++i)
                            step(q[i]);
                        curMax = _mm_set1_epi16(int16_t(mx ^ 0x8000));
                        curMin = _mm_set1_epi16(int16_t(mn ^ 0x8000));
                    } else if (vMax) {
                        curMax = spreadMax(a[v]);
                        flag = true;
                    } else if (vMin) {
                        curMin = spreadMin(a[v]);
                        flag = false;
                    }
                }
            } else if (upMax) {
                curMax = spreadMax(bMax);
                flag = true;
            } else {
                curMin = spreadMin(bMin);
                flag = false;
            }
        }
        p += 32;
        count -= 32;
    }
    mx = lane0(curMax);
    mn = lane0(curMin);
#endif
    for (int64_t i = 0; i < count; ++i)
        step(p[i]);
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
