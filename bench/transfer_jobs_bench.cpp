// The whole-settings download and upload through the transfer window, as the program runs them
// (RunTransferJob with its progress window), against the simulated instrument in this process on
// the virtual clock, so the fixed pauses cost nothing. What is counted is the program's own CPU
// time: the CPU time of the whole process (the interface thread and the worker that runs the
// blocking calls) less that of the simulator, which serves from a thread of its own over both
// links (reported apart). Goal: under 50 ms per job. The settings download as the real program
// runs it, with its main window on a display, is measured by tools/bench-program.sh.
#include "transfer/TransferSim.h"

#include "bench/BenchReport.h"
#include "controller/CtrlSettings.h"
#include "core/Texts.h"
#include "transfer/Transfer.h"

#include <QApplication>
#include <algorithm>
#include <ctime>
#include <benchmark/benchmark.h>

namespace {

struct JobCost {
    double ownMs = 1e9; // the best of the rounds
    double simMsPerJob = 0;
    bool ok = false;
};

double processCpuMs() {
    timespec t{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

JobCost measure(LinkKind kind, int job, int rounds) {
    Lang::LoadCtrlLabelTable(Lang::English);
    Lang::LoadSettingWordTable(Lang::English);
    Lang::LoadMessageText(Lang::English);
    Lang::UILanguage = Lang::English;
    JobCost cost;
    // The simulator serves from a thread of its own on both links, so its work is left out.
    TransferSim env(kind, QStringLiteral("115200"), SerialServing::Thread);
    if (!env.ok()) return cost;
    CtrlState::CtrlSettings = {};
    // A record to upload, as a download makes it.
    if (!TransferState::RunTransferJob(TransferState::TransferSettingsDownload)) return cost;
    double simMs = 0;
    for (int i = 0; i < rounds; ++i) {
        env.pause();
        const double sim0 = env.serverCpuMs;
        env.resume();
        const double t0 = processCpuMs();
        const bool ok = TransferState::RunTransferJob(job);
        const double t1 = processCpuMs();
        env.pause();
        const double sim = env.serverCpuMs - sim0;
        env.resume();
        if (!ok) return cost;
        cost.ownMs = std::min(cost.ownMs, t1 - t0 - sim);
        simMs += sim;
        env.clock.pauses.clear();
    }
    cost.simMsPerJob = simMs / double(rounds);
    cost.ok = true;
    return cost;
}

void BM_SettingsJob(benchmark::State& state) {
    const LinkKind kind = state.range(0) == 0 ? LinkKind::Serial : LinkKind::Visa;
    const int job = state.range(1) == 0 ? TransferState::TransferSettingsDownload : TransferState::TransferSettingsUpload;
    JobCost c;
    for (auto _ : state)
        c = measure(kind, job, 1);
    if (!c.ok) state.SkipWithError("job failed");
    state.counters["own_cpu_ms"] = c.ownMs;
    state.counters["sim_cpu_ms"] = c.simMsPerJob;
}
// Arguments: link (0 serial, 1 VISA), job (0 download, 1 upload).
BENCHMARK(BM_SettingsJob)->ArgsProduct({{0, 1}, {0, 1}})->Iterations(1)->Unit(benchmark::kMillisecond);

void reportResults() {
    for (const LinkKind kind : {LinkKind::Serial, LinkKind::Visa})
        for (const int job : {TransferState::TransferSettingsDownload, TransferState::TransferSettingsUpload}) {
            const JobCost c = measure(kind, job, 5);
            const std::string name = std::string("transfer ") +
                                     (job == TransferState::TransferSettingsDownload ? "settings download"
                                                                                     : "settings upload") +
                                     ", " + linkName(kind) + ", own CPU per job";
            if (!c.ok) {
                std::printf("RESULT %s: failed\n", name.c_str());
                continue;
            }
            BenchReport::below(name + " (simulator apart: " + std::to_string(int(c.simMsPerJob + 0.5)) + " ms)",
                               c.ownMs, 50, "ms");
        }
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
