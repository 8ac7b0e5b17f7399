#pragma once
// The document records of the five kinds. A record slot is plain data that lives as long as the
// program; big sample arrays are vectors so that an unused slot costs next to nothing.
#include "sheet/ParaBlock.h"

#include <QString>
#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

class QTreeWidgetItem;

// One waveform window (frmWave).
struct WaveDoc {
    QString Name;
    bool DataLoaded = false;
    bool WindowShown = false;
    bool AutoRefreshOn = false;
    QString TriggerMode; // "ALTERNATION" selects the split layout with a time base per channel
    // Screen rows; after a download 0..8192, after a sheet was read 0..65536 with samples at 1..1024
    // (held only to 1024, see SheetArrays).
    std::vector<std::int32_t> CH1Data;
    std::vector<std::int32_t> CH2Data;
    std::int32_t PointCount = 0;
    bool SpareFlag = false;
    bool YTFormat = false;
    bool FormatFlag = false;
    std::int16_t SpareInt1 = 0;
    std::int16_t SpareInt2 = 0;
    QString CH1OffsetText;
    QString CH2OffsetText;
    QString CH1ScaleText;
    QString CH2ScaleText;
    QString TimeScaleText;
    QString TimeDelayText;
    QString AltCH1TimeScaleText;
    QString AltCH2TimeScaleText;
    QString AltCH1DelayText;
    QString AltCH2DelayText;
    QString DateText;
    std::int32_t LastChannel = 0;
    bool ColorDisplay = false;
    bool GridOn = false;
    bool SplitScreen = false;
    bool BestFit = false;
    QTreeWidgetItem* Node = nullptr; // not saved
    bool FFTTestFilled = false;      // not saved
    QString FFTWindow;               // not saved
    std::vector<std::int32_t> FFTData;
    bool FFTTestOption = false;     // not saved
    std::int32_t FFTPointCount = 0; // not saved
    std::int32_t SpareLong = 0;     // not saved
    bool SavedLAShown = false;      // the global LAShown as the sheet file held it
    std::vector<std::int32_t> MathData;
    // One received byte per element: 2s+1 low byte, 2s+2 high byte of sample s.
    std::vector<std::int32_t> LAData;
    bool ShowCH1 = false;
    bool ShowCH2 = false;
    bool ShowMath = false;
    bool ShowLA = false;
    bool HasCH1 = false;
    bool HasCH2 = false;
    bool HasMath = false;
    bool HasLA = false;
    ParaBlock Para;
    bool XYFormat = false;
    QString MathDisplay;
    QString FFTDisplay; // the ON word: the MATH slot shows FFTData instead of MathData

    // A record read from a sheet stands for arrays of 0..65536 that are 0 past the file's samples;
    // it holds only the entries the file gave. One bit per array read so; not saved.
    enum SheetArray : std::uint8_t { SheetCH1 = 1, SheetCH2 = 2, SheetLA = 4, SheetMath = 8, SheetFFT = 16 };
    static constexpr std::int32_t SheetArraySize = 65537;
    std::uint8_t SheetArrays = 0;
    // The entries array a (one of this record's) stands for; those past its size read as 0.
    long long entriesOf(const std::vector<std::int32_t>& a) const {
        const std::uint8_t bit = &a == &CH1Data ? SheetCH1
                                 : &a == &CH2Data ? SheetCH2
                                 : &a == &LAData  ? SheetLA
                                 : &a == &MathData ? SheetMath
                                 : &a == &FFTData ? SheetFFT
                                                  : 0;
        const auto held = static_cast<long long>(a.size());
        return (SheetArrays & bit) ? std::max<long long>(SheetArraySize, held) : held;
    }
    // The entry at k as the program reads it, or nothing past what the array stands for.
    bool entryAt(const std::vector<std::int32_t>& a, long long k, std::int32_t& out) const {
        if (k < 0 || k >= entriesOf(a)) return false;
        out = k < static_cast<long long>(a.size()) ? a[std::size_t(k)] : 0;
        return true;
    }
    // Gives the arrays read from a sheet their whole size, as a download expects of them.
    void widenSheetArrays() {
        for (auto* a : {&CH1Data, &CH2Data, &LAData, &MathData, &FFTData})
            if (a->size() < std::size_t(entriesOf(*a))) a->resize(std::size_t(SheetArraySize), 0);
        SheetArrays = 0;
    }
};

// One of the 18 measurements of a measurement window.
struct MeasureItem {
    QString Value;
    bool Enabled = false;
    double Upper = 0;
    double Lower = 0;
    QString Result; // not saved
};

// One measurement window (frmMeasure).
struct MeasureDoc {
    static constexpr int ItemCount = 18;
    QString Name;
    bool WindowShown = false;
    bool DataLoaded = false;
    bool AutoRefreshOn = false;
    std::array<MeasureItem, ItemCount> Items;
    QString Label;
    QTreeWidgetItem* Node = nullptr; // not saved
};

// One data-table window (frmData).
struct DataDoc {
    // The download's arrays have bounds 0..17000, so a data record holds at most 17000 points.
    static constexpr std::int32_t MaxCount = 17000;
    QString Name;
    bool WindowShown = false;
    bool AutoRefreshOn = false;
    std::vector<QString> Volt; // values at 1..Count
    std::vector<QString> Time; // indexed like Volt
    std::int32_t Count = 0;
    QString Label;
    QTreeWidgetItem* Node = nullptr; // not saved
    bool DataLoaded = false;
    QString Source; // "CH1", "CH2" or "LA"; not saved
};

// One record replay window (frmRecordPlay).
struct RecordDoc {
    static constexpr int FrameSamples = 1024;
    QString Name;
    QString FilePath;
    bool WindowShown = false;
    bool ReplayStarted = false;
    bool FileLoaded = false;
    bool ColorDisplay = false;
    // Frame k (from 1) starts at (k - 1) x 1024; rows 0..199; one entry past the samples holds 0.
    std::vector<std::int16_t> Samples;
    QString Channel; // "CH1" or "CH2"
    bool ReservedFlag = false;
    std::int16_t FirstFrame = 0;
    std::int16_t FrameCount = 0;
    std::uint8_t ReplayStatus = 0; // 0 playing, 1 paused, 2 stopped
    std::int16_t CurrentFrame = 0;
    bool LoopReplay = false;
    QString TimeDiv;
    QString Delay;
    QString VoltDiv;
    QString Offset;
    double ReplayInterval = 0;           // seconds
    QTreeWidgetItem* TreeNode = nullptr; // not saved
    QString StatusText;                  // not saved
};

// The display parameters of a memory waveform as its file gave them; the viewer's reset restores them.
struct MemWaveSnapshot {
    float CH1Offset = 0;
    float CH2Offset = 0;
    float CH1VoltDiv = 0;
    float CH2VoltDiv = 0;
    float CH1AcqVoltDiv = 0;
    float CH2AcqVoltDiv = 0;
    std::int16_t CH1AcqPos = 0;
    std::int16_t CH2AcqPos = 0;
    double AcqTimeDiv = 0;
    double AcqDelay = 0;
    double CH1AcqDelay = 0;
    double CH2AcqDelay = 0;
    double TimeDiv = 0;
    double Delay = 0;
    double CH1TimeDiv = 0;
    double CH2TimeDiv = 0;
    double CH1Delay = 0;
    double CH2Delay = 0;
    std::array<std::int16_t, 16> LAChannelPos{};
    std::uint8_t LASelected = 0; // byte 106 of Para
};

// One memory waveform window (frmOpenWaveform).
struct MemWaveDoc {
    static constexpr int ScreenSize = 601;
    // Above this many points the logic-analyser block is cut to this many words.
    static constexpr std::int32_t LAWordLimit = 524288;
    QString Name;
    QString FilePath;
    bool DataLoaded = false;
    bool WindowShown = false;
    QString TriggerMode; // "ALTERNATION" or "EDGE"
    // n + 1 entries for n points, the last one 0.
    std::vector<std::int16_t> CH1Data;
    std::vector<std::int16_t> CH2Data;
    std::vector<std::int16_t> LAData;                 // bit i = channel D<i>
    std::array<std::int16_t, ScreenSize> CH1Screen{}; // derived, not saved
    std::array<std::int16_t, ScreenSize> CH2Screen{};
    std::array<std::int16_t, ScreenSize> LAScreen{};
    std::int32_t ScreenPoints = 0;
    bool HeaderRead = false;
    float CH1Offset = 0;
    float CH2Offset = 0;
    float CH1VoltDiv = 0;
    float CH2VoltDiv = 0;
    float CH1AcqVoltDiv = 0;
    float CH2AcqVoltDiv = 0;
    std::int16_t CH1AcqPos = 0;
    std::int16_t CH2AcqPos = 0;
    float SampleRate = 0;
    float CH1SampleRate = 0;
    float CH2SampleRate = 0;
    double AcqTimeDiv = 0;
    double AcqDelay = 0;
    double CH1AcqDelay = 0;
    double CH2AcqDelay = 0;
    double TimeDiv = 0;
    double Delay = 0;
    double CH1TimeDiv = 0;
    double CH2TimeDiv = 0;
    double CH1Delay = 0;
    double CH2Delay = 0;
    bool ColorDisplay = false;
    bool GridOn = false;
    bool SplitScreen = false;
    bool BestFit = false;
    QTreeWidgetItem* Node = nullptr; // not saved
    bool CH1Present = false;
    bool CH2Present = false;
    bool HasMath = false;
    bool LAPresent = false;
    std::array<bool, 5> SpareFlags{}; // the last one selects the X-Y view of a record without header
    ParaBlock Para;
    std::int32_t Points = 0;
    std::int32_t CH1Points = 0;
    std::int32_t CH2Points = 0;
    QString MathDisplay;
    QString FFTDisplay;
    // The zoom windows below are derived by the viewer and not saved.
    std::int32_t FirstIndex = 0;
    std::int32_t LastIndex = 0;
    std::int32_t CH2FirstIndex = 0;
    std::int32_t CH2LastIndex = 0;
    std::int16_t FirstEdge = 0;
    std::int16_t LastEdge = 0;
    std::int16_t CH2FirstEdge = 0;
    std::int16_t CH2LastEdge = 0;
    MemWaveSnapshot Snapshot;
    std::int32_t LAFirstIndex = 0;
    std::int32_t LALastIndex = 0;
    std::int16_t LAFirstEdge = 0;
    std::int16_t LALastEdge = 0;
};
