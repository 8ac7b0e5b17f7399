#pragma once
// How often the system has switched a thread of this process in and out so far, read from /proc:
// a test can tell whether some work woke another thread.
#include <QByteArray>
#include <QFile>
#include <QString>
#include <chrono>
#include <sys/types.h>
#include <thread>

inline long ThreadContextSwitches(pid_t thread) {
    QFile status(QStringLiteral("/proc/self/task/%1/status").arg(thread));
    if (!status.open(QIODevice::ReadOnly)) return -1;
    long sum = 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.contains("ctxt_switches:")) sum += line.mid(line.indexOf(':') + 1).trimmed().toLong();
    return sum;
}

// The count once the thread has gone to sleep: a thread that has just handed back its work still
// switches out once more as it settles down to wait.
inline long SettledThreadContextSwitches(pid_t thread) {
    long last = ThreadContextSwitches(thread);
    for (int i = 0; i < 100; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        const long now = ThreadContextSwitches(thread);
        if (now == last) return now;
        last = now;
    }
    return last;
}
