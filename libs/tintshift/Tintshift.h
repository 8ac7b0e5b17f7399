#pragma once
// Tintshift: the instrument's one-byte screen pixels (red 2 bits, green 3, blue 3) to 32-bit colour
// values 0x00BBGGRR.
#include <cstdint>

#define TINTSHIFT_EXPORT extern "C" __attribute__((visibility("default")))

using TintshiftTransFn = uint8_t (*)(const uint8_t* pixels, int32_t count, uint32_t* colours);

#ifndef TM_NATIVE_TYPES_ONLY

// Converts pixels[0..count - 1] into colours[0..count - 1]; a count of 0 or less converts nothing.
// Always returns 0.
TINTSHIFT_EXPORT uint8_t TransClr(const uint8_t* pixels, int32_t count, uint32_t* colours);

// The same conversion as TransClr, for instruments with a monochrome screen.
TINTSHIFT_EXPORT uint8_t TransMono(const uint8_t* pixels, int32_t count, uint32_t* colours);

#endif
