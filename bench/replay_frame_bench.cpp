// One replay step: one frame's 1024 body bytes turned into screen rows and the whole frame drawn
// (screen, markers, texts, trace) into a 700 x 500 picture, against one fill of the same picture in
// the same run. Goal: at most 5 times the fill, and far under the shortest interval of 1 ms.
#include "bench/BenchReport.h"
#include "windows/replay/RecordFile.h"
#include "windows/replay/ReplayDrawing.h"

#include <QGuiApplication>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cmath>

namespace {

RecordDoc& record() {
    static RecordDoc r = [] {
        RecordFile::Header h;
        h.Magic = RecordFile::Magic;
        h.FirstFrameNo = 1;
        h.LastFrameNo = 1;
        h.CH1On = 1;
        h.CH1ScaleUv = 500000;
        h.CH1PositionRows = -30;
        h.TimeScalePs = 1000000;
        h.DelayPs = 2000000;
        QByteArray codes;
        for (int k = 0; k < RecordDoc::FrameSamples; ++k)
            codes += char(125 + int(std::lround(80 * std::sin(k / 20.0))));
        RecordDoc doc;
        auto loaded = RecordFile::decodeRecordFile(RecordFile::makeRecordFile(h, codes));
        RecordFile::apply(std::move(loaded.content), QStringLiteral("bench.rcd"), doc);
        doc.ColorDisplay = true;
        doc.CurrentFrame = 1;
        return doc;
    }();
    return r;
}

const QByteArray& frameBytes() {
    static const QByteArray bytes = [] {
        QByteArray b;
        for (int k = 0; k < RecordDoc::FrameSamples; ++k)
            b += char(125 + int(std::lround(80 * std::sin(k / 17.0))));
        return b;
    }();
    return bytes;
}

void step(QImage& picture) {
    RecordDoc& r = record();
    const auto* b = reinterpret_cast<const unsigned char*>(frameBytes().constData());
    for (int j = 0; j < RecordDoc::FrameSamples; ++j)
        r.Samples[std::size_t(j)] = std::int16_t(std::clamp<int>(b[j], 25, 224) - 25);
    ReplayDrawing::DrawRecordFrame(picture, r);
}

void BM_FillPicture(benchmark::State& state) {
    QImage picture(700, 500, QImage::Format_RGB32);
    for (auto _ : state) {
        picture.fill(0xff000000);
        benchmark::DoNotOptimize(picture.constBits());
    }
}
BENCHMARK(BM_FillPicture);

void BM_ReplayStep(benchmark::State& state) {
    QImage picture(700, 500, QImage::Format_RGB32);
    for (auto _ : state) {
        step(picture);
        benchmark::DoNotOptimize(picture.constBits());
    }
}
BENCHMARK(BM_ReplayStep);

void reportResults() {
    using Clock = std::chrono::steady_clock;
    QImage picture(700, 500, QImage::Format_RGB32);
    double fill = 1e9, draw = 1e9;
    for (int round = 0; round < 200; ++round) {
        const auto t0 = Clock::now();
        picture.fill(0xff000000);
        benchmark::DoNotOptimize(picture.constBits());
        const auto t1 = Clock::now();
        step(picture);
        benchmark::DoNotOptimize(picture.constBits());
        const auto t2 = Clock::now();
        fill = std::min(fill, std::chrono::duration<double, std::micro>(t1 - t0).count());
        draw = std::min(draw, std::chrono::duration<double, std::micro>(t2 - t1).count());
    }
    BenchReport::ratio("replay step (one frame decoded and drawn) vs one fill of the picture", draw, fill, "us", 5);
    BenchReport::below("replay step against the shortest interval", draw, 1000, "us");
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv); // the texts need fonts
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    reportResults();
    return 0;
}
