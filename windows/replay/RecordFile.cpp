/*
 * Turns the bytes of a recording into the rows, texts and frame numbers a RecordDoc holds, and can
 * build such bytes again. loadRecordFile reads the file, decodeRecordFile checks the magic and
 * inflates the body, and ParseRecordData maps codes to rows and scales to texts. Each step hands
 * back a LoadResult, and a failure ends the chain early. The caller then gives finished content to
 * apply().
 */
#include "windows/replay/RecordFile.h"

#include "core/DocumentFile.h"
#include "core/Numbers.h"
#include "link/SettingConversions.h"
#include "link/ValueFormat.h"

#include <QFile>
#include <algorithm>
#include <cstring>
#include <memory>
#include <zlib.h>

namespace RecordFile {

namespace {

// The cast to unsigned char keeps bytes of 0x80 and above from spreading their sign over the
// higher bits. Only the last cast gives the value its sign: the bytes 18 FC make 0xFC18, which as
// std::int16_t is -1000.
template <typename T> T le(const char* p) {
    std::make_unsigned_t<T> v = 0;
    for (std::size_t i = 0; i < sizeof(T); ++i)
        v = std::make_unsigned_t<T>(v | (std::make_unsigned_t<T>(static_cast<unsigned char>(p[i])) << (8 * i)));
    return static_cast<T>(v);
}

template <typename T> void putLe(QByteArray& out, int offset, T value) {
    auto v = static_cast<std::make_unsigned_t<T>>(value);
    for (std::size_t i = 0; i < sizeof(T); ++i)
        out[offset + int(i)] = char((v >> (8 * i)) & 0xFF);
}

QString voltText(double volts) {
    return FormatVolt(Num::numberText(volts));
}

} // namespace

std::optional<Header> decodeHeader(QByteArrayView bytes) {
    // This one check covers the fixed offsets below, the last of which reads bytes 48 to 55. Bytes
    // 2 to 7, 21 to 23, 31, 38 and 39 are skipped, and the magic is left for the caller to
    // compare.
    if (bytes.size() < HeaderSize) return std::nullopt;
    const char* p = bytes.data();
    Header h;
    h.Magic = le<std::uint16_t>(p + 0);
    h.ChannelMode = le<std::uint32_t>(p + 8);
    h.ChannelSelect = le<std::uint32_t>(p + 12);
    h.FirstFrameNo = le<std::int16_t>(p + 16);
    h.LastFrameNo = le<std::int16_t>(p + 18);
    h.CH1On = le<std::uint8_t>(p + 20);
    h.CH1ScaleUv = le<std::int32_t>(p + 24);
    h.CH1PositionRows = le<std::int16_t>(p + 28);
    h.CH2On = le<std::uint8_t>(p + 30);
    h.CH2ScaleUv = le<std::int32_t>(p + 32);
    h.CH2PositionRows = le<std::int16_t>(p + 36);
    h.TimeScalePs = le<std::int64_t>(p + 40);
    h.DelayPs = le<std::int64_t>(p + 48);
    return h;
}

QByteArray encodeHeader(const Header& h) {
    QByteArray out(HeaderSize, '\0');
    putLe(out, 0, h.Magic);
    putLe(out, 8, h.ChannelMode);
    putLe(out, 12, h.ChannelSelect);
    putLe(out, 16, h.FirstFrameNo);
    putLe(out, 18, h.LastFrameNo);
    putLe(out, 20, h.CH1On);
    putLe(out, 24, h.CH1ScaleUv);
    putLe(out, 28, h.CH1PositionRows);
    putLe(out, 30, h.CH2On);
    putLe(out, 32, h.CH2ScaleUv);
    putLe(out, 36, h.CH2PositionRows);
    putLe(out, 40, h.TimeScalePs);
    putLe(out, 48, h.DelayPs);
    return out;
}

LoadResult ParseRecordData(const Header& h, QByteArrayView body, int zeroRow, const QString& channelBefore) {
    LoadResult r;
    // A channel mode the format does not know leaves the channel the record had (none in a fresh one).
    QString channel = channelBefore;
    if (h.ChannelMode == 0)
        channel = QStringLiteral("CH1");
    else if (h.ChannelMode == 1)
        channel = QStringLiteral("CH2");
    else if (h.ChannelMode == 2)
        channel = h.ChannelSelect == 0 ? QStringLiteral("CH1") : QStringLiteral("CH2");
    // Both are false for any other name, such as the empty one of a fresh record; then the load
    // goes on without scale texts.
    const bool ch1 = channel == QLatin1String("CH1");
    const bool ch2 = channel == QLatin1String("CH2");
    if ((ch1 && h.CH1On == 0) || (ch2 && h.CH2On == 0)) {
        r.failure = Failure::ChannelOff;
        return r;
    }
    // The frame count is not held against the body (every reader of the samples bounds its reads by
    // the array) and may be below 1; only one that overflows its 16 bits abandons the load.
    const std::int32_t frames = std::int32_t(h.LastFrameNo) - std::int32_t(h.FirstFrameNo) + 1;
    // The count is worked out in 32 bits, so it cannot wrap before this test: frames 0 to 32767
    // make 32768 and fail, 1 to 32767 make 32767 and pass.
    if (frames < -32768 || frames > 32767) {
        r.failure = Failure::BadFrames;
        return r;
    }

    Content& c = r.content;
    c.Samples.resize(std::size_t(body.size()) + 1, 0);
    const auto* b = reinterpret_cast<const unsigned char*>(body.data());
    // Clamping before the subtraction keeps the row in 0..199 whatever the byte: with zeroRow 25,
    // code 10 gives 0, 124 gives 99 and 250 gives 199.
    for (qsizetype j = 0; j < body.size(); ++j)
        c.Samples[std::size_t(j)] = std::int16_t(std::clamp<int>(b[j], zeroRow, zeroRow + 199) - zeroRow);
    c.Channel = channel;
    if (ch1 || ch2) {
        const double scale = double(ch1 ? h.CH1ScaleUv : h.CH2ScaleUv) / 1000000.0;
        c.VoltDiv = voltText(scale);
        c.Offset = voltText(RowsToValue(ch1 ? h.CH1PositionRows : h.CH2PositionRows, float(scale)));
        c.ScalesRead = true;
    }
    const auto ps = [](std::int64_t v) {
        // PsToSeconds takes the 64 bits as a low and a high half. The mask keeps the low bits as
        // they are and the shift carries the sign into the high half, so -1 splits into -1 and -1.
        return PsToSeconds(std::int32_t(std::uint32_t(std::uint64_t(v) & 0xFFFFFFFFu)), std::int32_t(v >> 32));
    };
    c.TimeDiv = FormatTime4(Num::numberText(ps(h.TimeScalePs)));
    c.Delay = FormatTime5(Num::numberText(ps(h.DelayPs)));
    // Frames count from 1 here, whatever FirstFrameNo says: a header of 5 to 9 gives first frame 1
    // and count 5.
    c.FirstFrame = 1;
    c.FrameCount = std::int16_t(frames);
    return r;
}

LoadResult decodeRecordFile(QByteArrayView file, int zeroRow, const QString& channelBefore) {
    LoadResult r;
    const QByteArrayView held = file.first(std::min<qsizetype>(file.size(), MaxBytes));
    // A file cut inside its header reads as zeros past its end: with its magic whole it has no body
    // to inflate.
    QByteArray head(HeaderSize, '\0');
    std::copy_n(held.data(), std::min<qsizetype>(held.size(), HeaderSize), head.data());
    const auto header = decodeHeader(head);
    // head always has HeaderSize bytes, so it is the magic that decides; an empty file fails here
    // too, its magic reading as 0.
    if (!header || header->Magic != Magic) {
        r.failure = Failure::BadMagic;
        return r;
    }
    const QByteArrayView packed = held.size() > HeaderSize ? held.sliced(HeaderSize) : QByteArrayView();
    if (packed.isEmpty()) {
        r.failure = Failure::Inflate;
        return r;
    }
    // One call into a buffer of the limit: a body that needs more does not inflate. Only what
    // inflates is read, so the buffer is not cleared first.
    const auto body = std::make_unique_for_overwrite<Bytef[]>(static_cast<std::size_t>(MaxBytes));
    // Goes in as the room in the buffer and comes back as the number of bytes inflated.
    uLongf length = uLongf(MaxBytes);
    const int z = uncompress(body.get(), &length, reinterpret_cast<const Bytef*>(packed.data()), uLong(packed.size()));
    if (z != Z_OK || length == 0) {
        r.failure = Failure::Inflate;
        return r;
    }
    return ParseRecordData(*header, QByteArrayView(reinterpret_cast<const char*>(body.get()), qsizetype(length)),
                           zeroRow, channelBefore);
}

LoadResult loadRecordFile(const QString& path, int zeroRow, const QString& channelBefore) {
    QFile f;
    LoadResult r;
    if (!OpenDocumentFile(f, path, QIODevice::ReadOnly, r.systemError)) {
        r.failure = Failure::CannotRead;
        return r;
    }
    const QByteArray bytes = f.read(MaxBytes);
    // read() returns what it got without reporting a failure, so only error() tells a broken read
    // from a short file.
    if (f.error() != QFileDevice::NoError) {
        r.failure = Failure::CannotRead;
        r.systemError = f.errorString();
        return r;
    }
    return decodeRecordFile(bytes, zeroRow, channelBefore);
}

int messageEntry(Failure f) {
    switch (f) {
    case Failure::BadMagic:
    case Failure::BadFrames:
        return 27;
    case Failure::Inflate:
        return 25;
    case Failure::ChannelOff:
        return 26;
    default:
        return -1;
    }
}

void apply(Content&& c, const QString& path, RecordDoc& record) {
    // Only the content of a successful load belongs here: after a failure it holds defaults, which
    // would empty the samples and the time texts. The samples are moved, so c is spent afterwards.
    record.Samples = std::move(c.Samples);
    record.Channel = c.Channel;
    if (c.ScalesRead) {
        record.VoltDiv = c.VoltDiv;
        record.Offset = c.Offset;
    }
    record.TimeDiv = c.TimeDiv;
    record.Delay = c.Delay;
    record.FirstFrame = c.FirstFrame;
    record.FrameCount = c.FrameCount;
    record.CurrentFrame = 1;
    record.FilePath = path;
    record.FileLoaded = true;
}

QByteArray makeRecordFile(const Header& header, QByteArrayView rowCodes) {
    QByteArray out = encodeHeader(header);
    uLongf size = compressBound(uLong(rowCodes.size()));
    QByteArray packed(qsizetype(size), '\0');
    compress(reinterpret_cast<Bytef*>(packed.data()), &size, reinterpret_cast<const Bytef*>(rowCodes.data()),
             uLong(rowCodes.size()));
    // compressBound() gives the worst case and compress() sets size to the bytes used; cutting the
    // tail makes the file end with its stream.
    packed.resize(qsizetype(size));
    return out + packed;
}

} // namespace RecordFile
