/*
 * Checks how a data sheet is turned into lines of text and back, and how whole sheet files are
 * opened and saved. Many tests stay in memory: dataSheetBytes writes a DataSheet, readDataSheet
 * fills another one, and bytes or fields are compared. Others go through ReadDataSheetFile,
 * WriteDataSheetFile and SaveDataSheetFile, which work on the open sheet in SheetState and report
 * failures through the scripted prompts. Expected positions are sums of fixed record lengths: 7
 * lines of head, then 87 for a waveform, 17 for a replay or 104 for a memory waveform before its
 * samples. SheetState is shared by all tests, so the fixture empties it after each one.
 */
#include "SheetFixtures.h"

#include "core/Prompts.h"
#include "core/SettingsStore.h"
#include "core/Texts.h"
#include "sheet/DataSheetFile.h"
#include "core/SafeWrite.h"
#include "windows/memwave/WfmFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <algorithm>
#include <gtest/gtest.h>

using namespace SheetFixtures;

namespace {

// Counts CRLF pairs, so "a\r\nb\r\n" gives 2 and a bare LF adds nothing.
int lineCount(const QByteArray& bytes) {
    return int(bytes.count("\r\n"));
}

// "a\r\nb\r\n" splits at the LFs into "a\r", "b\r" and an empty tail; the tail is dropped and the
// CR cut from the other two. The input has to end with a line end, or its last real line is the
// one that gets removed.
QList<QByteArray> splitLines(const QByteArray& bytes) {
    auto lines = bytes.split('\n');
    lines.removeLast(); // after the final line end
    for (auto& l : lines)
        l.chop(1); // the CR
    return lines;
}

// Inverse of splitLines. The last line gets its CRLF back too, so a list that was split and then
// changed in one entry differs from the original bytes only there.
QByteArray joinLines(const QList<QByteArray>& lines) {
    QByteArray out;
    for (const auto& l : lines)
        out += l + "\r\n";
    return out;
}

// Installs scripted prompts and the English texts for one test.
class SheetFileTest : public ::testing::Test {
protected:
    // Language tables, prompts and the settings path are global, and a test may leave them
    // changed: the FFT test ends with the Chinese setting words loaded. Loading the English ones
    // here gives each test the same start whatever ran before it.
    void SetUp() override {
        Lang::UILanguage = Lang::English;
        Lang::LoadMessageText(Lang::English);
        Lang::LoadSettingWordTable(Lang::English);
        setPrompts(&prompts);
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test goes on to use
        // a directory that could not be created.
        ASSERT_TRUE(dir.isValid());
        Settings::setStoreFile(storeDir.filePath(QStringLiteral("store.ini")));
    }
    void TearDown() override {
        // The prompts object is a member of the fixture and is destroyed with it, so the global
        // pointer must be withdrawn first.
        setPrompts(nullptr);
        Settings::setStoreFile(QString());
        SheetState::Sheet = DataSheet();
        // The hook can hold a lambda that captures locals of the finished test by reference;
        // calling it from a later test would touch dead variables.
        SheetState::RecordReplayPause = nullptr;
    }
    QString path(const QString& name) const { return dir.filePath(name); }
    // WriteOnly truncates an existing file, so the file holds exactly these bytes afterwards, and
    // the QFile destructor flushes and closes it. The ASSERT only returns from this helper: the
    // test is marked as failed but carries on.
    void writeFile(const QString& p, const QByteArray& bytes) {
        QFile f(p);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }

    ScriptedPrompts prompts;
    QTemporaryDir dir;
    // Kept apart from the directory of the sheet files: the save test lists that one and expects a
    // single file in it, which a settings file beside it would upset.
    QTemporaryDir storeDir;
};

// Equal bytes from the first and the second write show that writer and reader agree with each
// other. A field that both of them skip would go unnoticed that way, which is why single fields
// are compared as well.
TEST_F(SheetFileTest, WriteReadWriteIsByteIdenticalForEveryKindOfRecord) {
    auto sheet = everyKind();
    const QByteArray first = SheetFile::dataSheetBytes(*sheet, true);
    auto back = std::make_unique<DataSheet>();
    ASSERT_EQ(SheetFile::readDataSheet(first, *back), SheetFile::ReadResult::Ok);
    EXPECT_EQ(SheetFile::dataSheetBytes(*back, true), first);

    // Spot checks that the values themselves came back, not just a stable text.
    EXPECT_EQ(back->DataSheetName, sheet->DataSheetName);
    EXPECT_TRUE(back->WaveDoc[0].SavedLAShown);
    EXPECT_EQ(back->WaveDoc[0].Para, sheet->WaveDoc[0].Para);
    // The record stands for arrays of 0..65536 and holds them to the last sample the file gave.
    EXPECT_EQ(back->WaveDoc[0].entriesOf(back->WaveDoc[0].CH2Data), 65537);
    // A waveform's stored samples sit at indexes 1 to 1024, for LA at 1 to 2048, so the vectors
    // have one element more than the file has lines. Element 1024, compared below, is therefore
    // the last CH2 sample read.
    EXPECT_EQ(back->WaveDoc[0].CH2Data.size(), 1025u);
    EXPECT_EQ(back->WaveDoc[0].entriesOf(back->WaveDoc[0].LAData), 65537);
    EXPECT_EQ(back->WaveDoc[0].LAData.size(), 2049u);
    EXPECT_EQ(back->WaveDoc[0].CH2Data[1024], sheet->WaveDoc[0].CH2Data[1024]);
    EXPECT_EQ(back->WaveDoc[0].FFTData[7], sheet->WaveDoc[0].FFTData[7]); // "ON": FFT stored
    EXPECT_EQ(back->WaveDoc[1].MathData[1024], sheet->WaveDoc[1].MathData[1024]);
    EXPECT_EQ(back->MeasureDoc[0].Items[17].Upper, sheet->MeasureDoc[0].Items[17].Upper);
    EXPECT_EQ(back->MeasureDoc[0].Items[4].Lower, sheet->MeasureDoc[0].Items[4].Lower);
    EXPECT_EQ(back->DataDoc[0].Volt, sheet->DataDoc[0].Volt);
    EXPECT_EQ(back->RecordDoc[0].Samples, sheet->RecordDoc[0].Samples);
    EXPECT_EQ(back->RecordDoc[0].ReplayInterval, 0.05);
    for (int i = 0; i < 3; ++i) {
        const auto &m = back->MemWaveDoc[i], &o = sheet->MemWaveDoc[i];
        SCOPED_TRACE(i);
        EXPECT_EQ(m.CH1Data, o.CH1Data);
        EXPECT_EQ(m.CH2Data, o.CH2Data);
        EXPECT_EQ(m.LAData, o.LAData);
        EXPECT_EQ(m.CH2Delay, o.CH2Delay);
        EXPECT_EQ(m.CH1AcqDelay, o.CH1AcqDelay);
        EXPECT_EQ(m.CH2VoltDiv, o.CH2VoltDiv);
        EXPECT_EQ(m.Snapshot.CH2Delay, o.Snapshot.CH2Delay);
        EXPECT_EQ(m.SpareFlags, o.SpareFlags);
    }
    // The file holds at most 524288 LA samples for a memory waveform; the vector has one element
    // beyond them.
    EXPECT_EQ(back->MemWaveDoc[0].LAData.size(), 524289u);
}

// The reader lays the file over the target instead of clearing it first, so a field without a line
// in the file keeps its old value. The target gets recognisable values in such fields, and they
// must still be there after the read.
TEST_F(SheetFileTest, ReadKeepsFieldsTheFileDoesNotHold) {
    auto sheet = everyKind();
    const QByteArray bytes = SheetFile::dataSheetBytes(*sheet, false);
    auto target = std::make_unique<DataSheet>();
    target->WaveDoc[0].WindowShown = true;
    target->WaveDoc[0].Para.Gap114 = {7, 8};
    target->MeasureDoc[1].Items[3].Value = QStringLiteral("kept");
    target->DataDoc[0].Source = QStringLiteral("LA");
    target->MemWaveDoc[0].FirstIndex = 99;
    target->MemWaveDoc[0].CH2Data = {1, 2, 3}; // EDGE record without CH2: not replaced
    ASSERT_EQ(SheetFile::readDataSheet(bytes, *target), SheetFile::ReadResult::Ok);
    EXPECT_TRUE(target->WaveDoc[0].WindowShown);
    EXPECT_EQ(target->WaveDoc[0].Para.Gap114, (std::array<std::uint8_t, 2>{7, 8}));
    EXPECT_EQ(target->MeasureDoc[1].Items[3].Value, QStringLiteral("kept"));
    EXPECT_EQ(target->DataDoc[0].Source, QStringLiteral("LA"));
    EXPECT_EQ(target->MemWaveDoc[0].FirstIndex, 99);
    EXPECT_EQ(target->MemWaveDoc[0].CH2Data, (std::vector<std::int16_t>{1, 2, 3}));
}

// One record of each kind is filled, and the list of lines it must produce is built separately in
// `want`. Two swapped fields show as two mismatches at known lines. A field added to the format
// needs a value here and an entry at the same place in `want`.
TEST_F(SheetFileTest, EveryFieldStandsOnItsOwnLineInTheFileOrder) {
    // Each numeric field holds its own line number within its record (floats with ".5"), so a
    // field written in the wrong place shows as a wrong number; texts and flags are told apart
    // by their values.
    auto s = std::make_unique<DataSheet>();
    s->DataSheetName = QStringLiteral("Bench");
    s->WaveCount = s->MeasureCount = s->DataCount = s->RecordCount = s->MemWaveCount = 1;

    auto& w = s->WaveDoc[0];
    w.Name = QStringLiteral("W");
    w.TriggerMode = QStringLiteral("EDGE");
    w.PointCount = 4;
    w.SpareFlag = true;
    w.FormatFlag = true;
    w.SpareInt1 = 8;
    w.SpareInt2 = -9;
    const QString texts[] = {"o1", "o2", "s1", "s2", "ts", "td", "a1t", "a2t", "a1d", "a2d", "date"};
    // The pointers stand in file order and pair up with `texts` by index, so the two lists must
    // keep the same length and order.
    QString* textFields[] = {&w.CH1OffsetText,
                             &w.CH2OffsetText,
                             &w.CH1ScaleText,
                             &w.CH2ScaleText,
                             &w.TimeScaleText,
                             &w.TimeDelayText,
                             &w.AltCH1TimeScaleText,
                             &w.AltCH2TimeScaleText,
                             &w.AltCH1DelayText,
                             &w.AltCH2DelayText,
                             &w.DateText};
    for (int i = 0; i < 11; ++i)
        *textFields[i] = texts[i];
    w.LastChannel = 21;
    w.ColorDisplay = true;
    w.SplitScreen = true;
    w.ShowCH1 = w.ShowLA = true;
    w.HasCH2 = w.HasMath = true; // no data loaded: no sample block
    auto& p = w.Para;
    p.PointFirst = 1, p.PointLast = 2, p.AltCH1PointFirst = 3, p.AltCH1PointLast = 4;
    p.AltCH2PointFirst = 5, p.AltCH2PointLast = 6, p.Byte12 = 7, p.CH1On = 8, p.CH2On = 9;
    p.MathOn = 10, p.MathOperator = 11, p.Float20 = 12.5f, p.MathPosition = 13, p.MathScale = 14.5f;
    p.Int32 = 15, p.FFTOn = 16, p.FFTSource = 17, p.Byte36 = 18, p.FFTFullScreen = 19, p.FFTUnit = 20;
    p.FFTScaleVrms = 21.5f, p.Int44 = 22, p.FFTScaleDB = 23, p.Float48 = 24.5f, p.FFTPosition = 25;
    p.FFTHzPerDiv = 26.5f, p.FFTHSpan = 27, p.Float64 = 28.5f, p.FFTHPosition = 29, p.LAOn = 30;
    p.LAChannelMask = 31;
    for (int i = 0; i < 16; ++i)
        p.LAChannelPos[i] = std::int16_t(32 + i);
    p.LACurrentChannel = 48, p.LAGroup1Height = 49, p.LAGroup2Height = 50;
    p.Gap17 = {1, 1, 1}; // not stored
    w.MathDisplay = QStringLiteral("md");
    w.FFTDisplay = QStringLiteral("fd");

    auto& m = s->MeasureDoc[0];
    m.Name = QStringLiteral("M");
    m.DataLoaded = true;
    m.Label = QStringLiteral("ML");
    // Item k gets the limits k + 0.5 and -k - 0.25, so item 3 has 3.5 and -3.25, and no limit
    // occurs twice. Only item 0 has its flag set, which tells the flag's place from its
    // neighbours.
    for (int k = 0; k < 18; ++k)
        m.Items[k] = {QStringLiteral("v%1").arg(k), k == 0, k + 0.5, -k - 0.25, QStringLiteral("not saved")};

    auto& d = s->DataDoc[0];
    d.Name = QStringLiteral("D");
    d.DataLoaded = true;
    d.Label = QStringLiteral("DL");
    // Count is the highest row index, not the number of rows: with 1, rows 0 and 1 are both
    // written, each as its voltage followed by its time.
    d.Count = 1;
    d.Volt = {QStringLiteral("v0"), QStringLiteral("v1")};
    d.Time = {QStringLiteral("t0"), QStringLiteral("t1")};

    auto& r = s->RecordDoc[0];
    r.Name = QStringLiteral("R");
    r.FileLoaded = true;
    r.FilePath = QStringLiteral("/r.rcd");
    r.Channel = QStringLiteral("CH2");
    r.ReservedFlag = true;
    r.FirstFrame = 8, r.FrameCount = 9, r.ReplayStatus = 2, r.CurrentFrame = 11;
    r.LoopReplay = true;
    r.TimeDiv = QStringLiteral("td"), r.Delay = QStringLiteral("dl");
    r.VoltDiv = QStringLiteral("vd"), r.Offset = QStringLiteral("of");
    r.ReplayInterval = 17.5;

    auto& mw = s->MemWaveDoc[0];
    mw.Name = QStringLiteral("MW");
    mw.FilePath = QStringLiteral("/m.wfm");
    mw.TriggerMode = QStringLiteral("EDGE");
    mw.ScreenPoints = 5;
    mw.HeaderRead = true;
    float* f1[] = {&mw.CH1Offset,  &mw.CH2Offset,     &mw.CH1VoltDiv,
                   &mw.CH2VoltDiv, &mw.CH1AcqVoltDiv, &mw.CH2AcqVoltDiv};
    for (int i = 0; i < 6; ++i)
        *f1[i] = 7.5f + i;
    mw.CH1AcqPos = 13, mw.CH2AcqPos = 14;
    mw.SampleRate = 15.5f, mw.CH1SampleRate = 16.5f, mw.CH2SampleRate = 17.5f;
    double* d1[] = {&mw.AcqTimeDiv, &mw.AcqDelay,   &mw.CH1AcqDelay, &mw.CH2AcqDelay, &mw.TimeDiv,
                    &mw.Delay,      &mw.CH1TimeDiv, &mw.CH2TimeDiv,  &mw.CH1Delay,    &mw.CH2Delay};
    for (int i = 0; i < 10; ++i)
        *d1[i] = 18.5 + i;
    mw.ColorDisplay = true, mw.SplitScreen = true;
    mw.CH1Present = true, mw.LAPresent = true;
    mw.SpareFlags = {false, true, false, false, true};
    mw.Para.CH1On = 41, mw.Para.CH2On = 42, mw.Para.LAOn = 43, mw.Para.LAChannelMask = 44;
    for (int i = 0; i < 16; ++i)
        mw.Para.LAChannelPos[i] = std::int16_t(45 + i);
    mw.Para.LACurrentChannel = 61, mw.Para.LAGroup1Height = 62, mw.Para.LAGroup2Height = 63;
    mw.MathDisplay = QStringLiteral("md"), mw.FFTDisplay = QStringLiteral("fd");
    mw.Points = 67, mw.CH1Points = 68, mw.CH2Points = 69;
    auto& snap = mw.Snapshot;
    float* f2[] = {&snap.CH1Offset,  &snap.CH2Offset,     &snap.CH1VoltDiv,
                   &snap.CH2VoltDiv, &snap.CH1AcqVoltDiv, &snap.CH2AcqVoltDiv};
    for (int i = 0; i < 6; ++i)
        *f2[i] = 70.5f + i;
    snap.CH1AcqPos = 76, snap.CH2AcqPos = 77;
    double* d2[] = {&snap.AcqTimeDiv, &snap.AcqDelay,   &snap.CH1AcqDelay, &snap.CH2AcqDelay, &snap.TimeDiv,
                    &snap.Delay,      &snap.CH1TimeDiv, &snap.CH2TimeDiv,  &snap.CH1Delay,    &snap.CH2Delay};
    for (int i = 0; i < 10; ++i)
        *d2[i] = 78.5 + i;
    for (int i = 0; i < 16; ++i)
        snap.LAChannelPos[i] = std::int16_t(88 + i);
    snap.LASelected = 104;

    QList<QByteArray> want = {
        "\"Quorl Technologies,Inc. QM7200D Data Sheet\"", "\"Bench\"", "1", "1", "1", "1", "1"};
    // QByteArray::number gives six significant digits by default, enough for values such as 87.5
    // or -17.25 to come out exactly as the writer must spell them.
    auto n = [](double v) { return QByteArray::number(v); };
    auto q = [](const char* t) { return QByteArray("\"") + t + "\""; };
    const QByteArray T = "#TRUE#", F = "#FALSE#";
    want << q("W") << F << q("EDGE") << "4" << T << F << T << "8"
         << "-9";
    for (const auto& t : texts)
        want << q(t.toLatin1().constData());
    want << "21" << T << F << T << F << T /* LAShown */ << T << F << F << T << F << T << T << F;
    for (int k = 1; k <= 50; ++k)
        want << (k == 12 || k == 14 || k == 21 || k == 24 || k == 26 || k == 28 ? n(k + 0.5) : n(k));
    want << F << q("md") << q("fd");
    want << q("M") << T << q("ML");
    for (int k = 0; k < 18; ++k)
        want << q(QByteArray("v" + QByteArray::number(k)).constData()) << (k == 0 ? T : F) << n(k + 0.5)
             << n(-k - 0.25);
    want << q("D") << T << q("DL") << "1" << q("v0") << q("t0") << q("v1") << q("t1");
    want << q("R") << F << T << F << q("/r.rcd") << q("CH2") << T << "8"
         << "9"
         << "2"
         << "11" << T << q("td") << q("dl") << q("vd") << q("of") << "17.5";
    want << q("MW") << q("/m.wfm") << F << q("EDGE") << "5" << T;
    for (int k = 7; k <= 12; ++k)
        want << n(k + 0.5);
    want << "13"
         << "14";
    for (int k = 15; k <= 27; ++k)
        want << n(k + 0.5);
    want << T << F << T << F << T << F << F << T << F << T << F << F << T;
    for (int k = 41; k <= 63; ++k)
        want << n(k);
    want << T << q("md") << q("fd") << "67"
         << "68"
         << "69";
    for (int k = 70; k <= 75; ++k)
        want << n(k + 0.5);
    want << "76"
         << "77";
    for (int k = 78; k <= 87; ++k)
        want << n(k + 0.5);
    for (int k = 88; k <= 104; ++k)
        want << n(k);

    const auto lines = splitLines(SheetFile::dataSheetBytes(*s, true));
    // The sizes must match before the loop runs, since it indexes both lists up to the size of
    // `want`.
    ASSERT_EQ(lines.size(), want.size());
    for (int i = 0; i < int(want.size()); ++i)
        EXPECT_EQ(lines[i], want[i]) << "line " << i + 1;
}

// Fixes the length of each record kind by filling one record and counting lines. Other tests rely
// on these lengths to find a field or a sample by its line, so a change of format shows here
// first.
TEST_F(SheetFileTest, EachRecordKindTakesItsExactNumberOfLines) {
    struct Case {
        const char* what;
        std::function<void(DataSheet&)> fill;
        int lines; // beyond the 7 lines of header, name and counters
    };
    // CH1, CH2 and MATH take 1024 lines each and LA takes 2048, so a full waveform has 5120 sample
    // lines after its 87. A measurement without data stops after name, flag and label; with data,
    // its 18 items add four lines each, 3 + 72 = 75.
    const Case cases[] = {
        {"empty sheet", [](DataSheet&) {}, 0},
        {"wave without data", [](DataSheet& s) { s.WaveCount = 1; }, 87},
        {"wave with CH1, CH2, LA and MATH",
         [](DataSheet& s) {
             s.WaveCount = 1;
             fillWave(s.WaveDoc[0], 0, true, true, true, true, QStringLiteral("OFF"));
         },
         87 + 2048 + 2048 + 1024},
        {"wave with CH2 only",
         [](DataSheet& s) {
             s.WaveCount = 1;
             fillWave(s.WaveDoc[0], 0, false, true, false, false, QStringLiteral("OFF"));
         },
         87 + 1024},
        {"measure without data", [](DataSheet& s) { s.MeasureCount = 1; }, 3},
        {"measure with data",
         [](DataSheet& s) {
             s.MeasureCount = 1;
             fillMeasure(s.MeasureDoc[0], 0);
         },
         75},
        {"data with 600 points",
         [](DataSheet& s) {
             s.DataCount = 1;
             // 600 is the highest row index, so rows 0 to 600 are written: 601 rows of two lines.
             fillData(s.DataDoc[0], 0, 600);
         },
         4 + 2 * 601},
        {"replay never started", [](DataSheet& s) { s.RecordCount = 1; }, 17},
        {"replay of 3 frames",
         [](DataSheet& s) {
             s.RecordCount = 1;
             // Each frame adds 1024 lines, one for each sample.
             fillRecord(s.RecordDoc[0], 0, 3);
         },
         17 + 3 * 1024},
        {"memory waveform without data", [](DataSheet& s) { s.MemWaveCount = 1; }, 104},
        {"alternation 1000 and 1200 points",
         [](DataSheet& s) {
             s.MemWaveCount = 1;
             fillMemWaveAlternation(s.MemWaveDoc[0], 0, 1000, 1200);
         },
         104 + 2200},
        {"edge 600000 points CH1 and LA",
         [](DataSheet& s) {
             s.MemWaveCount = 1;
             // LA stops at 524288 lines although the record has 600000 points, while CH1 is
             // written in full. The two blocks therefore differ in length.
             fillMemWaveEdge(s.MemWaveDoc[0], 0, 600000, true, false, true);
         },
         104 + 600000 + 524288},
        {"edge 100 points, all three",
         [](DataSheet& s) {
             s.MemWaveCount = 1;
             fillMemWaveEdge(s.MemWaveDoc[0], 0, 100, true, true, true);
         },
         104 + 300},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto s = std::make_unique<DataSheet>();
        c.fill(*s);
        EXPECT_EQ(lineCount(SheetFile::dataSheetBytes(*s, false)), 7 + c.lines);
    }
}

// A waveform's blocks have a fixed size and are filled with zeros; a count beside an array is
// saved as what the array holds, so a record claiming more samples than it has cannot blow up the file.
TEST_F(SheetFileTest, ShortArraysFillFixedBlocksAndCutCountsToWhatTheyHold) {
    auto s = std::make_unique<DataSheet>();
    s->WaveCount = 1;
    s->WaveDoc[0].DataLoaded = true;
    s->WaveDoc[0].HasCH1 = true; // no samples at all
    s->DataCount = 1;
    s->DataDoc[0].DataLoaded = true;
    s->DataDoc[0].Count = 2; // no texts
    s->MemWaveCount = 1;
    fillMemWaveAlternation(s->MemWaveDoc[0], 0, 3, 5);
    s->MemWaveDoc[0].CH2Data.clear(); // an absent channel in alternation mode
    const auto bytes = SheetFile::dataSheetBytes(*s, false);
    // The waveform gives 87 lines and 1024 zeros. The data count of 2 is cut to 0, which still
    // leaves row 0 as two empty texts after the 4 fixed lines. The memory waveform keeps three CH1
    // samples after its 104 lines and none for the emptied CH2.
    EXPECT_EQ(lineCount(bytes), 7 + 87 + 1024 + 4 + 2 + 104 + 3);
    auto back = std::make_unique<DataSheet>();
    ASSERT_EQ(SheetFile::readDataSheet(bytes, *back), SheetFile::ReadResult::Ok);
    EXPECT_EQ(back->WaveDoc[0].CH1Data.at(1024), 0);
    EXPECT_EQ(back->DataDoc[0].Count, 0);
    EXPECT_EQ(back->DataDoc[0].Volt, std::vector<QString>(1));
    EXPECT_EQ(back->MemWaveDoc[0].CH1Points, 3);
    EXPECT_EQ(back->MemWaveDoc[0].CH2Points, 0);
    // The first write has already cut the counts, so reading the result and writing it again must
    // change nothing more.
    EXPECT_EQ(SheetFile::dataSheetBytes(*back, false), bytes);
}

// Counts that claim more samples than a record holds (from a hostile file, say) are saved as what
// it holds: the file stays small, and the reader takes back exactly what the writer wrote.
TEST_F(SheetFileTest, CountsBeyondTheArraysAreSavedAsWhatTheRecordHolds) {
    // Each fill starts from a consistent record and then makes a count disagree with the samples
    // or rows beside it.
    struct Case {
        const char* what;
        std::function<void(DataSheet&)> fill;
    };
    const Case cases[] = {
        {"alternation, absent CH1 claiming 2^31 - 1 points",
         [](DataSheet& s) {
             s.MemWaveCount = 1;
             fillMemWaveAlternation(s.MemWaveDoc[0], 0, 1, 1);
             auto& m = s.MemWaveDoc[0];
             m.CH1Present = false;
             m.CH1Data.clear();
             m.CH1Points = std::numeric_limits<std::int32_t>::max();
         }},
        {"alternation, equal counts, absent CH2",
         [](DataSheet& s) {
             s.MemWaveCount = 1;
             // Both counts stay at 20 while CH2 loses its samples. Equal counts are the case in
             // which CH1 and CH2 lines alternate, so this checks that case with one channel
             // missing.
             fillMemWaveAlternation(s.MemWaveDoc[0], 0, 20, 20);
             s.MemWaveDoc[0].CH2Present = false;
             s.MemWaveDoc[0].CH2Data.clear();
         }},
        {"alternation, negative count",
         [](DataSheet& s) {
             s.MemWaveCount = 1;
             fillMemWaveAlternation(s.MemWaveDoc[0], 0, 4, 4);
             // A count below zero has to be handled like any other that does not fit the array; it
             // must neither be used as a size nor come back in a file the reader would refuse.
             s.MemWaveDoc[0].CH2Points = -5;
         }},
        {"edge, 2e9 points over 10 samples",
         [](DataSheet& s) {
             s.MemWaveCount = 1;
             fillMemWaveEdge(s.MemWaveDoc[0], 0, 10, true, true, false);
             s.MemWaveDoc[0].Points = 2000000000;
         }},
        {"data count 20000 over 3 rows",
         [](DataSheet& s) {
             s.DataCount = 1;
             fillData(s.DataDoc[0], 0, 3);
             s.DataDoc[0].Count = 20000;
         }},
        {"replay of 32767 frames holding 2",
         [](DataSheet& s) {
             s.RecordCount = 1;
             fillRecord(s.RecordDoc[0], 0, 2);
             s.RecordDoc[0].FrameCount = 32767;
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto s = std::make_unique<DataSheet>();
        c.fill(*s);
        const QByteArray bytes = SheetFile::dataSheetBytes(*s, false);
        // With 1024 samples a frame the limit is 24576 bytes, room for three frames at eight bytes
        // a line. The largest case holds two frames. Written at its claimed 32767 frames, it would
        // need more than 33 million lines.
        EXPECT_LT(bytes.size(), 3 * RecordDoc::FrameSamples * 8);
        auto back = std::make_unique<DataSheet>();
        ASSERT_EQ(SheetFile::readDataSheet(bytes, *back), SheetFile::ReadResult::Ok);
        EXPECT_EQ(SheetFile::dataSheetBytes(*back, false), bytes);
    }
}

// The header of an alternation file whose absent CH1 claims 2^31 - 1 points, with one CH2 sample.
QByteArray hostileAlternationWfm() {
    // Offsets not listed below stay zero. The highest one listed, 0x114, is index 276, the last of
    // the 277 bytes, so the array must not be made shorter.
    QByteArray b(277, '\0');
    const std::pair<int, unsigned char> bytes[] = {
        {0x00, 0xA5}, {0x01, 0xA5}, {0x1C, 0xFF}, {0x1D, 0xFF}, {0x1E, 0xFF}, {0x1F, 0x7F}, {0x3C, 0x40},
        {0x3D, 0x42}, {0x3E, 0x0F}, {0x49, 0x01}, {0x4C, 0x40}, {0x4D, 0x42}, {0x4E, 0x0F}, {0x8E, 0x04},
        {0xE8, 0x01}, {0xEC, 0x40}, {0xED, 0x42}, {0xEE, 0x0F}, {0xFC, 0x20}, {0xFD, 0xBC}, {0xFE, 0xBE},
        {0xFF, 0x4C}, {0x114, 0x64}};
    for (const auto& [at, v] : bytes)
        b[at] = char(v);
    return b;
}

TEST_F(SheetFileTest, AHostileWaveformFileGivesASmallSheetThatOpensAgain) {
    const QByteArray wfm = hostileAlternationWfm();
    // The span only looks at the bytes in `wfm` and owns nothing, so the array has to stay alive
    // and unchanged during the call.
    auto read = Wfm::readWfm(std::span(reinterpret_cast<const std::uint8_t*>(wfm.data()), wfm.size()));
    ASSERT_EQ(read.error, Wfm::Error::None);
    SheetState::Sheet.MemWaveCount = 1;
    Wfm::applyWfm(SheetState::MemWaveDoc[0], std::move(read.contents), path(QStringLiteral("h.wfm")));
    ASSERT_TRUE(SheetState::MemWaveDoc[0].CH2Present);
    // The count claimed for CH1 is already down to 0 once the waveform has been applied, before
    // the sheet writer sees the record.
    EXPECT_EQ(SheetState::MemWaveDoc[0].CH1Points, 0);
    // A copy, because the open sheet is cleared before the file is read back.
    const std::vector<std::int16_t> ch2 = SheetState::MemWaveDoc[0].CH2Data;

    // A sheet past a megabyte fails at once, so the fault shows as a failure rather than a full disk.
    SafeWrite::InjectFault(EFBIG, 1 << 20);
    const QString sheet = path(QStringLiteral("h.tmd"));
    // The result is kept and the fault removed before anything is asserted. A failing ASSERT
    // returns at once and would leave the fault armed for the tests that follow.
    const bool saved = WriteDataSheetFile(sheet);
    SafeWrite::InjectFault(0);
    ASSERT_TRUE(saved);
    EXPECT_LT(QFileInfo(sheet).size(), 8 * 1024);
    // Starting from an empty sheet means that the CH2 values found below can only come from the
    // file.
    SheetState::Sheet = DataSheet();
    ASSERT_TRUE(ReadDataSheetFile(sheet));
    EXPECT_EQ(SheetState::MemWaveDoc[0].CH2Points, 1);
    EXPECT_EQ(SheetState::MemWaveDoc[0].CH2Data, ch2);
    EXPECT_TRUE(prompts.shown.empty());
}

TEST_F(SheetFileTest, ReplayWithoutFramesIsSavedAndReadBackWithoutSamples) {
    // A recording whose last frame number lies before its first gives a frame count below 1.
    auto s = std::make_unique<DataSheet>();
    s->RecordCount = 1;
    fillRecord(s->RecordDoc[0], 0, 2);
    // Frames 5 to 3 are an empty range, so none of the two filled frames may be written. The
    // numbers themselves are kept and must come back as they are.
    s->RecordDoc[0].FirstFrame = 5;
    s->RecordDoc[0].FrameCount = 3;
    // A record behind the replay shows that writer and reader agree on the missing samples: if one
    // of them counted a frame the other did not, the waveform's lines would be read from the wrong
    // place.
    s->MemWaveCount = 1;
    fillMemWaveEdge(s->MemWaveDoc[0], 0, 10, true, false, false);
    const auto bytes = SheetFile::dataSheetBytes(*s, false);
    EXPECT_EQ(lineCount(bytes), 7 + 17 + 104 + 10);
    auto back = std::make_unique<DataSheet>();
    ASSERT_EQ(SheetFile::readDataSheet(bytes, *back), SheetFile::ReadResult::Ok);
    EXPECT_EQ(back->RecordDoc[0].FrameCount, 3);
    // With no frames in the file, only the closing zero element is left.
    EXPECT_EQ(back->RecordDoc[0].Samples, std::vector<std::int16_t>{0});
    EXPECT_EQ(back->MemWaveDoc[0].CH1Data, s->MemWaveDoc[0].CH1Data);
}

// A recording whose body ends inside a frame keeps every sample through a save: its last partial
// frame is written whole, the rest of it as zeros, and no frame beyond that.
TEST_F(SheetFileTest, APartialLastFrameKeepsItsSamples) {
    // Saved frames are rounded up from the samples present: 2500 samples fill two frames of 1024
    // and part of a third, so 3 are written with 572 zeros at the end. 300 samples make one frame
    // with 724 zeros. The claimed 10 frames do not come back.
    const struct {
        const char* what;
        std::int16_t frameCount;
        int samples;
        std::int16_t frames; // saved
    } cases[] = {
        {"two and a half of ten frames", 10, 2500, 3},
        {"a short single frame", 1, 300, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto s = std::make_unique<DataSheet>();
        s->RecordCount = 1;
        RecordDoc& r = s->RecordDoc[0];
        fillRecord(r, 3, 0);
        r.FrameCount = c.frameCount;
        r.CurrentFrame = 1;
        r.Samples.assign(std::size_t(c.samples) + 1, 0); // with its closing element
        // The values run from 1 to 199 and are never 0, so a lost sample cannot be mistaken for
        // the zeros that fill up the frame.
        for (int k = 0; k < c.samples; ++k)
            r.Samples[std::size_t(k)] = std::int16_t(1 + k % 199);
        const QByteArray bytes = SheetFile::dataSheetBytes(*s, false);
        auto back = std::make_unique<DataSheet>();
        ASSERT_EQ(SheetFile::readDataSheet(bytes, *back), SheetFile::ReadResult::Ok);
        const RecordDoc& b = back->RecordDoc[0];
        EXPECT_EQ(b.FrameCount, c.frames);
        const std::size_t written = std::size_t(c.frames) * RecordDoc::FrameSamples;
        // All samples of the saved frames plus the closing element, so 3 frames give 3073.
        ASSERT_EQ(b.Samples.size(), written + 1);
        EXPECT_TRUE(std::equal(r.Samples.begin(), r.Samples.begin() + c.samples, b.Samples.begin()));
        // Covers both the filled-up rest of the last frame and the closing element.
        EXPECT_TRUE(std::all_of(b.Samples.begin() + c.samples, b.Samples.end(),
                                [](std::int16_t v) { return v == 0; }));
        EXPECT_EQ(SheetFile::dataSheetBytes(*back, false), bytes);
    }
}

TEST_F(SheetFileTest, WaveSampleBlockOrderFollowsTheChannelsPresent) {
    // Makes a channel whose sample k is base + k, from index 1 on; index 0 stays 0 and must not
    // appear in the file. The bases lie 10000 apart, so any line tells which channel and which
    // sample it came from.
    auto ramp = [](int base, int size) {
        std::vector<std::int32_t> v(std::size_t(size) + 1, 0);
        for (int k = 1; k <= size; ++k)
            v[k] = base + k;
        return v;
    };
    const struct {
        const char* what;
        bool ch1, ch2, la, math;
        const char* fft;
        QList<int> blocks; // the base of each block in order; CH1 and CH2 together interleave
    } cases[] = {
        {"all four, MATH", true, true, true, true, "OFF", {-1, 30000, 50000}},
        {"CH2 and LA", false, true, true, false, "OFF", {20000, 30000}},
        {"CH1 and FFT", true, false, false, true, "ON", {10000, 60000}},
        {"nothing present", false, false, false, false, "OFF", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto s = std::make_unique<DataSheet>();
        s->WaveCount = 1;
        auto& w = s->WaveDoc[0];
        w.DataLoaded = true;
        w.HasCH1 = c.ch1, w.HasCH2 = c.ch2, w.HasLA = c.la, w.HasMath = c.math;
        // The text chooses which samples follow for MATH: with "ON" the FFT block is written,
        // otherwise the math block. Both arrays are filled in every case, so a wrong choice shows
        // as 50000 in place of 60000 or the reverse.
        w.FFTDisplay = QString::fromLatin1(c.fft);
        // All arrays are filled whatever the flags say, so a block written for a channel that is
        // not present would show as extra lines.
        w.CH1Data = ramp(10000, 1024), w.CH2Data = ramp(20000, 1024), w.LAData = ramp(30000, 2048);
        w.MathData = ramp(50000, 1024), w.FFTData = ramp(60000, 1024);
        QList<QByteArray> want;
        for (int base : c.blocks) {
            // The marker -1 stands for CH1 and CH2 together. Their lines alternate, 10001, 20001,
            // 10002, 20002 and so on, instead of forming two blocks.
            if (base == -1) {
                for (int k = 1; k <= 1024; ++k)
                    want << QByteArray::number(10000 + k) << QByteArray::number(20000 + k);
            } else {
                for (int k = 1; k <= (base == 30000 ? 2048 : 1024); ++k)
                    want << QByteArray::number(base + k);
            }
        }
        const auto lines = splitLines(SheetFile::dataSheetBytes(*s, false));
        EXPECT_EQ(lines.mid(7 + 87), want);
    }
}

TEST_F(SheetFileTest, SampleBlocksKeepTheirOrder) {
    auto s = std::make_unique<DataSheet>();
    s->MemWaveCount = 2;
    fillMemWaveAlternation(s->MemWaveDoc[0], 0, 2, 2);
    fillMemWaveEdge(s->MemWaveDoc[1], 1, 2, true, false, true);
    const auto& a = s->MemWaveDoc[0];
    const auto& e = s->MemWaveDoc[1];
    const auto lines = splitLines(SheetFile::dataSheetBytes(*s, false));
    auto n = [](int v) { return QByteArray::number(v); };
    // Equal alternation counts alternate CH1 and CH2; a short EDGE record interleaves per point.
    const QList<QByteArray> first = lines.mid(7 + 104, 4);
    EXPECT_EQ(first, (QList<QByteArray>{n(a.CH1Data[0]), n(a.CH2Data[0]), n(a.CH1Data[1]), n(a.CH2Data[1])}));
    // The second record starts behind the first one's four samples, and its own 104 lines come
    // before its samples. CH2 is absent, so a point consists of CH1 and LA only.
    const QList<QByteArray> second = lines.mid(7 + 104 + 4 + 104, 4);
    EXPECT_EQ(second, (QList<QByteArray>{n(e.CH1Data[0]), n(e.LAData[0]), n(e.CH1Data[1]), n(e.LAData[1])}));
    EXPECT_EQ(lines.mid(7, 4),
              (QList<QByteArray>{"\"Memory 0\"", "\"/data/long0.wfm\"", "#TRUE#", "\"ALTERNATION\""}));
}

TEST_F(SheetFileTest, FFTSamplesDoNotDependOnTheLanguageOfTheMoment) {
    // Written as escaped UTF-8 bytes, so the text does not depend on the encoding the source is
    // compiled with.
    const QString chineseOn = QString::fromUtf8("\xe6\x89\x93\xe5\xbc\x80");
    auto s = std::make_unique<DataSheet>();
    s->WaveCount = 1;
    fillWave(s->WaveDoc[0], 0, false, false, false, true, chineseOn);
    // Different constants in the two arrays, 42 and 7, so that the first sample line alone tells
    // which of them was written.
    s->WaveDoc[0].FFTData.assign(1025, 42);
    s->WaveDoc[0].MathData.assign(1025, 7);
    // Saved and read with the English texts in force: the Chinese word still means FFT.
    const auto bytes = SheetFile::dataSheetBytes(*s, false);
    EXPECT_EQ(splitLines(bytes).at(7 + 87), "42");
    auto back = std::make_unique<DataSheet>();
    ASSERT_EQ(SheetFile::readDataSheet(bytes, *back), SheetFile::ReadResult::Ok);
    EXPECT_EQ(back->WaveDoc[0].FFTData.at(1), 42);
    EXPECT_TRUE(back->WaveDoc[0].MathData.empty());

    // The other way round: Chinese words in force and English texts in the record. "ON" must still
    // choose the FFT samples and "OFF" the math samples.
    Lang::LoadSettingWordTable(Lang::Chinese);
    s->WaveDoc[0].FFTDisplay = QStringLiteral("ON");
    EXPECT_EQ(splitLines(SheetFile::dataSheetBytes(*s, false)).at(7 + 87), "42");
    s->WaveDoc[0].FFTDisplay = QStringLiteral("OFF");
    EXPECT_EQ(splitLines(SheetFile::dataSheetBytes(*s, false)).at(7 + 87), "7");
}

TEST_F(SheetFileTest, QuotesInTextsCannotShiftTheFollowingFields) {
    auto s = std::make_unique<DataSheet>();
    s->DataSheetName = QStringLiteral("say \"hi\", now");
    s->MeasureCount = 1;
    // Were the double quote written as it is, the name would end after "a" and #TRUE# would be
    // read as the next field, DataLoaded. The writer puts a single quote in its place, so the text
    // stays one item, and DataLoaded is still false below.
    s->MeasureDoc[0].Name = QStringLiteral("a\",#TRUE#");
    s->MeasureDoc[0].Label = QStringLiteral("\"");
    const auto bytes = SheetFile::dataSheetBytes(*s, false);
    EXPECT_EQ(splitLines(bytes).at(1), "\"say 'hi', now\"");
    auto back = std::make_unique<DataSheet>();
    ASSERT_EQ(SheetFile::readDataSheet(bytes, *back), SheetFile::ReadResult::Ok);
    EXPECT_EQ(back->DataSheetName, QStringLiteral("say 'hi', now"));
    EXPECT_EQ(back->MeasureDoc[0].Name, QStringLiteral("a',#TRUE#"));
    EXPECT_FALSE(back->MeasureDoc[0].DataLoaded);
    EXPECT_EQ(back->MeasureDoc[0].Label, QStringLiteral("'"));
}

TEST_F(SheetFileTest, ReaderTakesTheLooseFormsOfTheFormat) {
    // Commas between items, blanks before them, text after a closing quote, LF-only line ends,
    // numbers without a leading zero or with an exponent.
    QByteArray file = "\"Quorl Technologies,Inc. QM7200D Data Sheet\"\r\n"
                      "  \"Bench, \r\nsheet\"ignored\n"
                      "0, 1,0 ,0,\t0\r\n"
                      "\"M\",#TRUE#,\"label\"\r\n";
    // With one measurement counted, the reader needs all 18 items of four values. The numbers here
    // start with a point or carry an exponent with a single digit, spellings the writer does not
    // use for these values.
    for (int k = 0; k < 18; ++k)
        file += "\"v" + QByteArray::number(k) + "\", #FALSE#, .5, -2.5E-3\r\n";
    auto s = std::make_unique<DataSheet>();
    ASSERT_EQ(SheetFile::readDataSheet(file, *s), SheetFile::ReadResult::Ok);
    // The comma and the line break inside the quotes belong to the text. What stands between the
    // closing quote and the line end, "ignored", is dropped.
    EXPECT_EQ(s->DataSheetName, QStringLiteral("Bench, \r\nsheet"));
    // Second of the five counters on one line, "0, 1,0 ,0,\t0", with blanks before a number and
    // before a comma.
    EXPECT_EQ(s->MeasureCount, 1);
    EXPECT_EQ(s->MeasureDoc[0].Items[17].Value, QStringLiteral("v17"));
    EXPECT_EQ(s->MeasureDoc[0].Items[17].Upper, 0.5);
    EXPECT_EQ(s->MeasureDoc[0].Items[17].Lower, -0.0025);
}

// Whole numbers take a quick path when they are plain digits right before the separator; every
// other spelling, and a value out of range, must come out as the general number rules give it.
TEST_F(SheetFileTest, WholeNumbersReadTheSameOnEveryPath) {
    // A fraction is rounded, so 0.6 counts as 1. 65537 is refused although its low 16 bits alone
    // would read as a valid 1. The 19-digit 1 is accepted, as its length says nothing about its
    // value, while twenty nines do not even fit 64 bits.
    struct Case {
        QByteArray count; // the measurement count's line, without its line end
        bool ok;
        int measures;
    } cases[] = {
        {"1", true, 1},      {"0001", true, 1},  {"-0", true, 0},     {"1 ", true, 1},
        {"1e0", true, 1},    {"0.6", true, 1},   {"70000", false, 0}, {"-70000", false, 0},
        {"-1", false, 0},    {"65537", false, 0}, {"0000000000000000001", true, 1},
        {"99999999999999999999", false, 0},
    };
    for (const Case& c : cases) {
        // The tested text stands on the fourth line, between the waveform and the data count, and
        // one measurement record without data follows. When the count reads as 0 that record is
        // left over at the end, and the reader still answers Ok.
        QByteArray file = "\"Quorl Technologies,Inc. QM7200D Data Sheet\"\r\n\"S\"\r\n0\r\n" + c.count +
                          "\r\n0\r\n0\r\n0\r\n\"M\"\r\n#FALSE#\r\n\"L\"\r\n";
        auto s = std::make_unique<DataSheet>();
        const auto result = SheetFile::readDataSheet(file, *s);
        EXPECT_EQ(result == SheetFile::ReadResult::Ok, c.ok) << c.count.constData();
        if (c.ok) EXPECT_EQ(s->MeasureCount, c.measures) << c.count.constData();
    }
}

TEST_F(SheetFileTest, NumbersAreWrittenPlainOrWithAnExponent) {
    auto s = std::make_unique<DataSheet>();
    s->RecordCount = 1;
    // The exponent is a capital E with a sign and at least two digits, 1E-07 but 1E+21 and E-300.
    // One third shows that 16 significant digits are kept.
    const struct {
        double v;
        const char* text;
    } cases[] = {{0.05, "0.05"},      {0, "0"},
                 {-2.5, "-2.5"},      {100000, "100000"},
                 {1e-7, "1E-07"},     {-1.25e-300, "-1.25E-300"},
                 {1.5e21, "1.5E+21"}, {1.0 / 3, "0.3333333333333333"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        s->RecordDoc[0].ReplayInterval = c.v;
        // ReplayInterval is the last of the 17 replay lines, hence index 16 after the head.
        EXPECT_EQ(splitLines(SheetFile::dataSheetBytes(*s, false)).at(7 + 16), c.text);
    }
}

// Damages one well-formed sheet in many ways and opens each result over a sheet that is already
// loaded. A refused file must give exactly one message and leave the loaded sheet untouched, so
// the reader's work may not show until the whole file has been accepted.
TEST_F(SheetFileTest, BrokenFilesGiveTheFormatMessageAndChangeNothing) {
    // The sheet open before every case, with a field beyond the counts that no file reaches.
    auto base = std::make_unique<DataSheet>();
    base->DataSheetName = QStringLiteral("Open sheet");
    base->WaveCount = 1;
    fillWave(base->WaveDoc[0], 0, true, true, true, true, QStringLiteral("ON"));
    base->DataCount = 1;
    fillData(base->DataDoc[0], 0, 3);
    base->RecordCount = 1;
    fillRecord(base->RecordDoc[0], 0, 2);
    base->MemWaveCount = 1;
    fillMemWaveEdge(base->MemWaveDoc[0], 0, 10, true, false, true);
    base->WaveDoc[17].Name = QStringLiteral("untouched");
    const QByteArray good = SheetFile::dataSheetBytes(*base, false);
    const auto goodLines = splitLines(good);

    auto patched = [&](int line, const QByteArray& text) {
        auto l = goodLines;
        l[line] = text;
        return joinLines(l);
    };
    // Lines of the records of `good`.
    const int wave = 7, data = wave + 87 + 2048 + 2048 + 1024, replay = data + 4 + 8,
              mem = replay + 17 + 2048;

    struct Case {
        std::string what;
        QByteArray bytes;
    };
    // Several cases go just past a limit: 40000 exceeds 32767, 256 exceeds a byte, and 1E+39
    // exceeds the largest float, about 3.4E+38. A quote inside a text ends it early: in "say "hi",
    // now" the name stops after "say ", and the piece behind the comma is then read as the Boolean
    // that follows.
    std::vector<Case> cases = {
        {"empty file", {}},
        {"another model's header",
         "\"Quorl Technologies,Inc. QM7100D Data Sheet\"\r\n\"x\"\r\n0\r\n0\r\n0\r\n0\r\n0\r\n"},
        {"header without quotes split at its comma",
         patched(0, "Quorl Technologies,Inc. QM7200D Data Sheet")},
        {"17 waveform records", patched(2, "17")},
        {"negative measurement count", patched(3, "-1")},
        {"17 data records", patched(4, "17")},
        {"5 replay records", patched(5, "5")},
        {"4 memory waveform records", patched(6, "4")},
        {"counter beyond 16 bits", patched(2, "65537")},
        {"data count patched to 20000", patched(data + 3, "20000")},
        {"negative data count", patched(data + 3, "-1")},
        {"frame count past the file", patched(replay + 8, "32767")},
        {"huge memory point count", patched(mem + 66, "2000000000")},
        {"negative memory point count", patched(mem + 66, "-5")},
        {"alternation with huge CH2 count",
         [&] {
             auto l = goodLines;
             // Offset 3 is the trigger mode and 68 is CH2Points. The mode has to change as well,
             // because the per-channel counts belong to alternation records, while an EDGE record
             // goes by Points.
             l[mem + 3] = "\"ALTERNATION\"";
             l[mem + 68] = "1000000000";
             return joinLines(l);
         }()},
        {"quote and comma in the sheet name", patched(1, "\"ab\",5\"")},
        {"quote inside a waveform name", patched(wave, "\"say \"hi\", now\"")},
        {"unterminated string", patched(wave, "\"never closed")},
        {"Boolean that is neither value", patched(wave + 1, "#MAYBE#")},
        {"16-bit field out of range", patched(wave + 7, "40000")},
        {"byte out of range", patched(wave + 34 + 7, "256")},
        {"text in a number", patched(wave + 3, "six hundred")},
        {"float beyond its type", patched(mem + 6, "1E+39")},
        {"sample that is not a number", patched(wave + 87 + 5, "\"x\"")},
    };
    // Cuts at line ends and inside lines: all through the record items, sparser inside the
    // sample blocks; never inside the last item, which would only make it a shorter number.
    const std::vector<int> starts = {wave, wave + 87, data, replay, replay + 17, mem, mem + 104};
    qsizetype lineStart = 0;
    // Stops before the last line, so a cut file lacks at least one whole item and must be refused.
    for (int i = 0; i + 1 < int(goodLines.size()); ++i) {
        // The 2 stands for the CRLF that splitLines took off.
        const qsizetype lineEnd = lineStart + goodLines[i].size() + 2;
        const bool nearStart =
            std::any_of(starts.begin(), starts.end(), [&](int s) { return i >= s - 2 && i < s + 110; });
        // Every line from two before a record or sample block to 109 after its start is cut, which
        // covers even the 104 lines of the longest record. Elsewhere one line in 97 is enough, as
        // the sample lines are alike.
        if (nearStart || i % 97 == 0) {
            cases.push_back({"cut after line " + std::to_string(i), good.left(lineEnd)});
            // Keeps half of the line and one character more. A one-character line stays whole and
            // loses only its line end, which still has to fail because the items behind it are
            // missing.
            cases.push_back(
                {"cut inside line " + std::to_string(i), good.left(lineStart + goodLines[i].size() / 2 + 1)});
        }
        lineStart = lineEnd;
    }

    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Loaded afresh for each case, so damage left by one case cannot carry over into the next.
        SheetState::Sheet = *base;
        const QString p = path(QStringLiteral("broken.tmd"));
        writeFile(p, c.bytes);
        prompts.shown.clear();
        EXPECT_FALSE(ReadDataSheetFile(p));
        ASSERT_EQ(prompts.shown.size(), 1u);
        EXPECT_EQ(prompts.shown[0].text, QStringLiteral("Data Sheet File Format is Invaild !"));
        EXPECT_EQ(prompts.shown[0].icon, Prompt::Critical);
        // Writing the open sheet again compares all stored fields at once. It cannot show record
        // 17, which lies beyond the counts, so its name is checked separately.
        EXPECT_EQ(SheetFile::dataSheetBytes(SheetState::Sheet, false), good);
        EXPECT_EQ(SheetState::WaveDoc[17].Name, QStringLiteral("untouched"));
        // There are a great many cut cases; stopping at the first failure keeps one fault from
        // filling the log.
        if (HasFailure()) break;
    }
}

TEST_F(SheetFileTest, ReadingAGoodFileReplacesTheOpenSheet) {
    auto sheet = everyKind();
    const QString p = path(QStringLiteral("good.tmd"));
    writeFile(p, SheetFile::dataSheetBytes(*sheet, false));
    SheetState::WaveDoc[0].WindowShown = true;
    SheetState::MemWaveDoc[0].CH1Data = {4, 5};
    // What the file does not hold survives opening through the file functions as well, just as it
    // does with readDataSheet on a sheet in memory.
    SheetState::MemWaveDoc[0].CH2Data = {1, 2, 3}; // EDGE record without CH2: kept
    ASSERT_TRUE(ReadDataSheetFile(p));
    EXPECT_TRUE(prompts.shown.empty());
    EXPECT_EQ(SheetState::DataSheetName, sheet->DataSheetName);
    EXPECT_EQ(SheetState::MemWaveCount, 3);
    EXPECT_TRUE(SheetState::WaveDoc[0].WindowShown);
    EXPECT_EQ(SheetState::MemWaveDoc[0].CH1Data, sheet->MemWaveDoc[0].CH1Data);
    EXPECT_EQ(SheetState::MemWaveDoc[0].CH2Data, (std::vector<std::int16_t>{1, 2, 3}));
    EXPECT_EQ(SheetState::DataDoc[0].Volt, sheet->DataDoc[0].Volt);
}

// The file is read through a window of about a megabyte: items, and one text longer than the
// window, must come through whole wherever the window's pieces end.
TEST_F(SheetFileTest, LargeFilesReadThroughTheWindowAsAWhole) {
    auto sheet = std::make_unique<DataSheet>();
    // The name alone is longer than three windows, and the odd 7 characters keep its end off a
    // whole megabyte.
    sheet->DataSheetName = QString(3 * 1024 * 1024 + 7, QLatin1Char('n'));
    sheet->MemWaveCount = 1;
    fillMemWaveEdge(sheet->MemWaveDoc[0], 3, 400000, true, true, true);
    sheet->DataCount = 1;
    fillData(sheet->DataDoc[0], 1, DataDoc::MaxCount);
    const QByteArray bytes = SheetFile::dataSheetBytes(*sheet, false);
    // Makes sure that the file really spans several windows; with smaller fixtures the test would
    // pass without checking anything of that kind.
    ASSERT_GT(bytes.size(), 8 * 1024 * 1024);
    const QString p = path(QStringLiteral("large.tmd"));
    writeFile(p, bytes);
    ASSERT_TRUE(ReadDataSheetFile(p));
    EXPECT_TRUE(prompts.shown.empty());
    // Compared with == inside EXPECT_TRUE, because EXPECT_EQ would try to print megabytes of text
    // when it fails.
    EXPECT_TRUE(SheetFile::dataSheetBytes(SheetState::Sheet, false) == bytes);

    // Lines missing at the very end: the reader must see the end, not wait for more.
    SheetState::Sheet = DataSheet();
    // The last 40 bytes belong to the samples of the memory waveform, the last record in the file,
    // so everything before them reads well and the failure comes only at the very end.
    writeFile(p, bytes.left(bytes.size() - 40));
    EXPECT_FALSE(ReadDataSheetFile(p));
    // Even the name, read at the start of the file, has not reached the open sheet.
    EXPECT_TRUE(SheetState::DataSheetName.isEmpty());
}

TEST_F(SheetFileTest, TextsThatAreNotUtf8AreRefusedAndChangeNothing) {
    auto sheet = everyKind();
    QByteArray bytes = SheetFile::dataSheetBytes(*sheet, false);
    const QByteArray name = "\"" + sheet->WaveDoc[0].Name.toUtf8() + "\"";
    // Without this check a changed fixture name would make the replacement do nothing, and the
    // file would stay readable.
    ASSERT_TRUE(bytes.contains(name));
    // A byte 0xE9 opens a three-byte sequence in UTF-8 and cannot be followed by the letter t, so
    // the name cannot be decoded.
    bytes.replace(name, "\"Wave \xe9t\xe9\"");
    const QString p = path(QStringLiteral("latin1.tmd"));
    writeFile(p, bytes);
    SheetState::DataSheetName = QStringLiteral("kept");
    EXPECT_FALSE(ReadDataSheetFile(p));
    ASSERT_EQ(prompts.shown.size(), 1u);
    // Text 15 is the message for an encoding problem and differs from text 12, the format message,
    // which the tests below expect.
    EXPECT_EQ(prompts.shown[0].text, Lang::MessageText[15]);
    EXPECT_EQ(prompts.shown[0].icon, Prompt::Critical);
    EXPECT_EQ(SheetState::DataSheetName, QStringLiteral("kept"));
    EXPECT_EQ(SheetState::WaveCount, 0);
}

// A file that is no data sheet at all (a waveform file renamed *.tmd) gets the format message,
// even when its first bytes are not UTF-8 either.
TEST_F(SheetFileTest, AFileWithoutTheHeadGetsTheFormatMessageWhateverItsBytes) {
    const QByteArray files[] = {QByteArray("\"\xff\xfe\x80WFM\x01\"\r\n\x90\xff\r\n", 14),
                                QByteArray("\x81\x82\x83\x84\r\n"), QByteArray("plain text\r\n")};
    for (const QByteArray& bytes : files) {
        prompts.shown.clear();
        const QString p = path(QStringLiteral("renamed.tmd"));
        writeFile(p, bytes);
        SheetState::DataSheetName = QStringLiteral("kept");
        EXPECT_FALSE(ReadDataSheetFile(p));
        ASSERT_EQ(prompts.shown.size(), 1u);
        // A wrong head counts before the encoding: the first two files hold bytes that are not
        // UTF-8 and yet get text 12, not 15.
        EXPECT_EQ(prompts.shown[0].text, Lang::MessageText[12]) << bytes.toHex().toStdString();
        EXPECT_EQ(SheetState::DataSheetName, QStringLiteral("kept"));
    }
}

TEST_F(SheetFileTest, MissingFileShowsTheSystemErrorThenTheFormatMessage) {
    SheetState::DataSheetName = QStringLiteral("kept");
    EXPECT_FALSE(ReadDataSheetFile(path(QStringLiteral("nothing.tmd"))));
    // Two messages in this order, first the failure to open the file and then the usual format
    // message.
    ASSERT_EQ(prompts.shown.size(), 2u);
    EXPECT_EQ(prompts.shown[0].icon, Prompt::Critical);
    EXPECT_EQ(prompts.shown[1].text, Lang::MessageText[12]);
    EXPECT_EQ(SheetState::DataSheetName, QStringLiteral("kept"));
}

// Status 0 together with ReplayStarted means that a replay is playing. The first record is in that
// state, the second has only the status.
TEST_F(SheetFileTest, SavePausesPlayingReplaysAndWritesThroughARename) {
    SheetState::RecordCount = 2;
    fillRecord(SheetState::RecordDoc[0], 0, 1);
    SheetState::RecordDoc[0].ReplayStatus = 0;
    fillRecord(SheetState::RecordDoc[1], 1, 1);
    SheetState::RecordDoc[1].ReplayStatus = 0;
    SheetState::RecordDoc[1].ReplayStarted = false; // never started: not paused
    std::vector<int> paused;
    // Stands in for the code that pauses a replay. It notes the index and sets status 1, so the
    // saved file shows whether the pause came before the writing.
    SheetState::RecordReplayPause = [&](int i) {
        paused.push_back(i);
        SheetState::RecordDoc[i].ReplayStatus = 1;
    };
    const QString p = path(QStringLiteral("saved.tmd"));
    writeFile(p, "old contents");
    SheetState::DataSheetModified = true;
    ASSERT_TRUE(SaveDataSheetFile(p));
    EXPECT_FALSE(SheetState::DataSheetModified);
    EXPECT_EQ(paused, std::vector<int>{0});
    QFile f(p);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const auto lines = splitLines(f.readAll());
    // Offset 9 is ReplayStatus. The 1 set by the hook is in the file, so the record was paused
    // before it was written.
    EXPECT_EQ(lines.at(7 + 9), "1");
    // The second record starts after the first one's 17 lines and single frame of 1024 samples;
    // its status is still 0.
    EXPECT_EQ(lines.at(7 + 17 + 1024 + 9), "0");
    // Only the target is left in the directory, so the save has left no temporary file behind.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("saved.tmd")});
}

TEST_F(SheetFileTest, FailedSaveIsReportedAndLeavesTheSheetModified) {
    SheetState::DataSheetModified = true;
    SheetState::DataSheetPath = QStringLiteral("/before");
    // The parent folders do not exist, so the file cannot be created.
    EXPECT_FALSE(SaveDataSheetFile(path(QStringLiteral("no/such/folder/x.tmd"))));
    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_EQ(prompts.shown[0].icon, Prompt::Critical);
    EXPECT_FALSE(prompts.shown[0].text.isEmpty());
    // After a failed save the sheet must still count as modified and keep its earlier path, or the
    // unsaved changes would look as if they were stored in the new place.
    EXPECT_TRUE(SheetState::DataSheetModified);
    EXPECT_EQ(SheetState::DataSheetPath, QStringLiteral("/before"));
}

} // namespace
