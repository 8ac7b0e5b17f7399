// The largest data sheet the limits allow, written and read back through the program's own
// operations. The write is measured against the plainest fast line read of the same file (one
// read() of the whole file, then splitting it at its line feeds; goal: within 3 times). The read is
// measured against the plainest fast reader of the same file: read() into a buffer kept from run to
// run, every line found with memchr and every number on it parsed with std::from_chars (goal:
// within 2 times). The peak memory of a program that writes or reads the sheet stays under twice
// the file's size, and so does the peak of the program itself, its main window and every document
// window, while it opens the sheet over the same sheet already open.
#include "sheet/SheetFixtures.h"

#include "app/SoftwareSettings.h"
#include "app/frmMain.h"
#include "bench/BenchReport.h"
#include "core/Prompts.h"
#include "core/SettingsStore.h"
#include "core/Wait.h"
#include "sheet/DataSheetFile.h"
#include "sheet/SheetCommands.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <charconv>
#include <chrono>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

using namespace SheetFixtures;

namespace {

void fillLargest() {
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
}

// The reference: the whole file in one read(), then every line found with memchr.
std::size_t plainLineRead(const char* path) {
    const int fd = ::open(path, O_RDONLY);
    if (fd < 0) return 0;
    struct stat st {};
    ::fstat(fd, &st);
    std::string buf(std::size_t(st.st_size), '\0');
    std::size_t got = 0;
    while (got < buf.size()) {
        const ssize_t n = ::read(fd, buf.data() + got, buf.size() - got);
        if (n <= 0) break;
        got += std::size_t(n);
    }
    ::close(fd);
    std::size_t lines = 0;
    const char* p = buf.data();
    const char* end = p + got;
    while (p < end) {
        const void* nl = std::memchr(p, '\n', std::size_t(end - p));
        if (!nl) break;
        ++lines;
        p = static_cast<const char*>(nl) + 1;
    }
    benchmark::DoNotOptimize(lines);
    return lines;
}

// The read's reference: the whole file by read() into a buffer kept from run to run, every line
// found with memchr, every number parsed with from_chars (a whole number, else a real), the truth
// words compared, a quoted text taken as it stands.
double plainNumberRead(const char* path) {
    static std::vector<char> buf;
    const int fd = ::open(path, O_RDONLY);
    if (fd < 0) return 0;
    struct stat st {};
    ::fstat(fd, &st);
    if (buf.size() < std::size_t(st.st_size)) buf.resize(std::size_t(st.st_size));
    std::size_t got = 0;
    while (got < std::size_t(st.st_size)) {
        const ssize_t n = ::read(fd, buf.data() + got, std::size_t(st.st_size) - got);
        if (n <= 0) break;
        got += std::size_t(n);
    }
    ::close(fd);
    double sum = 0;
    std::size_t texts = 0;
    const char* p = buf.data();
    const char* end = p + got;
    while (p < end) {
        const char* nl = static_cast<const char*>(std::memchr(p, '\n', std::size_t(end - p)));
        const char* lineEnd = nl ? nl : end;
        const char* e = lineEnd > p && lineEnd[-1] == '\r' ? lineEnd - 1 : lineEnd;
        if (p < e && *p == '"') {
            texts += std::size_t(e - p);
        } else if (p < e && *p == '#') {
            sum += e - p == 6 && std::memcmp(p, "#TRUE#", 6) == 0;
        } else {
            std::int64_t i = 0;
            const auto r = std::from_chars(p, e, i);
            if (r.ec == std::errc() && r.ptr == e) {
                sum += double(i);
            } else {
                double d = 0;
                std::from_chars(p, e, d);
                sum += d;
            }
        }
        p = lineEnd + 1;
    }
    benchmark::DoNotOptimize(texts);
    benchmark::DoNotOptimize(sum);
    return sum;
}

struct Fixture {
    QTemporaryDir dir;
    QString path;
    qint64 bytes = 0;

    Fixture() {
        path = dir.filePath(QStringLiteral("largest.tmd"));
        fillLargest();
        WriteDataSheetFile(path);
        bytes = QFile(path).size();
    }
};

Fixture& fixture() {
    static Fixture f;
    return f;
}

void BM_PlainLineRead(benchmark::State& state) {
    const QByteArray p = fixture().path.toLocal8Bit();
    for (auto _ : state)
        plainLineRead(p.constData());
    state.SetBytesProcessed(state.iterations() * fixture().bytes);
}

void BM_WriteLargestSheet(benchmark::State& state) {
    auto& f = fixture();
    for (auto _ : state)
        if (!WriteDataSheetFile(f.path)) state.SkipWithError("write failed");
    state.SetBytesProcessed(state.iterations() * f.bytes);
}

void BM_ReadLargestSheet(benchmark::State& state) {
    auto& f = fixture();
    for (auto _ : state)
        if (!ReadDataSheetFile(f.path)) state.SkipWithError("read failed");
    state.SetBytesProcessed(state.iterations() * f.bytes);
}

void BM_PlainNumberRead(benchmark::State& state) {
    const QByteArray p = fixture().path.toLocal8Bit();
    for (auto _ : state)
        plainNumberRead(p.constData());
    state.SetBytesProcessed(state.iterations() * fixture().bytes);
}

BENCHMARK(BM_PlainLineRead)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_PlainNumberRead)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_WriteLargestSheet)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ReadLargestSheet)->Unit(benchmark::kMillisecond)->Iterations(3);

// The high-water mark of this process's resident memory, in bytes.
double peakResidentBytes() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0) return std::stod(line.substr(6)) * 1024.0;
    return 0;
}

// Child modes: a fresh program that only writes or only reads the sheet, and reports its peak.
int childMode(const QString& mode, const QString& path) {
    ScriptedPrompts prompts;
    setPrompts(&prompts);
    bool ok = false;
    if (mode == QLatin1String("--write-peak")) {
        fillLargest();
        ok = WriteDataSheetFile(path);
    } else {
        ok = ReadDataSheetFile(path);
    }
    std::printf("%.0f\n", ok ? peakResidentBytes() : -1.0);
    return ok ? 0 : 1;
}

// The program with its main window opens the sheet, shows every window, then opens the same
// sheet over it: the peak of that second open (the process's high-water mark is reset before it).
int openOverOpenPeak(const QString& path) {
    QTemporaryDir settings;
    Settings::setStoreFile(settings.filePath(QStringLiteral("store.ini")));
    ScriptedPrompts prompts;
    setPrompts(&prompts);
    SoftwareSettings::ReadLanguageSetting();
    auto main = std::make_unique<frmMain>();
    main->runDialog = [](QDialog&) {};
    main->MDIForm_Load();
    main->resize(1000, 700);
    main->show();
    auto settle = [] { PumpUntil([] { return false; }, 1500); };
    settle();
    bool ok = OpenDataSheet(path);
    settle();
    {
        std::ofstream reset("/proc/self/clear_refs");
        reset << "5";
    }
    const double before = peakResidentBytes(); // the program with the sheet open and its windows
    ok = ok && OpenDataSheet(path);
    settle();
    std::printf("%.0f %.0f\n", ok ? peakResidentBytes() : -1.0, before);
    std::fflush(stdout);
    std::_Exit(ok ? 0 : 1); // the windows' teardown is not measured
}

// The child's figures: its peak first, then what else it reports.
QList<double> childFigures(const char* mode, const QString& path) {
    QProcess p;
    p.start(QCoreApplication::applicationFilePath(), {QString::fromLatin1(mode), path});
    p.waitForFinished(-1);
    QList<double> figures;
    for (const QByteArray& f : p.readAllStandardOutput().simplified().split(' '))
        figures << f.toDouble();
    return figures;
}

double childPeak(const char* mode, const QString& path) {
    return childFigures(mode, path).value(0);
}

void reportResults() {
    auto& f = fixture();
    const QByteArray p = f.path.toLocal8Bit();
    const double mb = double(f.bytes) / 1e6;
    const std::string size = " (" + std::to_string(int(mb)) + " MB sheet)";
    // Each step alone, in interleaved rounds with its reference.
    BenchReport::interleavedRatio(
        "sheet file write vs plain line read" + size, [&] { WriteDataSheetFile(f.path); },
        [&] { plainLineRead(p.constData()); }, "ms", 1000, 3, 7);
    BenchReport::interleavedRatio(
        "sheet file read vs plain reader (read() into a kept buffer, memchr, from_chars)" + size,
        [&] { ReadDataSheetFile(f.path); }, [&] { plainNumberRead(p.constData()); }, "ms", 1000, 2, 7);
    const QString scratch = f.dir.filePath(QStringLiteral("written.tmd"));
    BenchReport::ratio("sheet file write, peak memory vs file size", childPeak("--write-peak", scratch) / 1e6,
                       mb, "MB", 2);
    BenchReport::ratio("sheet file read, peak memory vs file size", childPeak("--read-peak", f.path) / 1e6,
                       mb, "MB", 2);
    const QList<double> over = childFigures("--open-over-open-peak", f.path);
    BenchReport::ratio(
        "sheet opened over the same open sheet in the program with its windows, peak memory vs "
        "file size",
        over.value(0) / 1e6, mb, "MB", 2);
    // A failed read must leave the open sheet as it was, so the open sheet and the one being read
    // live side by side until the read has succeeded.
    std::printf(
        "NOTE sheet opened over the open sheet: the program with the sheet open and its windows holds "
        "%.1f MB before the open\n",
        over.value(1) / 1e6);
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "--open-over-open-peak") == 0) {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
        QApplication app(argc, argv);
        return openOverOpenPeak(QString::fromLocal8Bit(argv[2]));
    }
    QCoreApplication app(argc, argv);
    if (argc == 3 && (std::strcmp(argv[1], "--write-peak") == 0 || std::strcmp(argv[1], "--read-peak") == 0))
        return childMode(QString::fromLocal8Bit(argv[1]), QString::fromLocal8Bit(argv[2]));
    ScriptedPrompts prompts; // a failure must not wait for a click
    setPrompts(&prompts);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    reportResults();
    setPrompts(nullptr);
    return 0;
}
