// One virtual panel frame as the screen gets it: the 74891 screen bytes turned into colours by
// Tintshift, composed into the 320 x 234 picture and painted as the panel's picture box paints it
// (onto a surface of the screen's 32-bit format), against the plainest code that puts the same
// bytes on the same surface: a copy of the 74880 pixel bytes into a 320 x 234 picture of 32-bit
// pixels (each byte into one pixel) with the same paint. Each is measured alone, in blocks of its
// own, in the same run. Goal: the frame with its paint at most 3 times the copy with its paint.
#include "bench/BenchReport.h"
#include "core/NativeLibs.h"
#include "panel/PanelScreen.h"

#include <QGuiApplication>
#include <QPainter>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstring>
#include <functional>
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

// The surface a paint lands on: the window's backing store, in the screen's 32-bit format.
QImage& surface() {
    static QImage s(PanelScreen::Width, PanelScreen::Height, QImage::Format_RGB32);
    return s;
}

void paint(const QImage& picture) {
    QPainter p(&surface());
    PanelScreen::Paint(p, surface().rect(), picture);
    p.end();
    benchmark::DoNotOptimize(surface().constBits());
}

QImage copied(PanelScreen::Width, PanelScreen::Height, QImage::Format_RGB32);

void plainCopy() {
    const std::uint8_t* src = bytes().data();
    for (int y = 0; y < PanelScreen::Height; ++y) {
        auto* dst = reinterpret_cast<std::uint32_t*>(copied.scanLine(y));
        const std::uint8_t* row = src + std::size_t(y) * PanelScreen::Width;
        for (int x = 0; x < PanelScreen::Width; ++x)
            dst[x] = row[x];
    }
    paint(copied);
}

std::vector<std::uint32_t> colours(PanelScreen::BufferSize);
QImage picture;

void frame() {
    PanelScreen::Convert(bytes(), colours, true);
    PanelScreen::ComposeInto(picture, colours, 0);
    paint(picture);
}

void BM_PlainCopyAndPaint(benchmark::State& state) {
    for (auto _ : state)
        plainCopy();
}
BENCHMARK(BM_PlainCopyAndPaint);

void BM_PanelFrameAndPaint(benchmark::State& state) {
    for (auto _ : state)
        frame();
}
BENCHMARK(BM_PanelFrameAndPaint);

// The mean of one block of runs of what alone, in microseconds.
double blockMean(const std::function<void()>& what, int runs) {
    using Clock = std::chrono::steady_clock;
    const auto t0 = Clock::now();
    for (int i = 0; i < runs; ++i)
        what();
    return std::chrono::duration<double, std::micro>(Clock::now() - t0).count() / runs;
}

void reportResults() {
    double copy = 1e9, conv = 1e9;
    for (int block = 0; block < 10; ++block) {
        copy = std::min(copy, blockMean(plainCopy, 300));
        conv = std::min(conv, blockMean(frame, 300));
    }
    BenchReport::ratio("panel frame with its paint (Tintshift colours, the picture, the paint) vs a plain copy of the "
                       "screen bytes into 32-bit pixels with the same paint",
                       conv, copy, "us", 3);
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv); // the loader finds Tintshift beside the program; painting needs it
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
