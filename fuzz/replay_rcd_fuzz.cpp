// The recording file reader on any bytes: it must give a failure or content whose samples are
// screen rows, and never read past what it was given; the replay's frame steps over that content
// stay on frames 1 and up, also when the header counts more frames than the body holds, or none.
#include "windows/replay/RecordFile.h"
#include "windows/replay/ReplayTransport.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto r = RecordFile::decodeRecordFile(QByteArrayView(reinterpret_cast<const char*>(data), qsizetype(size)));
    if (r.failure != RecordFile::Failure::None) return 0;
    for (std::int16_t s : r.content.Samples)
        if (s < 0 || s > 199) std::abort();
    if (r.content.Samples.empty() || r.content.Samples.back() != 0) std::abort();
    RecordDoc record;
    record.LoopReplay = size % 2 == 0;
    RecordFile::apply(std::move(r.content), QStringLiteral("fuzz.rcd"), record);
    Replay::Controls controls;
    Replay::Transport t(record, controls);
    t.fileLoaded();
    for (int button : {5, 5, 4, 6, 3, 0, 5, 2, 6}) {
        t.clicked(button);
        if (record.CurrentFrame < 1) std::abort();
    }
    return 0;
}
