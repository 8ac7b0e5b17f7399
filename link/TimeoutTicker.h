#pragma once
// TimeOutTimer of the main window: adds 1 to LinkState::TimeoutTicks on every tick (100 ms), and
// stops at the largest 32-bit value. Tests give it a short interval; the serial waits run a ticker of
// their own while none is running, so a wait always ends.
#include <QObject>
#include <QTimer>

class TimeoutTicker : public QObject {
    Q_OBJECT
public:
    explicit TimeoutTicker(QObject* parent = nullptr);
    ~TimeoutTicker() override;
    void start(int intervalMs = 100);
    void stop();
    bool isActive() const { return timer.isActive(); }
    // One tick: TimeoutTicks + 1, saturating.
    static void tick();
    // True while some ticker runs.
    static bool anyActive();
    // Interval of the tickers the link starts itself when none runs (tests shorten it).
    static void setFallbackInterval(int ms);
    static int fallbackInterval();
    // The interval of the ticker started last: what one tick stands for in real time.
    static int tickMs();

private:
    QTimer timer;
};
