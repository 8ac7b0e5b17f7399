#pragma once
// The zoom pipeline of the memory waveform viewer: which stored samples fall on the 300-column
// screen at the record's time per division and delay (Zoomlet devGetStopScrWave64), their reduction
// to two values per column (Zoomlet WaveZoom, LaWaveZoomOut, LAZoomIn) and the vertical re-scaling
// from the acquisition scale to the shown one (Plotmere WaveZoomV). Results go to the record's
// screen buffers, sample windows, edges and covered columns.
#include "sheet/Records.h"

#include <cstdint>

namespace MemWavePipeline {

// Selectors of RecomputeDisplay.
constexpr std::uint8_t CH1 = 0;
constexpr std::uint8_t CH2 = 1;
constexpr std::uint8_t All = 3;

// Each returns false when a library or entry could not be bound (NativeLibs::lastError() says
// which); what was computed before the failure stays.
bool RecomputeDisplay(MemWaveDoc& doc, std::uint8_t which);
bool ComputeAnalogWindows(MemWaveDoc& doc);
bool ComputeLAWindow(MemWaveDoc& doc);

enum class Zoomed { Filled, Unchanged, Failed };
// One analog screen buffer (0 CH1, 1 CH2); an empty window leaves the buffer as it was.
Zoomed ZoomAnalogData(MemWaveDoc& doc, std::uint8_t channel);
Zoomed ZoomLAData(MemWaveDoc& doc);

// Logic-analyser words the record holds and the zoom may show: the block's words, at most 524288.
std::int32_t laSampleCount(const MemWaveDoc& doc);
// The samples the logic-analyser window is placed over: the points, at most 524288.
std::int32_t laWindowCount(const MemWaveDoc& doc);

bool isAlternation(const MemWaveDoc& doc);

} // namespace MemWavePipeline
