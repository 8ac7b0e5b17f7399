/*
 * Reads a waveform file into memory and transfers the result to a record. Both readers follow one
 * path: decodeHeader brings either header layout into a single form, planBlocks checks each block
 * against the file size, and readBlocks fetches the samples through a source that is either memory
 * or a file. The plan must succeed before any block is read, since the sources and the allocations
 * rely on its bounds. applyWfm then moves the samples into the record, converts the header's units
 * and takes a snapshot of the display settings, which RestoreLoadedSettings can bring back later.
 */
#include "windows/memwave/WfmFile.h"

#include "core/DocumentFile.h"
#include "link/SettingConversions.h"

#include <QFile>
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <iterator>

namespace Wfm {

// This concerns readWords alone; the header readers put their values together byte by byte and do
// not depend on the machine's order.
static_assert(std::endian::native == std::endian::little, "the logic-analyser block is copied as stored");

namespace {

// Fields of the current header layout (offsets in bytes).
constexpr int OffPoints = 0x1C;
constexpr int OffCH1VoltDiv = 0x24;
constexpr int OffCH1Pos = 0x28;
constexpr int OffCH1Present = 0x31;
constexpr int OffCH1AcqVoltDiv = 0x34;
constexpr int OffCH1AcqPos = 0x38;
constexpr int OffCH2VoltDiv = 0x3C;
constexpr int OffCH2Pos = 0x40;
constexpr int OffCH2Present = 0x49;
constexpr int OffCH2AcqVoltDiv = 0x4C;
constexpr int OffCH2AcqPos = 0x50;
// Times and delays take eight bytes, low half first, so the next field starts 8 further on.
// decodeHeader reads the high half at the offset plus 4.
constexpr int OffTimeDiv = 0x54;
constexpr int OffDelay = 0x5C;
constexpr int OffRate = 0x64;
constexpr int OffAcqTimeDiv = 0x68;
constexpr int OffAcqDelay = 0x70;
constexpr int OffLAPresent = 0x78;
constexpr int OffLAChannel = 0x79;
constexpr int OffLAMask = 0x7A;
constexpr int OffLASlots = 0x7C;
constexpr int OffLA108 = 0x8C;
constexpr int OffLA107 = 0x8D;
constexpr int OffTrigger = 0x8E;
// The fields from here on describe CH2 separately and are used for alternation files; otherwise
// CH2 shares the common points, rate and times.
constexpr int OffCH2Points = 0xE8;
constexpr int OffCH2TimeDiv = 0xEC;
constexpr int OffCH2Delay = 0xF4;
constexpr int OffCH2Rate = 0xFC;
constexpr int OffCH2AcqDelay = 0x108;

// Where the older layout's bytes sit in the current one: {older start, current start, length}.
struct Move {
    int from, to, length;
};
// A CH2 point count at 0xD4 of the older layout lands at 0xE8, where OffCH2Points expects it.
// Older bytes 0x7D to 0x7F are not carried over.
constexpr Move olderMoves[] = {
    {0x00, 0x00, 0x78}, // identical up to the logic-analyser fields, which the older layout lacks
    {0x78, 0x8E, 1},    // trigger mode
    {0x79, 0x8F, 4},
    {0x80, 0x94, 0x7C}, // everything later sits 0x14 bytes earlier
};

// These four readers check no bounds. The caller must supply enough bytes, which decodeHeader does
// by reading from the full-size array of currentLayout.
std::uint8_t u8(const std::uint8_t* b, int off) {
    return b[off];
}
std::uint16_t u16(const std::uint8_t* b, int off) {
    return std::uint16_t(b[off] | (b[off + 1] << 8));
}
// Each byte is made unsigned before the shift, so a top byte of 0x80 or more does not overflow a
// signed int.
std::int32_t i32(const std::uint8_t* b, int off) {
    return std::int32_t(std::uint32_t(b[off]) | (std::uint32_t(b[off + 1]) << 8) |
                        (std::uint32_t(b[off + 2]) << 16) | (std::uint32_t(b[off + 3]) << 24));
}
// The four bytes are taken as the bit pattern of a float, not converted from an integer value.
float f32(const std::uint8_t* b, int off) {
    return std::bit_cast<float>(std::uint32_t(i32(b, off)));
}

// Reads count bytes at pos of a file held in memory or on disk.
struct MemorySource {
    std::span<const std::uint8_t> file;
    // No range check happens here: planBlocks has already refused any block that reaches past the
    // end of the span.
    bool read(std::int64_t pos, std::uint8_t* dst, std::int64_t count) {
        std::memcpy(dst, file.data() + pos, size_t(count));
        return true;
    }
};

// Blocks are read in order and back to back, so the file is moved only when a read does not start
// where the last one ended.
struct FileSource {
    QFile& file;
    // The position is unknown at first, so the first read seeks.
    std::int64_t at = -1;
    bool read(std::int64_t pos, std::uint8_t* dst, std::int64_t count) {
        if (pos != at && !file.seek(pos)) return false;
        // The position is forgotten before reading and set again after a full read; a failed or
        // short read therefore makes the next one seek.
        at = -1;
        if (file.read(reinterpret_cast<char*>(dst), count) != count) return false;
        at = pos + count;
        return true;
    }
};

// Blocks are read through a small staging buffer and appended, so no array is filled twice.
constexpr std::int64_t Chunk = 64 * 1024;

// Stored bytes read as samples (each plus the bias), so that an array can be appended straight from
// a chunk: no zero-filling before the samples are written.
struct Widened {
    using iterator_category = std::random_access_iterator_tag;
    using value_type = std::int16_t;
    using difference_type = std::ptrdiff_t;
    using pointer = const std::int16_t*;
    using reference = std::int16_t;
    const std::uint8_t* at;
    std::int16_t bias;
    // The widened sample exists nowhere in memory, so it is returned by value. The largest, 255
    // plus a bias of 25, is 280 and fits easily.
    std::int16_t operator*() const { return std::int16_t(*at + bias); }
    std::int16_t operator[](difference_type k) const { return std::int16_t(at[k] + bias); }
    Widened& operator++() { return ++at, *this; }
    Widened operator++(int) { return {at++, bias}; }
    Widened& operator--() { return --at, *this; }
    Widened operator--(int) { return {at--, bias}; }
    Widened& operator+=(difference_type k) { return at += k, *this; }
    Widened& operator-=(difference_type k) { return at -= k, *this; }
    Widened operator+(difference_type k) const { return {at + k, bias}; }
    Widened operator-(difference_type k) const { return {at - k, bias}; }
    // Distance and comparison go by the pointer alone, so both ends of a range must point into the
    // same chunk. The distance tells the vector how many entries to append before it copies them.
    difference_type operator-(const Widened& o) const { return at - o.at; }
    bool operator==(const Widened& o) const { return at == o.at; }
    auto operator<=>(const Widened& o) const { return at <=> o.at; }
};

// An analog block: each stored byte plus the bias, then the closing 0.
template <typename Source>
bool readAnalog(Source& src, std::int64_t pos, std::int64_t count, std::int16_t bias,
                std::vector<std::int16_t>& out) {
    out.clear();
    // Room for the closing 0 is included, so the appends below never reallocate. The count has
    // already been checked against the file size, which bounds the allocation.
    out.reserve(size_t(count) + 1);
    std::uint8_t staging[Chunk];
    for (std::int64_t done = 0; done < count;) {
        // A block of 150000 bytes is read as 65536, 65536 and 18928.
        const std::int64_t n = std::min(Chunk, count - done);
        // After a failure the array keeps the chunks read so far, so the caller must go by the
        // error and not by the size.
        if (!src.read(pos + done, staging, n)) return false;
        out.insert(out.end(), Widened{staging, bias}, Widened{staging + n, bias});
        done += n;
    }
    out.push_back(0);
    return true;
}

// The logic-analyser block's words as stored, then zeros up to laBytes + 1 entries. The words are
// read straight into the array (an odd last byte fills the low half of one more word).
template <typename Source> bool readWords(Source& src, std::int64_t pos, std::int64_t bytes, std::vector<std::int16_t>& out) {
    // The array is sized in entries by the number of bytes, about twice what the words need: 1000
    // bytes give 1001 entries, of which 500 hold words. Its size is therefore no count of samples.
    out.assign(size_t(bytes) + 1, 0);
    return bytes == 0 || src.read(pos, reinterpret_cast<std::uint8_t*>(out.data()), bytes);
}

// An offset below 0 marks a block the plan left out, and its array is not touched. The bias
// applies to the analog blocks; logic words are kept as stored.
template <typename Source> Error readBlocks(Source& src, Contents& c) {
    const BlockPlan& p = c.plan;
    if (p.ch1Offset >= 0 && !readAnalog(src, p.ch1Offset, p.ch1Count, c.header.bias, c.ch1)) return Error::Read;
    if (p.ch2Offset >= 0 && !readAnalog(src, p.ch2Offset, p.ch2Count, c.header.bias, c.ch2)) return Error::Read;
    if (p.laOffset >= 0 && !readWords(src, p.laOffset, p.laBytes, c.la)) return Error::Read;
    return Error::None;
}

} // namespace

// Up to the limit a point takes two bytes and above it one, so the size drops there: 524288 points
// need 1048576 bytes, 524289 points need 524289.
std::int64_t laBlockBytes(std::int64_t points) {
    return points > MemWaveDoc::LAWordLimit ? points : 2 * points;
}

// Bytes with no source stay 0. An older header thus reads as having no logic analyser, because its
// presence byte is never filled.
std::array<std::uint8_t, CurrentHeaderSize> currentLayout(std::span<const std::uint8_t> bytes, bool older) {
    std::array<std::uint8_t, CurrentHeaderSize> cur{};
    if (!older) {
        std::copy_n(bytes.begin(), std::min<size_t>(bytes.size(), cur.size()), cur.begin());
        return cur;
    }
    for (const Move& m : olderMoves)
        for (int k = 0; k < m.length && size_t(m.from + k) < bytes.size(); ++k) cur[m.to + k] = bytes[m.from + k];
    return cur;
}

std::optional<Header> decodeHeader(std::span<const std::uint8_t> bytes) {
    if (bytes.size() < 2) return std::nullopt;
    const std::uint16_t magic = u16(bytes.data(), 0);
    if (magic != CurrentMagic && magic != OlderMagic) return std::nullopt;
    Header h;
    h.older = magic == OlderMagic;
    // Samples of the older layout are raised by 25 as they are read, so later code handles both
    // layouts alike.
    h.bias = h.older ? 25 : 0;
    if (bytes.size() < size_t(h.size())) return std::nullopt;
    const auto cur = currentLayout(bytes, h.older);
    const std::uint8_t* b = cur.data();
    // The values are taken without judging them here; planBlocks refuses negative point counts.
    h.points = i32(b, OffPoints);
    h.ch1VoltDivUv = i32(b, OffCH1VoltDiv);
    // Positions are signed 16-bit values: 0xFFF6 is read as -10.
    h.ch1Pos = std::int16_t(u16(b, OffCH1Pos));
    h.ch1Present = u8(b, OffCH1Present);
    h.ch1AcqVoltDivUv = i32(b, OffCH1AcqVoltDiv);
    h.ch1AcqPos = std::int16_t(u16(b, OffCH1AcqPos));
    h.ch2VoltDivUv = i32(b, OffCH2VoltDiv);
    h.ch2Pos = std::int16_t(u16(b, OffCH2Pos));
    h.ch2Present = u8(b, OffCH2Present);
    h.ch2AcqVoltDivUv = i32(b, OffCH2AcqVoltDiv);
    h.ch2AcqPos = std::int16_t(u16(b, OffCH2AcqPos));
    h.timeDivLow = i32(b, OffTimeDiv);
    h.timeDivHigh = i32(b, OffTimeDiv + 4);
    h.delayLow = i32(b, OffDelay);
    h.delayHigh = i32(b, OffDelay + 4);
    h.rate = f32(b, OffRate);
    h.acqTimeDivLow = i32(b, OffAcqTimeDiv);
    h.acqTimeDivHigh = i32(b, OffAcqTimeDiv + 4);
    h.acqDelayLow = i32(b, OffAcqDelay);
    h.acqDelayHigh = i32(b, OffAcqDelay + 4);
    h.laPresent = u8(b, OffLAPresent);
    h.laChannel = u8(b, OffLAChannel);
    h.laMask = u16(b, OffLAMask);
    std::copy_n(b + OffLASlots, 16, h.laSlots.begin());
    h.la108 = u8(b, OffLA108);
    h.la107 = u8(b, OffLA107);
    h.triggerMode = u8(b, OffTrigger);
    h.ch2Points = i32(b, OffCH2Points);
    h.ch2TimeDivLow = i32(b, OffCH2TimeDiv);
    h.ch2TimeDivHigh = i32(b, OffCH2TimeDiv + 4);
    h.ch2DelayLow = i32(b, OffCH2Delay);
    h.ch2DelayHigh = i32(b, OffCH2Delay + 4);
    h.ch2Rate = f32(b, OffCH2Rate);
    h.ch2AcqDelayLow = i32(b, OffCH2AcqDelay);
    h.ch2AcqDelayHigh = i32(b, OffCH2AcqDelay + 4);
    return h;
}

// Decides where each block lies without reading any of it. A channel counts as present when its
// byte is exactly 1; any other value leaves it out.
Error planBlocks(const Header& h, std::int64_t fileSize, BlockPlan& plan) {
    plan = {};
    if (fileSize < h.size() || fileSize > MaxFileSize) return Error::Format;
    const bool alt = h.alternation();
    const bool ch1 = h.ch1Present == 1;
    const bool ch2 = h.ch2Present == 1;
    // An alternation file is never given a logic block, even if its header flags one.
    const bool la = !alt && h.laPresent == 1;
    // The counts are widened to 64 bits so that doubling them for the logic block, or adding them
    // to the position, cannot overflow.
    const std::int64_t n1 = h.points;
    const std::int64_t n2 = alt ? h.ch2Points : h.points;
    if (n1 < 0 || n2 < 0) return Error::Format;
    // Scales, rates, slots and the channel byte are taken as they stand: the zoom and the drawing
    // bound what they do with them (a zero scale draws nothing where it would divide).

    std::int64_t pos = h.size() + SkippedBytes;
    // A block may end exactly at the end of the file, and bytes after the last block are ignored.
    // A count of 0 still receives an offset, so the channel is present but empty.
    auto place = [&](std::int64_t count, std::int64_t& offset, std::int64_t& stored) {
        if (pos + count > fileSize) return false;
        offset = pos;
        stored = count;
        pos += count;
        return true;
    };
    // The order of these three calls is the order of the blocks in the file. An absent block takes
    // no space: without CH1, the CH2 samples start where those of CH1 would have been.
    if (ch1 && !place(n1, plan.ch1Offset, plan.ch1Count)) return Error::ChannelData;
    if (ch2 && !place(n2, plan.ch2Offset, plan.ch2Count)) return Error::ChannelData;
    if (la && !place(laBlockBytes(n1), plan.laOffset, plan.laBytes)) return Error::ChannelData;
    return Error::None;
}

ReadResult readWfm(std::span<const std::uint8_t> file) {
    ReadResult r;
    const auto header = decodeHeader(file);
    if (!header) {
        r.error = Error::Format;
        return r;
    }
    r.contents.header = *header;
    r.error = planBlocks(*header, std::int64_t(file.size()), r.contents.plan);
    // The contents already hold the header at this point, so a caller must check the error before
    // using them.
    if (r.error != Error::None) return r;
    MemorySource src{file};
    r.error = readBlocks(src, r.contents);
    return r;
}

ReadResult readWfmFile(const QString& path) {
    ReadResult r;
    QFile file;
    QString why;
    if (!OpenDocumentFile(file, path, QIODevice::ReadOnly | QIODevice::Unbuffered, why)) {
        r.error = Error::Read;
        return r;
    }
    // The size is tested before any data are read, so a file that is too large costs no more than
    // opening it.
    const std::int64_t size = file.size();
    if (size > MaxFileSize) {
        r.error = Error::Format;
        return r;
    }
    std::array<std::uint8_t, CurrentHeaderSize> head{};
    const std::int64_t got = file.read(reinterpret_cast<char*>(head.data()), std::min<std::int64_t>(size, head.size()));
    if (got < 0) {
        r.error = Error::Read;
        return r;
    }
    // Just the bytes really read are passed on, so a file shorter than its header is refused
    // instead of being decoded from the zeros behind them.
    const auto header = decodeHeader(std::span(head.data(), size_t(got)));
    if (!header) {
        r.error = Error::Format;
        return r;
    }
    r.contents.header = *header;
    r.error = planBlocks(*header, size, r.contents.plan);
    if (r.error != Error::None) return r;
    FileSource src{file};
    r.error = readBlocks(src, r.contents);
    return r;
}

// The result is an index into the message texts, with -1 for no message. A value outside the
// enumeration falls through to the format message.
int messageIndex(Error e) {
    switch (e) {
    case Error::None:
        return -1;
    case Error::Format:
        return 27;
    case Error::ChannelData:
        return 26;
    case Error::Read:
        return 25;
    }
    return 27;
}

// Takes over the sample arrays by moving them, so the contents are used up afterwards. It expects
// contents that were read without error, as it repeats none of the checks.
void applyWfm(MemWaveDoc& doc, Contents&& c, const QString& path) {
    const Header& h = c.header;
    const bool alt = h.alternation();
    doc.TriggerMode = alt ? QStringLiteral("ALTERNATION") : QStringLiteral("EDGE");
    doc.SplitScreen = alt;
    doc.HeaderRead = true;

    // Scales are stored in millionths: 500000 becomes 0.5.
    doc.CH1VoltDiv = float(h.ch1VoltDivUv / 1000000.0);
    doc.CH2VoltDiv = float(h.ch2VoltDivUv / 1000000.0);
    doc.CH1AcqVoltDiv = float(h.ch1AcqVoltDivUv / 1000000.0);
    doc.CH2AcqVoltDiv = float(h.ch2AcqVoltDivUv / 1000000.0);
    // The stored position is in rows, so the volts per division must be set first, as above.
    doc.CH1Offset = RowsToValue(h.ch1Pos, doc.CH1VoltDiv);
    doc.CH2Offset = RowsToValue(h.ch2Pos, doc.CH2VoltDiv);
    doc.CH1AcqPos = h.ch1AcqPos;
    doc.CH2AcqPos = h.ch2AcqPos;
    doc.FFTDisplay = QStringLiteral("OFF");

    // In an alternation file the header's common fields belong to CH1. The record's common Points,
    // TimeDiv and delays are not written in this branch and keep their earlier values, and the
    // same holds for the channel fields in the other one.
    if (alt) {
        doc.CH1Points = h.points;
        doc.CH1SampleRate = h.rate;
        doc.CH1TimeDiv = PsToSeconds(h.timeDivLow, h.timeDivHigh);
        doc.CH1Delay = PsToSeconds(h.delayLow, h.delayHigh);
        doc.CH1AcqDelay = PsToSeconds(h.acqDelayLow, h.acqDelayHigh);
        doc.CH2Points = h.ch2Points;
        doc.CH2SampleRate = h.ch2Rate;
        doc.CH2TimeDiv = PsToSeconds(h.ch2TimeDivLow, h.ch2TimeDivHigh);
        doc.CH2Delay = PsToSeconds(h.ch2DelayLow, h.ch2DelayHigh);
        doc.CH2AcqDelay = PsToSeconds(h.ch2AcqDelayLow, h.ch2AcqDelayHigh);
    } else {
        doc.Points = h.points;
        doc.SampleRate = h.rate;
        doc.TimeDiv = PsToSeconds(h.timeDivLow, h.timeDivHigh);
        doc.Delay = PsToSeconds(h.delayLow, h.delayHigh);
        doc.AcqDelay = PsToSeconds(h.acqDelayLow, h.acqDelayHigh);
        doc.AcqTimeDiv = PsToSeconds(h.acqTimeDivLow, h.acqTimeDivHigh);
    }

    bool loaded = false;
    // Presence follows the plan and not the header's flag, so it is true exactly when a block was
    // placed. The array of an absent channel is not cleared, which is why readers must look at the
    // flag.
    doc.CH1Present = c.plan.ch1Offset >= 0;
    doc.Para.CH1On = doc.CH1Present ? 1 : 0;
    if (doc.CH1Present) {
        doc.CH1Data = std::move(c.ch1);
        loaded = true;
    }
    doc.CH2Present = c.plan.ch2Offset >= 0;
    doc.Para.CH2On = doc.CH2Present ? 1 : 0;
    if (doc.CH2Present) {
        doc.CH2Data = std::move(c.ch2);
        loaded = true;
    }
    // An alternation channel the file does not hold has no samples, whatever its count field says.
    if (alt && !doc.CH1Present) doc.CH1Points = 0;
    if (alt && !doc.CH2Present) doc.CH2Points = 0;
    doc.LAPresent = c.plan.laOffset >= 0;
    doc.Para.LAOn = doc.LAPresent ? 1 : 0;
    if (doc.LAPresent) {
        doc.LAData = std::move(c.la);
        // Slot 0 gives row 222 and each further slot lies 12 higher up: slot 15 gives 42.
        for (int i = 0; i < 16; ++i) doc.Para.LAChannelPos[size_t(i)] = std::int16_t(222 - 12 * h.laSlots[size_t(i)]);
        doc.Para.LAChannelMask = std::int16_t(h.laMask);
        doc.Para.LACurrentChannel = h.laChannel;
        // The two heights are stored in reverse order in the file: the byte at 0x8D belongs to
        // group 1 and the one at 0x8C to group 2.
        doc.Para.LAGroup1Height = h.la107;
        doc.Para.LAGroup2Height = h.la108;
        loaded = true;
    }
    // A file with a valid header but no blocks changes the settings, yet leaves the record marked
    // as not loaded and its path as it was.
    doc.DataLoaded = loaded;
    if (loaded) doc.FilePath = path;
    doc.ScreenPoints = 600;
    // This comes last because the snapshot copies the scales, offsets and channel positions set
    // above; taken earlier it would hold the previous file's values.
    SaveLoadedSettings(doc);
}

namespace {

// The display fields and their snapshot copies, in the order both directions copy them.
template <typename Doc, typename Snap, typename F> void eachSnapshotField(Doc& d, Snap& s, F&& f) {
    // One list serves both saving and restoring, so a field added here is covered in both
    // directions. Fields not listed, such as the channel mask and the group heights, are not
    // brought back by a restore.
    f(d.CH1Offset, s.CH1Offset);
    f(d.CH2Offset, s.CH2Offset);
    f(d.CH1VoltDiv, s.CH1VoltDiv);
    f(d.CH2VoltDiv, s.CH2VoltDiv);
    f(d.CH1AcqVoltDiv, s.CH1AcqVoltDiv);
    f(d.CH2AcqVoltDiv, s.CH2AcqVoltDiv);
    f(d.CH1AcqPos, s.CH1AcqPos);
    f(d.CH2AcqPos, s.CH2AcqPos);
    f(d.AcqTimeDiv, s.AcqTimeDiv);
    f(d.AcqDelay, s.AcqDelay);
    f(d.CH1AcqDelay, s.CH1AcqDelay);
    f(d.CH2AcqDelay, s.CH2AcqDelay);
    f(d.TimeDiv, s.TimeDiv);
    f(d.Delay, s.Delay);
    f(d.CH1TimeDiv, s.CH1TimeDiv);
    f(d.CH2TimeDiv, s.CH2TimeDiv);
    f(d.CH1Delay, s.CH1Delay);
    f(d.CH2Delay, s.CH2Delay);
    f(d.Para.LAChannelPos, s.LAChannelPos);
    f(d.Para.LACurrentChannel, s.LASelected);
}

} // namespace

void SaveLoadedSettings(MemWaveDoc& doc) {
    eachSnapshotField(doc, doc.Snapshot, [](auto& field, auto& copy) { copy = field; });
}

// Puts back the settings alone. Sample windows and screen buffers still match the old settings
// until RecomputeDisplay runs.
void RestoreLoadedSettings(MemWaveDoc& doc) {
    eachSnapshotField(doc, doc.Snapshot, [](auto& field, auto& copy) { field = copy; });
}

} // namespace Wfm
