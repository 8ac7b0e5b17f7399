// The recording file reader on any bytes: it must give a failure or content whose frames lie inside
// its samples, and never read past what it was given.
#include "windows/replay/RecordFile.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto r = RecordFile::decodeRecordFile(QByteArrayView(reinterpret_cast<const char*>(data), qsizetype(size)));
    if (r.failure != RecordFile::Failure::None) return 0;
    const auto& c = r.content;
    if (c.FrameCount < 1 || std::size_t(c.FrameCount) * RecordDoc::FrameSamples + 1 > c.Samples.size()) std::abort();
    for (std::int16_t s : c.Samples)
        if (s < 0 || s > 199) std::abort();
    return 0;
}
