#include "app/Startup.h"
#include "app/frmMain.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tracemonde"));
    const std::unique_ptr<frmMain> mainWindow = Main();
    return QApplication::exec();
}
