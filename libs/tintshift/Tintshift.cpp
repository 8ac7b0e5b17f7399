#include "libs/tintshift/Tintshift.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

uint8_t convert(const uint8_t* pixels, int32_t count, uint32_t* colours) {
    int32_t i = 0;
#if defined(__SSE2__)
    // Each of red, green and blue fits a byte of its own (the top two bits, the middle three shifted
    // up by two, the low three shifted up by five), so sixteen pixels take a few byte operations and
    // are spread to their four bytes by unpacking.
    const __m128i redMask = _mm_set1_epi8(char(0xC0)), highMask = _mm_set1_epi8(char(0xE0));
    const __m128i zero = _mm_setzero_si128();
    for (; i + 16 <= count; i += 16) {
        const __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pixels + i));
        const __m128i red = _mm_and_si128(p, redMask);
        const __m128i green = _mm_and_si128(_mm_slli_epi16(p, 2), highMask);
        const __m128i blue = _mm_and_si128(_mm_slli_epi16(p, 5), highMask);
        const __m128i rgLow = _mm_unpacklo_epi8(red, green), rgHigh = _mm_unpackhi_epi8(red, green);
        const __m128i bLow = _mm_unpacklo_epi8(blue, zero), bHigh = _mm_unpackhi_epi8(blue, zero);
        auto* out = reinterpret_cast<__m128i*>(colours + i);
        _mm_storeu_si128(out, _mm_unpacklo_epi16(rgLow, bLow));
        _mm_storeu_si128(out + 1, _mm_unpackhi_epi16(rgLow, bLow));
        _mm_storeu_si128(out + 2, _mm_unpacklo_epi16(rgHigh, bHigh));
        _mm_storeu_si128(out + 3, _mm_unpackhi_epi16(rgHigh, bHigh));
    }
#endif
    for (; i < count; ++i) {
        const uint32_t p = pixels[i];
        const uint32_t red = (p >> 6 & 3) * 64, green = (p >> 3 & 7) * 32, blue = (p & 7) * 32;
        colours[i] = red + green * 256 + blue * 65536;
    }
    return 0;
}

} // namespace

uint8_t TransClr(const uint8_t* pixels, int32_t count, uint32_t* colours) {
    return convert(pixels, count, colours);
}

uint8_t TransMono(const uint8_t* pixels, int32_t count, uint32_t* colours) {
    return convert(pixels, count, colours);
}
