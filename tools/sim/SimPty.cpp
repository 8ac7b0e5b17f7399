/*
 * Carries the instrument's bytes over a pseudo-terminal: readAvailable feeds it what arrives,
 * queue lines up the chunks it returns, and flushDue writes each one when its delay has run out.
 * After open succeeds, the work is driven either by attachToEventLoop, with notifiers and a timer,
 * or by calls to serviceFor, which need no event loop. Both ways share the queue and nextDue, the
 * time from which delays count. When the instrument reports a hang-up, hangUp drops the queue and
 * closes both ends.
 */
#include "tools/sim/SimPty.h"

#include <QElapsedTimer>
#include <QSocketNotifier>
#include <QThread>
#include <QTimer>
#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

namespace Sim {

namespace {
qint64 nowMs() {
    static QElapsedTimer t = [] {
        QElapsedTimer e;
        e.start();
        return e;
    }();
    return t.elapsed();
}

void makeRaw(int fd) {
    termios t{};
    if (::tcgetattr(fd, &t) == 0) {
        ::cfmakeraw(&t);
        ::tcsetattr(fd, TCSANOW, &t);
    }
}
} // namespace

SimPty::SimPty(SimInstrument& s, QObject* parent) : QObject(parent), sim(s) {}

SimPty::~SimPty() {
    if (master >= 0) ::close(master);
    if (slaveKeep >= 0) ::close(slaveKeep);
}

bool SimPty::open() {
    master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0) {
        err = QString::fromLocal8Bit(::strerror(errno));
        return false;
    }
    char name[128] = {};
    if (::ptsname_r(master, name, sizeof name) != 0) {
        err = QString::fromLocal8Bit(::strerror(errno));
        return false;
    }
    slave = QString::fromLocal8Bit(name);
    // Raw on both sides: no echo, no line editing, bytes pass as they are.
    makeRaw(master);
    // Held open so that the master does not read EIO while no program has the slave open.
    slaveKeep = ::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (slaveKeep >= 0) makeRaw(slaveKeep);
    ::fcntl(master, F_SETFL, ::fcntl(master, F_GETFL) | O_NONBLOCK);
    return true;
}

void SimPty::attachToEventLoop() {
    if (master < 0 || notifier) return;
    notifier = new QSocketNotifier(master, QSocketNotifier::Read, this);
    connect(notifier, &QSocketNotifier::activated, this, &SimPty::readAvailable);
    writeNotifier = new QSocketNotifier(master, QSocketNotifier::Write, this);
    // A terminal with room would fire this without end, so it stays off until a write finds no
    // room.
    writeNotifier->setEnabled(false);
    connect(writeNotifier, &QSocketNotifier::activated, this, [this] { flushDue(false); });
    sendTimer = new QTimer(this);
    sendTimer->setSingleShot(true);
    connect(sendTimer, &QTimer::timeout, this, [this] { flushDue(false); });
}

void SimPty::readAvailable() {
    if (master < 0) return;
    char buf[4096];
    for (;;) {
        const ssize_t n = ::read(master, buf, sizeof buf);
        if (n > 0) {
            queue(sim.feed(QByteArray(buf, n)));
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        break; // EAGAIN, or EIO while no slave is open
    }
    // Checked after the loop, because hangUp closes the descriptor the loop reads from.
    if (sim.hungUp) hangUp();
}

void SimPty::queue(std::vector<Chunk> chunks) {
    for (auto& c : chunks) {
        // After an idle spell delays count from now: if the last chunk was due at 1000 and it is
        // 1500, a delay of 20 means 1520, not 1020. Chunks behind others count from the one
        // before.
        if (out.empty() && nextDue < nowMs()) nextDue = nowMs();
        out.push_back(std::move(c));
    }
    flushDue(false);
}

void SimPty::flushDue(bool blocking) {
    while (!out.empty() && master >= 0) {
        Chunk& c = out.front();
        const qint64 due = nextDue + c.delayMs;
        const qint64 now = nowMs();
        if (due > now) {
            if (blocking) {
                QThread::msleep(static_cast<unsigned long>(due - now));
                continue;
            }
            if (sendTimer) sendTimer->start(static_cast<int>(due - now));
            return;
        }
        // The next delay counts from when this chunk was due, not from when it was written, so a
        // late wake-up does not stretch a paced answer.
        nextDue = due;
        c.delayMs = 0; // the rest of a chunk that did not fit goes on without a new delay
        while (!c.bytes.isEmpty()) {
            const ssize_t w = ::write(master, c.bytes.constData(), static_cast<size_t>(c.bytes.size()));
            if (w > 0) {
                c.bytes.remove(0, w);
            } else if (w < 0 && errno == EINTR) {
                continue;
            } else if (w < 0 && errno == EAGAIN) {
                // The terminal is full until the program reads: go on when it has room, and never
                // hold up the loop (the reader may be on this same thread) or a stop request.
                if (blocking) {
                    pollfd pf{master, POLLOUT, 0};
                    ::poll(&pf, 1, 20);
                } else if (writeNotifier) {
                    writeNotifier->setEnabled(true);
                }
                // The unsent rest stays at the front of the queue, so the byte order holds when
                // sending resumes.
                return;
            } else {
                c.bytes.clear(); // the line is gone
            }
        }
        out.pop_front();
    }
    if (writeNotifier) writeNotifier->setEnabled(false);
}

void SimPty::serviceFor(int ms) {
    const qint64 end = nowMs() + ms;
    while (!stopFlag && master >= 0 && nowMs() < end) {
        pollfd p{master, POLLIN, 0};
        const int r = ::poll(&p, 1, static_cast<int>(std::min<qint64>(20, end - nowMs())));
        if (r > 0 && (p.revents & POLLIN)) readAvailable();
        // readAvailable leaves chunks that are not yet due in the queue; here their delays are
        // slept out, so a paced answer can carry the call past ms.
        flushDue(true);
    }
}

void SimPty::requestStop() {
    stopFlag = true;
}

void SimPty::hangUp() {
    out.clear();
    if (notifier) {
        notifier->setEnabled(false);
        // Deleted later because this can run inside the notifier's own signal; it is disabled
        // first so that it stops watching the descriptor closed below.
        notifier->deleteLater();
        notifier = nullptr;
    }
    if (writeNotifier) {
        writeNotifier->setEnabled(false);
        writeNotifier->deleteLater();
        writeNotifier = nullptr;
    }
    if (master >= 0) {
        ::close(master);
        // A sendTimer that is still running finds -1 here, and flushDue then sends nothing.
        master = -1;
    }
    if (slaveKeep >= 0) {
        ::close(slaveKeep);
        slaveKeep = -1;
    }
}

} // namespace Sim
