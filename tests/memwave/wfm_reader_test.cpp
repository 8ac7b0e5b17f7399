// The waveform file reader: both header layouts in both trigger modes, the block sizes of the logic
// analyser, and hostile files that must change nothing.
#include "WfmTestDoc.h"

#include "windows/memwave/MemWaveDraw.h"
#include "windows/memwave/MemWavePipeline.h"
#include "windows/memwave/WfmFile.h"
#include "common/Fifo.h"

#include <QTemporaryDir>
#include <functional>
#include <limits>
#include <gtest/gtest.h>

namespace {

using WfmTest::Spec;

// Parses the spec's bytes in memory and hands back the error with the parsed contents, touching no
// document. Tests use it when they check the error first or apply the contents to a record that
// already holds an earlier file.
Wfm::ReadResult readSpec(const Spec& s) {
    const auto b = WfmTest::bytes(s);
    return Wfm::readWfm(b);
}

// Gives a document with the spec already applied, for tests that care about the resulting fields
// and not about the read itself. The path is just recorded in FilePath; the bytes come from the
// spec, so nothing has to exist there.
MemWaveDoc loaded(const Spec& s, const QString& path = QStringLiteral("/tmp/x.wfm")) {
    return WfmTest::fromSpec(s, path);
}

// Runs the four pairings of header layout and trigger mode through one set of checks. The older
// layout differs here by a bias of 25 on the samples; the mode decides which set of timing fields
// is filled.
TEST(WfmReader, BothLayoutsInBothModesFillTheirOwnFields) {
    struct Case {
        bool older, alternation;
        std::int16_t bias;
    };
    for (const Case c : {Case{false, false, 0}, Case{false, true, 0}, Case{true, false, 25}, Case{true, true, 25}}) {
        SCOPED_TRACE(testing::Message() << "older " << c.older << " alternation " << c.alternation);
        Spec s;
        s.older = c.older;
        s.alternation = c.alternation;
        s.points = 40;
        // Differs from the 40 points above so that a mix-up shows: alternation gives CH2 its own
        // 24 points, while in edge mode this value is ignored and CH2 also gets 40.
        s.ch2Points = 24;
        s.ch1 = {10, 200, 230};
        s.ch2 = {0, 255};
        s.ch1Pos = 50; // two divisions
        s.ch2AcqPos = -25;
        s.delayPs = -3000000;
        s.acqDelayPs = 1500000;
        s.ch2DelayPs = 7000000;
        const MemWaveDoc d = loaded(s);
        EXPECT_EQ(d.TriggerMode, c.alternation ? "ALTERNATION" : "EDGE");
        EXPECT_EQ(d.SplitScreen, c.alternation);
        EXPECT_TRUE(d.HeaderRead);
        EXPECT_TRUE(d.DataLoaded);
        EXPECT_EQ(d.FilePath, "/tmp/x.wfm");
        EXPECT_EQ(d.ScreenPoints, 600);
        EXPECT_EQ(d.FFTDisplay, "OFF");
        EXPECT_FLOAT_EQ(d.CH1VoltDiv, 1.0f);
        EXPECT_FLOAT_EQ(d.CH2AcqVoltDiv, 0.5f);
        // The position counts 25 steps to a division, so 50 steps at 1 V per division give 50 / 25
        // * 1 = 2 V.
        EXPECT_FLOAT_EQ(d.CH1Offset, 2.0f);
        EXPECT_EQ(d.CH2AcqPos, -25);
        const std::int32_t n1 = 40, n2 = c.alternation ? 24 : 40;
        // Each channel array is one entry longer than its point count, and the extra last entry is
        // 0. These size checks are ASSERTs because the lines below index into the arrays.
        ASSERT_EQ(d.CH1Data.size(), size_t(n1) + 1);
        ASSERT_EQ(d.CH2Data.size(), size_t(n2) + 1);
        EXPECT_EQ(d.CH1Data[0], 10 + c.bias);
        EXPECT_EQ(d.CH1Data[2], 230 + c.bias);
        // In the older layout this is 255 + 25 = 280, which no longer fits a byte, so samples have
        // to be held in a wider type than the file uses.
        EXPECT_EQ(d.CH2Data[1], 255 + c.bias);
        EXPECT_EQ(d.CH1Data.back(), 0);
        EXPECT_EQ(d.CH2Data.back(), 0);
        EXPECT_EQ(d.Para.CH1On, 1);
        EXPECT_EQ(d.Para.CH2On, 1);
        if (c.alternation) {
            EXPECT_EQ(d.CH1Points, 40);
            EXPECT_EQ(d.CH2Points, 24);
            // Times are picoseconds in the file and seconds in the document: -3000000 ps becomes
            // -3e-6 s.
            EXPECT_NEAR(d.CH1Delay, -3e-6, 1e-15);
            EXPECT_DOUBLE_EQ(d.CH1AcqDelay, 1.5e-6);
            EXPECT_DOUBLE_EQ(d.CH2TimeDiv, 2e-6);
            EXPECT_DOUBLE_EQ(d.CH2Delay, 7e-6);
            EXPECT_FLOAT_EQ(d.CH2SampleRate, 25e6f);
            EXPECT_EQ(d.Points, 0); // the other mode's set is not touched
        } else {
            EXPECT_EQ(d.Points, 40);
            EXPECT_NEAR(d.Delay, -3e-6, 1e-15);
            EXPECT_DOUBLE_EQ(d.TimeDiv, 1e-6);
            EXPECT_DOUBLE_EQ(d.AcqTimeDiv, 1e-6);
            EXPECT_FLOAT_EQ(d.SampleRate, 50e6f);
            EXPECT_EQ(d.CH1Points, 0);
        }
        // The snapshot has to hold the same display settings as the live fields right after a
        // load, whichever mode the file was in.
        EXPECT_DOUBLE_EQ(d.Snapshot.Delay, d.Delay);
        EXPECT_FLOAT_EQ(d.Snapshot.CH1Offset, 2.0f);
    }
}

// The block's size depends on the depth. Up to 524288 points it takes two bytes per point, so 600
// points give 1200 bytes and 1201 entries; from 524289 points it takes one byte per point, giving
// 524290 entries. The middle and last cases sit on either side of that switch.
TEST(WfmReader, LogicAnalyserBlockAndItsRows) {
    struct Case {
        std::int32_t points;
        size_t words; // entries of LAData: the block's bytes + 1
    };
    for (const Case c : {Case{600, 1201}, Case{524288, 1048577}, Case{524289, 524290}}) {
        SCOPED_TRACE(c.points);
        Spec s;
        s.points = c.points;
        s.ch2Byte = 0;
        s.laByte = 1;
        s.la = {0x1234, 0xFFFF, 0x0001};
        s.laSlots[0] = 0;
        s.laSlots[15] = 15;
        s.laSlots[4] = 9;
        // Bits 0, 4 and 15 are set, the same three channels that were given slots above.
        s.laMask = 0x8011;
        const MemWaveDoc d = loaded(s);
        ASSERT_EQ(d.LAData.size(), c.words);
        // Entries are signed 16-bit values, so without the cast 0xFFFF would compare as -1.
        EXPECT_EQ(std::uint16_t(d.LAData[0]), 0x1234);
        EXPECT_EQ(std::uint16_t(d.LAData[1]), 0xFFFF);
        // The array has one entry per byte of the block, but each entry takes two bytes, so about
        // half of it is filled: 600, 524288 and 262144 words in the three cases. The last filled
        // word then falls on pattern index 2, 1 and 0 in turn, so each case ends on a different
        // value.
        const size_t held = (c.words - 1) / 2;
        EXPECT_EQ(std::uint16_t(d.LAData[held - 1]), s.la[(held - 1) % 3]);
        EXPECT_EQ(d.LAData[held], 0); // the rest of the array holds no data
        EXPECT_EQ(d.LAData.back(), 0);
        EXPECT_TRUE(d.LAPresent);
        EXPECT_EQ(d.Para.LAOn, 1);
        // A row's position is 222 - 12 * slot: slot 0 gives 222, slot 15 gives 42 and slot 9 gives
        // 114.
        EXPECT_EQ(d.Para.LAChannelPos[0], 222);
        EXPECT_EQ(d.Para.LAChannelPos[15], 42);
        EXPECT_EQ(d.Para.LAChannelPos[4], 222 - 108);
        EXPECT_EQ(std::uint16_t(d.Para.LAChannelMask), 0x8011);
        EXPECT_EQ(d.Para.LACurrentChannel, 3);
        EXPECT_EQ(d.Para.LAGroup1Height, 7);
        EXPECT_EQ(d.Para.LAGroup2Height, 8);
        EXPECT_EQ(d.Snapshot.LAChannelPos[4], 114);
        EXPECT_EQ(d.Snapshot.LASelected, 3);
    }
}

TEST(WfmReader, OnlyAPresentByteOfOneCounts) {
    Spec s;
    // A present byte of 2 is non-zero yet must count as absent, so a plain truth test of the byte
    // would fail here.
    s.ch1Byte = 2;
    s.ch2 = {77};
    s.laByte = 1;
    s.alternation = true; // an alternation file has no logic analyser even when the byte says so
    const MemWaveDoc d = loaded(s);
    EXPECT_FALSE(d.CH1Present);
    EXPECT_EQ(d.Para.CH1On, 0);
    EXPECT_TRUE(d.CH1Data.empty());
    EXPECT_TRUE(d.CH2Present);
    EXPECT_EQ(d.CH2Data[0], 77); // the CH2 block starts right after the skipped bytes
    EXPECT_FALSE(d.LAPresent);
    EXPECT_EQ(d.Para.LAOn, 0);
}

// A header without sample blocks is a good read, and its settings are applied: 2000000 µV becomes
// 2 V per division. The path and the samples still belong to the file loaded before, and
// DataLoaded turns false.
TEST(WfmReader, AFileWithoutBlocksKeepsPathAndSamples) {
    MemWaveDoc d = loaded(Spec{});
    Spec none;
    none.ch1Byte = none.ch2Byte = 0;
    none.ch1VoltUv = 2000000;
    auto r = readSpec(none);
    ASSERT_EQ(r.error, Wfm::Error::None);
    Wfm::applyWfm(d, std::move(r.contents), QStringLiteral("/tmp/other.wfm"));
    EXPECT_FALSE(d.DataLoaded);
    EXPECT_EQ(d.FilePath, "/tmp/x.wfm");
    EXPECT_EQ(d.CH1Data.size(), 601u); // left as they were
    EXPECT_FLOAT_EQ(d.CH1VoltDiv, 2.0f);
}

// Edge and alternation files fill separate timing fields, so applying an alternation file over an
// edge one has to leave Points, Delay and SampleRate alone while CH1Points takes the new count.
TEST(WfmReader, AnAlternationFileKeepsTheEdgeFieldsOfTheFileBefore) {
    Spec edge;
    edge.points = 80;
    edge.delayPs = 5000000;
    MemWaveDoc d = loaded(edge);
    Spec alt;
    alt.alternation = true;
    auto r = readSpec(alt);
    Wfm::applyWfm(d, std::move(r.contents), QStringLiteral("/tmp/a.wfm"));
    EXPECT_EQ(d.Points, 80);
    EXPECT_DOUBLE_EQ(d.Delay, 5e-6);
    EXPECT_FLOAT_EQ(d.SampleRate, 50e6f);
    EXPECT_EQ(d.CH1Points, 600);
}

// Copies of the fields a read may touch, to show that a refused file touched none.
struct Fingerprint {
    QString trigger, path;
    bool loaded, header, ch1, ch2, la, split;
    std::int32_t points, ch1Points;
    float volt1;
    double delay;
    std::vector<std::int16_t> d1, d2, dla;
    ParaBlock para;
    // Copies the values, vectors included, so a fingerprint does not follow later changes to the
    // document. The defaulted comparison checks member by member, so a field added here is
    // compared without further code.
    explicit Fingerprint(const MemWaveDoc& d)
        : trigger(d.TriggerMode), path(d.FilePath), loaded(d.DataLoaded), header(d.HeaderRead), ch1(d.CH1Present),
          ch2(d.CH2Present), la(d.LAPresent), split(d.SplitScreen), points(d.Points), ch1Points(d.CH1Points),
          volt1(d.CH1VoltDiv), delay(d.Delay), d1(d.CH1Data), d2(d.CH2Data), dla(d.LAData), para(d.Para) {}
    bool operator==(const Fingerprint&) const = default;
};

// Each case spoils one thing in an otherwise good spec and names the error expected. Bad magic, a
// short header and negative counts are Format errors; a block that runs past the end of the bytes
// is ChannelData.
TEST(WfmReader, HostileFilesAreRefusedWithTheirMessage) {
    struct Case {
        const char* name;
        std::function<void(Spec&)> spoil;
        Wfm::Error error;
        std::int64_t cut = 0;
    };
    // The cut sizes pick the block that fails. With CH2 absent, one missing byte falls in CH1;
    // with both present, 300 missing bytes take half of the 600-byte CH2 block and leave CH1
    // whole. The 0x7FFFFFFF case writes no blocks, so the count in the header has to be refused by
    // itself; adding 1 to it would also overflow 32 bits.
    const Case cases[] = {
        {"wrong magic", [](Spec&) {}, Wfm::Error::Format},
        {"header cut short", [](Spec& s) { s.ch1Byte = s.ch2Byte = 0; s.dropBytes = 100; }, Wfm::Error::Format},
        {"CH1 block beyond the end", [](Spec& s) { s.ch2Byte = 0; s.dropBytes = 1; }, Wfm::Error::ChannelData},
        {"CH2 block beyond the end", [](Spec& s) { s.dropBytes = 300; }, Wfm::Error::ChannelData},
        {"LA block beyond the end", [](Spec& s) { s.laByte = 1; s.dropBytes = 2; }, Wfm::Error::ChannelData},
        {"points beyond the file", [](Spec& s) { s.points = 0x7FFFFFFF; s.blocks = false; },
         Wfm::Error::ChannelData},
        {"negative points", [](Spec& s) { s.points = -5; }, Wfm::Error::Format},
        {"negative CH2 points", [](Spec& s) { s.alternation = true; s.ch2Points = -1; }, Wfm::Error::Format},
    };
    const MemWaveDoc before = loaded(Spec{}, QStringLiteral("/tmp/good.wfm"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Spec s;
        c.spoil(s);
        auto b = WfmTest::bytes(s);
        // The magic is not part of the spec, so this case is spoiled in the finished bytes, which
        // is why its lambda is empty.
        if (std::string(c.name) == "wrong magic") b[1] = 0xA4;
        const auto r = Wfm::readWfm(b);
        EXPECT_EQ(r.error, c.error);
        EXPECT_NE(Wfm::messageIndex(r.error), -1);
        // The open operation applies only a good read; the record stays as it was.
        MemWaveDoc d = before;
        if (r.error == Wfm::Error::None) Wfm::applyWfm(d, Wfm::Contents(r.contents), QStringLiteral("/tmp/bad"));
        EXPECT_TRUE(Fingerprint(d) == Fingerprint(before));
    }
    // The numbers are pinned, so moving these messages to other indices makes this test fail.
    EXPECT_EQ(Wfm::messageIndex(Wfm::Error::Format), 27);
    EXPECT_EQ(Wfm::messageIndex(Wfm::Error::ChannelData), 26);
}

// Scales, rates, slots and the channel byte are not checked: such files open, and the zoom, the
// picture and the read-outs stay within their arrays and divide by nothing.
TEST(WfmReader, OddScalesSlotsAndChannelBytesOpenAndDraw) {
    struct Case {
        const char* name;
        std::function<void(Spec&)> spoil;
    };
    // Several cases pair a bad scale with a non-zero position or delay, so that the conversion has
    // something to work on: 40 steps at 0 V per division, or 5000 ps at 0 s per division.
    const Case cases[] = {
        {"zero volts per division", [](Spec& s) { s.ch1VoltUv = 0; s.ch1Pos = 40; }},
        {"negative acquisition scale", [](Spec& s) { s.ch2AcqVoltUv = -1000; }},
        {"zero sample rate", [](Spec& s) { s.rate = 0; }},
        {"negative CH2 rate", [](Spec& s) { s.alternation = true; s.ch2Rate = -1; }},
        {"not a number rate", [](Spec& s) { s.rate = std::numeric_limits<float>::quiet_NaN(); }},
        {"zero time per division", [](Spec& s) { s.timeDivPs = 0; s.delayPs = 5000; }},
        {"negative CH2 time per division", [](Spec& s) { s.alternation = true; s.ch2TimeDivPs = -7; }},
        {"slots out of range", [](Spec& s) { s.laByte = 1; s.laMask = 0xFFFF; s.laSlots[7] = 16; s.laSlots[9] = 255; }},
        {"channel byte out of range", [](Spec& s) { s.laByte = 1; s.laChannel = 200; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Spec s;
        c.spoil(s);
        const auto r = readSpec(s);
        ASSERT_EQ(r.error, Wfm::Error::None);
        MemWaveDoc d;
        Wfm::applyWfm(d, Wfm::Contents(r.contents), QStringLiteral("/tmp/odd.wfm"));
        EXPECT_TRUE(d.DataLoaded);
        EXPECT_EQ(d.FilePath, QStringLiteral("/tmp/odd.wfm"));
        d.ColorDisplay = true;
        // The display data is computed from the document before the picture is drawn from it, so
        // both stages meet the odd values.
        EXPECT_TRUE(MemWavePipeline::RecomputeDisplay(d, MemWavePipeline::All));
        MemWaveDraw::Cursors cursors;
        // Both cursor pairs are switched on so that their read-outs are worked out from the odd
        // scales as well.
        cursors.XShown = cursors.YShown = true;
        QImage picture = MemWaveDraw::newPicture(1);
        MemWaveDraw::RedrawMemoryWave(picture, d, cursors, 1);
        EXPECT_FALSE(picture.isNull());
    }
    // The values reach the record as they stand.
    Spec s;
    s.laByte = 1;
    s.laChannel = 200;
    s.laSlots[7] = 16;
    s.ch1VoltUv = 0;
    const MemWaveDoc d = loaded(s);
    // The channel byte is taken as unsigned and not clamped: 200 stays 200 and does not turn into
    // -56.
    EXPECT_EQ(d.Para.LACurrentChannel, 200);
    // Slot 16 follows the same row formula and gives 30, one step past the 42 of slot 15.
    EXPECT_EQ(d.Para.LAChannelPos[7], 222 - 12 * 16);
    EXPECT_EQ(d.CH1VoltDiv, 0.0f);
}

// Covers the checks made on the file itself: a missing path or a FIFO gives a Read error, while an
// oversized file gives Format.
TEST(WfmReader, FilesOnDiskAreCheckedBeforeTheyAreRead) {
    QTemporaryDir dir;
    const QString good = dir.filePath(QStringLiteral("good.wfm"));
    ASSERT_TRUE(WfmTest::writeFile(good, Spec{}));
    const auto r = Wfm::readWfmFile(good);
    ASSERT_EQ(r.error, Wfm::Error::None);
    EXPECT_EQ(r.contents.ch2.size(), 601u);
    EXPECT_EQ(r.contents.ch2[599], 100);

    EXPECT_EQ(Wfm::readWfmFile(dir.filePath(QStringLiteral("missing.wfm"))).error, Wfm::Error::Read);
    {
        const TestFifo fifo(dir.filePath(QStringLiteral("fifo.wfm")));
        ASSERT_TRUE(fifo.made);
        // Opening a FIFO for reading can block until a writer appears, so the reader has to turn
        // it down without opening it; the check on the opened flag below proves that.
        EXPECT_EQ(Wfm::readWfmFile(fifo.path).error, Wfm::Error::Read);
        EXPECT_FALSE(fifo.opened);
    }
    // A sparse file far larger than any waveform is refused from its size alone.
    const QString huge = dir.filePath(QStringLiteral("huge.wfm"));
    {
        // The file starts with good bytes and is then stretched to one byte over the limit, so its
        // size is the reason left to refuse it. The inner scope closes it before the reader looks
        // at it.
        QFile f(huge);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        const auto head = WfmTest::bytes(Spec{});
        f.write(reinterpret_cast<const char*>(head.data()), qint64(head.size()));
        ASSERT_TRUE(f.resize(Wfm::MaxFileSize + 1));
    }
    EXPECT_EQ(Wfm::readWfmFile(huge).error, Wfm::Error::Format);
}

TEST(WfmReader, ResetRestoresEveryDisplayFieldButNotTheFileFacts) {
    Spec s;
    s.laByte = 1;
    s.delayPs = 2000000;
    MemWaveDoc d = loaded(s);
    // Taken before the edits below, as the reference for what the reset has to bring back.
    const MemWaveDoc asRead = d;
    d.CH1VoltDiv = 5;
    d.CH2Offset = -1;
    d.TimeDiv = 1;
    d.Delay = 9;
    d.CH2TimeDiv = 3;
    d.Para.LAChannelPos[2] = 42;
    d.Para.LACurrentChannel = 2;
    d.SampleRate = 1; // not a display field
    // Puts back scales, offsets, times and the logic analyser rows, but leaves SampleRate at the
    // edited 1, since that describes the recording and not how it is shown.
    Wfm::RestoreLoadedSettings(d);
    EXPECT_FLOAT_EQ(d.CH1VoltDiv, asRead.CH1VoltDiv);
    EXPECT_FLOAT_EQ(d.CH2Offset, asRead.CH2Offset);
    EXPECT_DOUBLE_EQ(d.TimeDiv, asRead.TimeDiv);
    EXPECT_DOUBLE_EQ(d.Delay, 2e-6);
    EXPECT_DOUBLE_EQ(d.CH2TimeDiv, asRead.CH2TimeDiv);
    EXPECT_EQ(d.Para.LAChannelPos, asRead.Para.LAChannelPos);
    EXPECT_EQ(d.Para.LACurrentChannel, 3);
    EXPECT_FLOAT_EQ(d.SampleRate, 1.0f);
}

} // namespace
