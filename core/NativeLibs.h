#pragma once
// The program's binding of the four native libraries (Zoomlet, Parmshim, Plotmere, Tintshift).
// Each library is loaded from the program's folder at the first call of one of its entries, each
// entry resolved by name at its first call. A library or entry that cannot be bound makes that call
// fail: the wrapper returns false (or no value) and lastError() says what was missing; nothing is
// written then. A failed bind is tried again at the next call.
//
// The wrappers take views of the caller's whole arrays and check that the call stays inside them;
// a call that would not is refused like an unbound one (lastError() says why). Where a routine reads
// a neighbour of the window that the array does not hold, the wrapper supplies a guard value.
#include <QFunctionPointer>
#include <QString>
#include <cstdint>
#include <optional>
#include <span>

namespace NativeLibs {

enum class Library { Zoomlet, Parmshim, Plotmere, Tintshift };

// The name each library is loaded under (the platform adds prefix and suffix): "Zoomlet", "Parmshim",
// "Plotmere", "QM7200_Tintshift".
QString libraryName(Library lib);

// Why the last failed call failed (missing library, missing entry, or a refused argument).
QString lastError();

// Folder the libraries are loaded from; empty (the default) means the program's folder. Setting it
// forgets every binding made so far (tests point it at a folder without the libraries).
void setLibraryFolder(const QString& folder);

// Binds an entry by name; nullptr when it cannot be bound (lastError() says why). For the entries that
// have no wrapper below (the grading and plotting exports of Plotmere).
QFunctionPointer resolve(Library lib, const char* entry);

// --- Zoomlet ---

// Outputs of devGetStopScrWave64.
struct ScreenWindow {
    int32_t firstIndex = 0;
    int32_t lastIndex = 0;
    int16_t firstEdge = 0;
    int16_t lastEdge = 0;
    int16_t firstCol = 0;
    int16_t lastCol = 0;
};

// Fills `out` (left untouched for mode 2). False when Zoomlet cannot be bound.
bool devGetStopScrWave64(uint8_t mode, float rate, int32_t points, double delay, double acqDelay,
                         double timeDiv, int32_t g, ScreenWindow& out);

// WaveZoom over samples[start..end] into screen (which must hold 2 * cols + 1 values). The result of
// the library (1 done, 0 rejected); 0 also for a window outside `samples` (screen left as it was).
// No value when Zoomlet cannot be bound.
std::optional<int32_t> WaveZoom(std::span<const uint16_t> samples, std::span<uint16_t> screen, int32_t start,
                                int32_t end, int16_t firstCol, int16_t lastCol, int16_t cols);

// LaWaveZoomOut over words[first .. first + count - 1] into out (2 * ((width + 1) / 2) words).
bool LaWaveZoomOut(std::span<const uint16_t> words, int32_t first, std::span<uint16_t> out, int32_t count,
                   int32_t width);

// LAZoomIn over words[first .. first + nSrc - 1] into out (2 * firstCol + nOut words). The word
// before the window is words[first - 1], or 0 when the window starts at the first word.
bool LAZoomIn(std::span<const uint16_t> words, int32_t first, std::span<uint16_t> out, int32_t nSrc,
              int32_t nOut, int32_t firstCol, int32_t lastCol);

// The same for the records' 16-bit signed arrays; the routines read and write their bits as unsigned.
std::optional<int32_t> WaveZoom(std::span<const int16_t> samples, std::span<int16_t> screen, int32_t start,
                                int32_t end, int16_t firstCol, int16_t lastCol, int16_t cols);
bool LaWaveZoomOut(std::span<const int16_t> words, int32_t first, std::span<int16_t> out, int32_t count,
                   int32_t width);
bool LAZoomIn(std::span<const int16_t> words, int32_t first, std::span<int16_t> out, int32_t nSrc,
              int32_t nOut, int32_t firstCol, int32_t lastCol);

// --- Plotmere ---

// WaveZoomV of src[0..n - 1] into dst[0..n - 1].
bool WaveZoomV(std::span<const uint8_t> src, std::span<uint16_t> dst, uint8_t invert, int16_t h, uint32_t n,
               float voltDiv, float offset, float acqVoltDiv, float acqOffset);

bool WaveZoomV(std::span<const uint8_t> src, std::span<int16_t> dst, uint8_t invert, int16_t h, uint32_t n,
               float voltDiv, float offset, float acqVoltDiv, float acqOffset);

// --- Parmshim ---

// ParaConv with the two addresses (nullptr passes as 0). The library's result, no value when
// Parmshim cannot be bound (nothing is copied then).
std::optional<int32_t> ParaConv(const void* source, void* destination);

// --- Tintshift ---

// TransClr / TransMono of the first `count` pixels into colours. False when Tintshift cannot be bound
// or either array is shorter than count.
bool TransClr(std::span<const uint8_t> pixels, std::span<uint32_t> colours, int32_t count);
bool TransMono(std::span<const uint8_t> pixels, std::span<uint32_t> colours, int32_t count);

} // namespace NativeLibs
