#pragma once
// The horizontal zoom shared by Zoomlet's and Plotmere's WaveZoom (internal to each library).
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <tuple>
#include <utility>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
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
// The vector paths keep the running extremes of blocks of 128 samples and note the last block
// that raised each; only when both were raised in the same block are the samples of that block
// looked at one by one. Positions are -1 for none; i is where the plain loop takes over.
struct ScanState {
    int64_t posMax = -1, posMin = -1;
    int64_t i = 0;
};
constexpr int64_t ScanBlock = 128;

// The tail (or a whole short column), sample by sample.
inline void scanPlain(const uint16_t* p, int64_t count, uint16_t& mx, uint16_t& mn, ScanState& st) {
    for (int64_t i = st.i; i < count; ++i) {
        const uint16_t v = p[i];
        if (v > mx) {
            mx = v;
            st.posMax = i;
        }
        if (v < mn) {
            mn = v;
            st.posMin = i;
        }
    }
    st.i = count;
}

inline void scanFinish(const ScanState& st, bool& flag) {
    if (st.posMax >= 0 || st.posMin >= 0) flag = st.posMax > st.posMin;
}

// After the vector blocks (up to sample `done`): the last blocks that raised the maximum and the
// minimum order the two when they differ (where inside them does not matter); within one block the
// first samples equal to the extremes do, which `find` gives as a pair.
template <typename Find>
inline void placeExtremes(ScanState& st, int64_t done, int64_t maxBlock, int64_t minBlock, Find&& find) {
    if (maxBlock >= 0 && maxBlock == minBlock) {
        std::tie(st.posMax, st.posMin) = find();
    } else {
        st.posMax = maxBlock;
        st.posMin = minBlock;
    }
    st.i = done;
}

#if defined(__SSE2__)
// Extremes are kept biased by 0x8000 (SSE2 compares are signed) and spread over every lane.
inline __m128i sse2Load(const uint16_t* q) {
    return _mm_xor_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(q)), _mm_set1_epi16(int16_t(0x8000)));
}
inline __m128i sse2SpreadMax(__m128i v) {
    v = _mm_max_epi16(v, _mm_shuffle_epi32(v, _MM_SHUFFLE(1, 0, 3, 2)));
    v = _mm_max_epi16(v, _mm_shuffle_epi32(v, _MM_SHUFFLE(2, 3, 0, 1)));
    return _mm_max_epi16(v, _mm_shufflelo_epi16(_mm_shufflehi_epi16(v, _MM_SHUFFLE(2, 3, 0, 1)), _MM_SHUFFLE(2, 3, 0, 1)));
}
inline __m128i sse2SpreadMin(__m128i v) {
    v = _mm_min_epi16(v, _mm_shuffle_epi32(v, _MM_SHUFFLE(1, 0, 3, 2)));
    v = _mm_min_epi16(v, _mm_shuffle_epi32(v, _MM_SHUFFLE(2, 3, 0, 1)));
    return _mm_min_epi16(v, _mm_shufflelo_epi16(_mm_shufflehi_epi16(v, _MM_SHUFFLE(2, 3, 0, 1)), _MM_SHUFFLE(2, 3, 0, 1)));
}
// The first sample of the block of `size` samples at b that equals v (the block holds it).
inline int64_t sse2FirstEqual(const uint16_t* p, int64_t b, int64_t size, uint16_t v) {
    const __m128i want = _mm_set1_epi16(int16_t(v ^ 0x8000));
    for (int64_t j = b; j < b + size; j += 8) {
        const int m = _mm_movemask_epi8(_mm_cmpeq_epi16(sse2Load(p + j), want));
        if (m) return j + __builtin_ctz(unsigned(m)) / 2;
    }
    return b;
}

inline void scanBlocksSse2(const uint16_t* p, int64_t count, uint16_t& mx, uint16_t& mn, ScanState& st) {
    if (count < 8) return;
    __m128i curMax = _mm_set1_epi16(int16_t(mx ^ 0x8000));
    __m128i curMin = _mm_set1_epi16(int16_t(mn ^ 0x8000));
    int64_t maxBlock = -1, minBlock = -1, maxSize = 0, minSize = 0;
    const int64_t blocks = count - count % ScanBlock;
    int64_t i = 0;
    for (; i < blocks; i += ScanBlock) {
        __m128i bMax = sse2Load(p + i), bMin = bMax;
        for (int64_t j = 8; j < ScanBlock; j += 8) {
            const __m128i v = sse2Load(p + i + j);
            bMax = _mm_max_epi16(bMax, v);
            bMin = _mm_min_epi16(bMin, v);
        }
        if (_mm_movemask_epi8(_mm_cmpgt_epi16(bMax, curMax))) {
            curMax = sse2SpreadMax(bMax);
            maxBlock = i;
            maxSize = ScanBlock;
        }
        if (_mm_movemask_epi8(_mm_cmplt_epi16(bMin, curMin))) {
            curMin = sse2SpreadMin(bMin);
            minBlock = i;
            minSize = ScanBlock;
        }
    }
    // The rest in blocks of one vector, so only the last few samples go one by one.
    for (; i + 8 <= count; i += 8) {
        const __m128i v = sse2Load(p + i);
        if (_mm_movemask_epi8(_mm_cmpgt_epi16(v, curMax))) {
            curMax = sse2SpreadMax(v);
            maxBlock = i;
            maxSize = 8;
        }
        if (_mm_movemask_epi8(_mm_cmplt_epi16(v, curMin))) {
            curMin = sse2SpreadMin(v);
            minBlock = i;
            minSize = 8;
        }
    }
    mx = uint16_t(_mm_cvtsi128_si32(curMax) ^ 0x8000);
    mn = uint16_t(_mm_cvtsi128_si32(curMin) ^ 0x8000);
    placeExtremes(st, i, maxBlock, minBlock, [&] {
        return std::pair(sse2FirstEqual(p, maxBlock, maxSize, mx), sse2FirstEqual(p, minBlock, minSize, mn));
    });
}
#endif

#if defined(__x86_64__) && defined(__GNUC__)
#define ZOOMCORE_AVX2 1
// The same with 16 lanes and unsigned compares, where the processor has them (chosen at run time).
__attribute__((target("avx2"))) inline __m256i avx2SpreadMax(__m256i v) {
    v = _mm256_max_epu16(v, _mm256_permute2x128_si256(v, v, 1));
    v = _mm256_max_epu16(v, _mm256_shuffle_epi32(v, _MM_SHUFFLE(1, 0, 3, 2)));
    v = _mm256_max_epu16(v, _mm256_shuffle_epi32(v, _MM_SHUFFLE(2, 3, 0, 1)));
    return _mm256_max_epu16(v, _mm256_shufflelo_epi16(_mm256_shufflehi_epi16(v, _MM_SHUFFLE(2, 3, 0, 1)),
                                                      _MM_SHUFFLE(2, 3, 0, 1)));
}
__attribute__((target("avx2"))) inline __m256i avx2SpreadMin(__m256i v) {
    v = _mm256_min_epu16(v, _mm256_permute2x128_si256(v, v, 1));
    v = _mm256_min_epu16(v, _mm256_shuffle_epi32(v, _MM_SHUFFLE(1, 0, 3, 2)));
    v = _mm256_min_epu16(v, _mm256_shuffle_epi32(v, _MM_SHUFFLE(2, 3, 0, 1)));
    return _mm256_min_epu16(v, _mm256_shufflelo_epi16(_mm256_shufflehi_epi16(v, _MM_SHUFFLE(2, 3, 0, 1)),
                                                      _MM_SHUFFLE(2, 3, 0, 1)));
}
__attribute__((target("avx2"))) inline __m256i avx2Load(const uint16_t* q) {
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(q));
}
__attribute__((target("avx2"))) inline int64_t avx2FirstEqual(const uint16_t* p, int64_t b, int64_t size,
                                                              uint16_t v) {
    const __m256i want = _mm256_set1_epi16(int16_t(v));
    for (int64_t j = b; j < b + size; j += 16) {
        const unsigned m = unsigned(_mm256_movemask_epi8(_mm256_cmpeq_epi16(avx2Load(p + j), want)));
        if (m) return j + __builtin_ctz(m) / 2;
    }
    return b;
}

__attribute__((target("avx2"))) inline void scanBlocksAvx2(const uint16_t* p, int64_t count, uint16_t& mx,
                                                          uint16_t& mn, ScanState& st) {
    if (count < 16) return;
    __m256i curMax = _mm256_set1_epi16(int16_t(mx));
    __m256i curMin = _mm256_set1_epi16(int16_t(mn));
    int64_t maxBlock = -1, minBlock = -1, maxSize = 0, minSize = 0;
    const int64_t blocks = count - count % ScanBlock;
    int64_t i = 0;
    for (; i < blocks; i += ScanBlock) {
        // Four running pairs, so the compares do not wait on one another.
        __m256i x0 = avx2Load(p + i), x1 = avx2Load(p + i + 16), x2 = avx2Load(p + i + 32),
                x3 = avx2Load(p + i + 48);
        __m256i n0 = x0, n1 = x1, n2 = x2, n3 = x3;
        for (int64_t j = 64; j < ScanBlock; j += 64) {
            const __m256i v0 = avx2Load(p + i + j), v1 = avx2Load(p + i + j + 16), v2 = avx2Load(p + i + j + 32),
                          v3 = avx2Load(p + i + j + 48);
            x0 = _mm256_max_epu16(x0, v0);
            x1 = _mm256_max_epu16(x1, v1);
            x2 = _mm256_max_epu16(x2, v2);
            x3 = _mm256_max_epu16(x3, v3);
            n0 = _mm256_min_epu16(n0, v0);
            n1 = _mm256_min_epu16(n1, v1);
            n2 = _mm256_min_epu16(n2, v2);
            n3 = _mm256_min_epu16(n3, v3);
        }
        const __m256i bMax = _mm256_max_epu16(_mm256_max_epu16(x0, x1), _mm256_max_epu16(x2, x3));
        const __m256i bMin = _mm256_min_epu16(_mm256_min_epu16(n0, n1), _mm256_min_epu16(n2, n3));
        // A lane above the running maximum leaves something after the saturating subtraction.
        const __m256i up = _mm256_subs_epu16(bMax, curMax);
        if (!_mm256_testz_si256(up, up)) {
            curMax = avx2SpreadMax(bMax);
            maxBlock = i;
            maxSize = ScanBlock;
        }
        const __m256i down = _mm256_subs_epu16(curMin, bMin);
        if (!_mm256_testz_si256(down, down)) {
            curMin = avx2SpreadMin(bMin);
            minBlock = i;
            minSize = ScanBlock;
        }
    }
    for (; i + 16 <= count; i += 16) {
        const __m256i v = avx2Load(p + i);
        const __m256i up = _mm256_subs_epu16(v, curMax);
        if (!_mm256_testz_si256(up, up)) {
            curMax = avx2SpreadMax(v);
            maxBlock = i;
            maxSize = 16;
        }
        const __m256i down = _mm256_subs_epu16(curMin, v);
        if (!_mm256_testz_si256(down, down)) {
            curMin = avx2SpreadMin(v);
            minBlock = i;
            minSize = 16;
        }
    }
    mx = uint16_t(_mm256_extract_epi16(curMax, 0));
    mn = uint16_t(_mm256_extract_epi16(curMin, 0));
    placeExtremes(st, i, maxBlock, minBlock, [&] {
        return std::pair(avx2FirstEqual(p, maxBlock, maxSize, mx), avx2FirstEqual(p, minBlock, minSize, mn));
    });
}

inline bool haveAvx2() {
    static const bool have = __builtin_cpu_supports("avx2");
    return have;
}
#endif

enum class ScanPath { Best, Plain, Sse2, Avx2 };

inline void scanSamples(const uint16_t* p, int64_t count, uint16_t& mx, uint16_t& mn, bool& flag,
                        ScanPath path = ScanPath::Best) {
    ScanState st;
    bool blocksDone = path == ScanPath::Plain;
#if defined(ZOOMCORE_AVX2)
    if (!blocksDone && (path == ScanPath::Avx2 || (path == ScanPath::Best && haveAvx2()))) {
        scanBlocksAvx2(p, count, mx, mn, st);
        blocksDone = true;
    }
#endif
#if defined(__SSE2__)
    if (!blocksDone) scanBlocksSse2(p, count, mx, mn, st);
#endif
    scanPlain(p, count, mx, mn, st);
    scanFinish(st, flag);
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
