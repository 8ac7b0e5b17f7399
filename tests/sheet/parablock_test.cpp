/*
 * Checks the ParaBlock codec from two sides: random blocks must survive decode and encode
 * unchanged, and hand-placed bytes must show up in the right fields. The second check is needed
 * because a round trip alone would still pass if two fields of the same size were swapped.
 */
#include "sheet/ParaBlock.h"

#include <gtest/gtest.h>
#include <random>

namespace {

TEST(ParaBlock, EncodeGivesBackEveryByteOfTheBlock) {
    // The fixed seed gives the same 50 blocks on every run.
    std::mt19937 rng(7);
    for (int round = 0; round < 50; ++round) {
        std::array<std::uint8_t, ParaBlock::Size> raw;
        for (auto& b : raw)
            b = std::uint8_t(rng());
        // NaN floats of any bit pattern must survive too: the block is copied, never interpreted.
        EXPECT_EQ(encodeParaBlock(decodeParaBlock(raw)), raw);
    }
}

TEST(ParaBlock, FieldsSitAtTheirOffsetsLittleEndian) {
    std::array<std::uint8_t, ParaBlock::Size> raw{};
    auto put16 = [&](int at, std::uint16_t v) {
        raw[at] = std::uint8_t(v);
        raw[at + 1] = std::uint8_t(v >> 8);
    };
    put16(0, 0x1234);
    // Read as a signed 16-bit value, 0xFFFE is -2.
    put16(10, 0xFFFE);
    raw[12] = 9;
    raw[16] = 3;
    const std::uint8_t scale[] = {0x00, 0x00, 0x20, 0x40}; // 2.5f
    std::copy(std::begin(scale), std::end(scale), raw.begin() + 28);
    raw[35] = 1;
    put16(60, 4);
    put16(72, 0x8001);
    put16(74, 222);
    // Last of the 16 two-byte positions that start at 74: 74 + 15 * 2 = 104.
    put16(104, 42);
    raw[106] = 15;
    raw[108] = 200;
    put16(110, 12);
    put16(112, 287);
    const ParaBlock p = decodeParaBlock(raw);
    EXPECT_EQ(p.PointFirst, 0x1234);
    EXPECT_EQ(p.AltCH2PointLast, -2);
    EXPECT_EQ(p.Byte12, 9);
    EXPECT_EQ(p.MathOperator, 3);
    EXPECT_EQ(p.MathScale, 2.5f);
    EXPECT_EQ(p.FFTSource, 1);
    EXPECT_EQ(p.FFTHSpan, 4);
    EXPECT_EQ(p.LAChannelMask, std::int16_t(0x8001));
    EXPECT_EQ(p.LAChannelPos[0], 222);
    EXPECT_EQ(p.LAChannelPos[15], 42);
    EXPECT_EQ(p.LACurrentChannel, 15);
    EXPECT_EQ(p.LAGroup2Height, 200);
    EXPECT_EQ(p.LAPointFirst, 12);
    EXPECT_EQ(p.LAPointLast, 287);
}

} // namespace
