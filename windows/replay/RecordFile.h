#pragma once
// The recording file (*.rcd) the instrument writes: a 56-byte little-endian header and one zlib
// stream of one-byte screen rows, 1024 a frame. Read only; the body is inflated within a fixed limit
// and every reader of the samples bounds its reads by the array.
#include "sheet/Records.h"

#include <QByteArrayView>
#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

namespace RecordFile {

constexpr std::uint16_t Magic = 0xBABA;
constexpr int HeaderSize = 56;
// At most this many bytes of a file are read, header included, and a body inflates to at most
// this many bytes (1953 whole frames).
constexpr std::int64_t MaxBytes = 2000001;

struct Header {
    std::uint16_t Magic = 0;
    std::uint32_t ChannelMode = 0; // 0 CH1, 1 CH2, 2 chosen by ChannelSelect
    std::uint32_t ChannelSelect = 0;
    std::int16_t FirstFrameNo = 0;
    std::int16_t LastFrameNo = 0;
    std::uint8_t CH1On = 0;
    std::int32_t CH1ScaleUv = 0;
    std::int16_t CH1PositionRows = 0;
    std::uint8_t CH2On = 0;
    std::int32_t CH2ScaleUv = 0;
    std::int16_t CH2PositionRows = 0;
    std::int64_t TimeScalePs = 0;
    std::int64_t DelayPs = 0;
};

// The first 56 bytes; nothing when fewer are given.
std::optional<Header> decodeHeader(QByteArrayView bytes);
// The header as the file holds it (for the tests and the sample-file tool).
QByteArray encodeHeader(const Header& h);

// What a good file puts into a RecordDoc; the record itself is changed only by apply().
struct Content {
    std::vector<std::int16_t> Samples; // rows 0..199, one entry past the samples holding 0
    QString Channel;
    QString VoltDiv, Offset, TimeDiv, Delay;
    bool ScalesRead = false; // false: no known channel, the record keeps its scale texts
    std::int16_t FirstFrame = 1;
    std::int16_t FrameCount = 0;
};

enum class Failure {
    None,
    CannotRead, // the file cannot be opened or read: the system's description is shown
    BadMagic,   // MessageText 27
    Inflate,    // the body does not inflate, inflates to nothing or beyond the limit: MessageText 25
    ChannelOff, // the recorded channel is marked off: MessageText 26
    BadFrames,  // a frame count that overflows its 16 bits: MessageText 27
};

struct LoadResult {
    Failure failure = Failure::None;
    QString systemError; // for CannotRead
    Content content;
};

// Turns a header and an inflated body into record content (rows clamped to zeroRow..zeroRow + 199).
// channelBefore is the record's channel, kept when the header names none.
LoadResult ParseRecordData(const Header& header, QByteArrayView body, int zeroRow = 25,
                           const QString& channelBefore = {});
// The whole road from the file's bytes (at most MaxBytes of them are used).
LoadResult decodeRecordFile(QByteArrayView file, int zeroRow = 25, const QString& channelBefore = {});
// Reads path (at most MaxBytes) and decodes it.
LoadResult loadRecordFile(const QString& path, int zeroRow = 25, const QString& channelBefore = {});

// The MessageText entry of a failure; -1 for None and CannotRead.
int messageEntry(Failure f);

// Puts good content into the record: samples, channel, the four texts, the frame fields and the
// path. Nothing else of the record changes.
void apply(Content&& content, const QString& path, RecordDoc& record);

// A recording file as the instrument writes it, for the tests and the sample-file tool: the header
// and the rows (ZeroRow-based codes) compressed into one zlib stream.
QByteArray makeRecordFile(const Header& header, QByteArrayView rowCodes);

} // namespace RecordFile
