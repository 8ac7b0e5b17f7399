#pragma once
// A small writer of long-memory waveform files for the tests, written from the file layout (not
// from the reader): every field is put at its offset of the current or the older header.
#include <QByteArray>
#include <QFile>
#include <QString>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

namespace WfmTest {

struct Spec {
    bool older = false;
    bool alternation = false;
    std::int32_t points = 600;
    std::int32_t ch2Points = 600; // alternation only
    std::int32_t ch1VoltUv = 1000000, ch1AcqVoltUv = 1000000;
    std::int16_t ch1Pos = 0, ch1AcqPos = 0;
    std::int32_t ch2VoltUv = 500000, ch2AcqVoltUv = 500000;
    std::int16_t ch2Pos = 0, ch2AcqPos = 0;
    std::uint8_t ch1Byte = 1, ch2Byte = 1, laByte = 0;
    std::int64_t timeDivPs = 1000000;     // 1 us
    std::int64_t delayPs = 0;
    float rate = 50000000;                // 600 points over 12 us
    std::int64_t acqTimeDivPs = 1000000;
    std::int64_t acqDelayPs = 0;
    std::int64_t ch2TimeDivPs = 2000000, ch2DelayPs = 0, ch2AcqDelayPs = 0;
    float ch2Rate = 25000000;
    std::uint8_t laChannel = 3;
    std::uint16_t laMask = 0x00FF;
    std::array<std::uint8_t, 16> laSlots{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
    std::uint8_t la107 = 7, la108 = 8;
    // Samples; when shorter than the count they repeat.
    std::vector<std::uint8_t> ch1{125}, ch2{100};
    std::vector<std::uint16_t> la{0x5555};
    std::int64_t dropBytes = 0; // cut from the end of the file
    bool blocks = true;         // false: the header only, whatever it announces
};

// 4096 samples of each signal, repeated over the file: a noisy slow sine on CH1, a square on
// CH2, counting logic-analyser channels.
inline void fillSignals(Spec& s) {
    s.ch1.resize(4096);
    s.ch2.resize(4096);
    s.la.resize(4096);
    for (int i = 0; i < 4096; ++i) {
        s.ch1[size_t(i)] = std::uint8_t(125 + 80 * std::sin(i / 300.0) + (i * 7 % 5));
        s.ch2[size_t(i)] = std::uint8_t(i % 512 < 256 ? 100 : 150);
        s.la[size_t(i)] = std::uint16_t(i * 40503u);
    }
}

// Offsets of the current layout; the older layout drops 0x78..0x8D and moves the rest.
inline int at(const Spec& s, int current) {
    if (!s.older || current < 0x78) return current;
    if (current == 0x8E) return 0x78;
    return current - 0x14;
}

inline void put(std::vector<std::uint8_t>& b, int off, const void* v, int n) {
    std::memcpy(b.data() + off, v, size_t(n));
}
template <typename T> void putAt(std::vector<std::uint8_t>& b, const Spec& s, int current, T v) {
    put(b, at(s, current), &v, sizeof v);
}

inline std::vector<std::uint8_t> bytes(const Spec& s) {
    const int headerSize = s.older ? 252 : 272;
    std::vector<std::uint8_t> b(size_t(headerSize) + 4, 0xEE);
    std::fill(b.begin() + 2, b.begin() + headerSize, 0); // reserved and unread fields
    const std::uint16_t magic = s.older ? 0xA5A1 : 0xA5A5;
    put(b, 0, &magic, 2);
    putAt(b, s, 0x1C, s.points);
    putAt(b, s, 0x24, s.ch1VoltUv);
    putAt(b, s, 0x28, s.ch1Pos);
    putAt(b, s, 0x31, s.ch1Byte);
    putAt(b, s, 0x34, s.ch1AcqVoltUv);
    putAt(b, s, 0x38, s.ch1AcqPos);
    putAt(b, s, 0x3C, s.ch2VoltUv);
    putAt(b, s, 0x40, s.ch2Pos);
    putAt(b, s, 0x49, s.ch2Byte);
    putAt(b, s, 0x4C, s.ch2AcqVoltUv);
    putAt(b, s, 0x50, s.ch2AcqPos);
    putAt(b, s, 0x54, s.timeDivPs);
    putAt(b, s, 0x5C, s.delayPs);
    putAt(b, s, 0x64, s.rate);
    putAt(b, s, 0x68, s.acqTimeDivPs);
    putAt(b, s, 0x70, s.acqDelayPs);
    if (!s.older) {
        putAt(b, s, 0x78, s.laByte);
        putAt(b, s, 0x79, s.laChannel);
        putAt(b, s, 0x7A, s.laMask);
        put(b, 0x7C, s.laSlots.data(), 16);
        putAt(b, s, 0x8C, s.la108);
        putAt(b, s, 0x8D, s.la107);
    }
    putAt(b, s, 0x8E, std::uint8_t(s.alternation ? 4 : 1));
    putAt(b, s, 0xE8, s.ch2Points);
    putAt(b, s, 0xEC, s.ch2TimeDivPs);
    putAt(b, s, 0xF4, s.ch2DelayPs);
    putAt(b, s, 0xFC, s.ch2Rate);
    putAt(b, s, 0x108, s.ch2AcqDelayPs);

    if (!s.blocks) return b;
    auto analog = [&](const std::vector<std::uint8_t>& v, std::int32_t n) {
        for (std::int32_t k = 0; k < n; ++k) b.push_back(v[size_t(k) % v.size()]);
    };
    if (s.ch1Byte == 1) analog(s.ch1, s.points);
    if (s.ch2Byte == 1) analog(s.ch2, s.alternation ? s.ch2Points : s.points);
    if (!s.older && !s.alternation && s.laByte == 1) {
        const std::int64_t bytes = s.points > 524288 ? s.points : 2 * std::int64_t(s.points);
        for (std::int64_t k = 0; k < bytes / 2; ++k) {
            const std::uint16_t w = s.la[size_t(k) % s.la.size()];
            b.push_back(std::uint8_t(w & 0xFF));
            b.push_back(std::uint8_t(w >> 8));
        }
        if (bytes % 2) b.push_back(0);
    }
    b.resize(size_t(std::max<std::int64_t>(0, std::int64_t(b.size()) - s.dropBytes)));
    return b;
}

inline bool writeFile(const QString& path, const Spec& s) {
    const auto b = bytes(s);
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly)) return false;
    return f.write(reinterpret_cast<const char*>(b.data()), qint64(b.size())) == qint64(b.size());
}

} // namespace WfmTest
