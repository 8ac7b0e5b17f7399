/*
 * Checks two small conversion libraries by comparing whole buffers: a block copy that takes its
 * addresses as integers, and a conversion of one-byte pixels to 32-bit colours. Outputs sit in
 * Guarded buffers prefilled with a known value, so a test can tell written elements from untouched
 * ones, while guardsIntact catches writes beside the buffer. The expected colours are recomputed
 * here from the bit fields of each pixel.
 */
#include "Guarded.h"
#include "libs/parmshim/Parmshim.h"
#include "libs/tintshift/Tintshift.h"

#include <gtest/gtest.h>

#include <numeric>
#include <vector>

namespace {

uintptr_t address(const void* p) {
    return reinterpret_cast<uintptr_t>(p);
}

TEST(Parmshim, ParaConvCopiesExactly116Bytes) {
    std::vector<uint8_t> reply(257);
    std::iota(reply.begin(), reply.end(), uint8_t(1));
    // One byte more than the copy takes, so a copy of 117 bytes shows in the last element.
    Guarded<uint8_t> block(117, 0xEE, 0x5A);

    EXPECT_EQ(ParaConv(0, address(block.data())), 0);
    EXPECT_EQ(ParaConv(address(reply.data()), 0), 0);
    EXPECT_EQ(block.values(), std::vector<uint8_t>(117, 0xEE)) << "a refused call copies nothing";

    EXPECT_EQ(ParaConv(address(reply.data() + 10), address(block.data())), 1);
    const std::vector<uint8_t> got = block.values();
    EXPECT_TRUE(std::equal(got.begin(), got.begin() + 116, reply.begin() + 10));
    EXPECT_EQ(got[116], 0xEE) << "byte 117 keeps its value";
    EXPECT_TRUE(block.guardsIntact());

    // The reply buffer may overlap the block.
    std::vector<uint8_t> overlap(130);
    std::iota(overlap.begin(), overlap.end(), uint8_t(0));
    // The destination lies ten bytes below the source, so a copy that overwrote bytes it had yet
    // to read would not give i + 10 throughout.
    EXPECT_EQ(ParaConv(address(overlap.data() + 10), address(overlap.data())), 1);
    for (int i = 0; i < 116; ++i)
        ASSERT_EQ(overlap[size_t(i)], i + 10);
}

TEST(Tintshift, EveryPixelValueInBothConversions) {
    std::vector<uint8_t> pixels(256);
    std::iota(pixels.begin(), pixels.end(), uint8_t(0));
    for (auto convert : {TransClr, TransMono}) {
        Guarded<uint32_t> colours(256, 0xDEADBEEF, 0x5A5A5A5A);
        EXPECT_EQ(convert(pixels.data(), 256, colours.data()), 0);
        for (uint32_t p = 0; p < 256; ++p) {
            // red in bits 7-6 (levels of 64), green 5-3 and blue 2-0 (levels of 32); red in the low byte.
            const uint32_t want = (p >> 6) * 64 | ((p >> 3) & 7) * 32 << 8 | (p & 7) * 32 << 16;
            ASSERT_EQ(colours[p], want) << "pixel " << p;
        }
        EXPECT_TRUE(colours.guardsIntact());
    }
    // Fixed values that back up the formula above: 0x92 has red 2, green 2 and blue 2, so red is 2
    // * 64 = 0x80, the other two are 2 * 32 = 0x40, and the colour is 0x404080.
    const struct {
        uint8_t pixel;
        uint32_t colour;
    } named[] = {{0x00, 0x000000}, {0xFF, 0xE0E0C0}, {0xC0, 0x0000C0},
                 {0x38, 0x00E000}, {0x07, 0xE00000}, {0x92, 0x404080}};
    for (const auto& n : named) {
        uint32_t c = 0;
        TransClr(&n.pixel, 1, &c);
        EXPECT_EQ(c, n.colour) << int(n.pixel);
    }
}

TEST(Tintshift, CountsBesideTheSixteenPixelStepsStopAtTheirEnd) {
    std::vector<uint8_t> pixels(64);
    std::iota(pixels.begin(), pixels.end(), uint8_t(100));
    // None is a multiple of 16: 37, for instance, is two steps of sixteen with five pixels left
    // over.
    for (int32_t count : {1, 15, 17, 37, 63}) {
        Guarded<uint32_t> colours(std::size_t(count), 0xDEADBEEF, 0x5A5A5A5A);
        TransClr(pixels.data(), count, colours.data());
        for (int32_t i = 0; i < count; ++i) {
            const uint32_t p = pixels[std::size_t(i)];
            ASSERT_EQ(colours[std::size_t(i)], (p >> 6) * 64 | ((p >> 3) & 7) * 32 << 8 | (p & 7) * 32 << 16)
                << count << " " << i;
        }
        EXPECT_TRUE(colours.guardsIntact()) << count;
    }
}

TEST(Tintshift, NoCountConvertsNothing) {
    const uint8_t pixel = 0xFF;
    // A negative count must not be taken for a huge unsigned one.
    for (int32_t count : {0, -5}) {
        Guarded<uint32_t> colours(1, 0xDEADBEEF, 0x5A5A5A5A);
        TransClr(&pixel, count, colours.data());
        TransMono(&pixel, count, colours.data());
        EXPECT_EQ(colours[0], 0xDEADBEEFu) << count;
        EXPECT_TRUE(colours.guardsIntact());
    }
}

} // namespace
