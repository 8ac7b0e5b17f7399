#pragma once
// Zoomlet: which stored samples fall on the 300-column screen, and their reduction to two values per
// screen column. Stateless; every routine works on the caller's arrays.
//
// Define TM_NATIVE_TYPES_ONLY before including to get only the function types (the loader does, as
// Plotmere exports a WaveZoom of its own with another signature).
#include <cstdint>

#define ZOOMLET_EXPORT extern "C" __attribute__((visibility("default")))

using ZoomletAddNumFn = int32_t (*)(int32_t a, int32_t b);
using ZoomletWaveZoomFn = int32_t (*)(const uint16_t* src, uint16_t* dst, int32_t start, int32_t end,
                                      int16_t firstCol, int16_t lastCol, int16_t cols);
using ZoomletLaWaveZoomOutFn = void (*)(const uint16_t* src, uint16_t* dst, int32_t count, int32_t width);
using ZoomletLAZoomInFn = void (*)(const uint16_t* src, uint16_t* dst, int32_t ignored, int32_t nSrc,
                                   int32_t nOut, int32_t firstCol, int32_t lastCol);
using ZoomletLaWaveZoomInFn = void (*)(const uint16_t* src, uint16_t* dst, int32_t nSrc, int32_t firstCol,
                                       int32_t lastCol, int32_t cols);
using ZoomletDevGetStopScrWave64Fn = void (*)(uint8_t mode, float rate, int32_t points, double delay,
                                              double acqDelay, double timeDiv, int32_t g, int32_t* firstIndex,
                                              int32_t* lastIndex, int16_t* firstEdge, int16_t* lastEdge,
                                              int16_t* firstCol, int16_t* lastCol);
using ZoomletFnZoomletFn = int32_t (*)();

#ifndef TM_NATIVE_TYPES_ONLY

// a + b, wrapping.
ZOOMLET_EXPORT int32_t AddNum(int32_t a, int32_t b);

// Two values per column for the window src[start..end] over columns firstCol..lastCol of a screen of
// `cols` columns: a copy (n == 2k), min/max per column (n > 2k), the one sample repeated (n == 1) or
// a fixed-point line through the samples (n < 2k). Returns 0 (nothing written) for an empty window or
// no columns, else 1. Reads src[start - 1] when firstCol > 0 and start > 0 and src[end + 1] when
// lastCol < cols - 1 (both only when 1 < n < 2k); writes at most dst[0..2 * cols].
ZOOMLET_EXPORT int32_t WaveZoom(const uint16_t* src, uint16_t* dst, int32_t start, int32_t end,
                                int16_t firstCol, int16_t lastCol, int16_t cols);

// AND and OR of the logic-analyser words of each of (width + 1) / 2 columns: dst[2j] = AND,
// dst[2j + 1] = OR. Reads src[0..count - 1]; nothing happens when count < 1 or width < 1.
ZOOMLET_EXPORT void LaWaveZoomOut(const uint16_t* src, uint16_t* dst, int32_t count, int32_t width);

// Repeats nSrc words over nOut outputs starting at dst[2 * firstCol]; dst[0..2 * firstCol - 1] get
// src[-1], which must be readable (the caller keeps a guard word before the window). Writes at most
// dst[0..2 * firstCol + nOut - 1] and reads at most src[-1..nSrc - 1].
ZOOMLET_EXPORT void LAZoomIn(const uint16_t* src, uint16_t* dst, int32_t ignored, int32_t nSrc, int32_t nOut,
                             int32_t firstCol, int32_t lastCol);

// Spreads nSrc words between columns firstCol and lastCol of a `cols`-column screen, src[-1] before
// and the last word after. src[-1] must be readable (guard word from the caller). Writes at most
// dst[0..2 * cols - 1].
ZOOMLET_EXPORT void LaWaveZoomIn(const uint16_t* src, uint16_t* dst, int32_t nSrc, int32_t firstCol,
                                 int32_t lastCol, int32_t cols);

// The stored samples and screen columns of the 12-division screen at the given time per division and
// delay. Mode 2 writes nothing. -1 (first side) and -2 (last side) mark a screen edge outside the
// memory; a time per division or sample period that is not positive gives -1 and -2 on both sides.
ZOOMLET_EXPORT void devGetStopScrWave64(uint8_t mode, float rate, int32_t points, double delay,
                                        double acqDelay, double timeDiv, int32_t g, int32_t* firstIndex,
                                        int32_t* lastIndex, int16_t* firstEdge, int16_t* lastEdge,
                                        int16_t* firstCol, int16_t* lastCol);

ZOOMLET_EXPORT int32_t fnZoomlet();
ZOOMLET_EXPORT int32_t nZoomlet;

class __attribute__((visibility("default"))) CZoomlet {
public:
    CZoomlet();
    CZoomlet& operator=(const CZoomlet& other);
};

#endif
