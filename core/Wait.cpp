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
    // The timer only wakes the blocked queue at the bound; events wake it earlier.
    QTimer wake;
    wake.setSingleShot(true);
    if (boundMs >= 0)
        wake.start(boundMs);
    while (!done()) {
        if (boundMs >= 0 && elapsed.elapsed() >= boundMs)
            return done();
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
    return true;
}

void PumpEvents() { QCoreApplication::processEvents(QEventLoop::AllEvents); }
