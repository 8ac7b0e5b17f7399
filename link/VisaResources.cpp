#include "link/VisaResources.h"

#include "core/DocumentFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSerialPortInfo>
#include <QTextStream>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <linux/usb/tmc.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

namespace Visa {

namespace {

using SteadyClock = std::chrono::steady_clock;

int remainingMs(SteadyClock::time_point deadline) {
    // Rounded up, so a wait never ends before its deadline.
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - SteadyClock::now()).count();
    return left > 0 ? static_cast<int>(std::min<long long>(left, INT32_MAX)) : 0;
}

// Waits until fd is ready for events or the deadline passes: 1 ready, 0 time-out, -1 hang-up/error.
int waitFor(int fd, short events, SteadyClock::time_point deadline) {
    for (;;) {
        pollfd p{fd, events, 0};
        const int r = ::poll(&p, 1, remainingMs(deadline));
        if (r < 0 && errno == EINTR) continue;
        if (r < 0) return -1;
        if (r == 0) return 0;
        if (p.revents & events) return 1;
        if (p.revents & (POLLHUP | POLLERR | POLLNVAL)) return -1;
    }
}

SteadyClock::time_point deadlineAfter(int timeoutMs) {
    return SteadyClock::now() + std::chrono::milliseconds(std::max(0, timeoutMs));
}

SteadyClock::time_point readLimit(ViUInt32 count, int timeoutMs) {
    return SteadyClock::now() + std::chrono::milliseconds(readLimitMs(count, timeoutMs));
}

// The next silence bound of a read, never past its limit.
SteadyClock::time_point silenceBound(int timeoutMs, SteadyClock::time_point limit) {
    return std::min(deadlineAfter(timeoutMs), limit);
}

ViStatus writeAll(int fd, const std::uint8_t* buf, ViUInt32 count, ViUInt32* written, int timeoutMs) {
    auto deadline = deadlineAfter(timeoutMs);
    ViUInt32 done = 0;
    while (done < count) {
        const ssize_t w = ::write(fd, buf + done, count - done);
        if (w > 0) {
            done += static_cast<ViUInt32>(w);
            deadline = deadlineAfter(timeoutMs); // the time-out bounds a stall, not a slow line
            continue;
        }
        if (w < 0 && errno == EINTR) continue;
        if (w < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            const int r = waitFor(fd, POLLOUT, deadline);
            if (r == 0) {
                if (written) *written = done;
                return VI_ERROR_TMO;
            }
            if (r > 0) continue;
        }
        if (written) *written = done;
        return w < 0 && errno == ETIMEDOUT ? VI_ERROR_TMO : VI_ERROR_IO;
    }
    if (written) *written = done;
    return VI_SUCCESS;
}

class FdResource : public Resource {
public:
    explicit FdResource(int f) : fd(f) {}
    ~FdResource() override {
        if (fd >= 0) ::close(fd);
    }

protected:
    int fd = -1;
};

// A usbtmc device: every read() is one message (the driver ends it at the instrument's end of
// message). With the real driver the read blocks in the kernel with the driver's time-out; a
// stand-in file (a pty in the tests) is polled with the same bound.
class UsbtmcResource : public FdResource {
public:
    using FdResource::FdResource;

    ViStatus write(const std::uint8_t* buf, ViUInt32 count, ViUInt32* written, int timeoutMs) override {
        applyTimeout(timeoutMs);
        // A new command abandons the rest of the previous answer; the instrument behind the real
        // driver does that itself, a stand-in file is flushed here.
        if (!driverTimeout) ::tcflush(fd, TCIFLUSH);
        return writeAll(fd, buf, count, written, timeoutMs);
    }

    ViStatus read(std::uint8_t* buf, ViUInt32 count, ViUInt32* received, int timeoutMs) override {
        if (received) *received = 0;
        if (count == 0) return VI_SUCCESS_MAX_CNT;
        applyTimeout(timeoutMs);
        const auto limit = readLimit(count, timeoutMs);
        const auto deadline = silenceBound(timeoutMs, limit);
        for (;;) {
            if (!driverTimeout) {
                const int r = waitFor(fd, POLLIN, deadline);
                if (r == 0) return VI_ERROR_TMO;
                if (r < 0) return VI_ERROR_CONN_LOST;
            }
            const ssize_t n = ::read(fd, buf, count);
            if (n > 0) {
                if (driverTimeout) {
                    if (received) *received = static_cast<ViUInt32>(n);
                    return static_cast<ViUInt32>(n) == count ? VI_SUCCESS_MAX_CNT : VI_SUCCESS;
                }
                bool overran = false;
                const ViUInt32 got = gather(buf, count, n, timeoutMs, limit, overran);
                if (received) *received = got;
                if (overran) return VI_ERROR_TMO;
                return got == count ? VI_SUCCESS_MAX_CNT : VI_SUCCESS;
            }
            if (n < 0 && errno == EINTR) continue;
            if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) && !driverTimeout)
                continue; // poll said readable but another reader won; poll again
            if (n < 0 && errno == ETIMEDOUT) return VI_ERROR_TMO;
            return n == 0 ? VI_ERROR_CONN_LOST : VI_ERROR_IO;
        }
    }

    // A stand-in file has no transfers: what it delivers at a time is a piece of the answer. The
    // message goes on until it ends in a line feed with nothing behind it, the count is full, or
    // nothing comes for the read's time-out.
    // A message still going on at the read's limit is a time-out (overran).
    ViUInt32 gather(std::uint8_t* buf, ViUInt32 count, ssize_t first, int timeoutMs,
                    SteadyClock::time_point limit, bool& overran) {
        ViUInt32 total = static_cast<ViUInt32>(first);
        auto deadline = silenceBound(timeoutMs, limit);
        while (total < count) {
            const bool ended = buf[total - 1] == '\n';
            const int r = waitFor(fd, POLLIN, ended ? SteadyClock::now() + std::chrono::milliseconds(2)
                                                     : deadline);
            if (r == 0 && !ended && SteadyClock::now() >= limit) overran = true;
            if (r <= 0) break;
            const ssize_t n = ::read(fd, buf + total, count - total);
            if (n > 0) {
                total += static_cast<ViUInt32>(n);
                deadline = silenceBound(timeoutMs, limit); // silence is bounded, and the whole answer
            } else if (!(n < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)))
                break;
        }
        return total;
    }

    ViStatus clear() override {
        // The driver's device clear drops what the instrument still holds of an answer.
        if (driverTimeout && ::ioctl(fd, USBTMC_IOCTL_CLEAR) != 0) return VI_ERROR_IO;
        return VI_SUCCESS;
    }

    void probe() {
        // Only the real driver takes its time-out request; a stand-in file is non-blocking and polled.
        std::uint32_t ms = static_cast<std::uint32_t>(DefaultTimeoutMs);
        driverTimeout = ::ioctl(fd, USBTMC_IOCTL_SET_TIMEOUT, &ms) == 0;
        if (!driverTimeout)
            ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
        else
            lastTimeout = DefaultTimeoutMs;
    }

private:
    void applyTimeout(int ms) {
        if (!driverTimeout || ms == lastTimeout) return;
        std::uint32_t v = static_cast<std::uint32_t>(std::max(ms, 1));
        if (::ioctl(fd, USBTMC_IOCTL_SET_TIMEOUT, &v) == 0) lastTimeout = ms;
    }
    bool driverTimeout = false;
    int lastTimeout = -1;
};

speed_t speedFor(ViAttrState baud, bool& ok) {
    ok = true;
    switch (baud) {
    case 300:
        return B300;
    case 600:
        return B600;
    case 1200:
        return B1200;
    case 2400:
        return B2400;
    case 4800:
        return B4800;
    case 9600:
        return B9600;
    case 19200:
        return B19200;
    case 38400:
        return B38400;
    case 57600:
        return B57600;
    case 115200:
        return B115200;
    default:
        ok = false;
        return B9600;
    }
}

// A serial device: a message ends at its line feed. Bytes that came after it wait for the next
// read, until a write drops them.
class SerialResource : public FdResource {
public:
    using FdResource::FdResource;
    // A terminal goes back to the settings it had (echo, line editing), should it be a user's.
    ~SerialResource() override {
        if (restoreTerminal) ::tcsetattr(fd, TCSANOW, &original);
    }

    bool configure() {
        termios t{};
        if (::tcgetattr(fd, &t) != 0) return true; // not a terminal: nothing to set
        original = t;
        restoreTerminal = true;
        ::cfmakeraw(&t);
        t.c_cflag |= CLOCAL | CREAD;
        t.c_cflag &= ~static_cast<tcflag_t>(CRTSCTS | CSTOPB | PARENB);
        ::cfsetispeed(&t, B9600);
        ::cfsetospeed(&t, B9600);
        return ::tcsetattr(fd, TCSANOW, &t) == 0;
    }

    ViStatus write(const std::uint8_t* buf, ViUInt32 count, ViUInt32* written, int timeoutMs) override {
        // A new command abandons whatever is left of the previous answer.
        pending.clear();
        ::tcflush(fd, TCIFLUSH);
        return writeAll(fd, buf, count, written, timeoutMs);
    }

    ViStatus read(std::uint8_t* buf, ViUInt32 count, ViUInt32* received, int timeoutMs) override {
        if (received) *received = 0;
        if (count == 0) return VI_SUCCESS_MAX_CNT;
        const auto limit = readLimit(count, timeoutMs);
        auto deadline = silenceBound(timeoutMs, limit);
        for (;;) {
            const auto lf = pending.indexOf('\n');
            if (lf >= 0 && static_cast<ViUInt32>(lf) < count)
                return deliver(buf, static_cast<ViUInt32>(lf + 1), received, VI_SUCCESS);
            if (static_cast<ViUInt32>(pending.size()) >= count)
                return deliver(buf, count, received, VI_SUCCESS_MAX_CNT);
            const int r = waitFor(fd, POLLIN, deadline);
            if (r == 0) {
                deliver(buf, static_cast<ViUInt32>(pending.size()), received, VI_SUCCESS);
                return VI_ERROR_TMO;
            }
            if (r < 0) {
                // Hung up or the device went away; errno is not the reason here, so no retry.
                deliver(buf, static_cast<ViUInt32>(pending.size()), received, VI_SUCCESS);
                return VI_ERROR_CONN_LOST;
            }
            std::uint8_t chunk[4096];
            const ssize_t n = ::read(fd, chunk, sizeof chunk);
            if (n > 0) {
                pending.append(reinterpret_cast<const char*>(chunk), n);
                // The time-out bounds silence: a long answer at a low baud rate keeps coming, but
                // not longer than its bytes take at the slowest rate.
                deadline = silenceBound(timeoutMs, limit);
                continue;
            }
            if (n < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)) continue;
            deliver(buf, static_cast<ViUInt32>(pending.size()), received, VI_SUCCESS);
            return VI_ERROR_CONN_LOST; // the line hung up
        }
    }

    ViStatus clear() override {
        pending.clear();
        ::tcflush(fd, TCIOFLUSH);
        return VI_SUCCESS;
    }

    // A serial line delivers its answers as they come: the program can watch the device for them.
    int arrivalFd() const override { return fd; }

    bool readReady(ViUInt32 count) override {
        for (;;) {
            const auto lf = pending.indexOf('\n');
            if ((lf >= 0 && static_cast<ViUInt32>(lf) < count) || static_cast<ViUInt32>(pending.size()) >= count)
                return true;
            pollfd p{fd, POLLIN, 0};
            const int r = ::poll(&p, 1, 0);
            if (r < 0 && errno == EINTR) continue;
            if (r <= 0) return false;
            // A line that has ended is reported by the read at once.
            if (!(p.revents & POLLIN)) return (p.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0;
            std::uint8_t chunk[4096];
            const ssize_t n = ::read(fd, chunk, sizeof chunk);
            if (n > 0)
                pending.append(reinterpret_cast<const char*>(chunk), n);
            else if (!(n < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)))
                return true; // hung up: the read says so at once
        }
    }

    ViStatus setBaud(ViAttrState baud) override {
        bool ok = false;
        const speed_t s = speedFor(baud, ok);
        if (!ok) return VI_ERROR_NSUP_ATTR_STATE;
        termios t{};
        if (::tcgetattr(fd, &t) != 0) return VI_SUCCESS; // a non-terminal stand-in has no speed
        ::cfsetispeed(&t, s);
        ::cfsetospeed(&t, s);
        return ::tcsetattr(fd, TCSANOW, &t) == 0 ? VI_SUCCESS : VI_ERROR_NSUP_ATTR_STATE;
    }

private:
    ViStatus deliver(std::uint8_t* buf, ViUInt32 n, ViUInt32* received, ViStatus status) {
        n = std::min<ViUInt32>(n, static_cast<ViUInt32>(pending.size()));
        if (n) std::memcpy(buf, pending.constData(), n);
        pending.remove(0, n);
        if (received) *received = n;
        return status;
    }
    QByteArray pending;
    termios original{};
    bool restoreTerminal = false;
};

QString readSmallFile(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QString::fromLatin1(f.read(256)).trimmed();
}

QString root(const QString& configured, const char* fallback) {
    return configured.isEmpty() ? QString::fromLatin1(fallback) : configured;
}

std::vector<ResourceEntry> usbtmcDevices() {
    std::vector<ResourceEntry> out;
    const Environment env = environment();
    const QString sys = root(env.sysfsRoot, "/sys");
    const QString dev = root(env.devRoot, "/dev");
    QDir cls(sys + QStringLiteral("/class/usbmisc"));
    auto names = cls.entryList({QStringLiteral("usbtmc*")}, QDir::Dirs | QDir::System | QDir::NoDotAndDotDot);
    std::sort(names.begin(), names.end(),
              [](const QString& a, const QString& b) { return a.mid(6).toInt() < b.mid(6).toInt(); });
    for (const auto& n : names) {
        // device is the USB interface; the device with its ids is its parent.
        const QString iface = QFileInfo(cls.filePath(n) + QStringLiteral("/device")).canonicalFilePath();
        if (iface.isEmpty()) continue;
        const QString usb = QFileInfo(iface).absolutePath();
        bool okV = false, okP = false;
        const uint vid = readSmallFile(usb + QStringLiteral("/idVendor")).toUInt(&okV, 16);
        const uint pid = readSmallFile(usb + QStringLiteral("/idProduct")).toUInt(&okP, 16);
        if (!okV || !okP) continue;
        QString serial = readSmallFile(usb + QStringLiteral("/serial"));
        // A serial number with "::" or blanks would break the name apart.
        serial.remove(QRegularExpression(QStringLiteral("[^A-Za-z0-9_.\\-]")));
        ResourceEntry e;
        e.kind = ResourceEntry::Usbtmc;
        e.device = dev + QLatin1Char('/') + n;
        e.name = QStringLiteral("USB0::0x%1::0x%2::%3::INSTR")
                     .arg(vid, 4, 16, QLatin1Char('0'))
                     .arg(pid, 4, 16, QLatin1Char('0'))
                     .arg(serial.isEmpty() ? QStringLiteral("0") : serial)
                     .toUpper()
                     .replace(QStringLiteral("0X"), QStringLiteral("0x"));
        out.push_back(e);
    }
    return out;
}

QString asrlDevice(const QString& name) {
    // "ASRL<device>::INSTR"
    if (!name.startsWith(QLatin1String("ASRL"), Qt::CaseInsensitive)) return {};
    QString d = name.mid(4);
    if (d.endsWith(QLatin1String("::INSTR"), Qt::CaseInsensitive)) d.chop(7);
    return d.startsWith(QLatin1Char('/')) ? d : QString();
}

} // namespace

std::vector<ResourceEntry> readConfig(const QString& path) {
    std::vector<ResourceEntry> out;
    QFile f;
    QString why;
    if (!OpenDocumentFile(f, path, QIODevice::ReadOnly, why)) return out;
    int lines = 0;
    while (!f.atEnd() && lines++ < 1000) {
        // Room for the longest line and its line end ("\r\n"); what does not fit is over-long.
        QByteArray bytes = f.readLine(MaxConfigLine + 3);
        if (!bytes.endsWith('\n') && !f.atEnd()) {
            // An over-long line is skipped whole: its tail is no entry of its own.
            while (!bytes.isEmpty() && !bytes.endsWith('\n') && !f.atEnd())
                bytes = f.readLine(MaxConfigLine + 3);
            continue;
        }
        while (bytes.endsWith('\n') || bytes.endsWith('\r'))
            bytes.chop(1);
        if (bytes.size() > MaxConfigLine) continue;
        QString line = QString::fromUtf8(bytes);
        const auto hash = line.indexOf(QLatin1Char('#'));
        if (hash >= 0) line.truncate(hash);
        line = line.trimmed();
        if (line.isEmpty()) continue;
        ResourceEntry e;
        const auto eq = line.indexOf(QLatin1Char('='));
        e.name = (eq < 0 ? line : line.left(eq)).trimmed();
        e.device = eq < 0 ? asrlDevice(e.name) : line.mid(eq + 1).trimmed();
        if (e.name.isEmpty() || e.device.isEmpty() || e.name.contains(QLatin1Char(' '))) continue;
        e.kind = e.name.startsWith(QLatin1String("USB"), Qt::CaseInsensitive) ? ResourceEntry::Usbtmc
                                                                              : ResourceEntry::Serial;
        out.push_back(e);
    }
    return out;
}

QStringList configuredSerialDevices() {
    QStringList out;
    for (const auto& e : readConfig(configFilePath()))
        if (e.kind == ResourceEntry::Serial && !out.contains(e.device)) out << e.device;
    return out;
}

std::vector<ResourceEntry> listResources() {
    std::vector<ResourceEntry> all = usbtmcDevices();
    if (environment().scanSerial) {
        QStringList ports;
        for (const auto& info : QSerialPortInfo::availablePorts())
            ports << info.systemLocation();
        std::sort(ports.begin(), ports.end());
        for (const auto& p : ports)
            all.push_back({QStringLiteral("ASRL") + p + QStringLiteral("::INSTR"), p, ResourceEntry::Serial});
    }
    for (const auto& e : readConfig(configFilePath()))
        all.push_back(e);
    std::vector<ResourceEntry> unique;
    for (const auto& e : all)
        if (std::none_of(unique.begin(), unique.end(), [&](const ResourceEntry& u) {
                return u.name.compare(e.name, Qt::CaseInsensitive) == 0;
            }))
            unique.push_back(e);
    return unique;
}

bool resolveResource(const QString& name, ResourceEntry& entry) {
    for (const auto& e : listResources())
        if (e.name.compare(name, Qt::CaseInsensitive) == 0) {
            entry = e;
            return true;
        }
    const QString d = asrlDevice(name);
    if (d.isEmpty()) return false;
    entry = {name, d, ResourceEntry::Serial};
    return true;
}

std::unique_ptr<Resource> openResource(const ResourceEntry& entry, ViStatus& status) {
    const QByteArray path = QFile::encodeName(entry.device);
    // Only a character device is an instrument: a regular file named in the configuration would be
    // overwritten with commands, a FIFO could hold the open. Checked again on what was opened.
    struct stat st {};
    if (::stat(path.constData(), &st) != 0 || !S_ISCHR(st.st_mode)) {
        status = VI_ERROR_RSRC_NFOUND;
        return nullptr;
    }
    const int fd = ::open(path.constData(), O_RDWR | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        status = errno == EBUSY ? VI_ERROR_RSRC_BUSY : VI_ERROR_RSRC_NFOUND;
        return nullptr;
    }
    if (::fstat(fd, &st) != 0 || !S_ISCHR(st.st_mode)) {
        ::close(fd);
        status = VI_ERROR_RSRC_NFOUND;
        return nullptr;
    }
    status = VI_SUCCESS;
    if (entry.kind == ResourceEntry::Usbtmc) {
        // The real driver blocks with its own time-out; probe() decides.
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
        auto r = std::make_unique<UsbtmcResource>(fd);
        r->probe();
        return r;
    }
    auto r = std::make_unique<SerialResource>(fd);
    if (!r->configure()) {
        status = VI_ERROR_RSRC_NFOUND;
        return nullptr;
    }
    return r;
}

} // namespace Visa
