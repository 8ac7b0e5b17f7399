// WaveZoom reducing a full long memory (1,048,576 samples) to one 300-column screen, against a plain
// min/max scan of the same samples built with the library's flags. Two memories: a friendly signal
// (a slow sine with noise) and the worst case, where every sample is a new extreme of its column.
// Goal: for both, the reduction takes at most 1.5 times the plain scan.
#include "bench/BenchReport.h"
#include "bench/baseline/PlainScan.h"
#include "core/NativeLibs.h"

#define TM_NATIVE_TYPES_ONLY
#include "libs/zoomlet/Zoomlet.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

namespace {

constexpr int32_t sampleCount = 1048576;
constexpr int16_t columns = 300;

std::vector<uint16_t> friendlyMemory() {
    std::vector<uint16_t> s(sampleCount);
    std::mt19937 rng(1);
    for (size_t i = 0; i < s.size(); ++i)
        s[i] = uint16_t(
            std::clamp(125.0 + 90.0 * std::sin(double(i) / 5000.0) + double(rng() % 21) - 10.0, 0.0, 255.0));
    return s;
}

// Within each column of the reduction, the samples alternate above and below the middle, each
// further out than the last: every sample raises the maximum or lowers the minimum.
std::vector<uint16_t> worstMemory() {
    std::vector<uint16_t> s(sampleCount);
    const int32_t q = sampleCount / columns, r = sampleCount % columns;
    int32_t acc = 0;
    size_t i = 0;
    for (int j = 0; j < columns; ++j) {
        int32_t count = q;
        if ((acc += r) >= columns) acc -= columns, ++count;
        for (int32_t x = 0; x < count; ++x, ++i)
            s[i] = uint16_t(x % 2 ? 32768 + x / 2 + 1 : 32767 - x / 2);
    }
    return s;
}

const std::vector<uint16_t>& memory(int which) {
    static const std::vector<uint16_t> friendly = friendlyMemory(), worst = worstMemory();
    return which == 0 ? friendly : worst;
}

const char* memoryName(int which) {
    return which == 0 ? "friendly" : "every sample an extreme";
}

ZoomletWaveZoomFn waveZoom() {
    static const auto fn =
        reinterpret_cast<ZoomletWaveZoomFn>(NativeLibs::resolve(NativeLibs::Library::Zoomlet, "WaveZoom"));
    return fn;
}

void plainScan(const std::vector<uint16_t>& s) {
    uint16_t mn, mx;
    Plain::minMax(s.data(), s.size(), mn, mx);
    benchmark::DoNotOptimize(mn);
    benchmark::DoNotOptimize(mx);
}

void zoom(const std::vector<uint16_t>& s, std::vector<uint16_t>& screen) {
    benchmark::DoNotOptimize(
        waveZoom()(s.data(), screen.data(), 0, sampleCount - 1, 0, columns - 1, columns));
    benchmark::ClobberMemory();
}

void BM_PlainMinMaxScan(benchmark::State& state) {
    const auto& s = memory(int(state.range(0)));
    for (auto _ : state)
        plainScan(s);
    state.SetLabel(memoryName(int(state.range(0))));
    state.SetItemsProcessed(state.iterations() * sampleCount);
}
BENCHMARK(BM_PlainMinMaxScan)->Arg(0)->Arg(1);

void BM_WaveZoomOneScreen(benchmark::State& state) {
    if (!waveZoom()) {
        state.SkipWithError("Zoomlet cannot be bound");
        return;
    }
    const auto& s = memory(int(state.range(0)));
    std::vector<uint16_t> screen(2 * columns + 1);
    for (auto _ : state)
        zoom(s, screen);
    state.SetLabel(memoryName(int(state.range(0))));
    state.SetItemsProcessed(state.iterations() * sampleCount);
}
BENCHMARK(BM_WaveZoomOneScreen)->Arg(0)->Arg(1);

// Each alone on the same memory, in interleaved rounds.
void reportRatios() {
    if (!waveZoom()) {
        std::printf("RESULT libs zoom: failed, Zoomlet cannot be bound\n");
        return;
    }
    std::vector<uint16_t> screen(2 * columns + 1);
    for (int which = 0; which < 2; ++which) {
        const auto& s = memory(which);
        BenchReport::interleavedRatio(
            std::string("libs zoom, ") + memoryName(which) + " (WaveZoom vs plain min/max scan)",
            [&] { zoom(s, screen); }, [&] { plainScan(s); }, "ms", 1000, 1.5, 61);
    }
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv); // the loader finds the libraries beside the program
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    reportRatios();
    return 0;
}
