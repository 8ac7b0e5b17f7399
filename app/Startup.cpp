/*
 * Brings the program up in one fixed sequence and hands the caller ownership of the main window it
 * built.
 */
#include "app/Startup.h"

#include "app/BenchRun.h"
#include "app/SoftwareSettings.h"
#include "app/frmMain.h"
#include "app/frmSplash.h"

std::unique_ptr<frmMain> Main() {
    SoftwareSettings::ReadLanguageSetting();
    frmSplash splash;
    splash.show();
    // Paints at once instead of waiting for the event loop.
    splash.repaint();
    auto main = std::make_unique<frmMain>();
    main->MDIForm_Load();
    splash.close();
    main->show();
    BenchRun::startIfAsked(*main);
    return main;
}
