#pragma once
// The signals by which the system asks a program to close (SIGTERM from a service manager, `kill`
// or a container stop, SIGHUP from a closing terminal or session, SIGINT from Ctrl+C). The handler
// only writes the signal's number into a socket pair; a notifier reads it on the UI thread, where
// the program shuts down as it does at the end of a session.
#include <QObject>
#include <functional>

class QSocketNotifier;

class QuitSignals : public QObject {
    Q_OBJECT
public:
    // Catches the three signals from now on. A signal that comes before the event loop runs waits
    // in the socket until it does.
    explicit QuitSignals(QObject* parent = nullptr);
    // Gives the signals back their default action.
    ~QuitSignals() override;

    // From now on each signal caught calls handler on the UI thread, those that came before first.
    void deliverTo(std::function<void(int signal)> handler);

private:
    void readSignals();
    std::function<void(int signal)> onQuit;
    QSocketNotifier* notifier = nullptr;
};
