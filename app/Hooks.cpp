#include "app/Hooks.h"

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
