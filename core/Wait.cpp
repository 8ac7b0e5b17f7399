#include "core/Wait.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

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
