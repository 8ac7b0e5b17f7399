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
