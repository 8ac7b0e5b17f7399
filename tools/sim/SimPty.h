#pragma once
// Carries a SimInstrument over a pseudo-terminal: the program opens the slave side (as a serial port
// or an ASRL resource), the simulator reads and writes the master. Either on the Qt event loop
// (QSocketNotifier, timers for slow answers) or driven by serviceFor() in a thread of its own.
#include "tools/sim/SimInstrument.h"
#include "tools/sim/SimVisaConfig.h"

#include <QObject>
#include <QString>
#include <atomic>
#include <deque>
#include <memory>

class QSocketNotifier;
class QTimer;

namespace Sim {

class SimPty : public QObject {
    Q_OBJECT
public:
    explicit SimPty(SimInstrument& sim, QObject* parent = nullptr);
    ~SimPty() override;
    // Opens the master (raw mode); false with error() on failure.
    bool open();
    // Starts serving on the current thread's event loop.
    void attachToEventLoop();
    // Serves for up to ms milliseconds without an event loop (for a thread of its own).
    void serviceFor(int ms);
    // Stop serviceFor loops in other threads.
    void requestStop();
    QString slavePath() const { return slave; }
    QString error() const { return err; }
    bool isOpen() const { return master >= 0; }
    // Closes the master: the program sees the line hang up.
    void hangUp();

private:
    void readAvailable();
    void queue(std::vector<Chunk> chunks);
    void flushDue(bool blocking);

    SimInstrument& sim;
    int master = -1;
    int slaveKeep = -1; // keeps the slave side alive between the program's opens
    QString slave;
    QString err;
    QSocketNotifier* notifier = nullptr;
    QSocketNotifier* writeNotifier = nullptr; // armed while the terminal is full
    QTimer* sendTimer = nullptr;
    std::deque<Chunk> out;
    qint64 nextDue = 0;
    std::atomic<bool> stopFlag{false};
};

} // namespace Sim
