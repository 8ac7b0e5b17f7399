// One virtual panel frame as the screen gets it: the 74891 screen bytes turned into colours by
// Tintshift, composed into the 320 x 234 picture and painted as the panel's picture box paints it
// (onto a surface of the screen's 32-bit format), against the plainest code that turns the same
// bytes into the same picture: one pass through a table of the 256 colours a byte names (made once
// from Tintshift's own colours), with the same paint. Each is timed alone, in interleaved rounds in
// the same run; the verdict is the median of the per-round ratios. Goal: at most 1.5 times.
#include "bench/BenchReport.h"
#include "bench/baseline/PlainPanel.h"
#include "core/NativeLibs.h"
#include "panel/PanelScreen.h"

#include <QGuiApplication>
#include <QPainter>
#include <algorithm>
#include <benchmark/benchmark.h>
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

// The picture's 32-bit pixel of each byte value, as the program's frame makes it.
std::vector<std::uint32_t> colourTable() {
    std::vector<std::uint8_t> values(PanelScreen::BufferSize, 0);
    for (int v = 0; v < 256; ++v)
        values[std::size_t(v)] = std::uint8_t(v);
    std::vector<std::uint32_t> c(PanelScreen::BufferSize);
    PanelScreen::Convert(values, c, true);
    QImage p;
    PanelScreen::ComposeInto(p, c, 0);
    std::vector<std::uint32_t> table(256);
    for (int v = 0; v < 256; ++v)
        table[std::size_t(v)] = reinterpret_cast<const std::uint32_t*>(p.constScanLine(0))[v];
    return table;
}

QImage plainPicture(PanelScreen::Width, PanelScreen::Height, QImage::Format_RGB32);

void plainFrame() {
    static const std::vector<std::uint32_t> table = colourTable();
    // The picture's rows lie end to end (320 pixels of 4 bytes), so the pass runs over all at once.
    Plain::tableColours(bytes().data(), table.data(), reinterpret_cast<std::uint32_t*>(plainPicture.bits()),
                        PanelScreen::Pixels);
    paint(plainPicture);
}

std::vector<std::uint32_t> colours(PanelScreen::BufferSize);
QImage picture;

void frame() {
    PanelScreen::Convert(bytes(), colours, true);
    PanelScreen::ComposeInto(picture, colours, 0);
    paint(picture);
}

void BM_PlainTableAndPaint(benchmark::State& state) {
    for (auto _ : state)
        plainFrame();
}
BENCHMARK(BM_PlainTableAndPaint);

void BM_PanelFrameAndPaint(benchmark::State& state) {
    for (auto _ : state)
        frame();
}
BENCHMARK(BM_PanelFrameAndPaint);

void BM_ConvertAlone(benchmark::State& state) {
    for (auto _ : state)
        PanelScreen::Convert(bytes(), colours, true);
}
BENCHMARK(BM_ConvertAlone);

void BM_ComposeAlone(benchmark::State& state) {
    for (auto _ : state)
        PanelScreen::ComposeInto(picture, colours, 0);
}
BENCHMARK(BM_ComposeAlone);

void BM_PaintAlone(benchmark::State& state) {
    for (auto _ : state)
        paint(picture);
}
BENCHMARK(BM_PaintAlone);

void reportResults() {
    // Where the frame's time goes, each step timed inside the frame as it runs.
    double a = 0, b = 0, c = 0;
    for (int i = 0; i < 2000; ++i) {
        const double t0 = BenchReport::processCpuUs();
        PanelScreen::Convert(bytes(), colours, true);
        const double t1 = BenchReport::processCpuUs();
        PanelScreen::ComposeInto(picture, colours, 0);
        const double t2 = BenchReport::processCpuUs();
        paint(picture);
        const double t3 = BenchReport::processCpuUs();
        a += t1 - t0;
        b += t2 - t1;
        c += t3 - t2;
    }
    std::printf(
        "NOTE panel frame, its steps inside the frame: Tintshift %.1f us, the picture %.1f us, the paint "
        "%.1f us\n",
        a / 2000, b / 2000, c / 2000);
    frame();
    plainFrame();
    if (picture != plainPicture) {
        std::printf("RESULT panel frame: failed, the plain table does not make the program's picture\n");
        return;
    }
    BenchReport::interleavedRatio(
        "panel frame with its paint (Tintshift colours, the picture, the paint) vs one "
        "pass of the screen bytes through a colour table with the same paint",
        frame, plainFrame, "us", 1, 1.5, 41, 100);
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
