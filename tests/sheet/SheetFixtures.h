/*
 * Fills the records of a sheet with fixed values computed from a seed, so two calls build equal
 * sheets and a test can compare what it reads back. The fillers write into a record passed by
 * reference and clear nothing first, so a field they don't set keeps what it held. Both
 * memory-wave fillers run the common one before they add trigger mode, counts and samples.
 * everyKind calls them on a new DataSheet and sets the counts beside them.
 */
#pragma once
// Sheets built in code for the file tests and the benchmark.
#include "sheet/SheetState.h"

#include <QString>
#include <cstdint>
#include <memory>

namespace SheetFixtures {

// Index 0 stays zero and the pattern starts at index 1. With seed 1 and modulo 200, v[1] is (7 +
// 13) % 200 = 20 and v[28] wraps to (196 + 13) % 200 = 9. The modulo must not be zero.
inline std::vector<std::int32_t> waveArray(std::size_t size, int seed, int modulo) {
    std::vector<std::int32_t> v(size, 0);
    for (std::size_t k = 1; k < size; ++k)
        v[k] = std::int32_t((k * 7 + std::size_t(seed) * 13) % std::size_t(modulo));
    return v;
}

// Holds one element more than points, and that last one stays zero. The remainder is shifted down
// by 32768 to cover the signed 16-bit range: seed 0 gives -32768, then -32737.
inline std::vector<std::int16_t> memArray(std::size_t points, int seed) {
    std::vector<std::int16_t> v(points + 1, 0);
    for (std::size_t k = 0; k < points; ++k)
        v[k] = std::int16_t(std::int32_t((k * 31 + std::size_t(seed)) % 65536) - 32768);
    return v;
}

// The channel flags set only the Show and Has fields. All five sample arrays are filled whatever
// the flags say, so a wave can carry samples for a channel it reports as absent.
inline void fillWave(WaveDoc& w, int seed, bool ch1, bool ch2, bool la, bool math, const QString& fft) {
    w.Name = QStringLiteral("Wave %1").arg(seed);
    w.DataLoaded = true;
    w.TriggerMode = seed % 2 ? QStringLiteral("ALTERNATION") : QStringLiteral("EDGE");
    w.PointCount = 600;
    w.YTFormat = true;
    w.FormatFlag = seed % 2 == 0;
    w.SpareInt1 = std::int16_t(-25 - seed);
    w.SpareInt2 = 32767;
    w.CH1OffsetText = QStringLiteral("-1.20V");
    w.CH2OffsetText = QStringLiteral("0.00V");
    w.CH1ScaleText = QStringLiteral("500mV");
    w.CH2ScaleText = QStringLiteral("1.00V");
    w.TimeScaleText = QStringLiteral("1.000us");
    w.TimeDelayText = QStringLiteral("0.0000s");
    w.AltCH1TimeScaleText = QStringLiteral("2.000us");
    w.AltCH2TimeScaleText = QStringLiteral("5.000us");
    w.AltCH1DelayText = QStringLiteral("1.0000us");
    w.AltCH2DelayText = QStringLiteral("-1.0000us");
    w.DateText = QStringLiteral("2026-12-21 19:30:00");
    w.LastChannel = 2;
    w.ColorDisplay = true;
    w.GridOn = true;
    w.BestFit = true;
    w.ShowCH1 = ch1;
    w.ShowCH2 = ch2;
    w.ShowMath = math;
    w.ShowLA = la;
    w.HasCH1 = ch1;
    w.HasCH2 = ch2;
    w.HasMath = math;
    w.HasLA = la;
    auto& p = w.Para;
    p.PointFirst = 0;
    p.PointLast = 599;
    p.AltCH1PointFirst = -3;
    p.AltCH1PointLast = 300;
    p.CH1On = 1;
    p.CH2On = 1;
    p.MathOperator = 3;
    // 0.1 has no exact binary form and the floats below run from 2.5e-9 to 1e12, so a round trip
    // that keeps too few digits gives back different values.
    p.Float20 = 0.1f;
    p.MathScale = 2.5e-9f;
    p.FFTScaleVrms = 1e12f;
    p.FFTHzPerDiv = 12345.678f;
    p.Float64 = -0.333333343f;
    p.FFTHSpan = 4;
    p.LAOn = 1;
    // 0x8001 is above the largest signed 16-bit number. The cast keeps the bits, lowest and
    // highest set, and the stored value is -32767.
    p.LAChannelMask = std::int16_t(0x8001);
    for (int i = 0; i < 16; ++i)
        p.LAChannelPos[i] = std::int16_t(222 - 12 * i);
    p.LACurrentChannel = 15;
    p.LAGroup1Height = 255;
    w.XYFormat = false;
    w.MathDisplay = QStringLiteral("ON");
    w.FFTDisplay = fft;
    // Each following array takes the next seed, which moves its pattern on by 13, so two arrays
    // swapped by mistake do not compare equal.
    w.CH1Data = waveArray(8193, seed, 200);
    w.CH2Data = waveArray(8193, seed + 1, 200);
    w.LAData = waveArray(8193, seed + 2, 256);
    w.MathData = waveArray(8193, seed + 3, 200);
    w.FFTData = waveArray(8193, seed + 4, 200);
}

inline void fillMeasure(MeasureDoc& m, int seed) {
    m.Name = QStringLiteral("Measure %1").arg(seed);
    m.DataLoaded = true;
    m.Label = QStringLiteral("CH1  500mV  1.000us  100MSa/s  2026-12-21");
    for (int k = 0; k < MeasureDoc::ItemCount; ++k) {
        auto& item = m.Items[k];
        item.Value = QStringLiteral("%1mV").arg(k * 10 + seed);
        item.Enabled = k % 3 == 0;
        // The 1e-300 matters only for item 0, whose limit becomes that tiny number. From item 1 on
        // it is lost in the rounding of 0.1 * k.
        item.Upper = 0.1 * k + 1e-300;
        item.Lower = -1.0 / (k + 3);
    }
}

inline void fillData(DataDoc& d, int seed, int count) {
    d.Name = QStringLiteral("Data %1").arg(seed);
    d.DataLoaded = true;
    d.Label = QStringLiteral("CH2  1.00V  %1 points").arg(count);
    d.Count = count;
    // The arrays have count + 1 entries and the loop below fills the last one too, so a count of 0
    // still leaves one entry in each.
    d.Volt.resize(std::size_t(count) + 1);
    d.Time.resize(std::size_t(count) + 1);
    for (int k = 0; k <= count; ++k) {
        d.Volt[k] = QStringLiteral("%1mV").arg((k * 37 + seed) % 2000 - 1000);
        d.Time[k] = QStringLiteral("%1ns").arg(k * 10);
    }
}

inline void fillRecord(RecordDoc& r, int seed, int frames) {
    r.Name = QStringLiteral("Record %1").arg(seed);
    r.FilePath = QStringLiteral("/home/user/rec%1.rcd").arg(seed);
    r.ReplayStarted = true;
    r.FileLoaded = true;
    r.ColorDisplay = true;
    r.Channel = QStringLiteral("CH2");
    r.FirstFrame = 1;
    // The frame count is narrowed to 16 bits here but used in full for the sample array, so frames
    // must not exceed 32767.
    r.FrameCount = std::int16_t(frames);
    r.ReplayStatus = 2;
    r.CurrentFrame = std::int16_t(frames);
    r.LoopReplay = true;
    r.TimeDiv = QStringLiteral("1.000ms");
    r.Delay = QStringLiteral("0.0000s");
    r.VoltDiv = QStringLiteral("200mV");
    r.Offset = QStringLiteral("-400mV");
    r.ReplayInterval = 0.05;
    r.Samples.assign(std::size_t(frames) * RecordDoc::FrameSamples + 1, 0);
    // Stops one short of the end, which leaves the extra last sample at zero.
    for (std::size_t k = 0; k + 1 < r.Samples.size(); ++k)
        r.Samples[k] = std::int16_t((k + std::size_t(seed)) % 200);
}

// Leaves trigger mode, point counts, channel presence and samples unset. A caller has to add them
// before the record is complete.
inline void fillMemWaveCommon(MemWaveDoc& m, int seed) {
    m.Name = QStringLiteral("Memory %1").arg(seed);
    m.FilePath = QStringLiteral("/data/long%1.wfm").arg(seed);
    m.DataLoaded = true;
    m.ScreenPoints = 600;
    m.HeaderRead = true;
    m.CH1Offset = -0.1f;
    m.CH2Offset = 3.3f;
    m.CH1VoltDiv = 0.5f;
    m.CH2VoltDiv = 1e-3f;
    m.CH1AcqVoltDiv = 0.2f;
    m.CH2AcqVoltDiv = 5.0f;
    m.CH1AcqPos = -50;
    m.CH2AcqPos = 75;
    m.SampleRate = 1e9f;
    m.CH1SampleRate = 2.5e8f;
    m.CH2SampleRate = 1.25e8f;
    m.AcqTimeDiv = 1e-7;
    m.AcqDelay = -2.5e-6;
    m.CH1AcqDelay = 1.0 / 3.0;
    m.CH2AcqDelay = 123456789.123;
    m.TimeDiv = 2e-7;
    m.Delay = 0.1;
    m.CH1TimeDiv = 5e-9;
    m.CH2TimeDiv = 1e-3;
    m.CH1Delay = -1e-12;
    m.CH2Delay = 1e21;
    m.ColorDisplay = true;
    m.GridOn = true;
    m.SpareFlags = {false, true, false, false, true};
    m.Para.CH1On = 1;
    m.Para.LAChannelMask = -1;
    for (int i = 0; i < 16; ++i)
        m.Para.LAChannelPos[i] = std::int16_t(222 - 12 * i);
    m.Para.LACurrentChannel = 3;
    m.Para.LAGroup1Height = 7;
    m.Para.LAGroup2Height = 9;
    m.MathDisplay = QStringLiteral("OFF");
    m.FFTDisplay = QStringLiteral("OFF");
    // A reference into m, so these lines change the record itself. Only some snapshot fields are
    // written.
    auto& s = m.Snapshot;
    s.CH1Offset = 0.25f;
    s.CH2VoltDiv = 2.0f;
    s.CH1AcqPos = -50;
    s.TimeDiv = 1e-6;
    s.CH2Delay = -3.75e-4;
    s.LAChannelPos[0] = 222;
    s.LAChannelPos[15] = 42;
    s.LASelected = 3;
}

inline void fillMemWaveEdge(MemWaveDoc& m, int seed, std::int32_t points, bool ch1, bool ch2, bool la) {
    fillMemWaveCommon(m, seed);
    m.TriggerMode = QStringLiteral("EDGE");
    m.Points = points;
    // In this mode the arrays are sized by Points. 7 and 9 fit none of them, so code that takes
    // its length from the wrong count shows up.
    m.CH1Points = 7;
    m.CH2Points = 9;
    m.CH1Present = ch1;
    m.CH2Present = ch2;
    m.LAPresent = la;
    if (ch1) m.CH1Data = memArray(std::size_t(points), seed);
    if (ch2) m.CH2Data = memArray(std::size_t(points), seed + 1);
    // The logic analyser's array is capped on its own: above LAWordLimit points it is shorter than
    // the channel arrays, and Points still holds the full number.
    if (la) m.LAData = memArray(std::size_t(std::min(points, MemWaveDoc::LAWordLimit)), seed + 2);
}

inline void fillMemWaveAlternation(MemWaveDoc& m, int seed, std::int32_t a, std::int32_t b) {
    fillMemWaveCommon(m, seed);
    m.TriggerMode = QStringLiteral("ALTERNATION");
    m.SplitScreen = true;
    // Here the two channel counts size the arrays, and 5 is the count that matches nothing.
    m.Points = 5;
    m.CH1Points = a;
    m.CH2Points = b;
    m.CH1Present = true;
    m.CH2Present = true;
    m.CH1Data = memArray(std::size_t(a), seed);
    m.CH2Data = memArray(std::size_t(b), seed + 1);
}

// A sheet holding every kind of record and every sample layout.
inline std::unique_ptr<DataSheet> everyKind() {
    auto s = std::make_unique<DataSheet>();
    s->DataSheetName = QStringLiteral("Bench sheet \u672a\u6807\u9898");
    // Each count is set by hand and must equal the number of slots prepared below it. Slot 2 gets
    // a name and no samples.
    s->WaveCount = 3;
    fillWave(s->WaveDoc[0], 0, true, true, true, true, QStringLiteral("ON"));
    fillWave(s->WaveDoc[1], 1, false, true, false, true, QStringLiteral("OFF"));
    s->WaveDoc[2].Name = QStringLiteral("Empty wave");
    s->MeasureCount = 2;
    fillMeasure(s->MeasureDoc[0], 0);
    s->MeasureDoc[1].Name = QStringLiteral("Unloaded measure");
    s->DataCount = 2;
    fillData(s->DataDoc[0], 0, 600);
    // A count of 0 gives a loaded document without points, unlike the unloaded measure above.
    fillData(s->DataDoc[1], 1, 0);
    s->RecordCount = 2;
    fillRecord(s->RecordDoc[0], 0, 3);
    s->RecordDoc[1].Name = QStringLiteral("Record never started");
    s->RecordDoc[1].FilePath = QStringLiteral("/x.rcd");
    s->RecordDoc[1].FileLoaded = true;
    s->MemWaveCount = 3;
    fillMemWaveEdge(s->MemWaveDoc[0], 0, 600000, true, false, true);
    fillMemWaveAlternation(s->MemWaveDoc[1], 1, 1000, 1200);
    fillMemWaveEdge(s->MemWaveDoc[2], 2, 100, true, true, true);
    return s;
}

} // namespace SheetFixtures
