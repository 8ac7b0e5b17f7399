#include "core/Wait.h"

#include <QAbstractEventDispatcher>
#include <QCursor>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QEventLoop>
#include <QGuiApplication>
#include <QPointer>
#include <QSocketNotifier>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <pthread.h>
#include <sys/timerfd.h>
#include <unistd.h>
#include <vector>

bool PumpUntil(const std::function<bool()>& done, int boundMs) {
    if (done())
        return true;
    QElapsedTimer elapsed;
    elapsed.start();
    // The timer only wakes the blocked queue at the bound; events wake it earlier. It is re-armed
    // with what is left, since a timer may fire a little before its time.
    QTimer wake;
    wake.setSingleShot(true);
    wake.setTimerType(Qt::PreciseTimer);
    while (!done()) {
        if (boundMs >= 0) {
            const qint64 left = boundMs - elapsed.elapsed();
            if (left <= 0)
                return done();
            if (!wake.isActive())
                wake.start(static_cast<int>(left));
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
    return true;
}

void PumpEvents() { QCoreApplication::processEvents(QEventLoop::AllEvents); }

namespace {

bool blockingCallRuns = false;

bool isUserInput(QEvent::Type t) {
    switch (t) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::NonClientAreaMouseButtonPress:
    case QEvent::NonClientAreaMouseButtonRelease:
    case QEvent::NonClientAreaMouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
    case QEvent::InputMethod:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TabletPress:
    case QEvent::TabletRelease:
    case QEvent::TabletMove:
        return true;
    default:
        return false;
    }
}

// While a blocking call runs, lets only painting and the window system's own traffic through:
// input and close requests are kept and delivered afterwards, timer events are dropped (a timer
// fires again at its next interval), and a socket notifier that fires is switched off until the
// call has returned, when it fires again for what is still waiting.
class HeldEvents : public QObject {
public:
    // own: the notifiers of the waiting code itself, which are let through.
    explicit HeldEvents(std::initializer_list<QSocketNotifier*> ownNotifiers = {})
        : own(ownNotifiers.begin(), ownNotifiers.end()) {
        QCoreApplication::instance()->installEventFilter(this);
    }
    ~HeldEvents() override {
        QCoreApplication::instance()->removeEventFilter(this);
        for (const auto& n : notifiers)
            if (n) n->setEnabled(true);
        for (auto& h : held)
            if (h.target) QCoreApplication::postEvent(h.target, h.event.release());
    }

protected:
    bool eventFilter(QObject* target, QEvent* e) override {
        const QEvent::Type t = e->type();
        if (isUserInput(t) || t == QEvent::Close) {
            held.push_back({target, std::unique_ptr<QEvent>(e->clone())});
            e->ignore();
            return true;
        }
        if (t == QEvent::Timer) return true;
        if ((t == QEvent::SockAct || t == QEvent::SockClose) &&
            std::find(own.begin(), own.end(), target) == own.end()) {
            if (auto* n = qobject_cast<QSocketNotifier*>(target)) {
                n->setEnabled(false);
                notifiers.emplace_back(n);
            }
            return true;
        }
        return false;
    }

private:
    struct Held {
        QPointer<QObject> target;
        std::unique_ptr<QEvent> event;
    };
    std::vector<Held> held;
    std::vector<QPointer<QSocketNotifier>> notifiers;
    std::vector<QObject*> own;
};

// The one thread that runs every blocking call, started at the first and kept for the program's
// life: a thread per call cost more than most calls themselves. The thread and the hand-over are
// made with the system's own calls from here, so a race checker sees every step of it.
class BlockingWorker {
public:
    BlockingWorker() {
        started = pthread_create(&thread, nullptr, &BlockingWorker::start, this) == 0;
    }
    ~BlockingWorker() {
        if (!started) return;
        pthread_mutex_lock(&mutex);
        quit = true;
        pthread_cond_broadcast(&wake);
        pthread_mutex_unlock(&mutex);
        pthread_join(thread, nullptr);
    }
    // Without a worker (the system refused a thread) calls run where they are made.
    bool ok() const { return started; }

    // Runs the call on the worker while this thread keeps the windows painted; returns when the
    // call has returned and the worker has let go of the dispatcher.
    void run(const std::function<void()>& call, QAbstractEventDispatcher* dispatcher) {
        pthread_mutex_lock(&mutex);
        job = &call;
        jobDispatcher = dispatcher;
        finished = false;
        done.store(false, std::memory_order_relaxed);
        pthread_cond_broadcast(&wake);
        pthread_mutex_unlock(&mutex);
        while (!done.load(std::memory_order_acquire))
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents | QEventLoop::ExcludeSocketNotifiers |
                                            QEventLoop::X11ExcludeTimers | QEventLoop::WaitForMoreEvents);
        pthread_mutex_lock(&mutex);
        while (!finished)
            pthread_cond_wait(&wake, &mutex);
        pthread_mutex_unlock(&mutex);
    }

private:
    static void* start(void* self) {
        static_cast<BlockingWorker*>(self)->serve();
        return nullptr;
    }
    void serve() {
        pthread_mutex_lock(&mutex);
        for (;;) {
            while (!quit && !job)
                pthread_cond_wait(&wake, &mutex);
            if (!job) break;
            const std::function<void()>* call = job;
            QAbstractEventDispatcher* dispatcher = jobDispatcher;
            job = nullptr;
            pthread_mutex_unlock(&mutex);
            (*call)();
            done.store(true, std::memory_order_release);
            // A wake-up before the loop blocks is kept, so the waiting loop cannot miss it.
            if (dispatcher) dispatcher->wakeUp();
            pthread_mutex_lock(&mutex);
            finished = true;
            pthread_cond_broadcast(&wake);
        }
        pthread_mutex_unlock(&mutex);
    }

    pthread_mutex_t mutex = PTHREAD_MUTEX_INITIALIZER;
    pthread_cond_t wake = PTHREAD_COND_INITIALIZER;
    const std::function<void()>* job = nullptr;
    QAbstractEventDispatcher* jobDispatcher = nullptr;
    bool finished = true;
    bool quit = false;
    std::atomic<bool> done{true};
    pthread_t thread{};
    bool started = false;
};

// Made at the first blocking call (on the UI thread, the only caller) and ended with the program.
struct WorkerHolder {
    ~WorkerHolder() { delete worker; }
    BlockingWorker* worker = nullptr;
} holder;

BlockingWorker& blockingWorker() {
    if (!holder.worker) holder.worker = new BlockingWorker;
    return *holder.worker;
}

int busyScopes = 0;
bool busyPointerShown = false;

void showBusyPointer() {
    if (busyPointerShown || !qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return;
    QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    busyPointerShown = true;
}

} // namespace

void LiftBusyPointer() {
    if (!busyPointerShown) return;
    busyPointerShown = false;
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) QGuiApplication::restoreOverrideCursor();
}

BusyPointerScope::BusyPointerScope(bool showNow) {
    ++busyScopes;
    if (showNow) showBusyPointer();
}

BusyPointerScope::~BusyPointerScope() {
    if (--busyScopes == 0) LiftBusyPointer();
}

void RunBlocking(const std::function<void()>& call) {
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || QThread::currentThread() != app->thread() || blockingCallRuns) {
        call();
        return;
    }
    blockingCallRuns = true;
    showBusyPointer();
    {
        HeldEvents hold;
        QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance(app->thread());
        if (blockingWorker().ok())
            blockingWorker().run(call, dispatcher);
        else
            call();
        // The window system announced the input it holds while the loop passed it by; wake the
        // next wait, so that input is handled there instead of waiting for some later event.
        if (dispatcher) dispatcher->wakeUp();
    }
    if (busyScopes == 0) LiftBusyPointer();
    blockingCallRuns = false;
}

namespace {
// The timer the UI thread sleeps on during a fixed pause, made at the first pause and kept: the
// event loop blocks on it like on any other descriptor, so the pause costs one sleep and one wake.
int pauseTimerFd() {
    static const int fd = ::timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC);
    return fd;
}

// Set by the pause timer's notifier when the timer has run out.
bool pauseExpired = false;

void readPauseTimer() {
    std::uint64_t runs = 0;
    if (::read(pauseTimerFd(), &runs, sizeof runs) == static_cast<ssize_t>(sizeof runs) && runs > 0)
        pauseExpired = true;
}

// The pause timer's notifier, kept while the application lives: the timer is armed only inside a
// wait and read back before the wait returns, so it fires nowhere else. A notifier made for each
// wait cost more than a short wait itself, since the loop is woken whenever one comes or goes.
QPointer<QSocketNotifier> pauseNotifierHeld;

QSocketNotifier* pauseNotifier() {
    if (!pauseNotifierHeld) {
        pauseNotifierHeld = new QSocketNotifier(static_cast<qintptr>(pauseTimerFd()), QSocketNotifier::Read);
        QObject::connect(pauseNotifierHeld.data(), &QSocketNotifier::activated, [] { readPauseTimer(); });
        // Gone while the application's event loop still is, which a notifier needs at its end.
        qAddPostRoutine([] { delete pauseNotifierHeld.data(); });
    }
    return pauseNotifierHeld.data();
}

bool canWaitPainted() {
    QCoreApplication* app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread() && !blockingCallRuns &&
           qobject_cast<QGuiApplication*>(app) && pauseTimerFd() >= 0;
}

// The UI thread waits, under the busy pointer, until the timer runs out or, when watchFd is given,
// ready() holds after that descriptor became readable; it wakes only for those and to paint.
// Returns whether ready() held. Only the window system's traffic and painting get through: input,
// close requests, timers and the other notifiers wait for the end, as they would for a sleep.
bool paintedWait(int ms, int watchFd, const std::function<bool()>& ready) {
    blockingCallRuns = true;
    showBusyPointer();
    bool done = false;
    {
        itimerspec due{};
        due.it_value.tv_sec = ms / 1000;
        due.it_value.tv_nsec = static_cast<long>(ms % 1000) * 1000000L;
        QSocketNotifier* wake = pauseNotifier();
        pauseExpired = ms <= 0 || ::timerfd_settime(pauseTimerFd(), 0, &due, nullptr) != 0;
        if (pauseExpired && ms > 0 && watchFd < 0) QThread::msleep(static_cast<unsigned long>(ms));
        std::unique_ptr<QSocketNotifier> arrival;
        if (watchFd >= 0 && !pauseExpired) {
            arrival = std::make_unique<QSocketNotifier>(static_cast<qintptr>(watchFd), QSocketNotifier::Read);
            QObject::connect(arrival.get(), &QSocketNotifier::activated, [&] { done = ready(); });
        }
        HeldEvents hold({wake, arrival.get()});
        while (!pauseExpired && !done)
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents | QEventLoop::X11ExcludeTimers |
                                            QEventLoop::WaitForMoreEvents);
        if (!pauseExpired) {
            // Ended early: the timer is stopped, and a run it made meanwhile is taken back.
            const itimerspec off{};
            ::timerfd_settime(pauseTimerFd(), 0, &off, nullptr);
            readPauseTimer();
        }
        pauseExpired = false;
        if (QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance(QThread::currentThread()))
            dispatcher->wakeUp();
    }
    if (busyScopes == 0) LiftBusyPointer();
    blockingCallRuns = false;
    return done;
}
} // namespace

void SleepPainted(int ms) {
    if (ms <= 0) return;
    if (!canWaitPainted()) {
        // Nothing to keep painted here: a plain sleep.
        QThread::msleep(static_cast<unsigned long>(ms));
        return;
    }
    paintedWait(ms, -1, {});
}

bool CanWaitPainted() {
    return canWaitPainted();
}

bool WaitReadyPainted(int fd, const std::function<bool()>& ready, int boundMs) {
    if (fd < 0 || !canWaitPainted()) return false;
    // What has come already needs no wait.
    if (ready()) return true;
    return paintedWait(std::max(0, boundMs), fd, ready);
}

void WithoutBusyPointer(const std::function<void()>& call) {
    std::vector<QCursor> lifted;
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        while (const QCursor* c = QGuiApplication::overrideCursor()) {
            lifted.push_back(*c);
            QGuiApplication::restoreOverrideCursor();
        }
    call();
    for (auto it = lifted.rbegin(); it != lifted.rend(); ++it)
        QGuiApplication::setOverrideCursor(*it);
}
