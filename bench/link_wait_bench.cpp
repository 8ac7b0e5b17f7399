// CPU used by the program while a query waits the full 4 s for an answer that never comes (the
// serial link to a silent simulated instrument, ticked by the program's 100 ms TimeOutTimer). The
// share of one core is measured against the wall time of the same wait. Goal: under 1%.
#include "bench/BenchReport.h"
#include "core/Clock.h"
#include "link/LinkState.h"
#include "link/SerialControl.h"
#include "link/TimeoutTicker.h"
#include "link/Visa.h"
#include "tools/sim/SimInstrument.h"
#include "tools/sim/SimPty.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sys/resource.h>

namespace {

// User and system time are summed for the whole process, so work done on any of its threads
// counts. For example, 1 s plus 250000 us gives 1.25.
double cpuSeconds() {
    rusage u{};
    ::getrusage(RUSAGE_SELF, &u);
    return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

void BM_SilentInstrumentWait(benchmark::State& state) {
    QTemporaryDir dir;
    const QString config = dir.filePath(QStringLiteral("visa.conf"));
    // All three paths lie in the temporary directory, which is deleted when this function returns,
    // so the environment is reset at the end.
    Visa::setEnvironment(
        {config, dir.filePath(QStringLiteral("sys")), dir.filePath(QStringLiteral("dev")), false});
    Sim::SimInstrument sim;
    sim.framing = Sim::Framing::Serial;
    sim.misbehave.silent = true;
    Sim::SimPty pty(sim);
    if (!pty.open()) {
        state.SkipWithError("no pseudo-terminal");
        return;
    }
    pty.attachToEventLoop();
    Sim::listInVisaConfig(config, pty.slavePath());

    VirtualClock clock; // the send pause is not what is measured
    setAppClock(&clock);
    SerialControl comm;
    QObject::connect(&comm, &SerialControl::OnComm, &comm, [&](int code) {
        if (code == SerialControl::comEvReceive) DeliverReceived(comm);
    });
    TimeoutTicker TimeOutTimer;
    TimeOutTimer.start(100);
    // LinkState keeps a plain pointer to a local object. It is set before the port is opened and
    // cleared before comm goes out of scope.
    LinkState::MSCommObj = &comm;
    LinkState::ScopeIOType = 2;
    LinkState::COM_Port = 1;
    LinkState::BaudRate = QStringLiteral("9600");
    LinkState::Connected = true;
    LinkState::RS232Open();

    double share = 0, wall = 0;
    for (auto _ : state) {
        QElapsedTimer t;
        // CPU time is read before the wall timer starts and again after it is read, so the CPU
        // interval encloses the wall interval and the overhead can only raise the share.
        const double cpu0 = cpuSeconds();
        t.start();
        const QString answer = LinkState::QueryCommand(QStringLiteral("*IDN?"));
        const double elapsed = static_cast<double>(t.nsecsElapsed()) / 1e9;
        const double cpu = cpuSeconds() - cpu0;
        benchmark::DoNotOptimize(answer);
        state.SetIterationTime(elapsed);
        wall = elapsed;
        // A fraction of one core: 0.02 s of CPU over a 4 s wait is 0.005, reported below as 0.5
        // percent. A zero wait gives 0 instead of a division by zero.
        share = elapsed > 0 ? cpu / elapsed : 0;
    }
    state.counters["wait_s"] = wall;
    state.counters["cpu_share_of_one_core_pct"] = share * 100;
    state.counters["goal_pct"] = 1.0;
    BenchReport::below("link wait, CPU share of one core while a query waits " + std::to_string(int(wall + 0.5)) +
                           " s for a silent instrument",
                       share * 100, 1.0, "%");

    // These globals outlive the function, so they must let go of comm and clock before both are
    // destroyed.
    LinkState::Connected = false;
    LinkState::MSCommObj = nullptr;
    setAppClock(nullptr);
    Visa::setEnvironment({});
}
// One pass is fixed because each costs a whole wait. Manual time makes the library report the
// value given to SetIterationTime.
BENCHMARK(BM_SilentInstrumentWait)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

} // namespace

int main(int argc, char** argv) {
    // The application object must exist before the benchmark runs, since its timer and event loop
    // hooks depend on it.
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
