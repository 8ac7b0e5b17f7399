#include "libs/tintshift/Tintshift.h"

namespace {

uint8_t convert(const uint8_t* pixels, int32_t count, uint32_t* colours) {
    for (int32_t i = 0; i < count; ++i) {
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
