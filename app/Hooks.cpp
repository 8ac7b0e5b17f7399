/*
 * Routes the main window's Data Browser calls through replaceable function objects. They start
 * empty, and callHook skips an empty one, so the window can run before they are connected.
 */
#include "app/Hooks.h"

#include "sheet/Documents.h"
#include "sheet/SheetCommands.h"

namespace DataBrowserHooks {

std::function<void()> mnuNewDataSheet_Click;
std::function<void()> mnuOpenDataSheet_Click;
std::function<void()> mnuSaveDataSheet_Click;
std::function<void(const QString& path)> OpenDataSheet;
std::function<void()> NewWaveDocument;
std::function<void()> NewMeasureDocument;
std::function<void()> NewDataDocument;
std::function<void()> NewRecordDocument;
std::function<void()> NewMemoryWaveDocument;

} // namespace DataBrowserHooks

// Overwrites all nine hooks, so replacements must be put in after this call.
void DataBrowserHooks::connectDataBrowser() {
    namespace H = DataBrowserHooks;
    // The leading :: is needed: inside this function the bare name finds the hook itself, which
    // would then call itself without end.
    H::mnuNewDataSheet_Click = [] { ::mnuNewDataSheet_Click(); };
    H::mnuOpenDataSheet_Click = [] { ::mnuOpenDataSheet_Click(); };
    H::mnuSaveDataSheet_Click = [] { ::mnuSaveDataSheet_Click(); };
    H::OpenDataSheet = [](const QString& path) { ::OpenDataSheet(path); };
    H::NewWaveDocument = [] { ::NewWaveDocument(); };
    H::NewMeasureDocument = [] { ::NewMeasureDocument(); };
    H::NewDataDocument = [] { ::NewDataDocument(); };
    H::NewRecordDocument = [] { ::NewRecordDocument(); };
    H::NewMemoryWaveDocument = [] { ::NewMemoryWaveDocument(); };
}
