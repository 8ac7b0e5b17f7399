#include "app/QuitSignals.h"
#include "app/Startup.h"
#include "app/frmMain.h"

#include <QApplication>

int main(int argc, char** argv) {
    // Qt's own event loop rather than glib's: every command waits on it twice (its pause, its
    // answer), and a wake-up of the glib loop costs noticeably more. A desktop's native dialogs
    // (GTK's file dialog) get their events only from glib's loop, so Qt's own dialogs are shown.
    if (qEnvironmentVariableIsEmpty("QT_NO_GLIB")) qputenv("QT_NO_GLIB", "1");
    QApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tracemonde"));
    // Caught from the start; one that comes while the main window loads waits until it has.
    QuitSignals quitSignals;
    const std::unique_ptr<frmMain> mainWindow = Main();
    quitSignals.deliverTo([&mainWindow](int) { mainWindow->QuitOnSignal(); });
    return QApplication::exec();
}
