// The whole-settings download and upload against the simulated instrument in this process, on the
// virtual clock, so the fixed pauses cost nothing and what is measured is the program's own time
// plus the simulator's answers. Goal: under 50 ms for each job. Reference, measured in the same run:
// the same number of lines as plain "*IDN?" queries over the same link (the "x_raw" counter gives
// the job's time as a multiple of it, the "ms" counter the job's time).
#include "transfer/TransferSim.h"

#include "controller/CtrlSettings.h"
#include "core/Texts.h"
#include "transfer/JobIO.h"
#include "transfer/TransferJobs.h"
#include "transfer/TransferProgress.h"

#include <QApplication>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>

namespace {

using Clock = std::chrono::steady_clock;

LinkKind kindOf(const benchmark::State& state) {
    return state.range(0) == 0 ? LinkKind::Serial : LinkKind::Visa;
}

// Seconds for n plain queries over the link.
double rawQueries(int n) {
    const auto t0 = Clock::now();
    for (int i = 0; i < n; ++i)
        LinkState::QueryCommand(QStringLiteral("*IDN?"));
    return std::chrono::duration<double>(Clock::now() - t0).count();
}

template <typename Job> void runJob(benchmark::State& state, Job job) {
    Lang::LoadCtrlLabelTable(Lang::English);
    Lang::LoadSettingWordTable(Lang::English);
    Lang::UILanguage = Lang::English;
    TransferSim env(kindOf(state));
    if (!env.ok()) {
        state.SkipWithError("simulated instrument not reachable");
        return;
    }
    CtrlState::CtrlSettings = {};
    {
        // A record to upload, as a download makes it.
        TransferProgress bar;
        TransferJobs::JobIO io;
        TransferJobs::DownloadSettings(bar, io);
    }
    // The simulator's log is touched only while its server is paused.
    env.settle();
    env.clearLogs();
    double jobSeconds = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        TransferProgress bar;
        TransferJobs::JobIO io;
        const bool ok = job(bar, io);
        jobSeconds += std::chrono::duration<double>(Clock::now() - t0).count();
        if (!ok) {
            state.SkipWithError("job failed");
            return;
        }
        env.clock.pauses.clear();
    }
    env.settle();
    const int lines =
        static_cast<int>(env.sim.log.size() / std::max<qsizetype>(1, qsizetype(state.iterations())));
    env.resume();
    const double perJob = jobSeconds / static_cast<double>(state.iterations());
    const double raw = rawQueries(lines);
    state.counters["ms"] = perJob * 1000.0;
    state.counters["lines"] = lines;
    state.counters["x_raw"] = raw > 0 ? perJob / raw : 0;
}

void BM_SettingsDownload(benchmark::State& state) {
    runJob(state, [](TransferProgress& bar, TransferJobs::JobIO& io) {
        return TransferJobs::DownloadSettings(bar, io);
    });
}

void BM_SettingsUpload(benchmark::State& state) {
    runJob(state, [](TransferProgress& bar, TransferJobs::JobIO& io) {
        return TransferJobs::UploadSettings(bar, io);
    });
}

// Argument 0: the serial link; 1: our VISA layer on a serial resource.
BENCHMARK(BM_SettingsDownload)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SettingsUpload)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
