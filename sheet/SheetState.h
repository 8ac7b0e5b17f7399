#pragma once
// The open data sheet: its record slots, counters and name, plus the sheet globals. The slot arrays
// have more slots than documents are allowed; the slots above the limits are never occupied.
#include "sheet/Records.h"

#include <QString>
#include <array>
#include <cstdint>
#include <functional>

class QTreeWidget;
class QTreeWidgetItem;

namespace SheetLimits {
constexpr int WaveSlots = 18;
constexpr int MeasureSlots = 18;
constexpr int DataSlots = 18;
constexpr int RecordSlots = 5;
constexpr int MemWaveSlots = 4;
// Most documents of each kind at a time.
constexpr int MaxWaveDocs = 16;
constexpr int MaxMeasureDocs = 16;
constexpr int MaxDataDocs = 16;
constexpr int MaxRecordDocs = 4;
constexpr int MaxMemWaveDocs = 3;
} // namespace SheetLimits

// Everything a data sheet file holds. The globals of SheetState refer to one of these; the file
// reader fills a copy and swaps it in only when the whole file was good.
struct DataSheet {
    QString DataSheetName;
    std::array<::WaveDoc, SheetLimits::WaveSlots> WaveDoc;
    std::array<::MeasureDoc, SheetLimits::MeasureSlots> MeasureDoc;
    std::array<::DataDoc, SheetLimits::DataSlots> DataDoc;
    std::array<::RecordDoc, SheetLimits::RecordSlots> RecordDoc;
    std::array<::MemWaveDoc, SheetLimits::MemWaveSlots> MemWaveDoc;
    std::int16_t WaveCount = 0;
    std::int16_t MeasureCount = 0;
    std::int16_t DataCount = 0;
    std::int16_t RecordCount = 0;
    std::int16_t MemWaveCount = 0;
};

namespace SheetState {

// The open sheet. The names below are views of its members, so code reads SheetState::WaveDoc[i].
extern ::DataSheet Sheet;

extern QString& DataSheetName;
extern std::array<::WaveDoc, SheetLimits::WaveSlots>& WaveDoc;
extern std::array<::MeasureDoc, SheetLimits::MeasureSlots>& MeasureDoc;
extern std::array<::DataDoc, SheetLimits::DataSlots>& DataDoc;
extern std::array<::RecordDoc, SheetLimits::RecordSlots>& RecordDoc;
extern std::array<::MemWaveDoc, SheetLimits::MemWaveSlots>& MemWaveDoc;
extern std::int16_t& WaveCount;
extern std::int16_t& MeasureCount;
extern std::int16_t& DataCount;
extern std::int16_t& RecordCount;
extern std::int16_t& MemWaveCount;

extern QString DataSheetPath;  // empty until saved or opened
extern bool DataSheetModified; // unsaved changes
extern QTreeWidgetItem* RootNode;
extern QTreeWidgetItem* SheetNode;
extern QTreeWidget* DataSheetTreeObj;
extern bool DataSheetTreeReady;

// Set by the record replay window: pauses the playing replay of slot index (ReplayStatus becomes
// 1). Saving a sheet calls it for every playing replay; without it the status is set directly.
extern std::function<void(int index)> RecordReplayPause;

// Set by the main window: true while a transfer job runs. A job writes its document by slot index,
// so nothing may move or drop documents under it.
extern std::function<bool()> TransferRunning;
// Set by the main window: shows whether a sheet is open (the Add New buttons follow it).
extern std::function<void(bool open)> ShowSheetOpen;

} // namespace SheetState
