// The largest data sheet the limits allow, written and read back through the program's own
// operations. Goal: each direction within 3 times the time of reading the same file line by line
// without parsing (the "x_lines" counter), measured in the same run.
#include "sheet/SheetFixtures.h"

#include "core/Prompts.h"
#include "sheet/DataSheetFile.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <chrono>

using namespace SheetFixtures;

namespace {

struct Fixture {
    QTemporaryDir dir;
    QString path;
    double lineReadSeconds = 0;
    qint64 bytes = 0;

    Fixture() {
        path = dir.filePath(QStringLiteral("largest.tmd"));
        auto& s = SheetState::Sheet;
        s.DataSheetName = QStringLiteral("Largest");
        s.WaveCount = 16;
        for (int i = 0; i < 16; ++i)
            fillWave(s.WaveDoc[i], i, true, true, true, true,
                     i % 2 ? QStringLiteral("ON") : QStringLiteral("OFF"));
        s.MeasureCount = 16;
        for (int i = 0; i < 16; ++i)
            fillMeasure(s.MeasureDoc[i], i);
        s.DataCount = 16;
        for (int i = 0; i < 16; ++i)
            fillData(s.DataDoc[i], i, DataDoc::MaxCount);
        s.RecordCount = 4;
        for (int i = 0; i < 4; ++i) {
            fillRecord(s.RecordDoc[i], i, 1953);
            s.RecordDoc[i].ReplayStatus = 1;
        }
        s.MemWaveCount = 3;
        for (int i = 0; i < 3; ++i)
            fillMemWaveEdge(s.MemWaveDoc[i], i, 1048576, true, true, true);
        WriteDataSheetFile(path);
        bytes = QFile(path).size();
        lineReadSeconds = 1e9;
        for (int i = 0; i < 3; ++i)
            lineReadSeconds = std::min(lineReadSeconds, readLines());
    }

    // The reference: every line of the file read, none parsed.
    double readLines() const {
        const auto t0 = std::chrono::steady_clock::now();
        QFile f(path);
        f.open(QIODevice::ReadOnly);
        char line[4096];
        qint64 count = 0;
        while (f.readLine(line, sizeof line) > 0)
            ++count;
        benchmark::DoNotOptimize(count);
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    }
};

Fixture& fixture() {
    static Fixture f;
    return f;
}

template <typename Run> void timed(benchmark::State& state, Run run) {
    auto& f = fixture();
    double total = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        run(f);
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    }
    state.counters["x_lines"] = total / double(state.iterations()) / f.lineReadSeconds;
    state.counters["MB"] = double(f.bytes) / 1e6;
    state.SetBytesProcessed(state.iterations() * f.bytes);
}

void BM_ReadLinesReference(benchmark::State& state) {
    timed(state, [](Fixture& f) { f.readLines(); });
}

void BM_WriteLargestSheet(benchmark::State& state) {
    timed(state, [&state](Fixture& f) {
        if (!WriteDataSheetFile(f.path)) state.SkipWithError("write failed");
    });
}

void BM_ReadLargestSheet(benchmark::State& state) {
    timed(state, [&state](Fixture& f) {
        if (!ReadDataSheetFile(f.path)) state.SkipWithError("read failed");
    });
}

BENCHMARK(BM_ReadLinesReference)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_WriteLargestSheet)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ReadLargestSheet)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    ScriptedPrompts prompts; // a failure must not wait for a click
    setPrompts(&prompts);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    setPrompts(nullptr);
    return 0;
}
