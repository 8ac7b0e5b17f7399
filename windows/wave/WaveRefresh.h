#pragma once
// The plain rules of a waveform window's refresh, apart from its controls: which mode a setting
// selects, what a finished download does to the record, how the pacing timer is armed.
#include <QString>

struct WaveDoc;

namespace WaveRefresh {

// "Single" exactly (case-sensitive) is single refresh; any other text is continuous.
bool IsSingleMode(const QString& refreshType);

// After the download job of the record: only a job that got everything marks the record loaded;
// a failed or partial one leaves the record (and what the window shows) as it was. An X-Y record
// holds both channels it draws, so the sheet saves both. Returns true when the record changed and
// the sheet is to be marked modified.
bool TakeDownloadResult(WaveDoc& doc, bool succeeded);

// The pacing timer's interval for the refresh interval setting: at least 1 ms.
int PacingInterval(int refreshInterval);

} // namespace WaveRefresh
