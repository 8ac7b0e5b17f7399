#pragma once
// The one way the program waits for something that arrives as an event (an answer, a block, the end
// of a job): it pumps the event queue and blocks on it between events, so a waiting program uses no
// CPU, and it gives up at the bound.
#include <functional>

// Returns true when done() became true, false when boundMs of real time passed first.
// A negative bound waits without a time bound (use only where done() is itself bounded).
bool PumpUntil(const std::function<bool()>& done, int boundMs);

// Handles the events that are waiting now, without blocking (DoEvents).
void PumpEvents();

// Runs a call that blocks (a VISA library call, a fixed pause) on the program's one long-lived
// worker thread while this thread keeps the windows painted under the busy pointer. Nothing else
// of the program runs meanwhile: user input, close requests, timers and socket notifiers wait
// until the call has returned, so the order and the pauses of what the program does stay as they
// are. Without an application, off its thread or inside another such call, the call simply runs
// here.
void RunBlocking(const std::function<void()>& call);

// A fixed pause of ms milliseconds: the UI thread sleeps under the busy pointer and wakes only to
// paint what the window system asks for; input, close requests, timers and socket notifiers wait
// for its end, as RunBlocking holds them. Off the UI thread or inside a blocking call it is a
// plain sleep.
void SleepPainted(int ms);

// Waits as a fixed pause does, for at most boundMs, until ready() holds; ready() is asked at the
// start and each time fd has become readable. Returns whether it held. Off the UI thread or inside
// a blocking call it does not wait and returns false.
bool WaitReadyPainted(int fd, const std::function<bool()>& ready, int boundMs);
// Whether WaitReadyPainted can wait here.
bool CanWaitPainted();

// Keeps the busy pointer that a blocking call inside it shows until the scope ends, so a job or a
// connect of many calls sets and restores it once. Scopes nest; the outermost one restores it.
// With showNow the pointer shows at once (a connect may wait seconds on a serial line, where no
// blocking call runs).
class BusyPointerScope {
public:
    explicit BusyPointerScope(bool showNow = false);
    ~BusyPointerScope();
    BusyPointerScope(const BusyPointerScope&) = delete;
    BusyPointerScope& operator=(const BusyPointerScope&) = delete;
};

// Takes a held busy pointer down; the next blocking call shows it again.
void LiftBusyPointer();

// Runs call with every pointer the program has put over its windows taken away, and puts them back
// afterwards, so a question to the user never shows under the busy pointer.
void WithoutBusyPointer(const std::function<void()>& call);
