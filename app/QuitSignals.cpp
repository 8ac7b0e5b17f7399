/*
 * Moves termination signals out of the handler and into the Qt event loop. Each caught signal
 * becomes one byte in a socket pair, and the bytes wait there until deliverTo supplies a handler
 * and enables the notifier. The sockets are shared by the whole process, so only one QuitSignals
 * may exist at a time.
 */
#include "app/QuitSignals.h"

#include <QSocketNotifier>
#include <array>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {
constexpr std::array<int, 3> Caught{SIGTERM, SIGHUP, SIGINT};
int sockets[2] = {-1, -1};

void onSignal(int signal) {
    // Only what is safe inside a handler: one write that never blocks, errno kept for the code the
    // signal interrupted.
    const int saved = errno;
    const char c = static_cast<char>(signal);
    [[maybe_unused]] const auto written = ::write(sockets[1], &c, 1);
    errno = saved;
}
} // namespace

QuitSignals::QuitSignals(QObject* parent) : QObject(parent) {
    // On failure no handler is installed and notifier stays null, so the signals keep their
    // previous action and the other methods check for that.
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, sockets) != 0) return;
    for (int fd : sockets)
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
    notifier = new QSocketNotifier(sockets[0], QSocketNotifier::Read, this);
    notifier->setEnabled(false);
    connect(notifier, &QSocketNotifier::activated, this, &QuitSignals::readSignals);
    struct sigaction sa {};
    sa.sa_handler = onSignal;
    sigemptyset(&sa.sa_mask);
    // System calls that can be restarted resume after the signal instead of failing with EINTR.
    sa.sa_flags = SA_RESTART;
    for (int s : Caught)
        ::sigaction(s, &sa, nullptr);
}

QuitSignals::~QuitSignals() {
    if (!notifier) return;
    // Handlers go before the sockets close, so none can write to a closed descriptor.
    for (int s : Caught)
        std::signal(s, SIG_DFL);
    for (int& fd : sockets) {
        ::close(fd);
        fd = -1;
    }
}

void QuitSignals::deliverTo(std::function<void(int signal)> handler) {
    // Stored before the notifier is enabled; otherwise waiting bytes could be read and dropped.
    onQuit = std::move(handler);
    if (notifier) notifier->setEnabled(true);
}

void QuitSignals::readSignals() {
    char buffer[16];
    ssize_t n;
    // Reads until the socket is empty; this ends only because the socket is non-blocking.
    while ((n = ::read(sockets[0], buffer, sizeof buffer)) > 0)
        for (ssize_t i = 0; i < n; ++i)
            if (onQuit) onQuit(buffer[i]);
}
