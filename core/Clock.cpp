#include "core/Clock.h"

#include "core/Wait.h"

#include <QElapsedTimer>

void SystemClock::pause(int ms) {
    // A plain sleep as far as the program goes; the windows stay painted meanwhile.
    SleepPainted(ms);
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
