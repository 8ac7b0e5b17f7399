// The memory waveform viewer on a file of 1,048,576 points per channel (CH1, CH2 and the logic
// analyser), each against the plainest code that does the same work in the same run:
// - opening the file and drawing its first screen, against the plainest code that does the same:
//   one read, the record's 16-bit arrays filled from it by plain loops, the same library zoom and
//   the same picture (goal: at most 1.2 times); reading the file alone is printed for reference;
// - one zoom recompute over the whole memory, against a plain min/max scan of the same memory built
//   with the libraries' flags (goal: at most 1.5 times);
// - the CSV export of the whole memory, against a plain writer of the same numbers with
//   std::to_chars (goal: at most 1.5 times).
#include "bench/BenchReport.h"
#include "bench/baseline/PlainScan.h"
#include "core/Wait.h"
#include "memwave/WfmTestFile.h"
#include "windows/memwave/MemWaveCsv.h"
#include "windows/memwave/MemWaveDraw.h"
#include "windows/memwave/MemWavePipeline.h"
#include "windows/memwave/WfmFile.h"

#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>

namespace {

constexpr std::int32_t Points = 1048576;

struct Scene {
    QTemporaryDir dir;
    QString path;
    MemWaveDoc doc;
    MemWaveDraw::Cursors cursors;
    QImage picture = MemWaveDraw::newPicture(2);

    Scene() {
        WfmTest::Spec s;
        s.points = Points;
        s.laByte = 1;
        s.rate = 1e8f;
        // The whole memory on the screen: 12 divisions of 10.49 ms / 12.
        s.timeDivPs = std::int64_t(Points) * 10000 / 12;
        s.acqTimeDivPs = s.timeDivPs;
        WfmTest::fillSignals(s);
        path = dir.filePath(QStringLiteral("long.wfm"));
        WfmTest::writeFile(path, s);
        open(*this);
    }

    static bool open(Scene& sc) {
        auto r = Wfm::readWfmFile(sc.path);
        if (r.error != Wfm::Error::None) return false;
        sc.doc.ColorDisplay = sc.doc.GridOn = true;
        Wfm::applyWfm(sc.doc, std::move(r.contents), sc.path);
        if (!MemWavePipeline::RecomputeDisplay(sc.doc, MemWavePipeline::All)) return false;
        MemWaveDraw::RedrawMemoryWave(sc.picture, sc.doc, sc.cursors, 2);
        benchmark::DoNotOptimize(sc.picture.constBits());
        return true;
    }
};

Scene& scene() {
    static Scene s;
    return s;
}

// --- open and first screen ---

void readIntoMemory(const QString& path) {
    std::FILE* f = std::fopen(path.toLocal8Bit().constData(), "rb");
    if (!f) return;
    std::fseek(f, 0, SEEK_END);
    const long size = std::ftell(f);
    std::fseek(f, 0, SEEK_SET);
    std::vector<char> bytes(static_cast<size_t>(size));
    benchmark::DoNotOptimize(std::fread(bytes.data(), 1, bytes.size(), f));
    std::fclose(f);
    benchmark::DoNotOptimize(bytes.data());
}

// The record's arrays from the file by the plainest code: one read into a kept buffer, each analog
// byte widened into its array of points + 1 samples, the logic-analyser block copied into its array
// of one entry per block byte (+ 1). The arrays are the caller's, kept from round to round, so only
// the work is measured, not the allocator.
void plainFill(const QString& path, std::vector<std::int16_t>& ch1, std::vector<std::int16_t>& ch2,
               std::vector<std::int16_t>& la) {
    static std::vector<std::uint8_t> bytes;
    ch1.resize(size_t(Points) + 1);
    ch2.resize(size_t(Points) + 1);
    la.resize(size_t(Wfm::laBlockBytes(Points)) + 1);
    std::FILE* f = std::fopen(path.toLocal8Bit().constData(), "rb");
    if (!f) return;
    std::fseek(f, 0, SEEK_END);
    const long size = std::ftell(f);
    std::fseek(f, 0, SEEK_SET);
    bytes.resize(static_cast<size_t>(size));
    benchmark::DoNotOptimize(std::fread(bytes.data(), 1, bytes.size(), f));
    std::fclose(f);
    const std::uint8_t* from = bytes.data() + Wfm::CurrentHeaderSize + Wfm::SkippedBytes;
    for (std::vector<std::int16_t>* a : {&ch1, &ch2}) {
        std::int16_t* to = a->data();
        for (size_t i = 0; i < size_t(Points); ++i)
            to[i] = std::int16_t(from[i]);
        to[Points] = 0;
        from += Points;
    }
    const size_t laBytes = la.size() - 1;
    std::memcpy(la.data(), from, laBytes);
    la[laBytes] = 0;
    benchmark::DoNotOptimize(ch1.data());
    benchmark::DoNotOptimize(ch2.data());
    benchmark::DoNotOptimize(la.data());
}

// The plainest open and first screen: a record like the viewer's (its header fields taken once from
// an opened record), its arrays filled by plainFill, then the same library zoom of the whole memory
// and the same picture.
struct PlainOpen {
    MemWaveDoc doc;
    MemWaveDraw::Cursors cursors;
    QImage picture = MemWaveDraw::newPicture(2);
    PlainOpen() : doc(scene().doc) {}
    void fill() { plainFill(scene().path, doc.CH1Data, doc.CH2Data, doc.LAData); }
    void zoom() {
        MemWavePipeline::RecomputeDisplay(doc, MemWavePipeline::All);
        benchmark::DoNotOptimize(doc.CH1Screen.data());
    }
    void draw() {
        MemWaveDraw::RedrawMemoryWave(picture, doc, cursors, 2);
        benchmark::DoNotOptimize(picture.constBits());
    }
    void run() {
        fill();
        zoom();
        draw();
    }
};

PlainOpen& plainOpen() {
    static PlainOpen p;
    return p;
}

void openAndDraw() {
    // A fresh record each time, as a window that opens its first file.
    static Scene& base = scene();
    base.doc = MemWaveDoc{};
    Scene::open(base);
}

// Where the open's time goes: the best of several rounds of each step of openAndDraw, printed
// beside the result (not a goal of its own).
void reportOpenSteps(int rounds) {
    using Clock = std::chrono::steady_clock;
    auto ms = [](Clock::time_point a, Clock::time_point b) {
        return std::chrono::duration<double, std::milli>(b - a).count();
    };
    Scene& sc = scene();
    double read = 1e12, zoom = 1e12, picture = 1e12;
    for (int round = 0; round < rounds; ++round) {
        sc.doc = MemWaveDoc{};
        const auto t0 = Clock::now();
        auto r = Wfm::readWfmFile(sc.path);
        sc.doc.ColorDisplay = sc.doc.GridOn = true;
        Wfm::applyWfm(sc.doc, std::move(r.contents), sc.path);
        const auto t1 = Clock::now();
        MemWavePipeline::RecomputeDisplay(sc.doc, MemWavePipeline::All);
        const auto t2 = Clock::now();
        MemWaveDraw::RedrawMemoryWave(sc.picture, sc.doc, sc.cursors, 2);
        benchmark::DoNotOptimize(sc.picture.constBits());
        const auto t3 = Clock::now();
        read = std::min(read, ms(t0, t1));
        zoom = std::min(zoom, ms(t1, t2));
        picture = std::min(picture, ms(t2, t3));
    }
    std::printf("memwave open steps (best of %d): read and apply %.3f ms; zoom %.3f ms; picture %.3f ms\n",
                rounds, read, zoom, picture);
    std::fflush(stdout);
}

// --- zoom recompute ---

void recompute() {
    MemWavePipeline::RecomputeDisplay(scene().doc, MemWavePipeline::All);
    benchmark::DoNotOptimize(scene().doc.CH1Screen.data());
}

void plainScan() {
    const MemWaveDoc& d = scene().doc;
    std::uint16_t mn, mx;
    auto scan = [&](const std::vector<std::int16_t>& a, std::size_t n) {
        Plain::minMax(reinterpret_cast<const std::uint16_t*>(a.data()), n, mn, mx);
        benchmark::DoNotOptimize(mn);
        benchmark::DoNotOptimize(mx);
    };
    scan(d.CH1Data, size_t(Points));
    scan(d.CH2Data, size_t(Points));
    scan(d.LAData, size_t(MemWavePipeline::laSampleCount(d)));
}

// --- CSV ---

void csvExport() {
    const MemWaveDoc& d = scene().doc;
    const auto plan = MemWaveCsv::MakePlan(d);
    QFile out(QStringLiteral("/dev/null"));
    out.open(QIODevice::WriteOnly);
    MemWaveCsv::WriteCsv(
        *plan.plan, d, out, [](int) {}, [] { PumpEvents(); });
}

// The same numbers, formatted with std::to_chars and written in the same blocks.
void plainCsv() {
    const MemWaveDoc& d = scene().doc;
    const auto p = *MemWaveCsv::MakePlan(d).plan;
    std::FILE* f = std::fopen("/dev/null", "wb");
    std::string out;
    out.reserve(64 * 1024);
    char buf[64];
    auto put = [&](double v, int decimals) {
        out.append(buf, std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific, decimals).ptr);
    };
    for (std::int32_t k = 0; k < p.rows; ++k) {
        put(p.middle1 + double(k - p.half1) * p.period1, p.timeDecimals1);
        out += ',';
        put(float((p.base1 - (d.CH1Data[size_t(k)] - 25)) * double(p.voltDiv1) / 25), 2);
        out += ',';
        put(float((p.base2 - (d.CH2Data[size_t(k)] - 25)) * double(p.voltDiv2) / 25), 2);
        out += "\r\n";
        if (out.size() >= 48 * 1024) {
            std::fwrite(out.data(), 1, out.size(), f);
            out.clear();
        }
    }
    std::fwrite(out.data(), 1, out.size(), f);
    std::fclose(f);
}

void BM_ReadFileIntoMemory(benchmark::State& state) {
    for (auto _ : state)
        readIntoMemory(scene().path);
}
BENCHMARK(BM_ReadFileIntoMemory)->Unit(benchmark::kMillisecond);

void BM_PlainOpenAndDraw(benchmark::State& state) {
    for (auto _ : state)
        plainOpen().run();
}
BENCHMARK(BM_PlainOpenAndDraw)->Unit(benchmark::kMillisecond);

void BM_OpenAndDrawFirstScreen(benchmark::State& state) {
    for (auto _ : state)
        openAndDraw();
}
BENCHMARK(BM_OpenAndDrawFirstScreen)->Unit(benchmark::kMillisecond);

void BM_PlainMinMaxScan(benchmark::State& state) {
    for (auto _ : state)
        plainScan();
}
BENCHMARK(BM_PlainMinMaxScan)->Unit(benchmark::kMillisecond);

void BM_ZoomRecompute(benchmark::State& state) {
    for (auto _ : state)
        recompute();
}
BENCHMARK(BM_ZoomRecompute)->Unit(benchmark::kMillisecond);

void BM_PlainCsvWriter(benchmark::State& state) {
    for (auto _ : state)
        plainCsv();
}
BENCHMARK(BM_PlainCsvWriter)->Unit(benchmark::kMillisecond);

void BM_CsvExport(benchmark::State& state) {
    for (auto _ : state)
        csvExport();
}
BENCHMARK(BM_CsvExport)->Unit(benchmark::kMillisecond);

// Each of a pair alone, in interleaved rounds.
void reportRatio(const char* name, const std::function<void()>& figure,
                 const std::function<void()>& reference, double goal, int rounds) {
    BenchReport::interleavedRatio(name, figure, reference, "ms", 1000, goal, rounds);
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv); // the picture's texts need the font database
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    reportRatio(
        "memwave open (1048576 points a channel, open and first screen vs the plainest code that fills "
        "the same arrays, runs the same zoom and draws the same picture)",
        openAndDraw, [] { plainOpen().run(); }, 1.2, 30);
    reportOpenSteps(30);
    {
        // For reference: what reading the file alone costs, and the plain open's steps beside it.
        using Clock = std::chrono::steady_clock;
        auto ms = [](Clock::time_point a, Clock::time_point b) {
            return std::chrono::duration<double, std::milli>(b - a).count();
        };
        PlainOpen& plain = plainOpen();
        double read = 1e12, fill = 1e12, zoom = 1e12, draw = 1e12, open = 1e12;
        for (int round = 0; round < 30; ++round) {
            const auto t0 = Clock::now();
            readIntoMemory(scene().path);
            const auto t1 = Clock::now();
            plain.fill();
            const auto t2 = Clock::now();
            plain.zoom();
            const auto t3 = Clock::now();
            plain.draw();
            const auto t4 = Clock::now();
            openAndDraw();
            const auto t5 = Clock::now();
            read = std::min(read, ms(t0, t1));
            fill = std::min(fill, ms(t1, t2));
            zoom = std::min(zoom, ms(t2, t3));
            draw = std::min(draw, ms(t3, t4));
            open = std::min(open, ms(t4, t5));
        }
        std::printf(
            "NOTE memwave open, for reference: reading the file %.3f ms; the plain open fills the arrays "
            "in %.3f ms (%.1f times the read), zooms in %.3f ms (%.1f times) and draws in %.3f ms; the "
            "program's open and first screen %.3f ms is %.1f times the read\n",
            read, fill, fill / read, zoom, zoom / read, draw, open, open / read);
    }
    reportRatio("memwave zoom (whole memory recompute vs plain min/max scan)", recompute, plainScan, 1.5, 50);
    reportRatio("memwave csv (whole memory vs plain to_chars writer)", csvExport, plainCsv, 1.5, 5);
    return 0;
}
