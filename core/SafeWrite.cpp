#include "core/SafeWrite.h"

#include <QFile>
#include <QRandomGenerator>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace {

// As many links as the system follows in one path before it gives up with ELOOP.
constexpr int MaxLinks = 40;

SafeWrite::SystemCalls systemCalls() {
    return {::write, ::fsync, ::close};
}

SafeWrite::SystemCalls calls = systemCalls();

QString reason(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}

QByteArray folderOf(const QByteArray& path) {
    const qsizetype slash = path.lastIndexOf('/');
    if (slash < 0) return ".";
    return slash == 0 ? QByteArray("/") : path.left(slash);
}

QByteArray nameOf(const QByteArray& path) {
    return path.mid(path.lastIndexOf('/') + 1);
}

// The folder a path's last name sits in, with every link on the way resolved; errno when there is none.
int realFolder(const QByteArray& path, QByteArray& folder) {
    char* real = ::realpath(folderOf(path).constData(), nullptr);
    if (!real) return errno;
    folder = real;
    std::free(real);
    return 0;
}

// The file path finally names, found as the system finds it: each link of a chain is read in turn and
// a relative one taken against the real folder it sits in, not the folder as typed. A dangling last
// link names the file a write creates. 0, or the system's error (ELOOP after MaxLinks links).
int finalTarget(const QByteArray& path, QByteArray& target) {
    QByteArray current = path;
    for (int links = 0;; ++links) {
        struct stat st {};
        if (::lstat(current.constData(), &st) != 0) {
            if (errno != ENOENT) return errno;
            break;
        }
        if (!S_ISLNK(st.st_mode)) break;
        if (links == MaxLinks) return ELOOP;
        QByteArray text(qsizetype(std::max<off_t>(st.st_size, 0)) + 1, Qt::Uninitialized);
        ssize_t n = 0;
        // A link's size may be 0 (some file systems) or change meanwhile: grow until the text fits.
        while ((n = ::readlink(current.constData(), text.data(), size_t(text.size()))) >= text.size())
            text.resize(text.size() * 2);
        if (n < 0) return errno;
        text.truncate(n);
        if (text.startsWith('/')) {
            current = text;
        } else {
            QByteArray folder;
            if (const int error = realFolder(current, folder)) return error;
            current = (folder == "/" ? folder : folder + '/') + text;
        }
    }
    target = current;
    // The folder spelled out, so that ".." in a link's text is not later read against the words.
    QByteArray folder;
    if (target != path && realFolder(target, folder) == 0)
        target = (folder == "/" ? folder : folder + '/') + nameOf(target);
    return 0;
}

struct Fault {
    int error = 0;
    qint64 afterBytes = 0;
} fault;

ssize_t failingWrite(int fd, const void* data, size_t size) {
    if (fault.afterBytes <= 0) {
        errno = fault.error;
        return -1;
    }
    const ssize_t w = ::write(fd, data, std::min(size, size_t(fault.afterBytes)));
    if (w > 0) fault.afterBytes -= w;
    return w;
}

int failingSync(int) {
    errno = fault.error;
    return -1;
}

} // namespace

SafeFile::SafeFile(const QString& path) : m_path(path) {}

SafeFile::~SafeFile() {
    discard();
}

bool SafeFile::open(OpenMode mode) {
    if (isOpen() || (mode & ReadOnly) || (mode & Append) || !(mode & WriteOnly)) {
        setErrorString(reason(EINVAL));
        return false;
    }
    if (const int error = finalTarget(QFile::encodeName(m_path), m_target)) {
        setErrorString(reason(error));
        return false;
    }
    // The rename would replace a file the user may not write; the system's own answer refuses it.
    struct stat old {};
    const bool exists = ::stat(m_target.constData(), &old) == 0;
    if (exists && ::faccessat(AT_FDCWD, m_target.constData(), W_OK, AT_EACCESS) != 0) {
        setErrorString(reason(errno));
        return false;
    }
    const QByteArray folder = folderOf(m_target);
    for (int attempt = 0; attempt < 100 && m_fd < 0; ++attempt) {
        const QByteArray name =
            folder + "/.tm" + QByteArray::number(QRandomGenerator::global()->generate(), 16);
        // 0666 under the user's umask, as a new file of any other program gets.
        m_fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (m_fd >= 0) {
            m_temporary = name;
        } else if (errno != EEXIST) {
            setErrorString(reason(errno));
            return false;
        }
    }
    if (m_fd < 0) {
        setErrorString(reason(EEXIST));
        return false;
    }
    // A file written over keeps whose it is and who may read it. The owner first: a change of owner
    // clears the set-user and set-group bits that the mode then puts back. Only root may give a
    // file away; anyone may give it a group of their own.
    if (exists && S_ISREG(old.st_mode)) {
        if (::fchown(m_fd, old.st_uid, old.st_gid) != 0) ::fchown(m_fd, uid_t(-1), old.st_gid);
        ::fchmod(m_fd, old.st_mode & 07777);
    }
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
        const ssize_t w = calls.write(m_fd, data + done, size_t(size - done));
        if (w < 0) {
            if (errno == EINTR) continue;
            fail(errno);
            return -1;
        }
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
    // Until the data is on the disk, a full or failing disk may still refuse it.
    while (ok && calls.fsync(m_fd) != 0)
        if (errno != EINTR) ok = fail(errno);
    const int fd = std::exchange(m_fd, -1);
    if (calls.close(fd) != 0 && ok && errno != EINTR) ok = fail(errno);
    if (ok && ::rename(m_temporary.constData(), m_target.constData()) != 0) ok = fail(errno);
    if (!ok) {
        ::unlink(m_temporary.constData());
        m_temporary.clear();
        QIODevice::close();
        return false;
    }
    m_temporary.clear();
    // The rename itself reaches the disk with the folder's entry.
    const int dir = ::open(folderOf(m_target).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    QIODevice::close();
    return true;
}

void SafeFile::discard() {
    if (m_fd >= 0) calls.close(std::exchange(m_fd, -1));
    if (!m_temporary.isEmpty()) ::unlink(m_temporary.constData());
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

SystemCalls& Calls() {
    return calls;
}

void InjectFault(int error, qint64 afterBytes, bool atSync) {
    fault = {error, afterBytes};
    calls = systemCalls();
    if (error && atSync)
        calls.fsync = failingSync;
    else if (error)
        calls.write = failingWrite;
}

} // namespace SafeWrite
