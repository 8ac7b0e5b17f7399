/*
 * Holds the state that a transfer job and its caller share, and answers the questions asked around
 * a job: whether the instrument is in use, which caption fits and how progress is shown. A caller
 * sets a job going by its number, and the results stay in these globals until a later job replaces
 * them.
 */
#include "transfer/Transfer.h"

#include "core/Numbers.h"
#include "core/Texts.h"
#include "link/LinkState.h"

namespace TransferState {

std::int32_t TransferType = 0;
std::int32_t TransferDocIndex = 0;
bool TransferDone = false;
bool TransferBusy = false;
bool TransferSucceeded = false;
bool TransferResultsTaken = false;

std::int16_t ProgressStep = 0;
double ProgressTarget = 0;
std::int16_t WaveProgress = 0;

QString TransferLabel;
std::array<MeasureItem, MeasureCount> MeasureResults;
// Sized once here, because the table download assigns by index and does not grow them.
std::vector<QString> VoltStr(DataTextSize);
std::vector<QString> TimeStr(DataTextSize);
std::int32_t DataPointCount = 0;

std::function<void(int, const QString&)> waveProgressText;
std::function<void(int, bool)> waveProgressVisible;

std::function<bool()> ControllerBusy;

bool InstrumentBusy() {
    // The hook is tested before it is called, since calling an empty std::function throws.
    return TransferBusy || LinkState::Connecting || LinkState::CommandUnderWay() ||
           (ControllerBusy && ControllerBusy());
}

QString CaptionFor(int type) {
    const bool english = Lang::UILanguage == Lang::English;
    // A language with no captions leaves before the switch, so below it "not English" means
    // Chinese.
    if (!english && Lang::UILanguage != Lang::Chinese) return {};
    switch (type) {
    case TransferMeasureCH1:
    case TransferMeasureCH2:
        return english ? QStringLiteral("Measure Data Loading...") : QStringLiteral("测量数据下载中...");
    case TransferDataCH1:
    case TransferDataCH2:
    case TransferDataLA:
        return english ? QStringLiteral("Wave Data Data Loading...")
                       : QStringLiteral("波形数据的数据下载中...");
    case TransferWaveWindow:
        return english ? QStringLiteral("Waveform Data Loading...") : QStringLiteral("波形数据数据下载中...");
    case TransferSettingsUpload:
        return english ? QStringLiteral("Data Uploading...") : QStringLiteral("数据上传中...");
    case TransferSettingsDownload:
        return english ? QStringLiteral("Data Downloading...") : QStringLiteral("数据下载中...");
    default:
        return {};
    }
}

void ShowWaveProgress(int index) {
    // A WaveProgress of 45 becomes 0.45 and is shown as "45%".
    if (waveProgressText) waveProgressText(index, Num::formatNumber(WaveProgress / 100.0, u"0%"));
}

bool RunTransferJob(int type) {
    return RunTransferJob(type, CaptionFor(type));
}

} // namespace TransferState
