#pragma once
// What the main window needs of its two panes. The Data Browser is still an empty frame, so its
// commands do nothing until it sets them; the main window's load points the Controller's at the
// Controller pane.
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

namespace ControllerHooks {

extern std::function<void()> mnuNewCtrl_Click;
extern std::function<void()> mnuOpenCtrl_Click;
extern std::function<void()> mnuSaveCtrl_Click;
extern std::function<void(const QString& path)> OpenCtrl;

} // namespace ControllerHooks

// Calls a hook when it is set.
template <typename F, typename... Args> void callHook(const F& f, Args&&... args) {
    if (f) f(std::forward<Args>(args)...);
}
