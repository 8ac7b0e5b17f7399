#include "link/TimeoutTicker.h"

#include "link/LinkState.h"

#include <climits>

namespace {
int activeTickers = 0;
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
    if (!timer.isActive()) ++activeTickers;
    timer.start(intervalMs);
    lastStartedMs = timer.interval();
}

void TimeoutTicker::stop() {
    if (timer.isActive()) --activeTickers;
    timer.stop();
}

void TimeoutTicker::tick() {
    if (LinkState::TimeoutTicks < INT32_MAX) ++LinkState::TimeoutTicks;
}

bool TimeoutTicker::anyActive() {
    return activeTickers > 0;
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
