#pragma once
// The program's entry: the language first, the splash while the main window loads, then the main
// window on screen.
#include <memory>

class frmMain;

std::unique_ptr<frmMain> Main();
