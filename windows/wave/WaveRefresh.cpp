#include "windows/wave/WaveRefresh.h"

#include "sheet/Records.h"

#include <algorithm>

namespace WaveRefresh {

bool IsSingleMode(const QString& refreshType) {
    return refreshType == QLatin1String("Single");
}

bool TakeDownloadResult(WaveDoc& doc, bool succeeded) {
    if (!succeeded) return false;
    doc.DataLoaded = true;
    // The download takes both channels for X-Y whatever was selected; the sheet writes what the
    // Has flags name.
    if (doc.XYFormat) {
        doc.HasCH1 = true;
        doc.HasCH2 = true;
    }
    return true;
}

int PacingInterval(int refreshInterval) {
    return std::max(refreshInterval, 1);
}

} // namespace WaveRefresh
