#pragma once
// The transfer protocol: which job runs, its flags and progress values, the results it leaves for
// its caller, and the one operation every caller uses to run a job behind the progress window.
#include "sheet/Records.h"

#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include <vector>

namespace TransferState {

// Job numbers (values of TransferType); any other value runs no job.
constexpr int TransferMeasureCH1 = 1;
constexpr int TransferMeasureCH2 = 2;
constexpr int TransferDataCH1 = 3;
constexpr int TransferDataCH2 = 4;
constexpr int TransferDataLA = 5;
constexpr int TransferWaveWindow = 6;
constexpr int TransferSettingsUpload = 22;
constexpr int TransferSettingsDownload = 23;

// Sizes of the result arrays (highest index + 1).
constexpr int MeasureCount = 18;
constexpr int DataTextSize = 17001; // VoltStr / TimeStr, indexes 0..17000
constexpr int WaveRawSize = 8193;   // samples, indexes 0..8192

// Protocol globals.
extern std::int32_t TransferType;
extern std::int32_t TransferDocIndex; // waveform window 0..17 for TransferWaveWindow
extern bool TransferDone;
extern bool TransferBusy;
// Whether the last job got everything it asked for; a caller shows no data of a failed job.
extern bool TransferSucceeded;
// Whether the last job left results for its caller even though it failed (a measurement download
// with values it could not read, marked as unreadable under the new label).
extern bool TransferResultsTaken;

// Progress values.
extern std::int16_t ProgressStep;
extern double ProgressTarget;
extern std::int16_t WaveProgress;

// Results left for the callers.
extern QString TransferLabel;
extern std::array<MeasureItem, MeasureCount> MeasureResults; // only their Value texts are used
extern std::vector<QString> VoltStr;                         // DataTextSize entries, written from index 1
extern std::vector<QString> TimeStr;                         // DataTextSize entries, written from index 1
extern std::int32_t DataPointCount;

// True while a transfer job, a connect or any single command (a key of the panel, its screen read)
// talks to the instrument. The commands that would talk to it as well, switch the language of the
// settings, change the link or end the program refuse then.
bool InstrumentBusy();
// Set by the main window: true while the Controller applies an item or runs an action, which talks
// to the instrument outside a transfer job. InstrumentBusy counts it too.
extern std::function<bool()> ControllerBusy;

// The caption a caller gives the window for a job in the current language; empty when the language
// or the job has none.
QString CaptionFor(int type);

// Runs one job by the protocol: creates the progress window with the caption, sets TransferType
// (and TransferDocIndex), clears TransferDone, shows the window, pumps events until TransferDone and
// returns whether the job succeeded. afterShow runs right after the window is shown (the waveform
// window shows its progress picture there). Refuses at once, returning false, while a job runs.
bool RunTransferJob(int type, const QString& caption, int docIndex = 0,
                    const std::function<void()>& afterShow = {});

// Convenience: RunTransferJob with CaptionFor(type).
bool RunTransferJob(int type);

// Hooks the waveform windows set, so the progress of their download shows on them.
// waveProgressText: write the percentage text into LblRefreshValue of window index and repaint it.
// waveProgressVisible: show or hide picRefreshProgress of window index.
extern std::function<void(int index, const QString& text)> waveProgressText;
extern std::function<void(int index, bool visible)> waveProgressVisible;

// Shows WaveProgress on waveform window index as "0%" of WaveProgress / 100.
void ShowWaveProgress(int index);

} // namespace TransferState
