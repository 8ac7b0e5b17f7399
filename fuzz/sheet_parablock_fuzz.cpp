// The parameter block answer of ":SYSTEM:DATA?" as a VISA read takes it: at most 123 bytes, whose
// first ten are a block header when more than 113 arrived, copied by Parmshim into the block and
// decoded into its fields. No byte of the block may be lost by the fields, and a record holding
// the block saves in a data sheet that reads back to the same block.
#include "FuzzSupport.h"

#include "core/NativeLibs.h"
#include "link/LinkState.h"
#include "sheet/DataSheetFile.h"
#include "sheet/ParaBlock.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>

namespace {

using Fuzz::check;

// The request and where a header ends, as the VISA read of the block has them.
constexpr std::size_t Request = 123;
constexpr std::size_t HeaderBytes = 10;
constexpr std::size_t BareBlock = 113;
constexpr std::size_t MaxInput = 4096;

} // namespace

TM_FUZZ_MAX_LEN(MaxInput)

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > MaxInput) return 0;
    Fuzz::ensureApp();
    std::array<std::uint8_t, 257> reply{};
    const std::size_t got = std::min(size, Request);
    std::memcpy(reply.data(), data, got);
    const std::size_t offset = got > BareBlock ? HeaderBytes : 0;
    LinkState::ParaBlockData.fill(0xEE);
    const auto copied = NativeLibs::ParaConv(reply.data() + offset, LinkState::ParaBlockData.data());
    if (!copied) {
        std::fprintf(stderr, "%s\n", qPrintable(NativeLibs::lastError()));
        Fuzz::fail("the parameter block could not be copied");
    }
    check(std::equal(LinkState::ParaBlockData.begin(), LinkState::ParaBlockData.end(), reply.begin() + offset),
          "the block is the answer past its header, zeros past what arrived");

    const ParaBlock block = decodeParaBlock(LinkState::ParaBlockData);
    check(encodeParaBlock(block) == LinkState::ParaBlockData, "the fields hold every byte of the block");

    // A sheet keeps some fields of a record's block; the others keep what the slot held. Read into
    // empty slots and into slots holding the block's bytes inverted, each byte is either the
    // block's in both (kept) or what each slot held (not kept).
    // A sheet stores numbers, so a float that is none (or a negative zero) is kept as 0.
    ParaBlock stored = block;
    for (float* f : {&stored.Float20, &stored.MathScale, &stored.FFTScaleVrms, &stored.Float48, &stored.FFTHzPerDiv,
                     &stored.Float64})
        if (!std::isfinite(*f) || *f == 0) *f = 0;
    auto sheet = std::make_unique<DataSheet>();
    sheet->WaveCount = 1;
    sheet->MemWaveCount = 1;
    sheet->WaveDoc[0].Para = stored;
    sheet->MemWaveDoc[0].Para = stored;
    const QByteArray bytes = SheetFile::dataSheetBytes(*sheet, true);
    const auto saved = encodeParaBlock(stored);
    std::array<std::uint8_t, ParaBlock::Size> inverted{};
    for (std::size_t i = 0; i < saved.size(); ++i)
        inverted[i] = std::uint8_t(~saved[i]);
    auto empty = std::make_unique<DataSheet>();
    auto held = std::make_unique<DataSheet>();
    held->WaveDoc[0].Para = held->MemWaveDoc[0].Para = decodeParaBlock(inverted);
    check(SheetFile::readDataSheet(bytes, *empty) == SheetFile::ReadResult::Ok &&
              SheetFile::readDataSheet(bytes, *held) == SheetFile::ReadResult::Ok,
          "the sheet reads back");
    check(SheetFile::dataSheetBytes(*empty, true) == bytes, "the sheet read back saves to the same bytes");
    for (const bool wave : {true, false}) {
        const auto a = encodeParaBlock(wave ? empty->WaveDoc[0].Para : empty->MemWaveDoc[0].Para);
        const auto b = encodeParaBlock(wave ? held->WaveDoc[0].Para : held->MemWaveDoc[0].Para);
        for (std::size_t i = 0; i < a.size(); ++i) {
            const bool kept = a[i] == saved[i] && b[i] == saved[i];
            const bool untouched = a[i] == 0 && b[i] == inverted[i];
            if (kept || untouched) continue;
            std::fprintf(stderr, "%s record, byte %zu: %d saved, %d and %d read back\n",
                         wave ? "waveform" : "memory waveform", i, saved[i], a[i], b[i]);
            Fuzz::fail("a sheet keeps a byte of the block or leaves it alone");
        }
    }
    return 0;
}
