// The data window's table: handing 17000 rows of time and voltage texts to its model and painting
// the first screen of the view, against the plainest fast way of making those 17000 numbers into
// texts at all (std::to_chars into a buffer, one QString each), measured in the same run.
// Goal: at most 2 times the reference.
#include "bench/BenchReport.h"

#include "sheet/SheetState.h"
#include "windows/measure/DataTableModel.h"
#include "windows/measure/frmData.h"

#include <QApplication>
#include <QImage>
#include <QTableView>
#include <benchmark/benchmark.h>
#include <charconv>
#include <cmath>
#include <vector>

namespace {

constexpr int Rows = 17000;

std::vector<double> numbers() {
    std::vector<double> v(Rows);
    for (int i = 0; i < Rows; ++i)
        v[std::size_t(i)] = 1.5 * std::sin(i * 0.01) + (i % 7) * 1e-3;
    return v;
}

QString text(double v) {
    char buf[32];
    const auto end = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific, 2).ptr;
    return QString::fromLatin1(buf, end - buf);
}

// What a download leaves in a record: entries 1..17000 of both arrays.
struct Record {
    std::vector<QString> time, volt;
    Record() {
        const std::vector<double> v = numbers();
        time.resize(Rows + 1);
        volt.resize(Rows + 1);
        for (int i = 0; i < Rows; ++i) {
            time[std::size_t(i + 1)] = text(i * 2e-6);
            volt[std::size_t(i + 1)] = text(v[std::size_t(i)]);
        }
    }
};

void formatReference(std::vector<QString>& out, const std::vector<double>& v) {
    for (int i = 0; i < Rows; ++i)
        out[std::size_t(i)] = text(v[std::size_t(i)]);
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
}

// The window showing its rows and painting its first screen.
struct Shown {
    Record record;
    frmData window;
    QImage screen;
    Shown() {
        window.show();
        QApplication::processEvents();
        screen = QImage(window.MeasureView->size(), QImage::Format_RGB32);
    }
    void fillAndPaint() {
        window.model->showSamples(record.time, record.volt, Rows);
        window.MeasureView->render(&screen);
        benchmark::DoNotOptimize(screen.constBits());
    }
};

void BM_FormatReference(benchmark::State& state) {
    const std::vector<double> v = numbers();
    std::vector<QString> out(Rows);
    for (auto _ : state)
        formatReference(out, v);
}

void BM_FillAndPaint(benchmark::State& state) {
    Shown shown;
    for (auto _ : state)
        shown.fillAndPaint();
    if (shown.window.model->rowCount() != Rows) state.SkipWithError("the model did not take every row");
}

BENCHMARK(BM_FormatReference)->Unit(benchmark::kMillisecond)->MinTime(0.5);
BENCHMARK(BM_FillAndPaint)->Unit(benchmark::kMillisecond)->MinTime(0.5);

// Each alone, in interleaved rounds.
void reportRatio() {
    const std::vector<double> v = numbers();
    std::vector<QString> out(Rows);
    Shown shown;
    BenchReport::interleavedRatio(
        "data window fill", [&] { shown.fillAndPaint(); }, [&] { formatReference(out, v); }, "ms", 1000, 2.0,
        31);
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    reportRatio();
    return 0;
}
