// WaveZoom reducing a long memory to one screen, against a plain min/max scan of the same samples.
// Goal: the reduction takes no more than 1.5 times the plain scan (counter "ratio").
#include "core/NativeLibs.h"

#define TM_NATIVE_TYPES_ONLY
#include "libs/zoomlet/Zoomlet.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <random>
#include <vector>

namespace {

constexpr int32_t sampleCount = 1048576;
constexpr int16_t columns = 300;

const std::vector<uint16_t>& memory() {
    static const std::vector<uint16_t> samples = [] {
        std::vector<uint16_t> s(sampleCount);
        std::mt19937 rng(1);
        for (size_t i = 0; i < s.size(); ++i)
            s[i] = uint16_t(std::clamp(
                125.0 + 90.0 * std::sin(double(i) / 5000.0) + double(rng() % 21) - 10.0, 0.0, 255.0));
        return s;
    }();
    return samples;
}

ZoomletWaveZoomFn waveZoom() {
    static const auto fn =
        reinterpret_cast<ZoomletWaveZoomFn>(NativeLibs::resolve(NativeLibs::Library::Zoomlet, "WaveZoom"));
    return fn;
}

__attribute__((noinline)) void plainScan(const std::vector<uint16_t>& s, uint16_t& mn, uint16_t& mx) {
    uint16_t lo = 0xFFFF, hi = 0;
    for (uint16_t v : s) {
        lo = std::min(lo, v);
        hi = std::max(hi, v);
    }
    mn = lo;
    mx = hi;
}

void BM_PlainMinMaxScan(benchmark::State& state) {
    const auto& s = memory();
    for (auto _ : state) {
        uint16_t mn, mx;
        plainScan(s, mn, mx);
        benchmark::DoNotOptimize(mn);
        benchmark::DoNotOptimize(mx);
    }
    state.SetItemsProcessed(state.iterations() * sampleCount);
}
BENCHMARK(BM_PlainMinMaxScan);

void BM_WaveZoomOneScreen(benchmark::State& state) {
    const auto& s = memory();
    const auto fn = waveZoom();
    if (!fn) {
        state.SkipWithError("Zoomlet cannot be bound");
        return;
    }
    std::vector<uint16_t> screen(2 * columns + 1);
    for (auto _ : state) {
        benchmark::DoNotOptimize(fn(s.data(), screen.data(), 0, sampleCount - 1, 0, columns - 1, columns));
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * sampleCount);
}
BENCHMARK(BM_WaveZoomOneScreen);

// Both in turn on the same memory, so the ratio compares like with like.
void BM_WaveZoomToScanRatio(benchmark::State& state) {
    const auto& s = memory();
    const auto fn = waveZoom();
    if (!fn) {
        state.SkipWithError("Zoomlet cannot be bound");
        return;
    }
    std::vector<uint16_t> screen(2 * columns + 1);
    using Clock = std::chrono::steady_clock;
    Clock::duration scan{}, zoom{};
    for (auto _ : state) {
        const auto t0 = Clock::now();
        uint16_t mn, mx;
        plainScan(s, mn, mx);
        benchmark::DoNotOptimize(mn);
        benchmark::DoNotOptimize(mx);
        const auto t1 = Clock::now();
        benchmark::DoNotOptimize(fn(s.data(), screen.data(), 0, sampleCount - 1, 0, columns - 1, columns));
        benchmark::ClobberMemory();
        const auto t2 = Clock::now();
        scan += t1 - t0;
        zoom += t2 - t1;
    }
    state.counters["ratio"] = double(zoom.count()) / double(std::max<Clock::rep>(scan.count(), 1));
}
BENCHMARK(BM_WaveZoomToScanRatio)->MinTime(1.0);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv); // the loader finds the libraries beside the program
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
