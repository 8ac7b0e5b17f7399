#pragma once
// The long-memory waveform file (*.wfm) the instrument writes: a 272-byte header (magic 0xA5A5) or
// the older 252-byte one (0xA5A1), 4 skipped bytes, then the sample blocks the header announces.
// Reading is in two steps so that a bad file changes nothing: the header and every block are checked
// against the file's own size before anything is allocated, the blocks are read into fresh arrays,
// and only a complete read is put into a record (applyWfm).
#include "sheet/Records.h"

#include <QString>
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace Wfm {

constexpr std::uint16_t CurrentMagic = 0xA5A5;
constexpr std::uint16_t OlderMagic = 0xA5A1;
constexpr std::int64_t CurrentHeaderSize = 272;
constexpr std::int64_t OlderHeaderSize = 252;
constexpr std::int64_t SkippedBytes = 4;
// Two channels and the logic analyser of two million points each fit with room to spare; a larger
// file is no waveform file of the instrument and is refused before it is read.
constexpr std::int64_t MaxFileSize = 16 * 1024 * 1024;
constexpr std::uint8_t AlternationTrigger = 4;

// The header in the current layout's terms (an older header is converted field by field).
struct Header {
    bool older = false;
    std::int16_t bias = 0; // added to every analog sample: 25 in the older layout
    std::int32_t points = 0;
    std::int32_t ch1VoltDivUv = 0;
    std::int16_t ch1Pos = 0;
    std::uint8_t ch1Present = 0;
    std::int32_t ch1AcqVoltDivUv = 0;
    std::int16_t ch1AcqPos = 0;
    std::int32_t ch2VoltDivUv = 0;
    std::int16_t ch2Pos = 0;
    std::uint8_t ch2Present = 0;
    std::int32_t ch2AcqVoltDivUv = 0;
    std::int16_t ch2AcqPos = 0;
    std::int32_t timeDivLow = 0, timeDivHigh = 0; // picoseconds, low word first
    std::int32_t delayLow = 0, delayHigh = 0;
    float rate = 0;
    std::int32_t acqTimeDivLow = 0, acqTimeDivHigh = 0;
    std::int32_t acqDelayLow = 0, acqDelayHigh = 0;
    std::uint8_t laPresent = 0;
    std::uint8_t laChannel = 0; // becomes block byte 106
    std::uint16_t laMask = 0;
    std::array<std::uint8_t, 16> laSlots{};
    std::uint8_t la108 = 0; // header 0x8C
    std::uint8_t la107 = 0; // header 0x8D
    std::uint8_t triggerMode = 0;
    std::int32_t ch2Points = 0;
    std::int32_t ch2TimeDivLow = 0, ch2TimeDivHigh = 0;
    std::int32_t ch2DelayLow = 0, ch2DelayHigh = 0;
    float ch2Rate = 0;
    std::int32_t ch2AcqDelayLow = 0, ch2AcqDelayHigh = 0;

    bool alternation() const { return triggerMode == AlternationTrigger; }
    std::int64_t size() const { return older ? OlderHeaderSize : CurrentHeaderSize; }
};

enum class Error {
    None,
    Format,      // wrong magic, a short or oversized file, a header value out of range
    ChannelData, // a block the header announces is not (wholly) in the file
    Read,        // the file could not be opened or read
};

// Where each present block lies; -1 for a block that is not read.
struct BlockPlan {
    std::int64_t ch1Offset = -1, ch1Count = 0;
    std::int64_t ch2Offset = -1, ch2Count = 0;
    std::int64_t laOffset = -1, laBytes = 0;
};

// Bytes of the logic-analyser block for a point count: two per point up to 524288 points, one per
// point above.
std::int64_t laBlockBytes(std::int64_t points);

// The header from the first bytes of a file; nothing for a wrong magic or too few bytes.
std::optional<Header> decodeHeader(std::span<const std::uint8_t> bytes);
// The first header bytes in the current layout (272 bytes), an older header moved field by field.
std::array<std::uint8_t, CurrentHeaderSize> currentLayout(std::span<const std::uint8_t> bytes, bool older);

// Checks the header's values and places its blocks in a file of fileSize bytes.
Error planBlocks(const Header& h, std::int64_t fileSize, BlockPlan& plan);

// What a file holds, read and checked, not yet in any record.
struct Contents {
    Header header;
    BlockPlan plan;
    std::vector<std::int16_t> ch1; // n + 1 entries, the last one 0
    std::vector<std::int16_t> ch2;
    std::vector<std::int16_t> la; // laBytes / 2 words of the block, then zeros to laBytes + 1 entries
};

struct ReadResult {
    Error error = Error::None;
    Contents contents;
};

// A whole file held in memory (tests, fuzzing).
ReadResult readWfm(std::span<const std::uint8_t> file);
// A file on disk: its size is checked before its blocks are read.
ReadResult readWfmFile(const QString& path);

// The message table entry for an error (27 for the format, 26 for the channel data, 25 for a read);
// -1 for None.
int messageIndex(Error e);

// Fills the record from a complete read (everything the open operation takes from a file): the
// mode's own set of time fields, the scales, the blocks present, the snapshot. `path` becomes the
// record's FilePath when a block was read. The caller lays out and recomputes.
void applyWfm(MemWaveDoc& doc, Contents&& contents, const QString& path);

// SaveLoadedSettings / RestoreLoadedSettings: the display parameters into and out of the snapshot.
void SaveLoadedSettings(MemWaveDoc& doc);
void RestoreLoadedSettings(MemWaveDoc& doc);

} // namespace Wfm
