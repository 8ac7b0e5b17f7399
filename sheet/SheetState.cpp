/*
 * Holds the state of the one open data sheet for the whole program: the documents and counters
 * live in a single object, and the path, tree pointers and callbacks lie beside it.
 */
#include "sheet/SheetState.h"

namespace SheetState {

::DataSheet Sheet;

// These references are bound once and cannot be pointed elsewhere, so another sheet goes in by
// replacing the contents of Sheet, never the object.
QString& DataSheetName = Sheet.DataSheetName;
std::array<::WaveDoc, SheetLimits::WaveSlots>& WaveDoc = Sheet.WaveDoc;
std::array<::MeasureDoc, SheetLimits::MeasureSlots>& MeasureDoc = Sheet.MeasureDoc;
std::array<::DataDoc, SheetLimits::DataSlots>& DataDoc = Sheet.DataDoc;
std::array<::RecordDoc, SheetLimits::RecordSlots>& RecordDoc = Sheet.RecordDoc;
std::array<::MemWaveDoc, SheetLimits::MemWaveSlots>& MemWaveDoc = Sheet.MemWaveDoc;
std::int16_t& WaveCount = Sheet.WaveCount;
std::int16_t& MeasureCount = Sheet.MeasureCount;
std::int16_t& DataCount = Sheet.DataCount;
std::int16_t& RecordCount = Sheet.RecordCount;
std::int16_t& MemWaveCount = Sheet.MemWaveCount;

QString DataSheetPath;
bool DataSheetModified = false;
QTreeWidgetItem* RootNode = nullptr;
QTreeWidgetItem* SheetNode = nullptr;
QTreeWidget* DataSheetTreeObj = nullptr;
bool DataSheetTreeReady = false;

std::function<void(int index)> RecordReplayPause;
std::function<bool()> TransferRunning;
std::function<void(bool open)> ShowSheetOpen;

} // namespace SheetState
