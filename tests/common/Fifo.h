#pragma once
// A FIFO for the tests of document readers. A reader that opens it would wait for a writer for
// good; the FIFO's own thread plays that writer (it opens and closes the other end whenever someone
// waits on it), so such a reader sees an empty file instead of hanging the test. `opened` tells
// whether anyone did.
#include <QByteArray>
#include <QFile>
#include <QString>
#include <atomic>
#include <chrono>
#include <fcntl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

class TestFifo {
public:
    explicit TestFifo(const QString& p) : path(p) {
        made = ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0;
        if (made) writer = std::thread([this] { release(); });
    }
    ~TestFifo() {
        stop = true;
        if (writer.joinable()) writer.join();
        QFile::remove(path);
    }
    TestFifo(const TestFifo&) = delete;
    TestFifo& operator=(const TestFifo&) = delete;

    const QString path;
    bool made = false;
    std::atomic<bool> opened{false};

private:
    void release() {
        const QByteArray native = QFile::encodeName(path);
        while (!stop) {
            // Opening the writing end without blocking succeeds only while a reader holds the FIFO.
            const int fd = ::open(native.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            if (fd >= 0) {
                opened = true;
                ::close(fd);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
    std::atomic<bool> stop{false};
    std::thread writer;
};
