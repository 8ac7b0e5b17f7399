// The memory waveform viewer on a file of 1,048,576 points per channel (CH1, CH2 and the logic
// analyser), each against the plainest code that does the same work in the same run:
// - opening the file and drawing its first screen, against reading the same file into memory
//   (goal: at most 3 times);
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

// The record's arrays from the file by the plainest code: one read, each analog byte widened into an
// array of points + 1 samples, the logic-analyser block copied into its array of block bytes + 1
// entries. The arrays are made once and kept, so only the work is measured, not the allocator.
void plainFill(const QString& path) {
    static std::vector<std::uint8_t> bytes;
    static std::vector<std::int16_t> ch1(size_t(Points) + 1), ch2(size_t(Points) + 1),
        la(size_t(Wfm::laBlockBytes(Points)) + 1);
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
        for (size_t i = 0; i < size_t(Points); ++i) to[i] = std::int16_t(from[i]);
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
    std::printf("memwave open steps (best of %d): read and apply %.3f ms; zoom %.3f ms; picture %.3f ms\n", rounds,
                read, zoom, picture);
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
    MemWaveCsv::WriteCsv(*plan.plan, d, out, [](int) {}, [] { PumpEvents(); });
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
    for (auto _ : state) readIntoMemory(scene().path);
}
BENCHMARK(BM_ReadFileIntoMemory)->Unit(benchmark::kMillisecond);

void BM_OpenAndDrawFirstScreen(benchmark::State& state) {
    for (auto _ : state) openAndDraw();
}
BENCHMARK(BM_OpenAndDrawFirstScreen)->Unit(benchmark::kMillisecond);

void BM_PlainMinMaxScan(benchmark::State& state) {
    for (auto _ : state) plainScan();
}
BENCHMARK(BM_PlainMinMaxScan)->Unit(benchmark::kMillisecond);

void BM_ZoomRecompute(benchmark::State& state) {
    for (auto _ : state) recompute();
}
BENCHMARK(BM_ZoomRecompute)->Unit(benchmark::kMillisecond);

void BM_PlainCsvWriter(benchmark::State& state) {
    for (auto _ : state) plainCsv();
}
BENCHMARK(BM_PlainCsvWriter)->Unit(benchmark::kMillisecond);

void BM_CsvExport(benchmark::State& state) {
    for (auto _ : state) csvExport();
}
BENCHMARK(BM_CsvExport)->Unit(benchmark::kMillisecond);

// Each pair in turn, the best of several rounds of each.
void reportRatio(const char* name, const std::function<void()>& figure, const std::function<void()>& reference,
                 double goal, int rounds) {
    using Clock = std::chrono::steady_clock;
    double best = 1e12, refBest = 1e12;
    for (int round = 0; round < rounds; ++round) {
        const auto t0 = Clock::now();
        reference();
        const auto t1 = Clock::now();
        figure();
        const auto t2 = Clock::now();
        refBest = std::min(refBest, std::chrono::duration<double, std::milli>(t1 - t0).count());
        best = std::min(best, std::chrono::duration<double, std::milli>(t2 - t1).count());
    }
    BenchReport::ratio(name, best, refBest, "ms", goal);
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv); // the picture's texts need the font database
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    reportRatio("memwave open (1048576 points a channel, first screen vs reading the file)", openAndDraw,
                [] { readIntoMemory(scene().path); }, 3, 30);
    reportOpenSteps(30);
    {
        // What the open costs at least, whatever the reader and the drawing do: the record's arrays
        // filled from the file by the plainest code (each analog byte widened to its 16-bit sample,
        // the logic-analyser block copied into its array of one entry per block byte, as the record
        // keeps them), then the library's zoom of the whole memory.
        using Clock = std::chrono::steady_clock;
        auto ms = [](Clock::time_point a, Clock::time_point b) {
            return std::chrono::duration<double, std::milli>(b - a).count();
        };
        double read = 1e12, fill = 1e12, zoom = 1e12, open = 1e12;
        for (int round = 0; round < 30; ++round) {
            const auto t0 = Clock::now();
            readIntoMemory(scene().path);
            const auto t1 = Clock::now();
            plainFill(scene().path);
            const auto t2 = Clock::now();
            recompute();
            const auto t3 = Clock::now();
            openAndDraw();
            const auto t4 = Clock::now();
            read = std::min(read, ms(t0, t1));
            fill = std::min(fill, ms(t1, t2));
            zoom = std::min(zoom, ms(t2, t3));
            open = std::min(open, ms(t3, t4));
        }
        std::printf("NOTE memwave open floor: reading the file %.3f ms; filling the record's arrays from it with "
                    "plain code %.3f ms (%.1f times the read); the library zoom of the whole memory %.3f ms "
                    "(%.1f times); the two together %.1f times the read before anything is drawn\n",
                    read, fill, fill / read, zoom, zoom / read, (fill + zoom) / read);
        std::printf("NOTE memwave open and first screen %.3f ms: %.2f times the plain filling of the record's "
                    "arrays\n",
                    open, open / fill);
    }
    reportRatio("memwave zoom (whole memory recompute vs plain min/max scan)", recompute, plainScan, 1.5, 50);
    reportRatio("memwave csv (whole memory vs plain to_chars writer)", csvExport, plainCsv, 1.5, 5);
    return 0;
}
