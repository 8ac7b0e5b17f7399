#pragma once
// What the fuzz targets share: the offscreen application the drawing needs, a scratch folder for
// the file paths the program reads and writes, a device that hands out a few bytes per read, a
// device that refuses to grow past a bound, and the failure that names its check.
#include "core/Clock.h"
#include "core/Prompts.h"

#include <QBuffer>
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QIODevice>
#include <QString>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace Fuzz {

// Stops the run with the name of the check that failed, so a crash report says what went wrong.
[[noreturn]] inline void fail(const char* what) {
    std::fprintf(stderr, "fuzz check failed: %s\n", what);
    std::fflush(stderr);
    std::abort();
}
inline void check(bool ok, const char* what) {
    if (!ok) fail(what);
}

// The scripted prompts every target answers through; what they showed is forgotten at each run.
inline ScriptedPrompts& scriptedPrompts() {
    static ScriptedPrompts prompts;
    return prompts;
}

// Texts are drawn into pictures, which needs a GUI application; prompts are scripted and the clock
// is virtual so no wait blocks a run.
inline void ensureApp() {
    scriptedPrompts().shown.clear();
    static bool ready = false;
    if (ready) return;
    ready = true;
    if (!QCoreApplication::instance()) {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
        static int argc = 1;
        static char name[] = "fuzz";
        static char* argv[] = {name, nullptr};
        new QGuiApplication(argc, argv);
    }
    static VirtualClock clock;
    setAppClock(&clock);
    setPrompts(&scriptedPrompts());
}

// A path in a folder of the run's own, removed when the program ends.
inline QString scratchPath(const QString& name) {
    static QTemporaryDir dir;
    return dir.filePath(name);
}

inline bool writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

inline QByteArray readFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A random-access device over bytes whose reads hand out at most `step` bytes each, as a slow
// file or pipe may, so a reader must refill and join its pieces.
class TrickleDevice : public QIODevice {
public:
    TrickleDevice(const QByteArray& bytes, qint64 step) : m_bytes(bytes), m_step(step < 1 ? 1 : step) {
        open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    }
    qint64 size() const override { return m_bytes.size(); }
    bool isSequential() const override { return false; }

protected:
    qint64 readData(char* data, qint64 max) override {
        const qint64 at = pos();
        const qint64 n = std::min({max, m_step, qint64(m_bytes.size()) - at});
        if (n <= 0) return 0;
        std::memcpy(data, m_bytes.constData() + at, size_t(n));
        return n;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    QByteArray m_bytes;
    qint64 m_step;
};

// A memory device that fails the run as soon as more than `limit` bytes are written to it: a
// writer that goes on past what its record can explain is caught at its first large piece, not
// after gigabytes.
class BoundedBuffer : public QIODevice {
public:
    BoundedBuffer(qint64 limit, const char* what) : m_limit(limit), m_what(what) { open(QIODevice::WriteOnly); }
    const QByteArray& bytes() const { return m_bytes; }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 len) override {
        if (qint64(m_bytes.size()) + len > m_limit) {
            std::fprintf(stderr, "written %lld bytes, bound %lld\n", static_cast<long long>(m_bytes.size() + len),
                         static_cast<long long>(m_limit));
            fail(m_what);
        }
        m_bytes.append(data, qsizetype(len));
        return len;
    }

private:
    QByteArray m_bytes;
    qint64 m_limit;
    const char* m_what;
};

} // namespace Fuzz
