#include "link/TimeoutTicker.h"

#include "link/LinkState.h"

#include <climits>

namespace {
int activeTickers = 0;
int fallbackMs = 100;
} // namespace

TimeoutTicker::TimeoutTicker(QObject* parent) : QObject(parent) {
    timer.setTimerType(Qt::CoarseTimer);
    connect(&timer, &QTimer::timeout, this, &TimeoutTicker::tick);
}

TimeoutTicker::~TimeoutTicker() {
    stop();
}

void TimeoutTicker::start(int intervalMs) {
    if (!timer.isActive()) ++activeTickers;
    timer.start(intervalMs);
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
