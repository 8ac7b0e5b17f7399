/*
 * Advances LinkState::TimeoutTicks at a timer's pace, but only while some wait holds a Counting
 * scope. Starting a ticker enrols it in a shared list; the first scope wakes the enrolled timers
 * and the last one to end stops them. Ticks come from QTimer, so the waiting code has to keep
 * events running.
 */
#include "link/TimeoutTicker.h"

#include "link/LinkState.h"

#include <QList>
#include <climits>

namespace {
QList<TimeoutTicker*>& enabledTickers() {
    static QList<TimeoutTicker*> list;
    return list;
}
int countingScopes = 0;
int fallbackMs = 100;
int lastStartedMs = 100;
} // namespace

TimeoutTicker::TimeoutTicker(QObject* parent) : QObject(parent) {
    // A coarse timer may fire up to 5% early, which would cut the silence limits short.
    timer.setTimerType(Qt::PreciseTimer);
    connect(&timer, &QTimer::timeout, this, &TimeoutTicker::tick);
}

TimeoutTicker::~TimeoutTicker() {
    stop();
}

void TimeoutTicker::start(int intervalMs) {
    // A restart only changes the interval; a second entry would outlive stop(), which removes just
    // one.
    if (!enabled) enabledTickers().append(this);
    enabled = true;
    timer.setInterval(intervalMs);
    lastStartedMs = timer.interval();
    // A ticker started inside a running scope counts at once, which ensureTicker relies on.
    wake(countingScopes > 0);
}

void TimeoutTicker::stop() {
    if (enabled) enabledTickers().removeOne(this);
    enabled = false;
    timer.stop();
}

void TimeoutTicker::wake(bool counting) {
    if (counting && enabled)
        timer.start();
    else
        timer.stop();
}

void TimeoutTicker::tick() {
    if (LinkState::TimeoutTicks < INT32_MAX) ++LinkState::TimeoutTicks;
}

bool TimeoutTicker::anyActive() {
    return !enabledTickers().isEmpty();
}
void TimeoutTicker::setFallbackInterval(int ms) {
    fallbackMs = ms > 0 ? ms : 100;
}
int TimeoutTicker::fallbackInterval() {
    return fallbackMs;
}
int TimeoutTicker::tickMs() {
    return lastStartedMs > 0 ? lastStartedMs : 100;
}

TimeoutTicker::Counting::Counting() {
    if (countingScopes++ == 0)
        for (TimeoutTicker* t : enabledTickers())
            t->wake(true);
}

TimeoutTicker::Counting::~Counting() {
    if (--countingScopes == 0)
        for (TimeoutTicker* t : enabledTickers())
            t->wake(false);
}
