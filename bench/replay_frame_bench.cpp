// One replay step: one frame's 1024 body bytes turned into screen rows and the whole frame drawn
// (screen, markers, texts, trace) into a 700 x 500 picture, against one fill of the same picture in
// the same run. Goal: at most 5 times the fill, and far under the shortest interval of 1 ms.
// The window's own work per frame is measured too: the replay window playing a looped recording,
// each step the interval timer's (frame, slider, transport buttons) with the paints it causes.
// Goals: under the shortest interval, and no heap left behind over 5,000 frames.
// With TM_BENCH_DISPLAY=1 (tools/bench.sh runs it so under xvfb-run, on the xcb platform) it
// measures the frame as the program draws it on a display: the replay window inside the main
// window, its CPU per frame on xcb against the same in a child on the offscreen platform, in
// interleaved rounds. Goal: at most 3 times the offscreen frame.
#include "app/SoftwareSettings.h"
#include "app/frmMain.h"
#include "bench/BenchReport.h"
#include "core/Prompts.h"
#include "core/SettingsStore.h"
#include "core/Texts.h"
#include "core/Wait.h"
#include "sheet/DocWindows.h"
#include "sheet/Documents.h"
#include "sheet/SheetState.h"
#include "windows/replay/RecordFile.h"
#include "windows/replay/ReplayDrawing.h"
#include "windows/replay/frmRecordPlay.h"

#include <QApplication>
#include <QFile>
#include <QPaintEvent>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <iostream>
#include <malloc.h>
#include <string>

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
// work; the paints it causes are handled after each step. In the main window (its document area,
// as the program shows it) or alone.
struct PlayingWindow {
    explicit PlayingWindow(bool inMainWindow = false) {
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
        if (inMainWindow) {
            Settings::setStoreFile(dir.filePath(QStringLiteral("store.ini")));
            SoftwareSettings::ReadLanguageSetting();
            main = std::make_unique<frmMain>();
            main->runDialog = [](QDialog&) {};
            main->MDIForm_Load();
            main->resize(1000, 700);
            main->show();
            PumpUntil([] { return false; }, 500);
        }
        SheetState::Sheet = DataSheet();
        SheetState::RecordCount = 1;
        RecordDoc& r = SheetState::RecordDoc[0];
        r.Name = QStringLiteral("Record0");
        r.ReplayInterval = 0.05;
        r.LoopReplay = true;
        r.ColorDisplay = true;
        if (inMainWindow) {
            w = qobject_cast<frmRecordPlay*>(DocWindows::kind(DocKind::Record).open(0, DocOpen::New));
        } else {
            own = std::make_unique<frmRecordPlay>();
            w = own.get();
            w->setTag(0);
            w->setUpNewDocument();
            w->resize(800, 600);
            w->show();
        }
        if (!w) return;
        w->Timer1_Timer();
        w->cmdRun_Click();
        w->TimerInterval.stop();
        if (main) PumpUntil([] { return false; }, 200);
    }
    ~PlayingWindow() {
        own.reset();
        main.reset();
        setPrompts(nullptr);
    }
    bool playing() const { return w && SheetState::RecordDoc[0].ReplayStatus == Replay::Playing; }
    void frame() {
        w->TimerInterval_Timer();
        QCoreApplication::processEvents();
    }
    QTemporaryDir dir;
    ScriptedPrompts prompts;
    std::unique_ptr<frmMain> main;
    std::unique_ptr<frmRecordPlay> own;
    frmRecordPlay* w = nullptr;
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
    BenchReport::below("replay frame in the window (step, controls and paint) against the shortest interval",
                       best, 1000, "us");
    BenchReport::below("replay window heap growth per frame over 5,000 looped frames",
                       std::max(perFrame, 0.0), 16, "bytes");
}

void reportResults() {
    QImage picture(700, 500, QImage::Format_RGB32);
    BenchReport::interleavedRatio(
        "replay step (one frame decoded and drawn) vs one fill of the picture",
        [&] {
            step(picture);
            benchmark::DoNotOptimize(picture.constBits());
        },
        [&] {
            picture.fill(0xff000000);
            benchmark::DoNotOptimize(picture.constBits());
        },
        "us", 1, 5, 41, 20);
    const double draw = BenchReport::blockUs([&] { step(picture); }, 200);
    BenchReport::below("replay step against the shortest interval", draw, 1000, "us");
    reportWindow();
}

constexpr int FramesPerBlock = 100;

// The child of the display run: the same frames in the main window offscreen, one block for each
// line read, its CPU per frame printed back.
int serveOffscreenBlocks() {
    PlayingWindow playing(true);
    if (!playing.playing()) return 1;
    for (int i = 0; i < 200; ++i)
        playing.frame();
    std::string line;
    while (std::getline(std::cin, line)) {
        std::printf("%.3f\n", BenchReport::blockUs([&] { playing.frame(); }, FramesPerBlock));
        std::fflush(stdout);
    }
    return 0;
}

void reportOnDisplay() {
    const std::string name = "replay frame in the main window on a display (" +
                             QGuiApplication::platformName().toStdString() +
                             ", CPU per frame) vs the same offscreen";
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.remove(QStringLiteral("TM_BENCH_DISPLAY"));
    child.setProcessEnvironment(env);
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--offscreen-blocks")});
    PlayingWindow playing(true);
    if (!child.waitForStarted() || !playing.playing()) {
        std::printf("RESULT %s: failed\n", name.c_str());
        return;
    }
    for (int i = 0; i < 200; ++i)
        playing.frame();
    // What a frame paints on the display: the picture's paints and the window's area they cover.
    struct Paints : QObject {
        bool eventFilter(QObject*, QEvent* e) override {
            if (e->type() == QEvent::Paint) {
                ++count;
                for (const QRect& r : static_cast<QPaintEvent*>(e)->region())
                    pixels += double(r.width()) * r.height();
            }
            return false;
        }
        int count = 0;
        double pixels = 0;
    } paints;
    for (QWidget* w : playing.main->findChildren<QWidget*>())
        w->installEventFilter(&paints);
    playing.main->installEventFilter(&paints);
    for (int i = 0; i < 100; ++i)
        playing.frame();
    for (QWidget* w : playing.main->findChildren<QWidget*>())
        w->removeEventFilter(&paints);
    playing.main->removeEventFilter(&paints);
    std::printf("NOTE replay frame on the display: %.1f widget paints and %.0f painted pixels per frame\n",
                paints.count / 100.0, paints.pixels / 100);
    bool ok = true;
    const BenchReport::Paired p = BenchReport::interleavedMeasured(
        [&] { return BenchReport::blockUs([&] { playing.frame(); }, FramesPerBlock); },
        [&] {
            // The child's block, timed by the child.
            child.write("go\n");
            while (ok && !child.canReadLine())
                ok = child.waitForReadyRead(30000);
            return ok ? child.readLine().trimmed().toDouble() : 0.0;
        },
        15);
    child.closeWriteChannel();
    child.waitForFinished();
    if (!ok) {
        std::printf("RESULT %s: failed (the offscreen child did not answer)\n", name.c_str());
        return;
    }
    BenchReport::ratio(name, p.figure, p.reference, "us", 3, p.ratio);
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc > 1 && std::string(argv[1]) == "--offscreen-blocks") return serveOffscreenBlocks();
    if (qEnvironmentVariableIntValue("TM_BENCH_DISPLAY") == 1) {
        reportOnDisplay();
        return 0;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    reportResults();
    return 0;
}
