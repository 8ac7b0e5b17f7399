#pragma once
// What the main window needs of the Data Browser pane. The pane is still an empty frame, so its
// commands do nothing until it is built and sets them.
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

} // namespace DataBrowserHooks

// Calls a hook when it is set.
template <typename F, typename... Args> void callHook(const F& f, Args&&... args) {
    if (f) f(std::forward<Args>(args)...);
}
