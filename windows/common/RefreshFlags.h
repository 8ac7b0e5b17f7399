#pragma once
// The refresh flags that the waveform, measurement and data windows share: at most one kind runs a
// continuous refresh at a time, and all three pace it through RefreshTick.
#include <cstdint>

namespace RefreshFlags {

extern bool WaveAutoRefresh;        // a waveform window runs its continuous refresh
extern bool WaveRefreshing;         // a waveform download is under way
extern bool WaveRefreshActive;      // a refresh click is in progress whose window is still open
extern std::int16_t RefreshingWindow; // index of the waveform window whose refresh started last
extern std::int32_t RefreshTick;    // pacing: the running window's Timer2 copies its interval here
extern bool MeasureAutoRefresh;     // a measurement window runs its continuous refresh
extern bool DataAutoRefresh;        // a data window runs its continuous refresh

} // namespace RefreshFlags
