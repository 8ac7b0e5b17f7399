#include "core/Wait.h"

#include "common/ThreadSwitches.h"
#include "core/Clock.h"

#include <QCloseEvent>
#include <QElapsedTimer>
#include <QSocketNotifier>
#include <QCursor>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QTimer>
#include <QWidget>
#include <atomic>
#include <chrono>
#include <gtest/gtest.h>
#include <thread>
#include <fcntl.h>
#include <unistd.h>

TEST(PumpUntil, EndsWhenTheConditionComesTrueOrTheBoundPasses) {
    bool flag = false;
    QTimer::singleShot(5, [&] { flag = true; });
    EXPECT_TRUE(PumpUntil([&] { return flag; }, 5000));

    // Repeated short bounds: a wake timer that fires early must not leave the loop blocked.
    for (int i = 0; i < 20; ++i)
        EXPECT_FALSE(PumpUntil([] { return false; }, 3));
}

namespace {

// A window that counts what reaches it.
struct Probe : QWidget {
    Probe() {
        resize(60, 40);
        show();
        PumpUntil([this] { return paints > 0; }, 5000);
    }
    void paintEvent(QPaintEvent*) override {
        ++paints;
        const QCursor* c = QGuiApplication::overrideCursor();
        busyPointer = c && c->shape() == Qt::WaitCursor;
        painted = true;
    }
    void keyPressEvent(QKeyEvent*) override { ++keys; }
    void closeEvent(QCloseEvent* e) override {
        closeAsked = true;
        e->ignore();
    }
    int paints = 0, keys = 0;
    bool busyPointer = false, closeAsked = false;
    std::atomic<bool> painted{false};
};


} // namespace

// A fixed pause is a plain sleep for the program, but its windows are repainted meanwhile, under the
// busy pointer; the program's timers wait.
TEST(Pause, RepaintsTheWindowsButRunsNoTimer) {
    Probe w;
    int ticks = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] { ++ticks; });
    timer.start(1);
    w.paints = 0;
    w.update();
    SystemClock().pause(60);
    EXPECT_GT(w.paints, 0);
    EXPECT_TRUE(w.busyPointer);
    EXPECT_EQ(ticks, 0);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_TRUE(PumpUntil([&] { return ticks > 0; }, 5000));
}

// The pause lasts its whole time on the UI thread itself, with no worker woken, and input, close
// requests and socket notifiers wait for its end as they wait for a blocking call.
TEST(Pause, SleepsItsWholeTimeOnTheUIThreadAndHoldsInput) {
    Probe w;
    pid_t worker = 0;
    RunBlocking([&] { worker = static_cast<pid_t>(::gettid()); }); // a pause must not wake it
    ASSERT_NE(worker, 0);
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    QSocketNotifier readable(fds[0], QSocketNotifier::Read);
    int notified = 0;
    QObject::connect(&readable, &QSocketNotifier::activated, [&] {
        char c;
        if (::read(fds[0], &c, 1) == 1) ++notified;
    });
    ASSERT_EQ(::write(fds[1], "x", 1), 1);
    QCoreApplication::postEvent(&w, new QKeyEvent(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier));
    QCoreApplication::postEvent(&w, new QCloseEvent);
    w.paints = 0;
    w.update();
    const long workerRunsBefore = SettledThreadContextSwitches(worker);
    ASSERT_GE(workerRunsBefore, 0);
    QElapsedTimer took;
    took.start();
    SystemClock().pause(80);
    EXPECT_GE(took.elapsed(), 80);
    EXPECT_GT(w.paints, 0);
    EXPECT_EQ(w.keys, 0);
    EXPECT_FALSE(w.closeAsked);
    EXPECT_EQ(notified, 0);
    EXPECT_EQ(ThreadContextSwitches(worker), workerRunsBefore);
    EXPECT_TRUE(PumpUntil([&] { return w.keys == 1 && w.closeAsked && notified == 1; }, 5000));
    // Repeated short pauses each last their time; none is cut short by the last one's wake.
    for (int i = 0; i < 10; ++i) {
        took.restart();
        SystemClock().pause(3);
        EXPECT_GE(took.elapsed(), 3);
    }
    ::close(fds[0]);
    ::close(fds[1]);
}

// A wait for a descriptor returns at once when what it waits for is there, ends when it comes or at
// its bound, and the pause after one that ended early still lasts its whole time.
TEST(WaitReadyPainted, EndsOnArrivalAndLeavesTheNextPauseWhole) {
    Probe w;
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    int arrived = 0;
    auto ready = [&] {
        char c;
        while (::read(fds[0], &c, 1) == 1)
            ++arrived;
        return arrived > 0;
    };
    ASSERT_EQ(::fcntl(fds[0], F_SETFL, O_NONBLOCK), 0);
    // Already there: no wait at all.
    ASSERT_EQ(::write(fds[1], "x", 1), 1);
    QElapsedTimer took;
    took.start();
    EXPECT_TRUE(WaitReadyPainted(fds[0], ready, 5000));
    EXPECT_LT(took.elapsed(), 1000);
    // Comes during the wait: the wait ends then, long before its bound.
    arrived = 0;
    std::thread writer([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        [[maybe_unused]] const ssize_t n = ::write(fds[1], "y", 1);
    });
    took.restart();
    EXPECT_TRUE(WaitReadyPainted(fds[0], ready, 150));
    EXPECT_LT(took.elapsed(), 150);
    writer.join();
    // The bound of that wait would have passed inside this pause.
    took.restart();
    SystemClock().pause(300);
    EXPECT_GE(took.elapsed(), 300);
    // Nothing comes: the bound ends the wait.
    arrived = 0;
    took.restart();
    EXPECT_FALSE(WaitReadyPainted(fds[0], ready, 60));
    EXPECT_GE(took.elapsed(), 60);
    ::close(fds[0]);
    ::close(fds[1]);
}

// During a blocking call input and close requests wait and reach their window afterwards, in order.
TEST(RunBlocking, InputAndCloseRequestsWaitForTheCall) {
    Probe w;
    w.painted = false;
    w.update();
    QCoreApplication::postEvent(&w, new QKeyEvent(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier));
    QCoreApplication::postEvent(&w, new QCloseEvent);
    bool sawPaint = false;
    RunBlocking([&] {
        // Lasts until the window has been painted (the UI thread paints it meanwhile), at most 5 s.
        for (int i = 0; i < 1000 && !w.painted; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        sawPaint = w.painted;
    });
    EXPECT_TRUE(sawPaint);
    EXPECT_EQ(w.keys, 0);
    EXPECT_FALSE(w.closeAsked);
    EXPECT_TRUE(PumpUntil([&] { return w.keys == 1 && w.closeAsked; }, 5000));
}

// A question asked under the busy pointer shows the normal one; the busy pointer comes back after.
TEST(BusyPointer, ShownAtOnceForItsScopeAndLiftedWhileTheUserIsAsked) {
    ASSERT_EQ(QGuiApplication::overrideCursor(), nullptr);
    {
        const BusyPointerScope busy(true);
        ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
        EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
        {
            const BusyPointerScope inner(true);
            bool lifted = false;
            WithoutBusyPointer([&] { lifted = QGuiApplication::overrideCursor() == nullptr; });
            EXPECT_TRUE(lifted);
            ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
        }
        ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
        EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
    }
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

// Every blocking call runs on one long-lived worker, never on the UI thread, and a busy pointer
// scope keeps one busy pointer from its first call to its end (a dialog takes it down meanwhile).
TEST(RunBlocking, OneWorkerServesEveryCallAndAScopeHoldsOnePointer) {
    std::thread::id first, later;
    RunBlocking([&] { first = std::this_thread::get_id(); });
    for (int i = 0; i < 20; ++i)
        RunBlocking([&] { later = std::this_thread::get_id(); });
    EXPECT_NE(first, std::this_thread::get_id());
    EXPECT_EQ(later, first);

    auto busy = [] {
        const QCursor* c = QGuiApplication::overrideCursor();
        return c && c->shape() == Qt::WaitCursor;
    };
    {
        const BusyPointerScope scope;
        EXPECT_FALSE(busy()); // shown by the first call, not by the scope
        RunBlocking([] {});
        EXPECT_TRUE(busy());
        RunBlocking([] {});
        EXPECT_TRUE(busy());
        LiftBusyPointer();
        EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
        RunBlocking([] {});
        EXPECT_TRUE(busy());
    }
    // One override was pushed and is gone; none is left on the stack.
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    RunBlocking([] {});
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}
