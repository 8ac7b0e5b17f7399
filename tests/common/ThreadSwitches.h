#pragma once
// How often the system has switched a thread of this process in and out so far, read from /proc:
// a test can tell whether some work woke another thread.
#include <QByteArray>
#include <QFile>
#include <QString>
#include <sys/types.h>

inline long ThreadContextSwitches(pid_t thread) {
    QFile status(QStringLiteral("/proc/self/task/%1/status").arg(thread));
    if (!status.open(QIODevice::ReadOnly)) return -1;
    long sum = 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.contains("ctxt_switches:")) sum += line.mid(line.indexOf(':') + 1).trimmed().toLong();
    return sum;
}
