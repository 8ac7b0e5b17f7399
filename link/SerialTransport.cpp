#include "core/Clock.h"
#include "core/Prompts.h"
#include "core/Texts.h"
#include "core/Wait.h"
#include "link/LinkInternal.h"
#include "link/LinkState.h"
#include "link/SerialControl.h"
#include "link/TimeoutTicker.h"
#include "link/Visa.h"
#include "link/VisaResources.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <QSerialPortInfo>
#include <algorithm>
#include <cmath>
#include <cstring>

namespace LinkState {

namespace {
// Count bytes of a block gathered across chunks shorter than four bytes.
std::array<std::uint8_t, 4> header{};
int headerHave = 0;

void appendText(std::span<const std::uint8_t> bytes) {
    // The text copy never outgrows the buffer it mirrors.
    const auto room = std::max<qsizetype>(0, RxBufSize - RxText.size());
    const auto n = std::min<qsizetype>(room, static_cast<qsizetype>(bytes.size()));
    RxText.reserve(RxText.size() + n);
    for (qsizetype i = 0; i < n; ++i)
        RxText.append(QChar(bytes[static_cast<size_t>(i)]));
}

void store(std::span<const std::uint8_t> bytes) {
    const auto room = static_cast<size_t>(std::max(0, RxBufSize - RxCount));
    const auto n = std::min(room, bytes.size());
    if (n) std::memcpy(RxBuf.data() + RxCount, bytes.data(), n);
    if (n < bytes.size()) RxOverflow = true;
    // RxCount stays the next free index, so it never points past the buffer.
    RxCount += static_cast<std::int32_t>(n);
    appendText(bytes);
}

void startReply() {
    RxStarted = true;
    RxBlockLength = 0;
    RxTotal = 0;
    RxCount = 0;
    RxOverflow = false;
    headerHave = 0;
}

// Counts every chunk received, so a wait sees that bytes are still arriving.
std::uint64_t chunksReceived = 0;

void addTotal(size_t k) {
    const auto total = static_cast<std::int64_t>(RxTotal) + static_cast<std::int64_t>(k);
    RxTotal = static_cast<std::int32_t>(std::min<std::int64_t>(total, INT32_MAX));
    TimeoutTicks = 0;
    ++chunksReceived;
}
} // namespace

void resetReceiveHeader() {
    headerHave = 0;
}

TimeoutTicker* ensureTicker() {
    if (TimeoutTicker::anyActive()) return nullptr;
    static QPointer<TimeoutTicker> fallback;
    if (!fallback) fallback = new TimeoutTicker(QCoreApplication::instance()); // owned by the application
    fallback->start(TimeoutTicker::fallbackInterval());
    return fallback;
}

int SendPauseMs(const QString& command, const QString& baudRate) {
    bool ok = false;
    const double b = baudRate.trimmed().toDouble(&ok);
    // A rate that is no positive number paces at the fastest step rather than dividing by zero.
    const double perChar = ok && b > 0 ? std::max(30000.0 / b, 3.0) : 3.0;
    const double ms = perChar * (static_cast<double>(command.size()) + 1.0);
    return static_cast<int>(std::nearbyint(ms));
}

QStringList SerialPortDevices() {
    QStringList system;
    if (Visa::environment().scanSerial) {
        for (const auto& info : QSerialPortInfo::availablePorts())
            system << info.systemLocation();
        std::sort(system.begin(), system.end());
    }
    for (const auto& d : Visa::configuredSerialDevices())
        if (!system.contains(d)) system << d;
    return system;
}

QString SerialDeviceForPort(int number) {
    const auto devices = SerialPortDevices();
    if (number < 1 || number > 16 || number > devices.size()) return {};
    return devices.at(number - 1);
}

void RS232Open() {
    bool failed = false;
    SerialControl* c = MSCommObj;
    if (!c) {
        failed = true;
    } else {
        if (c->PortOpen()) c->setPortOpen(false);
        if (!c->setSettings(BaudRate.trimmed() + QStringLiteral(",n,8,1"))) failed = true;
        if (!c->setCommPort(COM_Port)) failed = true;
        if (!c->setHandshaking(0)) failed = true;
        if (!c->setPortOpen(true)) failed = true;
    }
    if (failed) {
        MsgBox(Lang::MessageText[30], Prompt::Ok, Prompt::Exclamation, Lang::MessageText[29]);
        LinkOpen = false;
    }
}

void RS232Send(const QString& command) {
    if (!IoAllowed()) return;
    const QString line = CleanCommandText(command);
    RxText.clear();
    RxStarted = false;
    QString failure;
    if (!MSCommObj)
        failure = QStringLiteral("Port is not open");
    else if (!MSCommObj->setOutput(line + QLatin1Char('\n')))
        failure = MSCommObj->lastError();
    if (!failure.isNull()) {
        MsgBox(failure, Prompt::Ok, Prompt::Exclamation, Lang::MessageText[31]);
        noteLinkError();
        if (Connected) SetDisconnected();
        return;
    }
    // The answer is read after the pause: arriving bytes wait for it in the driver.
    MSCommObj->holdReading(true);
    Pause(SendPauseMs(line, BaudRate));
    if (MSCommObj) MSCommObj->holdReading(false);
}

namespace {
bool lineLost() {
    return MSCommObj && MSCommObj->lineLost();
}

// A line that went away mid-answer ends the wait at once: the failure is shown as a failed send
// would show it, and the link is disconnected.
void reportLostLine() {
    const QString text = MSCommObj->lastError().isEmpty() ? QStringLiteral("Port is not open") : MSCommObj->lastError();
    MsgBox(text, Prompt::Ok, Prompt::Exclamation, Lang::MessageText[31]);
    noteLinkError();
    if (Connected) SetDisconnected();
}

// Pumps events until complete() holds or the answer has timed out, and says whether it timed out:
// - `ticks` ticks of TimeoutTicks passed without a received byte (every chunk resets the count),
//   and as long in real time, so a ticker that fires early never cuts the silence short;
// - or the wait as a whole took longer than the bytes expected() would take at the slowest line
//   (300 baud) plus one such silence, so a device that trickles its bytes cannot hold it for ever;
// - or, should the ticks stop advancing, their own time and a second more passed since the last
//   byte.
bool waitWhileSilentFor(int ticks, const std::function<bool()>& complete,
                        const std::function<std::int64_t()>& expected) {
    TimeoutTicks = 0;
    const TimeoutTicker::Counting counting;
    TimeoutTicker* own = ensureTicker();
    const qint64 silenceMs = static_cast<qint64>(ticks) * TimeoutTicker::tickMs();
    const qint64 backstopMs = silenceMs + 1000;
    QElapsedTimer whole, sinceByte;
    whole.start();
    sinceByte.start();
    std::uint64_t seen = chunksReceived;
    bool timedOut = false;
    for (;;) {
        if (complete() || lineLost()) break;
        if (chunksReceived != seen) {
            seen = chunksReceived;
            sinceByte.restart();
        }
        const qint64 quiet = sinceByte.elapsed();
        const qint64 left =
            Visa::readLimitMs(static_cast<std::uint64_t>(std::max<std::int64_t>(0, expected())),
                              static_cast<int>(silenceMs)) -
            whole.elapsed();
        const bool ticked = TimeoutTicks >= ticks;
        if ((ticked && quiet >= silenceMs) || quiet >= backstopMs || left < 0) {
            timedOut = true;
            break;
        }
        qint64 bound = std::min(backstopMs - quiet, left + 1);
        // The ticks ran ahead of the time: wait out the rest of the silence.
        if (ticked) bound = std::min(bound, silenceMs - quiet);
        PumpUntil(
            [&] {
                return complete() || lineLost() || chunksReceived != seen ||
                       (!ticked && TimeoutTicks >= ticks);
            },
            static_cast<int>(std::max<qint64>(1, bound)));
    }
    if (own) own->stop();
    return timedOut;
}

// The bytes of the reply being received so far and the one awaited next; a block's announced whole.
std::int64_t expectedBytes(bool block) {
    const std::int64_t sofar = RxStarted ? static_cast<std::int64_t>(RxTotal) + 1 : 1;
    if (!block) return sofar;
    // No block beyond the buffer is waited for (its read ends at once): its count bounds nothing.
    const double announced =
        RxStarted && headerHave == 4 ? std::min(RxBlockLength, double(RxBufSize)) + 4 : 4;
    return std::max<std::int64_t>(sofar, static_cast<std::int64_t>(std::min(announced, double(INT32_MAX))));
}
} // namespace

QString RS232WaitReply() {
    if (!IoAllowed()) return {};
    const bool timedOut = waitWhileSilentFor(
        40, [] { return !ReplyPending; }, [] { return expectedBytes(false); });
    if (ReplyPending && lineLost()) {
        reportLostLine();
        return {};
    }
    return timedOut || ReplyPending ? QString() : RxText;
}

bool RS232LineEnded() {
    if (ScopeIOType != 2 || !IoAllowed() || !MSCommObj || !MSCommObj->checkLineEnded()) return false;
    reportLostLine();
    return true;
}

void RS232ReceiveLine(std::span<const std::uint8_t> chunk) {
    if (chunk.empty()) return;
    if (!RxStarted) startReply();
    if (RxOverflow) {
        // The rest of a line that overflowed is dropped.
        addTotal(chunk.size());
        return;
    }
    store(chunk);
    addTotal(chunk.size());
    const auto at = RxText.indexOf(QLatin1Char('\n'));
    if (at >= 0) {
        ReplyPending = false;
        RxText.truncate(at);
    } else if (RxOverflow) {
        // A line longer than the buffer is no answer: it ends here, empty, and what follows of
        // it is dropped with the next send.
        ReplyPending = false;
        RxText.clear();
    }
}

void RS232ReceiveBlock(std::span<const std::uint8_t> chunk) {
    if (chunk.empty()) return;
    if (!RxStarted) startReply();
    size_t used = 0;
    if (headerHave < 4 && RxTotal == headerHave) {
        // The count bytes may come split over chunks: gather all four first.
        while (headerHave < 4 && used < chunk.size())
            header[static_cast<size_t>(headerHave++)] = chunk[used++];
        if (headerHave == 4) {
            RxBlockLength = header[0] + header[1] * 256.0 + header[2] * 65536.0 + header[3] * 16777216.0;
            // A block larger than the buffer is marked at once; it never completes.
            if (RxBlockLength > RxBufSize) RxOverflow = true;
        }
    }
    store(chunk.subspan(used));
    addTotal(chunk.size());
    if (headerHave == 4 && !RxOverflow && static_cast<double>(RxTotal) == RxBlockLength + 4)
        ReplyPending = false;
}

bool RS232ReadBlock(int tickLimit, const std::function<void()>& eachPump) {
    if (!IoAllowed() || CommandScope::active()) return false;
    const CommandScope scope;
    ReplyPending = true;
    BinaryRx = true;
    const bool timedOut = waitWhileSilentFor(
        tickLimit,
        [&] {
            if (eachPump) eachPump();
            // A block the buffer cannot hold never completes: waiting for its rest gains nothing.
            return !ReplyPending || RxOverflow;
        },
        [] { return expectedBytes(true); });
    if (ReplyPending && lineLost()) {
        reportLostLine();
        return false;
    }
    return !timedOut && !ReplyPending && !RxOverflow;
}

} // namespace LinkState
