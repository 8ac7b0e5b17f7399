#include "core/DocumentFile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
QString systemText(int err) {
    return QString::fromLocal8Bit(std::strerror(err));
}

QString notRegular() {
    return QStringLiteral("Not a regular file");
}
} // namespace

bool OpenDocumentFile(QFile& file, const QString& path, QIODevice::OpenMode mode, QString& why) {
    const QByteArray native = QFile::encodeName(path);
    // A look first, so no device or FIFO is even opened; then the open cannot block (O_NONBLOCK)
    // and fstat checks what was really opened, should the path have changed in between.
    struct stat st {};
    if (::stat(native.constData(), &st) != 0) {
        why = systemText(errno);
        return false;
    }
    if (!S_ISREG(st.st_mode)) {
        why = notRegular();
        return false;
    }
    const int fd = ::open(native.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        why = systemText(errno);
        return false;
    }
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        why = notRegular();
        ::close(fd);
        return false;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    file.setFileName(path);
    if (!file.open(fd, mode, QFileDevice::AutoCloseHandle)) {
        why = file.errorString();
        ::close(fd);
        return false;
    }
    return true;
}
