// The waveform file reader on arbitrary bytes. Whatever it accepts must give a record whose arrays
// keep their closing element and whose digital rows are the file's slots' rows, and the zoom and the
// CSV rows of that record must stay inside its arrays.
#include "windows/memwave/MemWaveCsv.h"
#include "windows/memwave/MemWavePipeline.h"
#include "windows/memwave/WfmFile.h"

#include <cstdint>
#include <cstdlib>
#include <initializer_list>
#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto r = Wfm::readWfm(std::span(data, size));
    if (r.error != Wfm::Error::None) return 0;
    auto doc = std::make_unique<MemWaveDoc>();
    Wfm::applyWfm(*doc, std::move(r.contents), QStringLiteral("fuzz.wfm"));
    const MemWaveDoc& d = *doc;
    if (d.CH1Present && (d.CH1Data.empty() || d.CH1Data.back() != 0)) std::abort();
    if (d.CH2Present && (d.CH2Data.empty() || d.CH2Data.back() != 0)) std::abort();
    for (auto row : d.Para.LAChannelPos)
        if (d.LAPresent && (row > 222 || (222 - row) % 12 != 0)) std::abort();
    MemWavePipeline::RecomputeDisplay(*doc, MemWavePipeline::All);
    for (const auto* screen : {&doc->CH1Screen, &doc->CH2Screen})
        for (auto v : *screen)
            if (v < 0 || v > 199) std::abort();
    const auto plan = MemWaveCsv::MakePlan(*doc);
    if (plan.plan) {
        std::string rows;
        MemWaveCsv::AppendRows(*plan.plan, *doc, 0, std::min(plan.plan->rows, 64), rows);
    }
    return 0;
}
