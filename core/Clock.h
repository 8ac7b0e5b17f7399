#pragma once
// Every fixed pause of the program goes through one clock, so tests can record pauses instead of
// sleeping. Waits for answers do not use it: they pump events (see Wait.h).
#include <QtGlobal>
#include <vector>

class Clock {
public:
    virtual ~Clock() = default;
    // A plain sleep of the UI thread: none of the program's events are handled meanwhile, only
    // its windows are repainted (see SleepPainted).
    virtual void pause(int ms) = 0;
    // Milliseconds since some fixed start; advances with pauses on the virtual clock.
    virtual qint64 nowMs() const = 0;
};

class SystemClock : public Clock {
public:
    void pause(int ms) override;
    qint64 nowMs() const override;
};

// The tests' clock: each pause is recorded and advances virtual time at once.
class VirtualClock : public Clock {
public:
    void pause(int ms) override {
        pauses.push_back(ms);
        now += ms;
    }
    qint64 nowMs() const override { return now; }
    std::vector<int> pauses;
    qint64 now = 0;
};

Clock& appClock();
// nullptr restores the system clock. The caller keeps ownership.
void setAppClock(Clock* c);

// Shorthand for appClock().pause(ms).
void Pause(int ms);
