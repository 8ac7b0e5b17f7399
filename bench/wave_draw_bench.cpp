// One full redraw of a waveform picture at 200 % zoom (grid, CH1 and CH2 traces with their labels,
// all 16 logic-analyser channels, trigger marker, both cursor pairs and their read-outs) against one
// fill of the same 700 x 500 image. Goal: the redraw takes at most 5 times the fill.
#include "bench/BenchReport.h"
#include "wave/WaveFixtures.h"

#include <QGuiApplication>
#include <benchmark/benchmark.h>

#include <algorithm>

namespace {

struct Scene {
    WaveDoc doc = WaveFixtures::benchScreen();
    WaveView view;
    QImage image;
    Scene() {
        view = WaveFixtures::viewAt(2.0);
        view.ShowCursorX = view.ShowCursorY = true;
        view.CursorX1 = 120;
        view.CursorX2 = 480;
        view.CursorY1 = 100;
        view.CursorY2 = 300;
        image = QImage(view.PictureSize, QImage::Format_RGB32);
        DrawWavePicture(image, doc, view); // the glyphs of the texts are rendered once here
    }
};

Scene& scene() {
    static Scene s;
    return s;
}

void redraw(Scene& s) {
    DrawWavePicture(s.image, s.doc, s.view);
    benchmark::DoNotOptimize(s.image.constBits());
    benchmark::ClobberMemory();
}

void fill(Scene& s) {
    s.image.fill(0xff000000u);
    benchmark::DoNotOptimize(s.image.constBits());
    benchmark::ClobberMemory();
}

void BM_FillPicture(benchmark::State& state) {
    Scene& s = scene();
    for (auto _ : state)
        fill(s);
}
BENCHMARK(BM_FillPicture);

void BM_FullRedraw(benchmark::State& state) {
    Scene& s = scene();
    for (auto _ : state)
        redraw(s);
}
BENCHMARK(BM_FullRedraw);

// Each alone on the same image, in interleaved rounds.
void reportRatio() {
    Scene& s = scene();
    BenchReport::interleavedRatio(
        "wave redraw (200% zoom, full picture vs one fill)", [&] { redraw(s); }, [&] { fill(s); }, "ms", 1000,
        5, 41, 10);
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv); // the texts need the font database
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    reportRatio();
    return 0;
}
