#pragma once
// Between the link's own files.
class TimeoutTicker;
namespace LinkState {
// A transport reported an error (ConnectDSO then skips its unlock).
void noteLinkError();
// Forgets count bytes gathered for a block header.
void resetReceiveHeader();
// Makes sure a ticker advances TimeoutTicks while a serial wait runs; returns the ticker it started
// (to stop after the wait), or null when one was running already.
TimeoutTicker* ensureTicker();
// Held while a command, a query or a block read is under way: a command that an event handler
// issues from inside its wait is refused, so nothing interleaves with a pending answer.
class CommandScope {
public:
    CommandScope();
    ~CommandScope();
    CommandScope(const CommandScope&) = delete;
    CommandScope& operator=(const CommandScope&) = delete;
    // True when some command is already under way.
    static bool active();
};
} // namespace LinkState
