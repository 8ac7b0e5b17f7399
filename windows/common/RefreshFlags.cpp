/*
 * Defines the shared refresh flags once; they all start as false or zero.
 */
#include "windows/common/RefreshFlags.h"

namespace RefreshFlags {

bool WaveAutoRefresh = false;
bool WaveRefreshing = false;
bool WaveRefreshActive = false;
std::int16_t RefreshingWindow = 0;
std::int32_t RefreshTick = 0;
bool MeasureAutoRefresh = false;
bool DataAutoRefresh = false;

} // namespace RefreshFlags
