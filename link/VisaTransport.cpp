#include "core/Clock.h"
#include "core/NativeLibs.h"
#include "core/Prompts.h"
#include "core/Texts.h"
#include "core/Wait.h"
#include "link/DlgResource.h"
#include "link/LinkState.h"

#include <QApplication>
#include <poll.h>
#include <algorithm>
#include <chrono>
#include <cstring>
#include <vector>

namespace LinkState {

using namespace Visa;

namespace {
constexpr int WaveBufferSize = 10241;
constexpr int ParaRequest = 123;

// Every library call that can block (until the instrument answers or the session's time-out) runs
// through RunBlocking: the windows stay painted while nothing else of the program runs.
template <typename Call> ViStatus blocking(Call call) {
    ViStatus status = VI_ERROR_SYSTEM;
    RunBlocking([&] { status = call(); });
    return status;
}

void readError(const QString& title) {
    MsgBox(Lang::MessageText[23], Prompt::Ok, Prompt::Exclamation, title);
    SetDisconnectedNow();
}

QString slotName(const char* desc) {
    // A name is the text up to its first NUL, at most 128 characters.
    return QString::fromLatin1(desc, static_cast<qsizetype>(::strnlen(desc, VI_FIND_BUFLEN))).left(128);
}

// Runs the search and fills ResourceList; returns the count the search reported and the number of
// slots stored.
ViUInt32 search(const QString& expr, int& stored) {
    for (auto& s : ResourceList)
        s.clear();
    stored = 0;
    char desc[VI_FIND_BUFLEN] = {};
    ViFindList list = 0;
    ViUInt32 count = 0;
    const QByteArray e = expr.toLatin1();
    viFindRsrc(VisaDefaultRM, e.constData(), &list, &count, desc);
    if (count == 0) return 0;
    ResourceList[0] = slotName(desc);
    stored = 1;
    for (ViUInt32 i = 0; i < count; ++i) {
        char next[VI_FIND_BUFLEN] = {};
        // Names past the last slot are not kept.
        if (viFindNext(list, next) == VI_SUCCESS && stored < ResourceSlots)
            ResourceList[static_cast<size_t>(stored++)] = slotName(next);
    }
    viClose(list);
    return count;
}
} // namespace

bool IsVisaError(ViStatus status) {
    return status != VI_SUCCESS && status != VI_SUCCESS_MAX_CNT;
}

int VisaBlockHeaderSkip(std::int64_t received, std::int64_t n) {
    return received > n - 10 ? 10 : 0;
}

void OpenVisaRM() {
    viOpenDefaultRM(&VisaDefaultRM);
}

QStringList FindResources(const QString& expr) {
    int stored = 0;
    search(expr, stored);
    QStringList names;
    for (int i = 0; i < stored; ++i)
        names << ResourceList[static_cast<size_t>(i)];
    return names;
}

void VisaOpenInstrument() {
    int stored = 0;
    const ViUInt32 count = search(QStringLiteral("(USB0|ASRL)?*INSTR"), stored);
    if (count == 0) {
        MsgBox(Lang::MessageText[18], Prompt::Ok, Prompt::Exclamation, Lang::MessageText[19]);
        LinkOpen = false;
        return;
    }
    if (count == 1) {
        if (DeviceNumber == 0) {
            DeviceNumber = 1;
            VisaResourceName = ResourceList[0];
        }
    } else {
        QStringList names;
        for (int i = 0; i < stored; ++i)
            names << ResourceList[static_cast<size_t>(i)];
        // Over the dialog on top or the main window, never wherever the active window happens to be.
        const bool ok = ChooseResource ? ChooseResource(names) : RunResourceChooser(names, DialogOwner());
        if (!ok) {
            LinkOpen = false;
            return;
        }
    }
    SetVisaResourceKind(VisaResourceName);
    // A session of an earlier connect is not needed any more.
    if (VisaSession != 0) {
        viClose(VisaSession);
        VisaSession = 0;
    }
    const QByteArray name = VisaResourceName.toLatin1();
    if (IsVisaError(blocking([&] { return viOpen(VisaDefaultRM, name.constData(), 0, 0, &VisaSession); }))) {
        MsgBox(Lang::MessageText[18], Prompt::Ok, Prompt::Exclamation, Lang::MessageText[19]);
        LinkOpen = false;
        return;
    }
    blocking([] { return viClear(VisaSession); });
    viSetAttribute(VisaSession, VI_ATTR_TMO_VALUE, 10000);
    bool ok = false;
    const int baud = BaudRate.trimmed().toInt(&ok);
    // A rate that is no number is not set; the device keeps its speed.
    if (ok && baud > 0) viSetAttribute(VisaSession, VI_ATTR_ASRL_BAUD, static_cast<ViAttrState>(baud));
}

void SetVisaResourceKind(const QString& resourceName) {
    if (resourceName.left(3).compare(QLatin1String("USB"), Qt::CaseInsensitive) == 0)
        VisaKind = 1;
    else if (resourceName.left(4).compare(QLatin1String("ASRL"), Qt::CaseInsensitive) == 0)
        VisaKind = 0;
    else
        VisaKind = 5;
}

namespace {

// One answer line as the read left it in buf.
struct LineRead {
    std::uint8_t buf[256] = {};
    ViUInt32 got = 0;
    ViStatus status = VI_ERROR_SYSTEM;
    void read() { status = viRead(VisaSession, buf, sizeof buf, &got); }
    QString text() {
        if (IsVisaError(status)) {
            readError(QString());
            return {};
        }
        got = std::min<ViUInt32>(got, sizeof buf);
        return QString::fromLatin1(reinterpret_cast<const char*>(buf), static_cast<qsizetype>(got));
    }
};

// How long the UI thread itself waits for an answer to come whole before the rest of its read is
// left to the worker, which waits with the session's own bounds.
constexpr int AnswerWatchMs = 50;

// Over a line whose arrivals can be watched (a serial resource), a command or query needs no
// hand-over in the usual case: the UI thread pauses, writes when the line takes the bytes at once,
// and waits for an answer on the device itself, painting meanwhile. An answer that has not come
// whole by then, and a write the line does not take at once, go to the worker as before. Returns
// false when this path does not apply (nothing was done).
bool watchedQuery(const QByteArray& bytes, LineRead* answer, ViStatus& st) {
    const int fd = sessionArrivalFd(VisaSession);
    if (fd < 0) return false;
    if (!CanWaitPainted()) return false;
    appClock().pause(100);
    ViUInt32 written = 0;
    auto write = [&] {
        return viWrite(VisaSession, reinterpret_cast<const std::uint8_t*>(bytes.constData()),
                       static_cast<ViUInt32>(bytes.size()), &written);
    };
    pollfd out{fd, POLLOUT, 0};
    st = ::poll(&out, 1, 0) == 1 && (out.revents & POLLOUT) ? write() : blocking(write);
    if (IsVisaError(st) || !answer) return true;
    if (WaitReadyPainted(fd, [] { return sessionReadReady(VisaSession, sizeof LineRead::buf); }, AnswerWatchMs))
        answer->read();
    else
        blocking([&] {
            answer->read();
            return answer->status;
        });
    return true;
}

// The pause before a command line, its write and, when asked and the write went through, the read
// of its answer: waited for on the UI thread where the line can be watched, else one blocking call,
// so the worker is woken once for all of them. False when the write failed (its message shown, the
// link disconnected).
bool writeLine(const QString& command, LineRead* answer) {
    const QString line = CleanCommandText(command);
    const QByteArray bytes = (line + QLatin1Char('\n')).toLatin1();
    ViUInt32 written = 0;
    ViStatus fast = VI_SUCCESS;
    const ViStatus st = watchedQuery(bytes, answer, fast) ? fast : blocking([&] {
        appClock().pause(100);
        const ViStatus w = viWrite(VisaSession, reinterpret_cast<const std::uint8_t*>(bytes.constData()),
                                   static_cast<ViUInt32>(bytes.size()), &written);
        if (answer && !IsVisaError(w)) answer->read();
        return w;
    });
    if (!IsVisaError(st)) return true;
    MsgBox(Lang::MessageText[18], Prompt::Ok, Prompt::Exclamation, Lang::MessageText[20]);
    SetDisconnectedNow();
    return false;
}

} // namespace

void VisaWriteLine(const QString& command) {
    if (!IoAllowed()) return;
    writeLine(command, nullptr);
}

QString VisaReadLine() {
    if (!IoAllowed()) return {};
    LineRead answer;
    blocking([&] {
        answer.read();
        return answer.status;
    });
    return answer.text();
}

QString VisaQueryLine(const QString& command) {
    if (!IoAllowed()) return {};
    LineRead answer;
    // After a failed write the answer is read as VisaReadLine reads it, while the link allows.
    if (!writeLine(command, &answer)) return VisaReadLine();
    return answer.text();
}

ViStatus VisaReadExact(ViSession session, std::span<std::uint8_t> buffer, std::int32_t n) {
    if (n < 0 || static_cast<size_t>(n) > buffer.size())
        return VI_ERROR_SYSTEM; // never read past the caller's buffer
    ViUInt32 total = 0;
    ViUInt32 got = 0;
    // Line feeds inside the data end single reads; the whole still takes no longer than its bytes at
    // the slowest line and one time-out, however they trickle in.
    const int timeout = sessionTimeoutMs(session);
    const auto limit = std::chrono::steady_clock::now() +
                       std::chrono::milliseconds(readLimitMs(static_cast<std::uint64_t>(n), timeout));
    return blocking([&] {
        ViStatus st = viRead(session, buffer.data(), static_cast<ViUInt32>(n), &got);
        total = std::min<ViUInt32>(got, static_cast<ViUInt32>(n));
        while (st == VI_SUCCESS && total < static_cast<ViUInt32>(n)) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                                  limit - std::chrono::steady_clock::now())
                                  .count();
            if (left <= 0) {
                st = VI_ERROR_TMO;
                break;
            }
            viSetAttribute(session, VI_ATTR_TMO_VALUE,
                           static_cast<ViAttrState>(std::min<std::int64_t>(timeout, left)));
            got = 0;
            st = viRead(session, buffer.data() + total, static_cast<ViUInt32>(n) - total, &got);
            total += std::min<ViUInt32>(got, static_cast<ViUInt32>(n) - total);
        }
        viSetAttribute(session, VI_ATTR_TMO_VALUE, static_cast<ViAttrState>(timeout));
        return st;
    });
}

namespace {
// The data length a "#8" header at the start of buf announces, or -1 when buf holds no such header.
std::int64_t announcedLength(std::span<const std::uint8_t> buf, std::uint32_t got) {
    if (got < 10 || buf.size() < 10 || buf[0] != '#' || buf[1] != '8') return -1;
    std::int64_t n = 0;
    for (std::size_t i = 2; i < 10; ++i) {
        if (buf[i] < '0' || buf[i] > '9') return -1;
        n = n * 10 + (buf[i] - '0');
    }
    return n;
}

// A block is read whole, as its own header says: whatever of it the fixed request left unread
// (at a low baud rate it is still on its way) would otherwise be taken as the next answer. The rest
// goes into buf behind what came as far as it fits; what is beyond is read and dropped.
ViStatus readBlockRest(std::span<std::uint8_t> buf, std::uint32_t got, ViStatus first) {
    // A USB read is one message: one that ended before its count has nothing more to come.
    if (IsVisaError(first) || (VisaKind == 1 && first != VI_SUCCESS_MAX_CNT)) return first;
    const std::int64_t length = announcedLength(buf, got);
    if (length < 0) return first;
    if (length > ScreenPixels) {
        // More than the largest block the instrument sends: no answer of it; what it still holds
        // is cleared rather than read for as long as it cares to send.
        blocking([] { return viClear(VisaSession); });
        return first;
    }
    std::int64_t left = 10 + length + 1 - static_cast<std::int64_t>(got);
    std::vector<std::uint8_t> spill;
    std::int64_t at = got;
    while (left > 0) {
        std::span<std::uint8_t> into;
        if (at < static_cast<std::int64_t>(buf.size())) {
            into = buf.subspan(static_cast<std::size_t>(at),
                               static_cast<std::size_t>(
                                   std::min<std::int64_t>(left, static_cast<std::int64_t>(buf.size()) - at)));
        } else {
            spill.resize(static_cast<std::size_t>(std::min<std::int64_t>(left, 4096)));
            into = spill;
        }
        ViUInt32 piece = 0;
        ViStatus st;
        if (VisaKind == 1) {
            // One message: its end ends the block, however long the header said it was.
            st = blocking(
                [&] { return viRead(VisaSession, into.data(), static_cast<ViUInt32>(into.size()), &piece); });
            if (st == VI_SUCCESS) return st;
        } else {
            st = VisaReadExact(VisaSession, into, static_cast<std::int32_t>(into.size()));
            piece = static_cast<ViUInt32>(into.size());
        }
        if (IsVisaError(st)) return st;
        left -= piece;
        at += piece;
    }
    return VI_SUCCESS;
}
} // namespace

bool VisaReadWaveBlock(std::int32_t& count, std::int32_t n) {
    if (!IoAllowed()) return false;
    if (n <= 0 || n > WaveBufferSize) return false;
    std::vector<std::uint8_t> buf(WaveBufferSize, 0);
    std::int64_t received = 0;
    ViStatus st;
    if (VisaKind == 1) {
        ViUInt32 got = 0;
        st = blocking([&] { return viRead(VisaSession, buf.data(), static_cast<ViUInt32>(n), &got); });
        received = std::min<std::int64_t>(got, n);
    } else {
        st = VisaReadExact(VisaSession, buf, n);
        received = n - 1; // the closing line feed is not counted
    }
    st = readBlockRest(std::span(buf).first(static_cast<std::size_t>(n)),
                       static_cast<std::uint32_t>(VisaKind == 1 ? received : n), st);
    if (IsVisaError(st)) {
        readError(QString());
        return false;
    }
    count = StoreWaveBlock(buf, received, n);
    return true;
}

std::int32_t StoreWaveBlock(std::span<const std::uint8_t> buffer, std::int64_t received, std::int32_t n) {
    const int skip = VisaBlockHeaderSkip(received, n);
    // WaveRaw holds 8192 values from index 1, and no byte beyond the buffer is taken.
    std::int64_t stored =
        std::min<std::int64_t>(received - skip, static_cast<std::int64_t>(WaveRaw.size()) - 1);
    stored = std::min<std::int64_t>(stored, static_cast<std::int64_t>(buffer.size()) - skip);
    stored = std::max<std::int64_t>(stored, 0);
    for (std::int64_t i = 1; i <= stored; ++i)
        WaveRaw[static_cast<size_t>(i)] = buffer[static_cast<size_t>(i - 1 + skip)];
    return static_cast<std::int32_t>(stored);
}

bool ReadParaBlock() {
    if (!IoAllowed()) return false;
    std::array<std::uint8_t, 257> buf{};
    ViStatus st;
    int offset = 10;
    ViUInt32 got = ParaRequest;
    if (VisaKind == 1) {
        st = blocking([&] { return viRead(VisaSession, buf.data(), ParaRequest, &got); });
        offset = got > 113 ? 10 : 0;
    } else {
        st = VisaReadExact(VisaSession, buf, ParaRequest);
    }
    // The whole block is 127 bytes: its last data bytes and the line feed follow the request. They
    // are read, so they cannot answer the next query, and dropped: the record keeps only what the
    // request took, the buffer's zeros behind it.
    st = readBlockRest(std::span(buf).first(ParaRequest), got, st);
    if (IsVisaError(st)) {
        readError(QString());
        return false;
    }
    return NativeLibs::ParaConv(buf.data() + offset, ParaBlockData.data()).has_value();
}

bool ScreenBlockComplete(std::span<const std::uint8_t> image, std::uint32_t got) {
    // A bare image, or "#8", the eight digits of exactly one screen, the pixels and the line feed.
    if (got == static_cast<std::uint32_t>(ScreenPixels)) return true;
    static constexpr char header[] = "#800074880";
    return got == static_cast<std::uint32_t>(ScreenImageBytes) &&
           image.size() >= static_cast<std::size_t>(ScreenImageBytes) &&
           std::equal(header, header + 10, image.begin()) &&
           image[static_cast<std::size_t>(ScreenImageBytes) - 1] == '\n';
}

bool VisaReadScreenBlock(std::span<std::uint8_t> image) {
    if (!IoAllowed() || image.size() < static_cast<size_t>(ScreenImageBytes)) return false;
    ViUInt32 got = 0;
    ViStatus st;
    if (VisaKind == 1) {
        st = blocking([&] { return viRead(VisaSession, image.data(), ScreenImageBytes, &got); });
    } else {
        // A serial resource ends a read at every line feed, and pixels can be line feeds.
        st = VisaReadExact(VisaSession, image, ScreenImageBytes);
        got = IsVisaError(st) ? 0 : static_cast<ViUInt32>(ScreenImageBytes);
    }
    if (IsVisaError(st)) {
        readError(Lang::MessageText[21]);
        return false;
    }
    if (!ScreenBlockComplete(image, got)) {
        // Short, or another length than one screen: nothing of it is a picture, and what the
        // instrument still holds of it must not be read as the next answer.
        blocking([] { return viClear(VisaSession); });
        return false;
    }
    if (got > static_cast<ViUInt32>(ScreenPixels))
        std::memmove(image.data(), image.data() + 10, ScreenPixels);
    return true;
}

bool GetScreenImage(std::span<std::uint8_t> image) {
    if (!IoAllowed() || ScopeIOType != 0) return false;
    if (image.size() < static_cast<size_t>(ScreenImageBytes)) return false;
    SendCommand(QStringLiteral(":LCD:DATA?"));
    const bool ok = VisaReadScreenBlock(image);
    PumpEvents();
    return ok;
}

void VisaCloseSession() {
    // A device clear waits for the instrument, up to the driver's time-out.
    blocking([] { return viClear(VisaSession); });
    viClose(VisaSession);
}

void VisaCloseAll() {
    viClose(VisaSession);
    viClose(VisaDefaultRM);
}

} // namespace LinkState
