/*
 * Loads four native libraries on first use and wraps their routines in calls that take spans
 * instead of bare pointers. A wrapper fetches its entry through bind and resolve, checks that the
 * ranges it was given fit the arrays, and only then calls the routine. Folder, loaded libraries,
 * found entries and the last error text sit in one Loader behind a mutex, which is released before
 * a native routine runs. A wrapper that cannot do its work reports that in its return value and
 * leaves the reason in lastError.
 */
#include "core/NativeLibs.h"

#define TM_NATIVE_TYPES_ONLY
#include "libs/parmshim/Parmshim.h"
#include "libs/plotmere/Plotmere.h"
#include "libs/tintshift/Tintshift.h"
#include "libs/zoomlet/Zoomlet.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>
#include <QMutex>
#include <QMutexLocker>
#include <algorithm>
#include <array>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace NativeLibs {

namespace {

struct Binding {
    std::unique_ptr<QLibrary> library;
    // A library has a handful of entries, looked up on every call: a short list compared by name.
    // Hashing the name there was measured to slow the caller's next pass over a large block far
    // beyond its own cost (45 us more for the panel's 300 KB picture after each conversion).
    std::vector<std::pair<std::string, QFunctionPointer>> entries;
};

// The mutex guards the other members. bindings is indexed by the numeric value of Library, so
// those values must stay below 4, and a new library needs a larger array.
struct Loader {
    QMutex mutex;
    QString folder;
    QString lastError;
    std::array<Binding, 4> bindings;
};

Loader& loader() {
    // Built at the first call, so it is ready even for a caller that runs during static
    // initialisation.
    static Loader instance;
    return instance;
}

// Takes the mutex itself, which is not recursive. resolve already holds it and therefore writes
// lastError directly; calling this from there would deadlock.
void fail(const QString& why) {
    QMutexLocker lock(&loader().mutex);
    loader().lastError = why;
}

template <typename Fn> Fn bind(Library lib, const char* entry) {
    // The cast is unchecked: Fn must match the signature of the named entry.
    return reinterpret_cast<Fn>(resolve(lib, entry));
}

// The program's folder; before the application object exists, the folder of the running executable.
QString programFolder() {
    if (QCoreApplication::instance()) return QCoreApplication::applicationDirPath();
    return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalPath();
}

bool fits(std::span<const uint16_t> a, int64_t first, int64_t count) {
    // The sum is made in 64 bits, so 32-bit arguments cannot overflow it. With 100 elements, first
    // 90 and count 10 fit, count 11 does not.
    return first >= 0 && count >= 0 && first + count <= static_cast<int64_t>(a.size());
}

} // namespace

QString libraryName(Library lib) {
    switch (lib) {
    case Library::Zoomlet:
        return QStringLiteral("Zoomlet");
    case Library::Parmshim:
        return QStringLiteral("Parmshim");
    case Library::Plotmere:
        return QStringLiteral("Plotmere");
    case Library::Tintshift:
        return QStringLiteral("QM7200_Tintshift");
    }
    return {};
}

QString lastError() {
    QMutexLocker lock(&loader().mutex);
    // A later success does not clear the text, so it says something only after a call that
    // reported failure.
    return loader().lastError;
}

void setLibraryFolder(const QString& folder) {
    QMutexLocker lock(&loader().mutex);
    loader().folder = folder;
    // A QLibrary going away leaves its library mapped, so pointers taken from it stay valid.
    for (Binding& b : loader().bindings) {
        // Without library and entries the next resolve loads again, from the new folder; kept
        // entries would go on answering from the old one.
        b.library.reset();
        b.entries.clear();
    }
}

// The lock is held through the load, so two threads cannot load the same library at once. Only
// found entries are remembered: a missing library or entry is tried again at each call.
QFunctionPointer resolve(Library lib, const char* entry) {
    Loader& l = loader();
    QMutexLocker lock(&l.mutex);
    Binding& b = l.bindings[static_cast<size_t>(lib)];
    for (const auto& [name, fn] : b.entries)
        if (name == entry) return fn;
    if (!b.library || !b.library->isLoaded()) {
        const QString folder = !l.folder.isEmpty() ? l.folder : programFolder();
        // The name carries no suffix; QLibrary tries the platform's own prefix and suffix.
        b.library = std::make_unique<QLibrary>(QDir(folder).filePath(libraryName(lib)));
        if (!b.library->load()) {
            // The error text is read before the reset below destroys the object that holds it.
            l.lastError =
                QStringLiteral("Cannot load library %1: %2").arg(libraryName(lib), b.library->errorString());
            b.library.reset();
            return nullptr;
        }
    }
    const QFunctionPointer fn = b.library->resolve(entry);
    if (!fn) {
        l.lastError =
            QStringLiteral("Library %1 has no entry %2").arg(libraryName(lib), QString::fromLatin1(entry));
        return nullptr;
    }
    b.entries.emplace_back(entry, fn);
    return fn;
}

bool devGetStopScrWave64(uint8_t mode, float rate, int32_t points, double delay, double acqDelay,
                         double timeDiv, int32_t g, ScreenWindow& out) {
    const auto fn = bind<ZoomletDevGetStopScrWave64Fn>(Library::Zoomlet, "devGetStopScrWave64");
    // out is left untouched when the entry is missing.
    if (!fn) return false;
    fn(mode, rate, points, delay, acqDelay, timeDiv, g, &out.firstIndex, &out.lastIndex, &out.firstEdge,
       &out.lastEdge, &out.firstCol, &out.lastCol);
    return true;
}

// An empty result means the library or entry is missing, and 0 is returned when the arrays are too
// small; otherwise the routine's own value comes back.
std::optional<int32_t> WaveZoom(std::span<const uint16_t> samples, std::span<uint16_t> screen, int32_t start,
                                int32_t end, int16_t firstCol, int16_t lastCol, int16_t cols) {
    const auto fn = bind<ZoomletWaveZoomFn>(Library::Zoomlet, "WaveZoom");
    if (!fn) return std::nullopt;
    // Both ends are inclusive, hence the + 1; the 64-bit type keeps extreme arguments from
    // overflowing.
    const int64_t n = int64_t(end) - start + 1;
    const int64_t k = int64_t(lastCol) - firstCol + 1;
    if (n < 1 || k < 1 || cols < 1)
        return fn(samples.data(), screen.data(), start, end, firstCol, lastCol, cols);
    // The screen array must hold 2 * cols + 1 values, so 300 columns need 601.
    if (!fits(samples, start, n) || screen.size() < size_t(2 * cols + 1)) {
        fail(QStringLiteral("WaveZoom: samples %1 to %2 or %3 columns lie outside the arrays")
                 .arg(start)
                 .arg(end)
                 .arg(cols));
        return 0;
    }
    // Only the line through few samples reads the samples beside the window; at the ends of the
    // array those come from a small copy with guards that continue the first and last sample flat.
    const bool readsNeighbours = n < 2 * k;
    const bool atEnd = start == 0 || size_t(end) + 1 >= samples.size();
    if (!readsNeighbours || !atEnd)
        return fn(samples.data(), screen.data(), start, end, firstCol, lastCol, cols);
    // Of 100 samples, the window 90 to 99 gives n = 10 and a copy of 12: sample 89 in front, 90 to
    // 99 at indexes 1 to 10, and sample 99 once more at the back.
    std::vector<uint16_t> window(size_t(n) + 2);
    window.front() = start > 0 ? samples[size_t(start) - 1] : samples[size_t(start)];
    std::copy_n(samples.begin() + start, n, window.begin() + 1);
    window.back() = samples[size_t(end)];
    // A window at index 0 stays at index 0, so the routine still makes no lead-in for it.
    if (start == 0) return fn(window.data() + 1, screen.data(), 0, int32_t(n) - 1, firstCol, lastCol, cols);
    // The indexes are those of the copy, where the window runs from 1 to n; in the example above,
    // 1 to 10.
    return fn(window.data(), screen.data(), 1, int32_t(n), firstCol, lastCol, cols);
}

bool LaWaveZoomOut(std::span<const uint16_t> words, int32_t first, std::span<uint16_t> out, int32_t count,
                   int32_t width) {
    const auto fn = bind<ZoomletLaWaveZoomOutFn>(Library::Zoomlet, "LaWaveZoomOut");
    if (!fn) return false;
    // The width rounded up to an even number: 5 and 6 both give 6 outputs.
    const int64_t outCount = 2 * ((int64_t(width) + 1) >> 1);
    if (count >= 1 && width >= 1 && (!fits(words, first, count) || out.size() < size_t(outCount))) {
        fail(QStringLiteral("LaWaveZoomOut: words %1 + %2 or %3 outputs lie outside the arrays")
                 .arg(first)
                 .arg(count)
                 .arg(outCount));
        return false;
    }
    // first is added only when it was checked above; with nothing to do it may lie outside the
    // array, and even forming such a pointer is undefined.
    fn(words.data() + (count >= 1 && width >= 1 ? first : 0), out.data(), count, width);
    return true;
}

bool LAZoomIn(std::span<const uint16_t> words, int32_t first, std::span<uint16_t> out, int32_t nSrc,
              int32_t nOut, int32_t firstCol, int32_t lastCol) {
    const auto fn = bind<ZoomletLAZoomInFn>(Library::Zoomlet, "LAZoomIn");
    if (!fn) return false;
    // Output starts at twice the first column: column 10 with 40 outputs ends at 60, the size out
    // must have.
    const int64_t outEnd = 2 * int64_t(firstCol) + nOut;
    if (first < 0 || !fits(words, first, std::max(nSrc, 0)) || firstCol < 0 || nOut < 0 ||
        out.size() < size_t(std::max<int64_t>(outEnd, 0))) {
        fail(QStringLiteral("LAZoomIn: words %1 + %2 or outputs to %3 lie outside the arrays")
                 .arg(first)
                 .arg(nSrc)
                 .arg(outEnd));
        return false;
    }
    if (first > 0) {
        // The pointer is already moved to the window, yet first is passed as well. The word before
        // the window exists here, because first is above 0.
        fn(words.data() + first, out.data(), first, nSrc, nOut, firstCol, lastCol);
        return true;
    }
    // The routine reads the word before the window; at the first stored word there is none, so a
    // copy with a guard word 0 goes in its place (the viewer never shows what that word fills).
    std::vector<uint16_t> window(size_t(std::max(nSrc, 0)) + 1, 0);
    std::copy_n(words.begin(), std::max(nSrc, 0), window.begin() + 1);
    // The pointer skips the guard, so index -1 of what the routine sees is the guard word.
    fn(window.data() + 1, out.data(), first, nSrc, nOut, firstCol, lastCol);
    return true;
}

bool WaveZoomV(std::span<const uint8_t> src, std::span<uint16_t> dst, uint8_t invert, int16_t h, uint32_t n,
               float voltDiv, float offset, float acqVoltDiv, float acqOffset) {
    const auto fn = bind<PlotmereWaveZoomVFn>(Library::Plotmere, "WaveZoomV");
    if (!fn) return false;
    // Both arrays need n elements, as one value is written for each one read.
    if (src.size() < n || dst.size() < n) {
        fail(QStringLiteral("WaveZoomV: %1 values do not fit the arrays").arg(n));
        return false;
    }
    fn(src.data(), dst.data(), invert, h, n, voltDiv, offset, acqVoltDiv, acqOffset);
    return true;
}

namespace {

// int16_t and uint16_t may view the same elements (signed and unsigned variants of one type).
std::span<const uint16_t> asUnsigned(std::span<const int16_t> a) {
    return {reinterpret_cast<const uint16_t*>(a.data()), a.size()};
}
std::span<uint16_t> asUnsigned(std::span<int16_t> a) {
    return {reinterpret_cast<uint16_t*>(a.data()), a.size()};
}

} // namespace

std::optional<int32_t> WaveZoom(std::span<const int16_t> samples, std::span<int16_t> screen, int32_t start,
                                int32_t end, int16_t firstCol, int16_t lastCol, int16_t cols) {
    // The views share the caller's memory, so the results land directly in its signed array and
    // the checks are those of the unsigned version.
    return WaveZoom(asUnsigned(samples), asUnsigned(screen), start, end, firstCol, lastCol, cols);
}

bool LaWaveZoomOut(std::span<const int16_t> words, int32_t first, std::span<int16_t> out, int32_t count,
                   int32_t width) {
    return LaWaveZoomOut(asUnsigned(words), first, asUnsigned(out), count, width);
}

bool LAZoomIn(std::span<const int16_t> words, int32_t first, std::span<int16_t> out, int32_t nSrc,
              int32_t nOut, int32_t firstCol, int32_t lastCol) {
    return LAZoomIn(asUnsigned(words), first, asUnsigned(out), nSrc, nOut, firstCol, lastCol);
}

bool WaveZoomV(std::span<const uint8_t> src, std::span<int16_t> dst, uint8_t invert, int16_t h, uint32_t n,
               float voltDiv, float offset, float acqVoltDiv, float acqOffset) {
    return WaveZoomV(src, asUnsigned(dst), invert, h, n, voltDiv, offset, acqVoltDiv, acqOffset);
}

// No sizes are passed, so none can be checked: the caller must supply blocks as large as the
// routine expects. The addresses travel as integers because the entry takes them that way.
std::optional<int32_t> ParaConv(const void* source, void* destination) {
    const auto fn = bind<ParmshimParaConvFn>(Library::Parmshim, "ParaConv");
    if (!fn) return std::nullopt;
    return fn(reinterpret_cast<uintptr_t>(source), reinterpret_cast<uintptr_t>(destination));
}

namespace {

// Shared by the two colour conversions, which differ only in the entry name. A count of 0 or less
// skips the size check and goes to the routine as it is.
bool trans(const char* entry, std::span<const uint8_t> pixels, std::span<uint32_t> colours, int32_t count) {
    const auto fn = bind<TintshiftTransFn>(Library::Tintshift, entry);
    if (!fn) return false;
    if (count > 0 && (pixels.size() < size_t(count) || colours.size() < size_t(count))) {
        fail(
            QStringLiteral("%1: %2 pixels do not fit the arrays").arg(QString::fromLatin1(entry)).arg(count));
        return false;
    }
    fn(pixels.data(), count, colours.data());
    return true;
}

} // namespace

bool TransClr(std::span<const uint8_t> pixels, std::span<uint32_t> colours, int32_t count) {
    return trans("TransClr", pixels, colours, count);
}

bool TransMono(std::span<const uint8_t> pixels, std::span<uint32_t> colours, int32_t count) {
    return trans("TransMono", pixels, colours, count);
}

} // namespace NativeLibs
