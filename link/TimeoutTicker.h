#pragma once
// TimeOutTimer of the main window: adds 1 to LinkState::TimeoutTicks on every tick (100 ms), and
// stops at the largest 32-bit value. Only the serial waits read the count, each from 0 that it sets
// itself, so an enabled ticker wakes only while a wait counts (a Counting scope) and sleeps
// otherwise: a program left alone is not woken ten times a second. Tests give it a short interval;
// the serial waits run a ticker of their own while none is enabled, so a wait always ends.
#include <QObject>
#include <QTimer>

class TimeoutTicker : public QObject {
    Q_OBJECT
public:
    explicit TimeoutTicker(QObject* parent = nullptr);
    ~TimeoutTicker() override;
    // Enables the ticker; it ticks while some Counting scope is open.
    void start(int intervalMs = 100);
    void stop();
    bool isActive() const { return enabled; }
    // One tick: TimeoutTicks + 1, saturating.
    static void tick();
    // True while some ticker is enabled.
    static bool anyActive();
    // Interval of the tickers the link starts itself when none runs (tests shorten it).
    static void setFallbackInterval(int ms);
    static int fallbackInterval();
    // The interval of the ticker started last: what one tick stands for in real time.
    static int tickMs();

    // While one is open the enabled tickers tick, each from its full interval on at the first.
    class Counting {
    public:
        Counting();
        ~Counting();
        Counting(const Counting&) = delete;
        Counting& operator=(const Counting&) = delete;
    };

private:
    void wake(bool counting);
    QTimer timer;
    bool enabled = false;
};
