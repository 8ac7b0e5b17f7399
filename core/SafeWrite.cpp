#include "core/SafeWrite.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace {

struct Fault {
    int error = 0;
    qint64 afterBytes = 0;
    bool atSync = false;
} fault;

QString reason(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}

// A link is followed, so the file it names is replaced and the link stays.
QString resolvedTarget(const QString& path) {
    const QFileInfo info(path);
    if (!info.isSymLink()) return path;
    const QString target = info.symLinkTarget();
    return target.isEmpty() ? path : target;
}

} // namespace

SafeFile::SafeFile(const QString& path) : m_target(resolvedTarget(path)) {}

SafeFile::~SafeFile() {
    discard();
}

bool SafeFile::open(OpenMode mode) {
    if (isOpen() || (mode & ReadOnly) || (mode & Append) || !(mode & WriteOnly)) {
        setErrorString(reason(EINVAL));
        return false;
    }
    const QByteArray stem = QFile::encodeName(m_target);
    for (int attempt = 0; attempt < 100 && m_fd < 0; ++attempt) {
        const QByteArray name =
            stem + ".tmp" + QByteArray::number(QRandomGenerator::global()->generate(), 16);
        // 0666 under the user's umask, as a new file of any other program gets.
        m_fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (m_fd >= 0) {
            m_temporary = QFile::decodeName(name);
        } else if (errno != EEXIST) {
            setErrorString(reason(errno));
            return false;
        }
    }
    if (m_fd < 0) {
        setErrorString(reason(EEXIST));
        return false;
    }
    // A file written over keeps who may read it.
    struct stat old {};
    if (::stat(stem.constData(), &old) == 0 && S_ISREG(old.st_mode)) ::fchmod(m_fd, old.st_mode & 07777);
    m_failed = false;
    // Unbuffered: every write reaches writeData at once, so its failure is seen where it happens.
    return QIODevice::open(mode | Unbuffered);
}

bool SafeFile::fail(int error) {
    if (!m_failed) setErrorString(reason(error));
    m_failed = true;
    return false;
}

qint64 SafeFile::writeData(const char* data, qint64 size) {
    if (m_failed || m_fd < 0) return -1;
    qint64 done = 0;
    while (done < size) {
        qint64 chunk = size - done;
        if (fault.error && !fault.atSync) {
            if (fault.afterBytes <= 0) {
                fail(fault.error);
                return -1;
            }
            chunk = std::min(chunk, fault.afterBytes);
        }
        const ssize_t w = ::write(m_fd, data + done, size_t(chunk));
        if (w < 0) {
            if (errno == EINTR) continue;
            fail(errno);
            return -1;
        }
        if (fault.error && !fault.atSync) fault.afterBytes -= w;
        done += w;
    }
    return done;
}

bool SafeFile::commit() {
    if (m_fd < 0) {
        if (!m_failed) setErrorString(reason(EBADF));
        return false;
    }
    bool ok = !m_failed;
    if (ok && fault.error && fault.atSync) {
        ok = fail(fault.error);
        fault = {};
    }
    // Until the data is on the disk, a full or failing disk may still refuse it.
    while (ok && ::fsync(m_fd) != 0)
        if (errno != EINTR) ok = fail(errno);
    const int fd = std::exchange(m_fd, -1);
    if (::close(fd) != 0 && ok && errno != EINTR) ok = fail(errno);
    if (ok &&
        ::rename(QFile::encodeName(m_temporary).constData(), QFile::encodeName(m_target).constData()) != 0)
        ok = fail(errno);
    if (!ok) {
        ::unlink(QFile::encodeName(m_temporary).constData());
        m_temporary.clear();
        QIODevice::close();
        return false;
    }
    m_temporary.clear();
    // The rename itself reaches the disk with the folder's entry.
    const int dir = ::open(QFile::encodeName(QFileInfo(m_target).absolutePath()).constData(),
                           O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    QIODevice::close();
    return true;
}

void SafeFile::discard() {
    if (m_fd >= 0) ::close(std::exchange(m_fd, -1));
    if (!m_temporary.isEmpty()) ::unlink(QFile::encodeName(m_temporary).constData());
    m_temporary.clear();
    if (isOpen()) QIODevice::close();
}

void SafeFile::close() {
    discard();
}

namespace SafeWrite {

QString WriteFile(const QString& path, QByteArrayView bytes) {
    SafeFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return file.errorString();
    if (file.write(bytes.data(), bytes.size()) != bytes.size() || !file.commit()) return file.errorString();
    return {};
}

void InjectFault(int error, qint64 afterBytes, bool atSync) {
    fault = {error, afterBytes, atSync};
}

} // namespace SafeWrite
