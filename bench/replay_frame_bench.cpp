// One replay step: one frame's 1024 body bytes turned into screen rows and the whole frame drawn
// (screen, markers, texts, trace) into a 700 x 500 picture, against one fill of the same picture in
// the same run. Goal: at most 5 times the fill, and far under the shortest interval of 1 ms.
// The window's own work per frame is measured too: the replay window playing a looped recording,
// each step the interval timer's (frame, slider, transport buttons) with the paints it causes.
// Goals: under the shortest interval, and no heap left behind over 5,000 frames.
#include "bench/BenchReport.h"
#include "core/Prompts.h"
#include "core/Texts.h"
#include "sheet/Documents.h"
#include "sheet/SheetState.h"
#include "windows/replay/RecordFile.h"
#include "windows/replay/ReplayDrawing.h"
#include "windows/replay/frmRecordPlay.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <malloc.h>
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

// The replay window playing a looped 20-frame recording, stepped by hand at its interval timer's
// work; the paints it causes are handled after each step.
struct PlayingWindow {
    PlayingWindow() {
        Lang::UILanguage = Lang::English;
        Lang::LoadMessageText(Lang::English);
        RecordFile::Header h;
        h.Magic = RecordFile::Magic;
        h.FirstFrameNo = 1;
        h.LastFrameNo = 20;
        h.CH1On = h.CH2On = 1;
        h.CH1ScaleUv = 1000000;
        h.CH2ScaleUv = 200000;
        h.TimeScalePs = 500000000;
        QByteArray codes;
        for (int f = 0; f < 20; ++f)
            for (int k = 0; k < RecordDoc::FrameSamples; ++k)
                codes += char(125 + int(60 * std::sin((k + 40 * f) / 30.0)));
        const QString path = dir.filePath(QStringLiteral("loop.rcd"));
        QFile file(path);
        if (file.open(QIODevice::WriteOnly)) file.write(RecordFile::makeRecordFile(h, codes));
        file.close();
        setPrompts(&prompts);
        prompts.fileNames = {path};
        SheetState::Sheet = DataSheet();
        SheetState::RecordCount = 1;
        RecordDoc& r = SheetState::RecordDoc[0];
        r.Name = QStringLiteral("Record0");
        r.ReplayInterval = 0.05;
        r.LoopReplay = true;
        r.ColorDisplay = true;
        w = std::make_unique<frmRecordPlay>();
        w->setTag(0);
        w->setUpNewDocument();
        w->resize(800, 600);
        w->show();
        w->Timer1_Timer();
        w->cmdRun_Click();
        w->TimerInterval.stop();
    }
    ~PlayingWindow() {
        w.reset();
        setPrompts(nullptr);
    }
    bool playing() const { return SheetState::RecordDoc[0].ReplayStatus == Replay::Playing; }
    void frame() {
        w->TimerInterval_Timer();
        QCoreApplication::processEvents();
    }
    QTemporaryDir dir;
    ScriptedPrompts prompts;
    std::unique_ptr<frmRecordPlay> w;
};

void BM_ReplayWindowFrame(benchmark::State& state) {
    PlayingWindow playing;
    if (!playing.playing()) state.SkipWithError("the recording did not play");
    for (auto _ : state)
        playing.frame();
}
BENCHMARK(BM_ReplayWindowFrame);

double heapBytes() {
    const struct mallinfo2 m = ::mallinfo2();
    return double(m.uordblks + m.hblkhd);
}

void reportWindow() {
    using Clock = std::chrono::steady_clock;
    PlayingWindow playing;
    if (!playing.playing()) {
        std::printf("RESULT replay window: failed (the recording did not play)\n");
        return;
    }
    for (int i = 0; i < 500; ++i)
        playing.frame();
    double best = 1e9;
    for (int round = 0; round < 200; ++round) {
        const auto t0 = Clock::now();
        playing.frame();
        best = std::min(best, std::chrono::duration<double, std::micro>(Clock::now() - t0).count());
    }
    const double before = heapBytes();
    for (int i = 0; i < 5000; ++i)
        playing.frame();
    const double perFrame = (heapBytes() - before) / 5000;
    BenchReport::below("replay frame in the window (step, controls and paint) against the shortest interval", best,
                       1000, "us");
    BenchReport::below("replay window heap growth per frame over 5,000 looped frames", std::max(perFrame, 0.0), 16,
                       "bytes");
}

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
    reportWindow();
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    reportResults();
    return 0;
}
