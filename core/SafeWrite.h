#pragma once
// The one way the program writes a file. The bytes go to a new file beside the target; every write,
// the final flush to the disk and the close are checked, and only then is the new file renamed over
// the old one. On any failure the old file stays as it was, the new one is removed, and the reason
// is the system's own ("No space left on device"), not a generic one.
//
// The target is the file the path finally names: links are followed as the system follows them (the
// whole chain, a relative link taken against the real folder it sits in, a dangling last link naming
// the file to create), and the file at the end is replaced while the links stay. A save replaces the
// file, so another hard link to it keeps the old bytes. A file the user may not write is refused
// with the system's reason and left as it is. The new file takes the old one's mode, and its owner
// and group where the system allows. The new file's name is short and of its own, so any name the
// file system takes can be saved.
#include <QByteArrayView>
#include <QIODevice>
#include <QString>
#include <sys/types.h>

class SafeFile : public QIODevice {
public:
    explicit SafeFile(const QString& path);
    ~SafeFile() override; // a file not committed is discarded

    // WriteOnly (Text allowed); creates the new file beside the target.
    bool open(OpenMode mode) override;
    // Flushes to the disk, closes and renames over the target; false with errorString() the cause.
    bool commit();
    // Removes the new file; the target is not touched.
    void discard();

    // As discard(): a file is only ever kept by commit().
    void close() override;
    bool isSequential() const override { return true; }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 size) override;

private:
    bool fail(int error);

    QString m_path;
    QByteArray m_target;
    QByteArray m_temporary;
    int m_fd = -1;
    bool m_failed = false;
};

namespace SafeWrite {

// Writes a whole file; "" when it was written, else the system's reason.
QString WriteFile(const QString& path, QByteArrayView bytes);

// The system calls through which the new file's bytes go to the disk. Tests replace them, so that
// the very call a writer makes fails as on a failing disk.
struct SystemCalls {
    ssize_t (*write)(int fd, const void* data, size_t size);
    int (*fsync)(int fd);
    int (*close)(int fd);
};
// The calls in use, the system's own until a test replaces one.
SystemCalls& Calls();

// For tests, through Calls(): after `afterBytes` bytes have gone to files, writes fail with the
// error number `error`; with `atSync`, the flush to the disk fails instead. error 0 restores the
// system's calls.
void InjectFault(int error, qint64 afterBytes = 0, bool atSync = false);

} // namespace SafeWrite
