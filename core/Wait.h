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

// Runs a call that blocks (a VISA library call, a fixed pause) on a thread of its own while this
// thread keeps the windows painted under the busy pointer. Nothing else of the program runs
// meanwhile: user input, close requests, timers and socket notifiers wait until the call has
// returned, so the order and the pauses of what the program does stay as they are. Without an
// application, off its thread or inside another such call, the call simply runs here.
void RunBlocking(const std::function<void()>& call);

// The busy pointer over every window of the program for the life of the object (a connect, for
// example, that may wait seconds for an instrument that is not there). A message box shown
// meanwhile shows the normal pointer (WithoutBusyPointer).
class BusyPointer {
public:
    BusyPointer();
    ~BusyPointer();
    BusyPointer(const BusyPointer&) = delete;
    BusyPointer& operator=(const BusyPointer&) = delete;

private:
    bool shown = false;
};

// Runs call with every pointer the program has put over its windows taken away, and puts them back
// afterwards, so a question to the user never shows under the busy pointer.
void WithoutBusyPointer(const std::function<void()>& call);
