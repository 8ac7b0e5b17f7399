#pragma once
// A file system of 64 KiB of its own, mounted on a temporary folder and filled up, so that writes
// there fail as on a full disk. Mounting needs root: elsewhere `skipReason` says why there is none.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

class FullDisk {
public:
    FullDisk() {
        if (::geteuid() != 0) {
            skipReason = "needs root to mount a small file system (CI runs as root)";
            return;
        }
        if (::mount("tmpfs", QFile::encodeName(dir.path()).constData(), "tmpfs", 0, "size=64k") != 0) {
            skipReason = std::string("cannot mount a small file system: ") + std::strerror(errno);
            return;
        }
        mounted = true;
    }
    ~FullDisk() {
        if (mounted) ::umount2(QFile::encodeName(dir.path()).constData(), MNT_DETACH);
    }
    FullDisk(const FullDisk&) = delete;
    FullDisk& operator=(const FullDisk&) = delete;

    bool ok() const { return mounted; }
    QString filePath(const QString& name) const { return dir.filePath(name); }

    // Takes every free block with a file named "filler"; true when the file system is full.
    bool fill() {
        const int fd = ::open(QFile::encodeName(filePath(QStringLiteral("filler"))).constData(),
                              O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (fd < 0) return false;
        const QByteArray block(4096, 'f');
        bool full = false;
        for (qsizetype size = block.size(); size > 0 && !full;) {
            const ssize_t w = ::write(fd, block.constData(), size_t(size));
            if (w < 0) {
                if (errno != ENOSPC) break;
                size /= 2; // the last free bytes of a page
                full = size == 0;
            }
        }
        ::close(fd);
        return full;
    }

    std::string skipReason;

private:
    QTemporaryDir dir;
    bool mounted = false;
};
