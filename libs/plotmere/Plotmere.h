#pragma once
// Plotmere: vertical re-scaling of screen rows, its own copy of the horizontal zoom, and plotting
// into a 660 x 540 waveform frame with intensity grading (a grid of hit counts per pixel).
//
// Frames are the caller's 32-bit pixels, pixel (x, y) at byte offset y * pitch + 4 * x; the routines
// draw only inside the 660 x 540 area (PlotXY: inside its width x height). Grade grids are 540 rows of
// 660 unsigned 32-bit counts. Colour tables hold 128 entries. The library keeps a small state of its
// own (the copied table, the grading step, the highest count) and is not safe for concurrent use.
//
// Define TM_NATIVE_TYPES_ONLY before including to get only the types (the loader does, as Zoomlet
// exports a WaveZoom of its own with another signature).
#include <cstdint>

#define PLOTMERE_EXPORT extern "C" __attribute__((visibility("default")))

constexpr int PlotmereWidth = 660;
constexpr int PlotmereHeight = 540;
constexpr int PlotmereTableSize = 128;

// Sample and column ranges of one plot; the columns are read as 16-bit values.
struct PlotWindow {
    int32_t SampleFirst;
    int32_t SampleLast;
    int32_t ColumnFirst;
    int32_t ColumnLast;
    int32_t DrawFirst;
    int32_t DrawLast;
};

using PlotmereWaveZoomFn = void (*)(const uint16_t* src, uint16_t* dst, int32_t start, int32_t end,
                                    int16_t firstCol, int16_t lastCol, int16_t cols);
using PlotmereWaveZoomVFn = void (*)(const uint8_t* src, uint16_t* dst, uint8_t invert, int16_t h, uint32_t n,
                                     float voltDiv, float offset, float acqVoltDiv, float acqOffset);

#ifndef TM_NATIVE_TYPES_ONLY

// Builds the 128-entry table rising from intensity x base colour to the full base colour; sets the
// grading step. Intensity is held to 0.1 .. 1.
PLOTMERE_EXPORT void SetColorTable(uint32_t* table, uint32_t baseColour, float intensity);

// Vector plot of column pairs (pairs[0], pairs[1] belong to firstCol) in one colour.
PLOTMERE_EXPORT void PlotVect(const uint16_t* pairs, uint32_t* frame, uint32_t colour, int32_t pitch,
                              int16_t firstCol, int16_t lastCol);

// As Zoomlet's WaveZoom, without a result, with a ramp for a one-sample window and a constant for a
// two-sample window. Reads src[start + 1] for a one-sample window.
PLOTMERE_EXPORT void WaveZoom(const uint16_t* src, uint16_t* dst, int32_t start, int32_t end,
                              int16_t firstCol, int16_t lastCol, int16_t cols);

// Screen rows recorded at (acqVoltDiv, acqOffset) to rows at (voltDiv, offset), h rows to 200 screen
// rows, held to 0 .. h * 255 / 200. A shown scale below 1 mV per division writes nothing.
PLOTMERE_EXPORT void WaveZoomV(const uint8_t* src, uint16_t* dst, uint8_t invert, int16_t h, uint32_t n,
                               float voltDiv, float offset, float acqVoltDiv, float acqOffset);

// X-Y dots: x centred and held to the middle ten twelfths of the width, y held to the height.
PLOTMERE_EXPORT void PlotXY(const int16_t* x, const int16_t* y, int16_t count, uint32_t* frame, int32_t pitch,
                            uint16_t width, uint16_t height, uint32_t colour);

// One persistence frame of the trace at history[slot * stride] over columns DrawFirst..DrawLast;
// depth above 16 keeps a ring of 17 traces and takes the oldest away first. Colour indices past the
// table show its brightest colour.
PLOTMERE_EXPORT void PlotDXO(const uint16_t* history, uint32_t* frame, const uint32_t* table, int32_t pitch,
                             uint32_t* grade, int32_t unused, int16_t slot, int16_t depth, int16_t stride,
                             const PlotWindow* window, uint8_t dots);

// Zeroes the grid and the highest count.
PLOTMERE_EXPORT void ClrGrade(uint32_t* grade);

// Adds one hit per sample of samples[SampleFirst..SampleLast], spread over the window's columns.
PLOTMERE_EXPORT void PlotGrade(const uint16_t* samples, uint32_t* grade, const PlotWindow* window,
                               int32_t unused);

// Counts to seven colours, by powers of two below maxCount; counts above maxCount are left alone.
PLOTMERE_EXPORT void CopyGrade(const uint32_t* grade, uint32_t* frame, int32_t pitch, uint32_t maxCount);

// A stopped trace of samples[SampleFirst..SampleLast] over columns DrawFirst..DrawLast: vectors or
// dots (mode 1), graded by hits when a column holds more than two samples. Vectors with at most two
// samples per column go through WaveZoom, which reads the samples beside the window.
PLOTMERE_EXPORT void PlotStop(const uint16_t* samples, uint32_t* frame, const uint32_t* table, int32_t pitch,
                              const PlotWindow* window, uint8_t mode);

#endif
