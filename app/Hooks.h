#pragma once
// What the main window needs of the Data Browser pane: its sheet commands and the five document
// constructors. connectDataBrowser points them at the Data Browser (the main window's load does);
// a test may put its own in their place.
#include <QString>
#include <functional>

namespace DataBrowserHooks {

extern std::function<void()> mnuNewDataSheet_Click;
extern std::function<void()> mnuOpenDataSheet_Click;
extern std::function<void()> mnuSaveDataSheet_Click;
extern std::function<void(const QString& path)> OpenDataSheet;
extern std::function<void()> NewWaveDocument;
extern std::function<void()> NewMeasureDocument;
extern std::function<void()> NewDataDocument;
extern std::function<void()> NewRecordDocument;
extern std::function<void()> NewMemoryWaveDocument;

void connectDataBrowser();

} // namespace DataBrowserHooks

// Calls a hook when it is set.
template <typename F, typename... Args> void callHook(const F& f, Args&&... args) {
    if (f) f(std::forward<Args>(args)...);
}
