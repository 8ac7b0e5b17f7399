// One virtual panel frame: the 74891 screen bytes turned into colours by Tintshift and composed into
// the 320 x 234 picture, against one plain copy of the 74880 pixel bytes into a 320 x 234 QImage of
// 32-bit pixels (each byte into one pixel, the same picture size the panel makes) in the same run.
// Goal: at most 3 times the copy.
#include "bench/BenchReport.h"
#include "core/NativeLibs.h"
#include "panel/PanelScreen.h"

#include <QCoreApplication>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstring>
#include <vector>

namespace {

std::vector<std::uint8_t>& bytes() {
    static std::vector<std::uint8_t> b = [] {
        std::vector<std::uint8_t> v(PanelScreen::BufferSize);
        for (std::size_t i = 0; i < v.size(); ++i)
            v[i] = std::uint8_t((i * 37 + i / 320) & 0xFF);
        return v;
    }();
    return b;
}

void plainCopy(QImage& img) {
    const std::uint8_t* src = bytes().data();
    for (int y = 0; y < PanelScreen::Height; ++y) {
        auto* dst = reinterpret_cast<std::uint32_t*>(img.scanLine(y));
        const std::uint8_t* row = src + std::size_t(y) * PanelScreen::Width;
        for (int x = 0; x < PanelScreen::Width; ++x)
            dst[x] = row[x];
    }
    benchmark::DoNotOptimize(img.constBits());
}

std::vector<std::uint32_t> colours(PanelScreen::BufferSize);

void frame() {
    PanelScreen::Convert(bytes(), colours, true);
    QImage picture = PanelScreen::Compose(colours, 0);
    benchmark::DoNotOptimize(picture.constBits());
}

void BM_PlainCopy(benchmark::State& state) {
    QImage img(PanelScreen::Width, PanelScreen::Height, QImage::Format_RGB32);
    for (auto _ : state)
        plainCopy(img);
}
BENCHMARK(BM_PlainCopy);

void BM_PanelFrame(benchmark::State& state) {
    for (auto _ : state)
        frame();
}
BENCHMARK(BM_PanelFrame);

void reportResults() {
    using Clock = std::chrono::steady_clock;
    QImage img(PanelScreen::Width, PanelScreen::Height, QImage::Format_RGB32);
    double copy = 1e9, conv = 1e9;
    for (int round = 0; round < 300; ++round) {
        const auto t0 = Clock::now();
        plainCopy(img);
        const auto t1 = Clock::now();
        frame();
        const auto t2 = Clock::now();
        copy = std::min(copy, std::chrono::duration<double, std::micro>(t1 - t0).count());
        conv = std::min(conv, std::chrono::duration<double, std::micro>(t2 - t1).count());
    }
    BenchReport::ratio("panel frame (Tintshift colours and the picture) vs a plain copy of the screen bytes into 32-bit pixels", conv,
                       copy, "us", 3);
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv); // the loader finds Tintshift beside the program
    if (!PanelScreen::Convert(bytes(), colours, true)) {
        std::printf("RESULT panel frame: failed, Tintshift cannot be bound\n");
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    reportResults();
    return 0;
}
