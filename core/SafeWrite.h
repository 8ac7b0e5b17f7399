#pragma once
// The one way the program writes a file. The bytes go to a new file beside the target; every write,
// the final flush to the disk and the close are checked, and only then is the new file renamed over
// the old one. On any failure the old file stays as it was, the new one is removed, and the reason
// is the system's own ("No space left on device"), not a generic one.
#include <QByteArrayView>
#include <QIODevice>
#include <QString>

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

    QString m_target;
    QString m_temporary;
    int m_fd = -1;
    bool m_failed = false;
};

namespace SafeWrite {

// Writes a whole file; "" when it was written, else the system's reason.
QString WriteFile(const QString& path, QByteArrayView bytes);

// For tests: after `afterBytes` bytes have gone to files, writes fail with the error number
// `error`; with `atSync`, the flush to the disk of the next file fails instead. error 0 clears it.
void InjectFault(int error, qint64 afterBytes = 0, bool atSync = false);

} // namespace SafeWrite
