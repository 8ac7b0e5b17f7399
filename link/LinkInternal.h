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
} // namespace LinkState
