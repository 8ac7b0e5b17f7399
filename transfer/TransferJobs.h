#pragma once
// The jobs of the transfer window, as plain functions of what they need. Each returns whether it got
// everything it asked for: a job that meets a silent or failing link, a block of the wrong size or a
// parameter block out of bounds ends within the link's time-outs and reports false, so its caller
// does not show the result as fresh data. A failed job leaves its caller's results (the result
// globals, the WaveDoc, CtrlSettings) as they were before it.
#include <QString>
#include <array>
#include <cstdint>
#include <vector>

class TransferProgress;
struct WaveDoc;

namespace TransferJobs {

class JobIO;

// Runs the job of a transfer type; false for a type without a job.
bool RunJob(int type, TransferProgress& progress);

// What the job timer's tick does before the window closes: the status query, then the job.
bool Dispatch(int type, TransferProgress& progress);

// The jobs.
bool DownloadMeasure(const QString& channel, TransferProgress& progress, JobIO& io);
bool DownloadWaveData(const QString& source, TransferProgress& progress, JobIO& io);
bool DownloadWaveWindow(TransferProgress& progress, JobIO& io);
bool UploadSettings(TransferProgress& progress, JobIO& io);
// Takes CtrlSettings (and rebuilds the tree) at io.finish(), which RunJob calls.
bool DownloadSettings(TransferProgress& progress, JobIO& io);

// Sends ":SYSTEM:DATA?" and stores the block in the parameter block of the last query; false when no
// complete block of 116 bytes arrived.
bool ReadSystemData(TransferProgress& progress, JobIO& io);

// Reads one sample block whose query was just sent, advances the progress to target and converts the
// samples for the source into dest (WaveRawSize entries, replaced whole). count gets the number of
// samples received. False when the block did not arrive complete with the expected number of
// samples (600 analog, 512 FFT, 1200 LA); dest is then still replaced as the protocol wants.
bool ReadWaveBlock(std::vector<std::int32_t>& dest, double target, std::int32_t& count, const QString& source,
                   const QString& invert, const QString& runState, std::int32_t byteCount, bool splitScreen,
                   TransferProgress& progress, JobIO& io);

// Moves the fields the waveform-window download fills from a finished download into the window's
// record; the window's own fields (name, tree item, refresh and display options) are left alone.
void TakeWaveDownload(::WaveDoc& to, ::WaveDoc&& from);

// The texts of the data table: "0.00E+00" from 1 on, "0.00E-00" below.
QString DataNumberText(double v);

} // namespace TransferJobs
