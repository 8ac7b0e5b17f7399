#pragma once
// The instrument's 116-byte parameter block (the answer of ":SYSTEM:DATA?"), decoded into named
// fields. Multi-byte values are little-endian. Bytes that no field covers are kept in the Gap
// members, so a decode followed by an encode gives back every byte.
#include <array>
#include <cstdint>
#include <span>

struct ParaBlock {
    static constexpr std::size_t Size = 116;

    std::int16_t PointFirst = 0;       // 0
    std::int16_t PointLast = 0;        // 2
    std::int16_t AltCH1PointFirst = 0; // 4
    std::int16_t AltCH1PointLast = 0;  // 6
    std::int16_t AltCH2PointFirst = 0; // 8
    std::int16_t AltCH2PointLast = 0;  // 10
    std::uint8_t Byte12 = 0;           // 12: in Y-T, nonzero lets traces with an on-byte other than 1 draw
    std::uint8_t CH1On = 0;            // 13
    std::uint8_t CH2On = 0;            // 14
    std::uint8_t MathOn = 0;           // 15
    std::uint8_t MathOperator = 0;     // 16: 3 FFT, 2 product
    std::array<std::uint8_t, 3> Gap17{};
    float Float20 = 0;             // 20
    std::int16_t MathPosition = 0; // 24
    std::array<std::uint8_t, 2> Gap26{};
    float MathScale = 0;            // 28
    std::int16_t Int32 = 0;         // 32
    std::uint8_t FFTOn = 0;         // 34
    std::uint8_t FFTSource = 0;     // 35: FFT cursor read-outs only when 0
    std::uint8_t Byte36 = 0;        // 36
    std::uint8_t FFTFullScreen = 0; // 37
    std::uint8_t FFTUnit = 0;       // 38: 0 Vrms, else dBVrms
    std::uint8_t Gap39 = 0;
    float FFTScaleVrms = 0;       // 40
    std::int16_t Int44 = 0;       // 44
    std::int16_t FFTScaleDB = 0;  // 46
    float Float48 = 0;            // 48
    std::int16_t FFTPosition = 0; // 52
    std::array<std::uint8_t, 2> Gap54{};
    float FFTHzPerDiv = 0;     // 56
    std::int16_t FFTHSpan = 0; // 60: FFT horizontal zoom code
    std::array<std::uint8_t, 2> Gap62{};
    float Float64 = 0;             // 64
    std::int16_t FFTHPosition = 0; // 68
    std::uint8_t LAOn = 0;         // 70
    std::uint8_t Gap71 = 0;
    std::int16_t LAChannelMask = 0;              // 72: bit i = channel D<i> shown
    std::array<std::int16_t, 16> LAChannelPos{}; // 74 + 2 i: display row of D<i>
    std::uint8_t LACurrentChannel = 0;           // 106: channel drawn last
    std::uint8_t LAGroup1Height = 0;             // 107: drawing value of D0..D7
    std::uint8_t LAGroup2Height = 0;             // 108: drawing value of D8..D15
    std::uint8_t Gap109 = 0;
    // 110 and 112: the memory waveform viewer keeps the first and last screen column of its
    // logic-analyser window here; the instrument's block leaves them unused.
    std::int16_t LAPointFirst = 0;
    std::int16_t LAPointLast = 0;
    std::array<std::uint8_t, 2> Gap114{};

    bool operator==(const ParaBlock&) const = default;
};

ParaBlock decodeParaBlock(std::span<const std::uint8_t, ParaBlock::Size> bytes);
std::array<std::uint8_t, ParaBlock::Size> encodeParaBlock(const ParaBlock& block);

