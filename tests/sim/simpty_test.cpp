// The simulator's carrier on a pseudo-terminal: an answer larger than the terminal holds goes out
// as the reader takes it, without holding up the event loop or a stop request.
#include "tools/sim/SimInstrument.h"
#include "tools/sim/SimPty.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <thread>
#include <unistd.h>

namespace {

class SimPtyLargeAnswer : public ::testing::Test {
protected:
    void SetUp() override {
        sim.framing = Sim::Framing::Serial;
        sim.registerHandler(QStringLiteral(":BIG"),
                            [this](Sim::SimInstrument&, const Sim::Command&, Sim::Answer& a) {
                                a = Sim::Answer::block(big);
                                return true;
                            });
        ASSERT_TRUE(pty.open()) << pty.error().toStdString();
        fd = ::open(pty.slavePath().toLocal8Bit().constData(), O_RDWR | O_NOCTTY | O_NONBLOCK);
        ASSERT_GE(fd, 0);
    }
    void TearDown() override {
        if (fd >= 0) ::close(fd);
    }
    // Reads what has arrived; between reads the caller lets the simulator run.
    void take(QByteArray& got) const {
        char buf[65536];
        ssize_t n;
        while ((n = ::read(fd, buf, sizeof buf)) > 0)
            got.append(buf, n);
    }

    QByteArray big = QByteArray(400000, 'z'); // several times what the terminal buffers
    Sim::SimInstrument sim;
    Sim::SimPty pty{sim};
    int fd = -1;
};

TEST_F(SimPtyLargeAnswer, GoesOutWhileTheEventLoopKeepsRunning) {
    pty.attachToEventLoop();
    ASSERT_EQ(::write(fd, ":BIG?\n", 6), 6);
    QByteArray got;
    QElapsedTimer t;
    t.start();
    while (got.size() < big.size() + 4 && t.elapsed() < 10000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        take(got);
    }
    ASSERT_EQ(got.size(), big.size() + 4);
    EXPECT_EQ(got.left(4), QByteArray("\x80\x1a\x06\x00", 4));
    EXPECT_EQ(got.mid(4), big);
}

TEST_F(SimPtyLargeAnswer, AServingThreadStopsWhileNobodyReads) {
    ASSERT_EQ(::write(fd, ":BIG?\n", 6), 6);
    std::thread server([this] { pty.serviceFor(60000); });
    QThread::msleep(200);
    pty.requestStop();
    QElapsedTimer t;
    t.start();
    server.join();
    EXPECT_LT(t.elapsed(), 5000);
}

} // namespace
