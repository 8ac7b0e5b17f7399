/*
 * Lets environment variables drive a measuring run of the live program. One second after the call,
 * a single-shot timer runs the chosen step on the UI thread: report ready, connect over the named
 * link, or connect and time repeated downloads. Results go to stdout as BENCH lines.
 */
#include "app/BenchRun.h"

#include "app/frmMain.h"
#include "controller/CtrlActions.h"
#include "link/LinkState.h"

#include <QStringList>
#include <QTimer>
#include <cstdio>
#include <ctime>
#include <unistd.h>

namespace BenchRun {

namespace {

// Counts the CPU time of all the process's threads, so time spent waiting for the instrument is
// left out; 2 s and 500000000 ns give 2500.
double processCpuMs() {
    timespec t{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

void say(const char* line) {
    std::printf("BENCH %s\n", line);
    // Flushed per line because stdout into a pipe is buffered and _exit does not write that buffer
    // out.
    std::fflush(stdout);
}

bool connectAsAsked(frmMain& main) {
    const QStringList link = qEnvironmentVariable("TRACEMONDE_BENCH_LINK").split(QLatin1Char(':'));
    if (link.value(0) == QLatin1String("serial")) {
        LinkState::ScopeIOType = 2;
        LinkState::COM_Port = link.value(1).toInt();
        LinkState::BaudRate = link.value(2, QStringLiteral("115200"));
    } else {
        LinkState::ScopeIOType = 0;
        // Joining the rest restores the colons the split removed, so visa:A::B gives A::B.
        const QString resource = link.mid(1).join(QLatin1Char(':'));
        LinkState::ChooseResource = [resource](const QStringList& names) {
            if (!names.contains(resource)) return false;
            LinkState::VisaResourceName = resource;
            return true;
        };
    }
    main.mnuToolsConnect_Click();
    return LinkState::Connected;
}

void run(frmMain& main, const QString& what) {
    if (what == QLatin1String("ready")) return say("ready");
    if (!connectAsAsked(main)) {
        say("failed: not connected");
        ::_exit(1);
    }
    if (what == QLatin1String("connect")) return say("ready");
    // download:5 gives 5; without a number the count is 0 and the program ends with no download.
    const int runs = what.section(QLatin1Char(':'), 1).toInt();
    for (int i = 0; i < runs; ++i) {
        const double t0 = processCpuMs();
        CtrlState::cmdDownload_Click();
        const double t1 = processCpuMs();
        std::printf("BENCH download %.2f\n", t1 - t0);
        std::fflush(stdout);
    }
    // Ends here: the close question for the downloaded settings would wait for an answer.
    ::_exit(0);
}

} // namespace

void startIfAsked(frmMain& main) {
    const QString what = qEnvironmentVariable("TRACEMONDE_BENCH");
    if (what.isEmpty()) return;
    // After the start-up timer has shown the panes and the first paints are done.
    QTimer::singleShot(1000, &main, [&main, what] { run(main, what); });
}

} // namespace BenchRun
