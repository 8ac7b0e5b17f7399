#pragma once
// What the fuzz targets share: the offscreen application the drawing needs, the text tables of
// either language, a scratch folder for the file paths the program reads and writes, a device that
// hands out a few bytes per read, a device that refuses to grow past a bound, the small form of a
// large input, the longest input a target takes, and the failure that names its check.
#include "core/Clock.h"
#include "core/Prompts.h"
#include "core/Texts.h"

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
#include <span>
#include <string>
#include <vector>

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

// The interface language and its tables, as switching the language loads them: the drawing
// compares the record's words ("ON", the trigger modes) with these texts.
inline void useLanguage(int language) {
    Lang::UILanguage = language;
    Lang::LoadMessageText(language);
    Lang::LoadSettingWordTable(language);
    Lang::LoadCtrlLabelTable(language);
    Lang::LoadMeasureNameTable(language);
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

// The small form of a large input: pieces of a one-byte length L, a three-byte little-endian repeat
// count R and L bytes, each piece standing for its bytes R times over; a tail too short for a piece
// is taken as it stands. The result stops at limit bytes. So a few bytes stand for a block of
// millions, which the fuzzer would never write out.
inline std::vector<std::uint8_t> expandRuns(std::span<const std::uint8_t> in, std::size_t limit) {
    std::vector<std::uint8_t> out;
    std::size_t at = 0;
    while (out.size() < limit && at < in.size()) {
        const std::size_t len = in[at];
        if (len == 0 || in.size() - at < 4 + len) {
            const std::size_t n = std::min(in.size() - at, limit - out.size());
            out.insert(out.end(), in.begin() + std::ptrdiff_t(at), in.begin() + std::ptrdiff_t(at + n));
            break;
        }
        std::size_t repeat =
            std::size_t(in[at + 1]) | std::size_t(in[at + 2]) << 8 | std::size_t(in[at + 3]) << 16;
        const auto piece = in.subspan(at + 4, len);
        for (; repeat > 0 && out.size() < limit; --repeat)
            out.insert(out.end(), piece.begin(),
                       piece.begin() + std::ptrdiff_t(std::min(len, limit - out.size())));
        at += 4 + len;
    }
    return out;
}

// The tag at the start of an input that is in the small form.
inline bool expandTagged(std::span<const std::uint8_t> in) {
    return in.size() >= 2 && in[0] == 'X' && in[1] == 'P';
}

// Puts "-max_len=<bytes>" first among libFuzzer's arguments, so the fuzzer makes no input longer than
// the target takes; a -max_len given on the command line comes later and wins.
inline int setMaxLen(int* argc, char*** argv, std::size_t bytes) {
    static std::string flag;
    static std::vector<char*> args;
    flag = "-max_len=" + std::to_string(bytes);
    args.assign(*argv, *argv + *argc);
    args.insert(args.begin() + std::min<std::ptrdiff_t>(1, *argc), flag.data());
    args.push_back(nullptr);
    *argc = int(args.size()) - 1;
    *argv = args.data();
    return 0;
}

} // namespace Fuzz

// The longest input a target takes, for libFuzzer; the target refuses longer ones itself.
#define TM_FUZZ_MAX_LEN(bytes)                                                                               \
    extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {                                           \
        return Fuzz::setMaxLen(argc, argv, (bytes));                                                         \
    }
