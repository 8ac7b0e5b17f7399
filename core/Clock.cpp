#include "core/Clock.h"

#include <QElapsedTimer>
#include <QThread>

void SystemClock::pause(int ms) {
    if (ms > 0)
        QThread::msleep(static_cast<unsigned long>(ms));
}

qint64 SystemClock::nowMs() const {
    static QElapsedTimer started = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return started.elapsed();
}

namespace {
SystemClock systemClock;
Clock* current = &systemClock;
} // namespace

Clock& appClock() { return *current; }
void setAppClock(Clock* c) { current = c ? c : &systemClock; }
void Pause(int ms) { current->pause(ms); }
