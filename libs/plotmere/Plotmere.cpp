#include "libs/plotmere/Plotmere.h"

#include "libs/zoomlet/ZoomCore.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Truncation toward zero into 32 bits, saturating (0 for NaN), so no float value is undefined here.
int32_t truncate32(float v) {
    if (std::isnan(v)) return 0;
    if (v >= 2147483647.0f) return std::numeric_limits<int32_t>::max();
    if (v <= -2147483648.0f) return std::numeric_limits<int32_t>::min();
    return int32_t(v);
}

} // namespace

void WaveZoom(const uint16_t* src, uint16_t* dst, int32_t start, int32_t end, int16_t firstCol,
              int16_t lastCol, int16_t cols) {
    ZoomCore::waveZoom(src, dst, start, end, firstCol, lastCol, cols, ZoomCore::Variant::Plotmere);
}

void WaveZoomV(const uint8_t* src, uint16_t* dst, uint8_t invert, int16_t h, uint32_t n, float voltDiv,
               float offset, float acqVoltDiv, float acqOffset) {
    const int64_t R = truncate32(voltDiv * 1000.0f);
    const int64_t A = truncate32(acqVoltDiv * 1000.0f);
    if (R == 0) return; // below 1 mV per division: no scale to convert to, the rows stay as they are
    const int64_t M = truncate32(offset / voltDiv * 25.0f);
    const int64_t L = truncate32(acqOffset / acqVoltDiv * 25.0f);
    const int64_t centre = int16_t((int32_t(h) * 125) / 200);
    const int64_t top = int16_t((int32_t(h) * 255) / 200);
    for (uint32_t i = 0; i < n; ++i) {
        int64_t v = ((int64_t(src[i]) + L - 125) * A) / R;
        if (invert == 1) v = -v;
        v = ((v - M) * h) / 200 + centre;
        if (v > top)
            v = top;
        if (v < 0)
            v = 0;
        dst[i] = uint16_t(v);
    }
}
