#include "app/QuitSignals.h"
#include "app/Startup.h"
#include "app/frmMain.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tracemonde"));
    // Caught from the start; one that comes while the main window loads waits until it has.
    QuitSignals quitSignals;
    const std::unique_ptr<frmMain> mainWindow = Main();
    quitSignals.deliverTo([&mainWindow](int) { mainWindow->QuitOnSignal(); });
    return QApplication::exec();
}
