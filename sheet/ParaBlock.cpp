/*
 * Converts the parameter block between raw bytes and named fields. Both directions run the same
 * field walk, eachField, with a visitor that calls load or store at each field's offset, and the
 * field's type selects the conversion. The offsets and field widths together must cover bytes 0 to
 * 115 once each, or a round trip would lose or overwrite data.
 */
#include "sheet/ParaBlock.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace {

// Walks the block's fields in offset order, so decode and encode cannot disagree on the layout.
template <typename Block, typename Visit> void eachField(Block& b, Visit&& v) {
    v(0, b.PointFirst);
    v(2, b.PointLast);
    v(4, b.AltCH1PointFirst);
    v(6, b.AltCH1PointLast);
    v(8, b.AltCH2PointFirst);
    v(10, b.AltCH2PointLast);
    v(12, b.Byte12);
    v(13, b.CH1On);
    v(14, b.CH2On);
    v(15, b.MathOn);
    v(16, b.MathOperator);
    v(17, b.Gap17);
    v(20, b.Float20);
    v(24, b.MathPosition);
    v(26, b.Gap26);
    v(28, b.MathScale);
    v(32, b.Int32);
    v(34, b.FFTOn);
    v(35, b.FFTSource);
    v(36, b.Byte36);
    v(37, b.FFTFullScreen);
    v(38, b.FFTUnit);
    v(39, b.Gap39);
    v(40, b.FFTScaleVrms);
    v(44, b.Int44);
    v(46, b.FFTScaleDB);
    v(48, b.Float48);
    v(52, b.FFTPosition);
    v(54, b.Gap54);
    v(56, b.FFTHzPerDiv);
    v(60, b.FFTHSpan);
    v(62, b.Gap62);
    v(64, b.Float64);
    v(68, b.FFTHPosition);
    v(70, b.LAOn);
    v(71, b.Gap71);
    v(72, b.LAChannelMask);
    // Sixteen two-byte entries: i = 15 lands at 104 and ends right before byte 106.
    for (std::size_t i = 0; i < 16; ++i)
        v(74 + 2 * i, b.LAChannelPos[i]);
    v(106, b.LACurrentChannel);
    v(107, b.LAGroup1Height);
    v(108, b.LAGroup2Height);
    v(109, b.Gap109);
    v(110, b.LAPointFirst);
    v(112, b.LAPointLast);
    v(114, b.Gap114);
}

template <typename T> void load(const std::uint8_t* p, T& out) {
    if constexpr (std::is_same_v<T, float>) {
        // Assembling the value by shifts gives the same result on any host byte order; bit_cast
        // then keeps the bit pattern without a numeric conversion.
        std::uint32_t u = std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 |
                          std::uint32_t(p[3]) << 24;
        out = std::bit_cast<float>(u);
    } else if constexpr (std::is_same_v<T, std::int16_t>) {
        // Bytes 0xFE 0xFF become 0xFFFE, which is -2 as a signed value.
        out = std::int16_t(std::uint16_t(p[0] | p[1] << 8));
    } else if constexpr (std::is_same_v<T, std::uint8_t>) {
        out = p[0];
    } else {
        // What remains are the byte arrays of the gaps, copied as they are; their size sets the
        // length.
        std::memcpy(out.data(), p, out.size());
    }
}

template <typename T> void store(std::uint8_t* p, const T& in) {
    if constexpr (std::is_same_v<T, float>) {
        auto u = std::bit_cast<std::uint32_t>(in);
        for (int i = 0; i < 4; ++i)
            p[i] = std::uint8_t(u >> (8 * i));
    } else if constexpr (std::is_same_v<T, std::int16_t>) {
        auto u = std::uint16_t(in);
        p[0] = std::uint8_t(u);
        p[1] = std::uint8_t(u >> 8);
    } else if constexpr (std::is_same_v<T, std::uint8_t>) {
        p[0] = in;
    } else {
        std::memcpy(p, in.data(), in.size());
    }
}

} // namespace

ParaBlock decodeParaBlock(std::span<const std::uint8_t, ParaBlock::Size> bytes) {
    ParaBlock b;
    eachField(b, [&](std::size_t offset, auto& field) { load(bytes.data() + offset, field); });
    return b;
}

std::array<std::uint8_t, ParaBlock::Size> encodeParaBlock(const ParaBlock& block) {
    std::array<std::uint8_t, ParaBlock::Size> bytes{};
    eachField(block, [&](std::size_t offset, const auto& field) { store(bytes.data() + offset, field); });
    return bytes;
}
