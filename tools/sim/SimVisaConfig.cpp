#include "tools/sim/SimVisaConfig.h"

#include "core/DocumentFile.h"
#include "core/SafeWrite.h"

#include <QByteArrayList>
#include <QDir>
#include <QFileInfo>
#include <QLockFile>
#include <cerrno>
#include <signal.h>
#include <dirent.h>
#include <functional>
#include <unistd.h>

namespace Sim {

namespace {

const QByteArray Marker = "tracemonde-sim";

QByteArray asrlLine(const QString& slavePath) {
    return "ASRL" + QFile::encodeName(slavePath) + "::INSTR";
}

QByteArray usbLine(const QString& slavePath) {
    return usbResourceName().toLatin1() + " = " + QFile::encodeName(slavePath);
}

QByteArray markedLine(const QByteArray& entry) {
    return entry + "  # " + Marker + " pid " + QByteArray::number(qint64(::getpid()));
}

// The entry part of a line (before its comment), trimmed.
QByteArray entryOf(const QByteArray& line) {
    const auto hash = line.indexOf('#');
    return (hash < 0 ? line : line.left(hash)).trimmed();
}

// The terminal a line names: "NAME = DEVICE" or "ASRL<device>::INSTR".
QByteArray deviceOf(const QByteArray& entry) {
    const auto eq = entry.indexOf('=');
    if (eq >= 0) return entry.mid(eq + 1).trimmed();
    QByteArray d = entry;
    if (!d.startsWith("ASRL")) return {};
    d = d.mid(4);
    if (d.endsWith("::INSTR")) d.chop(7);
    return d;
}

// The process a line's marker names: 0 for an older marker without one, -1 for no marker.
qint64 markedProcess(const QByteArray& line) {
    const auto hash = line.indexOf('#');
    if (hash < 0) return -1;
    const QByteArray comment = line.mid(hash + 1).trimmed();
    if (comment == Marker) return 0;
    if (!comment.startsWith(Marker + " pid ")) return -1;
    bool ok = false;
    const qint64 pid = comment.mid(Marker.size() + 5).trimmed().toLongLong(&ok);
    return ok && pid > 0 ? pid : -1;
}

enum class Holds { No, Yes, Unknown };

// Whether process pid has the terminal open (its /proc fd links).
Holds processHolds(qint64 pid, const QByteArray& device) {
    if (::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH) return Holds::No;
    const QByteArray fdDir = "/proc/" + QByteArray::number(pid) + "/fd";
    DIR* d = ::opendir(fdDir.constData());
    if (!d) return errno == ENOENT ? Holds::No : Holds::Unknown;
    Holds found = Holds::No;
    while (dirent* e = ::readdir(d)) {
        char target[4096];
        const QByteArray link = fdDir + '/' + e->d_name;
        const ssize_t n = ::readlink(link.constData(), target, sizeof target - 1);
        if (n > 0 && QByteArray(target, n) == device) {
            found = Holds::Yes;
            break;
        }
    }
    ::closedir(d);
    return found;
}

bool anySimulatorHolds(const QByteArray& device) {
    DIR* d = ::opendir("/proc");
    if (!d) return true; // cannot tell: keep the line
    bool held = false;
    while (dirent* e = ::readdir(d)) {
        bool numeric = false;
        const qint64 pid = QByteArray(e->d_name).toLongLong(&numeric);
        if (!numeric) continue;
        QFile comm(QStringLiteral("/proc/%1/comm").arg(pid));
        if (!comm.open(QIODevice::ReadOnly) || comm.readAll().trimmed() != Marker) continue;
        if (processHolds(pid, device) != Holds::No) {
            held = true;
            break;
        }
    }
    ::closedir(d);
    return held;
}

// Rewrites the configuration under its lock: edit gets its lines (bytes, without their line feeds;
// the last one is what follows the final line feed, usually empty) and whether the file is new, and
// says whether it changed them. False when the file cannot be locked, read or replaced; nothing is
// written then.
bool editConfig(const QString& path, const std::function<bool(QByteArrayList&, bool fresh)>& edit) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QLockFile lock(path + QStringLiteral(".lock"));
    lock.setStaleLockTime(10000);
    if (!lock.tryLock(5000)) return false;
    QByteArray bytes;
    const bool fresh = !QFileInfo::exists(path);
    if (!fresh) {
        QFile f;
        QString why;
        if (!OpenDocumentFile(f, path, QIODevice::ReadOnly, why)) return false;
        bytes = f.readAll();
        if (f.error() != QFileDevice::NoError) return false;
    }
    QByteArrayList lines = bytes.split('\n');
    if (!edit(lines, fresh)) return true;
    return SafeWrite::WriteFile(path, lines.join('\n')).isEmpty();
}

// Drops the stale simulator lines and those for this terminal that remove names; true if any went.
bool dropLines(QByteArrayList& lines, const QByteArrayList& remove) {
    const auto before = lines.size();
    for (qsizetype i = lines.size() - 1; i >= 0; --i) {
        const QByteArray entry = entryOf(lines[i]);
        const bool ours = markedProcess(lines[i]) >= 0 && remove.contains(entry);
        if (ours || isStaleSimulatorLine(lines[i])) lines.removeAt(i);
    }
    if (lines.isEmpty()) lines << QByteArray();
    return lines.size() != before;
}

bool listEntry(const QString& configFile, const QByteArray& entry) {
    return editConfig(configFile, [&](QByteArrayList& lines, bool fresh) {
        bool changed = dropLines(lines, {});
        for (const auto& l : lines)
            if (entryOf(l) == entry) return changed; // listed already
        if (fresh) lines = {"# Tracemonde VISA resources: one per line, NAME or NAME = DEVICE", {}};
        // The new line goes last and the file keeps its end as it was, with or without a final line
        // feed, so unlisting the line again leaves the file's bytes as they were.
        if (lines.last().isEmpty())
            lines.insert(lines.size() - 1, markedLine(entry));
        else
            lines << markedLine(entry);
        return true;
    });
}

} // namespace

bool isStaleSimulatorLine(const QByteArray& line) {
    const qint64 pid = markedProcess(line);
    if (pid < 0) return false;
    const QByteArray device = deviceOf(entryOf(line));
    if (device.isEmpty()) return false;
    if (pid == 0) return !anySimulatorHolds(device);
    return processHolds(pid, device) == Holds::No;
}

bool listInVisaConfig(const QString& configFile, const QString& slavePath) {
    return listEntry(configFile, asrlLine(slavePath));
}

bool listInVisaConfigAsUsb(const QString& configFile, const QString& slavePath) {
    return listEntry(configFile, usbLine(slavePath));
}

QString usbResourceName() {
    return QStringLiteral("USB0::0x5345::0x1234::QM72SIM0001::INSTR");
}

bool unlistFromVisaConfig(const QString& configFile, const QString& slavePath) {
    return editConfig(configFile, [&](QByteArrayList& lines, bool) {
        return dropLines(lines, {asrlLine(slavePath), usbLine(slavePath)});
    });
}

} // namespace Sim
