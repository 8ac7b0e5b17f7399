// The recording file reader, the replay transport and the frame drawing, without a window.
#include "common/Fifo.h"
#include "core/Texts.h"
#include "windows/replay/RecordFile.h"
#include "windows/replay/ReplayDrawing.h"
#include "windows/replay/ReplayTransport.h"
#include "windows/common/WaveRaster.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <zlib.h>

using namespace RecordFile;

namespace {

Header goodHeader(int frames = 3) {
    Header h;
    h.Magic = Magic;
    h.ChannelMode = 0;
    h.FirstFrameNo = 1;
    h.LastFrameNo = std::int16_t(frames);
    h.CH1On = 1;
    h.CH1ScaleUv = 500000;
    h.CH1PositionRows = -50;
    h.CH2On = 1;
    h.CH2ScaleUv = 2000000;
    h.CH2PositionRows = 25;
    h.TimeScalePs = 1000000;
    h.DelayPs = 0;
    return h;
}

// Row codes as the instrument stores them: frame f holds f + 100 everywhere.
QByteArray frameCodes(int frames) {
    QByteArray codes;
    for (int f = 1; f <= frames; ++f)
        codes += QByteArray(RecordDoc::FrameSamples, char(f + 100));
    return codes;
}

QByteArray rawDeflate(const QByteArray& bytes) {
    uLongf size = compressBound(uLong(bytes.size()));
    QByteArray out(qsizetype(size), '\0');
    compress(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(bytes.data()),
             uLong(bytes.size()));
    out.resize(qsizetype(size));
    return out;
}

TEST(RecordFileReader, GoodFilesFillTheContent) {
    Lang::LoadMessageText(Lang::English);
    QByteArray codes = frameCodes(3);
    codes[0] = char(3);    // below the area: row 0
    codes[1] = char(250);  // below the bottom: row 199
    codes[2] = char(124);  // row 99
    const LoadResult r = decodeRecordFile(makeRecordFile(goodHeader(), codes));
    ASSERT_EQ(r.failure, Failure::None);
    const Content& c = r.content;
    EXPECT_EQ(c.Channel, QStringLiteral("CH1"));
    EXPECT_EQ(c.FrameCount, 3);
    EXPECT_EQ(c.FirstFrame, 1);
    ASSERT_EQ(c.Samples.size(), std::size_t(3 * 1024 + 1));
    EXPECT_EQ(c.Samples[0], 0);
    EXPECT_EQ(c.Samples[1], 199);
    EXPECT_EQ(c.Samples[2], 99);
    EXPECT_EQ(c.Samples[1024], 102 - 25);
    EXPECT_EQ(c.Samples.back(), 0);
    EXPECT_EQ(c.VoltDiv, QStringLiteral("500mV"));
    EXPECT_EQ(c.Offset, QStringLiteral("-1.00V"));
    EXPECT_EQ(c.TimeDiv, QStringLiteral("1.000us"));
    EXPECT_EQ(c.Delay, QStringLiteral("0.0000s"));
    // The delay has five significant digits, the time per division four.
    for (const auto& [ps, delay] : {std::pair{1234567LL, "1.2346us"}, std::pair{-2500000LL, "-2.5000us"},
                                    std::pair{98765432100LL, "98.765ms"}}) {
        Header h = goodHeader();
        h.DelayPs = ps;
        h.TimeScalePs = ps > 0 ? ps : -ps;
        const LoadResult d = decodeRecordFile(makeRecordFile(h, codes));
        EXPECT_EQ(d.content.Delay, QString::fromLatin1(delay)) << ps;
        EXPECT_EQ(d.content.TimeDiv.size(), QString::fromLatin1(delay).size() - (ps < 0 ? 2 : 1)) << ps;
    }

    struct Case {
        const char* what;
        std::uint32_t mode, select;
        const char* channel;
    };
    const Case channels[] = {{"mode 1", 1, 0, "CH2"}, {"mode 2, select 0", 2, 0, "CH1"}, {"mode 2, select 5", 2, 5, "CH2"}};
    for (const Case& k : channels) {
        Header h = goodHeader();
        h.ChannelMode = k.mode;
        h.ChannelSelect = k.select;
        const LoadResult rr = decodeRecordFile(makeRecordFile(h, codes));
        ASSERT_EQ(rr.failure, Failure::None) << k.what;
        EXPECT_EQ(rr.content.Channel, QString::fromLatin1(k.channel)) << k.what;
    }
    Header one = goodHeader();
    one.FirstFrameNo = 3;
    one.LastFrameNo = 3;
    EXPECT_EQ(decodeRecordFile(makeRecordFile(one, codes)).content.FrameCount, 1);
}

TEST(RecordFileReader, HostileFilesGiveTheirMessage) {
    const QByteArray codes = frameCodes(3);
    const QByteArray good = makeRecordFile(goodHeader(), codes);
    auto withHeader = [&](auto change) {
        Header h = goodHeader();
        change(h);
        return makeRecordFile(h, codes);
    };
    QByteArray damaged = good;
    damaged[70] = char(damaged[70] ^ 0x5A);
    const QByteArray tooLarge = encodeHeader(goodHeader()) + rawDeflate(QByteArray(MaxBytes + 10, char(100)));
    QByteArray overLong = good + QByteArray(int(MaxBytes), '\0');

    struct Case {
        const char* what;
        QByteArray file;
        Failure expected;
    };
    const Case cases[] = {
        {"empty file", QByteArray(), Failure::BadMagic},
        {"cut inside the magic", good.left(1), Failure::BadMagic},
        {"header cut short", good.left(30), Failure::Inflate},
        {"wrong magic", withHeader([](Header& h) { h.Magic = 0xBABB; }), Failure::BadMagic},
        {"header alone", good.left(HeaderSize), Failure::Inflate},
        {"damaged stream", damaged, Failure::Inflate},
        {"stream cut short", good.left(good.size() - 6), Failure::Inflate},
        {"body beyond the limit", tooLarge, Failure::Inflate},
        {"channel CH1 off", withHeader([](Header& h) { h.CH1On = 0; }), Failure::ChannelOff},
        {"mode 1 with CH2 off", withHeader([](Header& h) { h.ChannelMode = 1; h.CH2On = 0; }), Failure::ChannelOff},
        {"frame count overflows", withHeader([](Header& h) { h.FirstFrameNo = -32768; h.LastFrameNo = 32767; }),
         Failure::BadFrames},
    };
    for (const Case& c : cases)
        EXPECT_EQ(decodeRecordFile(c.file).failure, c.expected) << c.what;
    // A file longer than the limit is read up to it; the stream ended before, so it is good.
    EXPECT_EQ(decodeRecordFile(overLong).failure, Failure::None);
    EXPECT_EQ(messageEntry(Failure::BadMagic), 27);
    EXPECT_EQ(messageEntry(Failure::Inflate), 25);
    EXPECT_EQ(messageEntry(Failure::ChannelOff), 26);

    QTemporaryDir dir;
    const LoadResult missing = loadRecordFile(dir.filePath(QStringLiteral("none.rcd")));
    EXPECT_EQ(missing.failure, Failure::CannotRead);
    EXPECT_FALSE(missing.systemError.isEmpty());
    const TestFifo fifo(dir.filePath(QStringLiteral("fifo.rcd")));
    ASSERT_TRUE(fifo.made);
    const LoadResult pipe = loadRecordFile(fifo.path);
    EXPECT_EQ(pipe.failure, Failure::CannotRead);
    EXPECT_FALSE(pipe.systemError.isEmpty());
    EXPECT_FALSE(fifo.opened);
}

// Files whose body is shorter than their frames, whose channel mode names no channel or whose frame
// range is reversed open; every frame is drawn from the samples the file holds and no further.
TEST(RecordFileReader, ShortBodiesUnknownModesAndReversedRangesOpen) {
    const QByteArray codes = frameCodes(3);
    auto opened = [&](auto change, const QString& before = {}) {
        Header h = goodHeader();
        change(h);
        return decodeRecordFile(makeRecordFile(h, codes), 25, before);
    };
    const LoadResult beyond = opened([](Header& h) { h.LastFrameNo = 9; });
    ASSERT_EQ(beyond.failure, Failure::None);
    EXPECT_EQ(beyond.content.FrameCount, 9);
    const LoadResult reversed = opened([](Header& h) { h.FirstFrameNo = 5; h.LastFrameNo = 2; });
    ASSERT_EQ(reversed.failure, Failure::None);
    EXPECT_EQ(reversed.content.FrameCount, -2);

    // An unknown mode keeps the channel and the scale texts the record had; a fresh record has none.
    const LoadResult fresh = opened([](Header& h) { h.ChannelMode = 7; });
    ASSERT_EQ(fresh.failure, Failure::None);
    EXPECT_TRUE(fresh.content.Channel.isEmpty());
    RecordDoc r;
    r.Channel = QStringLiteral("CH2");
    r.VoltDiv = QStringLiteral("kept");
    LoadResult kept = opened([](Header& h) { h.ChannelMode = 7; h.CH1On = 0; }, r.Channel);
    ASSERT_EQ(kept.failure, Failure::None);
    EXPECT_EQ(kept.content.Channel, QStringLiteral("CH2"));
    EXPECT_EQ(kept.content.VoltDiv, QStringLiteral("2.00V")); // CH2's own scale
    EXPECT_EQ(opened([](Header& h) { h.ChannelMode = 7; h.CH2On = 0; }, r.Channel).failure, Failure::ChannelOff);
    LoadResult none = opened([](Header& h) { h.ChannelMode = 7; });
    apply(std::move(none.content), QStringLiteral("/tmp/n.rcd"), r = RecordDoc{});
    EXPECT_TRUE(r.FileLoaded);

    // The replay runs over frames the body lacks and draws only what it holds.
    for (const std::int16_t last : {std::int16_t(9), std::int16_t(2)}) {
        SCOPED_TRACE(last);
        RecordDoc rec;
        rec.ColorDisplay = true;
        rec.LoopReplay = false;
        rec.ReplayInterval = 0.05;
        LoadResult l = opened([&](Header& h) { h.FirstFrameNo = 5; h.LastFrameNo = last; });
        ASSERT_EQ(l.failure, Failure::None);
        apply(std::move(l.content), QStringLiteral("/tmp/s.rcd"), rec);
        Replay::Controls ctl;
        Replay::Transport t(rec, ctl);
        QImage picture(650, 450, QImage::Format_RGB32);
        t.draw = [&] { ReplayDrawing::DrawRecordFrame(picture, rec); };
        t.fileLoaded();
        for (int i = 0; i < 12; ++i) t.clicked(5); // next frame, past the samples held
        EXPECT_GE(rec.CurrentFrame, 1);
        t.clicked(4);
        ReplayDrawing::DrawRecordFrame(picture, rec);
        EXPECT_FALSE(ctl.timerOn && !rec.LoopReplay && rec.CurrentFrame >= rec.FrameCount);
    }
}

// A record with a file of `frames` frames, ready to replay.
RecordDoc loadedRecord(int frames, bool loop) {
    RecordDoc r;
    LoadResult l = decodeRecordFile(makeRecordFile(goodHeader(frames), frameCodes(frames)));
    apply(std::move(l.content), QStringLiteral("/tmp/x.rcd"), r);
    r.LoopReplay = loop;
    r.ReplayInterval = 0.05;
    r.ColorDisplay = true;
    return r;
}

struct Harness {
    explicit Harness(int frames, bool loop) : r(loadedRecord(frames, loop)), t(r, c) {
        t.draw = [this] { drawn.push_back(r.CurrentFrame); };
        c.sliderMaximum = frames;
        t.fileLoaded();
    }
    RecordDoc r;
    Replay::Controls c;
    Replay::Transport t;
    std::vector<int> drawn;
};

TEST(ReplayTransport, SingleReplayStopsAtItsLastFrameAndStartsOver) {
    Harness h(3, false);
    EXPECT_EQ(h.r.ReplayStatus, Replay::Playing);
    EXPECT_TRUE(h.c.timerOn);
    EXPECT_EQ(h.c.timerMs, 50);
    h.t.tick();
    h.t.tick();
    EXPECT_EQ(h.r.CurrentFrame, 3);
    EXPECT_EQ(h.r.ReplayStatus, Replay::Paused);
    EXPECT_FALSE(h.c.timerOn);
    EXPECT_EQ(h.c.statePicture[1], Replay::PauseDown);
    EXPECT_FALSE(h.c.playEnabled[1]);
    EXPECT_EQ(h.drawn, (std::vector<int>{1, 2, 3}));
    // Replay again: frame 1, and the slider with it.
    h.t.clicked(0);
    EXPECT_EQ(h.r.CurrentFrame, 1);
    EXPECT_EQ(h.c.sliderValue, 1);
    EXPECT_TRUE(h.c.timerOn);
}

TEST(ReplayTransport, LoopsStepsAndStops) {
    Harness loop(3, true);
    loop.t.tick();
    loop.t.tick();
    loop.t.tick();
    EXPECT_EQ(loop.r.CurrentFrame, 1);
    EXPECT_EQ(loop.r.ReplayStatus, Replay::Playing);

    // Next while playing halts on the following frame; next at the end wraps in loop mode.
    loop.t.clicked(5);
    EXPECT_EQ(loop.r.CurrentFrame, 2);
    EXPECT_EQ(loop.r.ReplayStatus, Replay::Paused);
    loop.t.clicked(4);
    EXPECT_EQ(loop.r.CurrentFrame, 3);
    loop.t.clicked(5);
    EXPECT_EQ(loop.r.CurrentFrame, 1);
    loop.t.clicked(6);
    EXPECT_EQ(loop.r.CurrentFrame, 1);
    loop.t.clicked(2);
    EXPECT_EQ(loop.r.ReplayStatus, Replay::Stopped);
    EXPECT_EQ(loop.c.statePicture[2], Replay::StopDown);
    EXPECT_EQ(loop.c.statePicture[1], Replay::PauseUp);
    loop.t.clicked(7);
    EXPECT_FALSE(loop.r.LoopReplay);
    EXPECT_EQ(loop.c.loopPictures, (std::array<int, 3>{1, 9, 10}));

    Harness single(3, false);
    single.t.clicked(4);
    single.t.clicked(5);
    EXPECT_EQ(single.r.CurrentFrame, 3); // next at the end keeps the end in single mode
    // The status strip shows the frame a button went to, not the one it left.
    std::vector<int> counter;
    single.t.showStatus = [&] { counter.push_back(single.r.CurrentFrame); };
    single.t.clicked(3);
    ASSERT_FALSE(counter.empty());
    EXPECT_EQ(counter.back(), 1);
    single.t.clicked(4);
    EXPECT_EQ(counter.back(), 3);

    // A one-frame single replay stops at once instead of ticking on that frame for good.
    Harness one(1, false);
    EXPECT_EQ(one.r.ReplayStatus, Replay::Paused);
    EXPECT_FALSE(one.c.timerOn);

    // Dragging while playing pauses and resumes on release; while paused it stays paused.
    Harness drag(5, true);
    drag.t.sliderPressed();
    EXPECT_EQ(drag.r.ReplayStatus, Replay::Paused);
    drag.t.sliderScroll(4);
    drag.t.setSlider(4);
    drag.t.sliderReleased();
    EXPECT_EQ(drag.r.ReplayStatus, Replay::Playing);
    EXPECT_EQ(drag.r.CurrentFrame, 4);
    drag.t.RecordReplayPause();
    drag.t.sliderPressed();
    drag.t.sliderReleased();
    EXPECT_EQ(drag.r.ReplayStatus, Replay::Paused);
}

// At the largest frame counts the frame after the last still lies beyond the count: a loop goes back
// to frame 1 instead of showing the last frame for ever. The recording counts 32767 frames in a body
// of one sample.
TEST(ReplayTransport, TheLargestFrameCountsLoopBackToFrameOne) {
    QFile fixture(QStringLiteral(TM_FIXTURES "/replay/frames_32767_one_sample.rcd"));
    ASSERT_TRUE(fixture.open(QIODevice::ReadOnly));
    const QByteArray file = fixture.readAll();
    for (const std::int16_t frames : {std::int16_t(32766), std::int16_t(32767)}) {
        SCOPED_TRACE(frames);
        Header h = *decodeHeader(file);
        h.LastFrameNo = frames;
        LoadResult l = decodeRecordFile(encodeHeader(h) + file.mid(HeaderSize));
        ASSERT_EQ(l.failure, Failure::None);
        ASSERT_EQ(l.content.FrameCount, frames);
        RecordDoc r;
        apply(std::move(l.content), QStringLiteral("/tmp/big.rcd"), r);
        r.LoopReplay = true;
        r.ReplayInterval = 0.05;
        Replay::Controls c;
        Replay::Transport t(r, c);
        t.fileLoaded();
        t.clicked(4);
        ASSERT_EQ(r.CurrentFrame, frames);
        t.tick();
        EXPECT_EQ(r.CurrentFrame, 1);
        EXPECT_EQ(c.sliderValue, 1);
        EXPECT_EQ(r.ReplayStatus, Replay::Playing);
        t.clicked(4);
        t.clicked(5); // next at the last frame
        EXPECT_EQ(r.CurrentFrame, 1);
        t.clicked(6); // previous at frame 1
        EXPECT_EQ(r.CurrentFrame, 1);
        // A single replay stays on its last frame, paused.
        t.clicked(7);
        t.clicked(0);
        t.clicked(4);
        t.clicked(5);
        EXPECT_EQ(r.CurrentFrame, frames);
        EXPECT_EQ(r.ReplayStatus, Replay::Paused);
    }
}

TEST(ReplayTransport, IntervalStepsInWholeMilliseconds) {
    Harness h(3, true);
    h.t.RecordReplayPause();
    h.t.intervalPressed(true);
    EXPECT_EQ(h.r.ReplayInterval, 0.051);
    std::vector<double> after;
    for (int i = 1; i <= 15; ++i) {
        h.t.intervalTick();
        after.push_back(h.r.ReplayInterval);
    }
    EXPECT_EQ(after[4], 0.051);  // ticks 1..5 change nothing
    EXPECT_EQ(after[9], 0.061);  // ticks 6..10 add 2 ms each
    EXPECT_EQ(after[14], 0.086); // ticks 11..15 add 5 ms each
    for (int i = 0; i < 3000; ++i)
        h.t.intervalTick();
    EXPECT_EQ(h.r.ReplayInterval, 60.0);
    h.t.intervalReleased();
    EXPECT_FALSE(h.c.speedTimerOn);

    h.r.ReplayInterval = 1.0;
    h.t.intervalPressed(true);
    EXPECT_EQ(h.r.ReplayInterval, 1.001);
    h.r.ReplayInterval = 1.01;
    h.t.intervalPressed(false);
    EXPECT_EQ(h.r.ReplayInterval, 1.0);
    h.r.ReplayInterval = 0.002;
    h.t.intervalPressed(false);
    h.t.intervalPressed(false);
    EXPECT_EQ(h.r.ReplayInterval, 0.001);
    h.t.defaultInterval();
    EXPECT_EQ(h.r.ReplayInterval, 0.05);

    EXPECT_EQ(Replay::intervalMs(0.0125), 12);
    EXPECT_EQ(Replay::intervalMs(0.051), 51);
    EXPECT_EQ(Replay::intervalMs(0), 1);
    EXPECT_EQ(Replay::intervalMs(1e9), 60000);
}

TEST(ReplayTransport, FirstRenderBringsSheetValuesIntoRange) {
    RecordDoc r = loadedRecord(4, true);
    r.ReplayStarted = true;
    r.ReplayStatus = Replay::Paused;
    r.ReplayInterval = 0;
    r.CurrentFrame = 99;
    Replay::Controls c;
    Replay::Transport t(r, c);
    t.firstRender();
    EXPECT_EQ(r.ReplayInterval, 0.001);
    EXPECT_EQ(c.timerMs, 1);
    EXPECT_EQ(r.CurrentFrame, 4);
    EXPECT_EQ(c.sliderValue, 4);
    EXPECT_EQ(c.sliderMaximum, 4);
    EXPECT_TRUE(c.sliderEnabled);
    EXPECT_FALSE(c.playEnabled[1]);
    EXPECT_FALSE(c.timerOn);

    RecordDoc fresh;
    Replay::Controls fc;
    Replay::Transport ft(fresh, fc);
    ft.firstRender();
    for (int i = 0; i <= 6; ++i)
        EXPECT_FALSE(fc.playEnabled[std::size_t(i)]) << i;
    EXPECT_TRUE(fc.playEnabled[7]);
    ft.ReplayStart(); // no file: nothing
    EXPECT_FALSE(fresh.ReplayStarted);
}

QRgb at(const QImage& img, int x, int y) {
    return img.pixel(x, y) | 0xff000000;
}

TEST(ReplayDrawing, FrameInBothLooks) {
    RecordDoc r = loadedRecord(2, true);
    r.CurrentFrame = 2; // every sample of frame 2 is row 102 - 25 = 77
    QImage img(350, 250, QImage::Format_RGB32); // W = 300, H = 200
    ReplayDrawing::DrawRecordFrame(img, r);
    EXPECT_EQ(at(img, 26, 100), 0xffc0c0c0u);  // the left side of the frame
    EXPECT_EQ(at(img, 200, 25 + 77), 0xffffff00u); // the trace, CH1 yellow
    EXPECT_EQ(at(img, 5, 5), 0xff000000u);     // the background
    // The CH1 marker at -1 V on 0.5 V/div: two divisions below the middle, y0 = 25 + 150 - 5.
    EXPECT_EQ(at(img, 6, 170), 0xffffff00u);
    EXPECT_EQ(at(img, 15, 170), 0xffffff00u);
    // The trigger marker at the middle for a delay of 0.
    EXPECT_EQ(at(img, 171, 30), 0xffff8000u);

    r.ColorDisplay = false;
    ReplayDrawing::DrawRecordFrame(img, r);
    EXPECT_EQ(at(img, 5, 5), 0xffffffffu);
    EXPECT_EQ(at(img, 200, 25 + 77), 0xff000000u);
    EXPECT_EQ(at(img, 26, 100), 0xff000000u);
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const QRgb p = at(img, x, y);
            ASSERT_TRUE(p == 0xffffffffu || qRed(p) == qGreen(p)) << x << "," << y; // no colour in B&W
        }
}

TEST(ReplayDrawing, ZeroScalesAndTinyPicturesDrawWithoutMarkers) {
    RecordDoc r = loadedRecord(1, true);
    r.VoltDiv = QStringLiteral("0V");
    r.TimeDiv = QStringLiteral("garbage");
    QImage img(350, 250, QImage::Format_RGB32);
    ReplayDrawing::DrawRecordFrame(img, r);
    EXPECT_EQ(at(img, 6, 170), 0xff000000u); // no channel marker
    EXPECT_EQ(at(img, 171, 35), 0xff000000u); // no trigger marker
    for (QSize s : {QSize(1, 1), QSize(10, 10), QSize(49, 49), QSize(60, 400)}) {
        QImage tiny(s, QImage::Format_RGB32);
        ReplayDrawing::DrawRecordFrame(tiny, r); // ends, whatever the size
        EXPECT_EQ(tiny.size(), s);
    }
    // A record whose samples end inside the frame draws up to its last sample only (frame 1 is
    // row 101 - 25 = 76 throughout).
    r.Samples.resize(500);
    ReplayDrawing::DrawRecordFrame(img, r);
    EXPECT_EQ(at(img, 100, 25 + 76), 0xffffff00u);
    EXPECT_EQ(at(img, 250, 25 + 76), 0xff000000u);
}

// With the grid 300 wide (kx = 1) a frame's trace runs over its samples 213 to 811 and no further:
// the first segment from 213 to 214 at the left edge, then one sample a half column.
TEST(ReplayDrawing, AFramesTraceTakesItsSamples213To811) {
    RecordDoc r = loadedRecord(2, true);
    r.CurrentFrame = 2;
    const std::size_t base = RecordDoc::FrameSamples;
    for (std::size_t k = 0; k < RecordDoc::FrameSamples; ++k) r.Samples[base + k] = 100; // y = 125
    r.Samples[base + 212] = 0;   // y = 25: must not be drawn
    r.Samples[base + 213] = 150; // y = 175: the first segment's lower end
    r.Samples[base + 812] = 0;   // must not be drawn
    r.Samples[base + 811] = 60;  // y = 85: the last point, at the right edge
    QImage img(350, 250, QImage::Format_RGB32);
    ReplayDrawing::DrawRecordFrame(img, r);
    const QRgb yellow = 0xffffff00u;
    EXPECT_EQ(at(img, 25, 150), yellow);
    EXPECT_EQ(at(img, 25, 125), yellow);
    EXPECT_EQ(at(img, 324, 85), yellow);
    for (int y = 25; y < 80; ++y)
        for (int x = 25; x < 330; ++x) ASSERT_NE(at(img, x, y), yellow) << x << "," << y;
}

// The texts below the grid stand at their places across the row; at every width the window can
// take (its narrowest picture is 410 pixels) none runs into the next, and each is drawn in a smaller
// but legible size of the font where its place is narrow (and cut where even that is too wide).
TEST(ReplayDrawing, TheTextRowKeepsEachTextInItsPlaceAtEveryWidth) {
    RecordDoc r = loadedRecord(1, true);
    r.VoltDiv = QStringLiteral("500mV");
    r.Offset = QStringLiteral("-100mV");
    r.TimeDiv = QStringLiteral("500.0us");
    r.Delay = QStringLiteral("-12.345ms");
    const QString texts[] = {QStringLiteral("CH1"), QStringLiteral("Volt/Div: ") + r.VoltDiv,
                             QStringLiteral("Offset: ") + r.Offset, QStringLiteral("TimeDiv: ") + r.TimeDiv,
                             QStringLiteral("Delay: ") + r.Delay};
    for (const int width : {410, 450, 500, 560, 610, 700, 900}) {
        SCOPED_TRACE(width);
        QImage img(width, 250, QImage::Format_RGB32);
        ReplayDrawing::DrawRecordFrame(img, r);
        const double W = width - 50;
        const int starts[] = {25, WaveRaster::roundPixel(25 + W * 5 / 60), WaveRaster::roundPixel(25 + W * 18 / 60),
                              WaveRaster::roundPixel(W / 2 + 25), WaveRaster::roundPixel(25 + W * 45 / 60), width + 4};
        const int top = 200 + 31 - 3, bottom = std::min(200 + 31 + 14, img.height() - 1);
        for (int i = 0; i < 5; ++i) {
            // The last columns before the next text hold none of this one.
            for (int x = starts[i + 1] - 4; x < std::min(starts[i + 1], width); ++x)
                for (int y = top; y <= bottom; ++y) ASSERT_EQ(at(img, x, y), 0xff000000u) << i << " " << x << "," << y;
            // The text is set no smaller than a legible size: its first capital stays 7 pixels high.
            int capTop = bottom + 1, capBottom = top - 1;
            for (int x = starts[i]; x < starts[i] + 6; ++x)
                for (int y = top; y <= bottom; ++y)
                    if (at(img, x, y) != 0xff000000u)
                        capTop = std::min(capTop, y), capBottom = std::max(capBottom, y);
            EXPECT_GE(capBottom - capTop + 1, 7) << texts[i].toStdString();
            int ink = 0;
            for (int x = starts[i]; x < std::min(starts[i + 1] - 4, width); ++x)
                for (int y = top; y <= bottom; ++y) ink += at(img, x, y) != 0xff000000u;
            EXPECT_GT(ink, 20) << i;
        }
    }
}

// In a narrow strip the status word keeps to the room before the frame counter, legible and cut,
// in both languages.
TEST(ReplayDrawing, TheStatusStripKeepsItsWordBeforeTheCounter) {
    for (const QString& word : {QStringLiteral("Replaying"), QStringLiteral("正在回放")})
        for (const int width : {120, 140, 400}) {
            SCOPED_TRACE(width);
            QImage strip(width, 28, QImage::Format_RGB32);
            ReplayDrawing::DrawStatusStrip(strip, word, 12, 40, true);
            int wordRight = -1, wordTop = 99, wordBottom = -1, counterLeft = width;
            for (int y = 0; y < 28; ++y)
                for (int x = 0; x < width; ++x) {
                    const QRgb p = at(strip, x, y);
                    if (p == 0xffffffffu) {
                        wordRight = std::max(wordRight, x);
                        wordTop = std::min(wordTop, y), wordBottom = std::max(wordBottom, y);
                    }
                    if (p == 0xff00ff00u) counterLeft = std::min(counterLeft, x);
                }
            ASSERT_GE(wordRight, 30);
            EXPECT_LT(wordRight + 1, counterLeft);
            EXPECT_GE(wordBottom - wordTop + 1, 7);
        }
}

// A text that fits its place is drawn as it is; a wider one keeps within its place.
TEST(ReplayDrawing, AFittedTextKeepsToItsPlace) {
    const QString text = QStringLiteral("TimeDiv: 500.0us");
    QImage plain(200, 30, QImage::Format_RGB32), fitted(200, 30, QImage::Format_RGB32);
    plain.fill(0xff000000u);
    fitted.fill(0xff000000u);
    WaveRaster::Raster(plain).text(10, 5, text, 0xffffffffu, true);
    const int plainEnd = 10 + WaveRaster::textWidth(text, true);
    WaveRaster::Raster(fitted).fittedText(10, 5, text, 0xffffffffu, true, plainEnd);
    EXPECT_EQ(plain, fitted);
    for (const int room : {80, 60, 30}) {
        fitted.fill(0xff000000u);
        WaveRaster::Raster(fitted).fittedText(10, 5, text, 0xffffffffu, true, 10 + room);
        int inside = 0;
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 200; ++x) {
                if (fitted.pixel(x, y) == 0xffffffffu) ++inside;
                if (x >= 10 + room) ASSERT_NE(fitted.pixel(x, y), 0xffffffffu) << room << " " << x;
            }
        EXPECT_GT(inside, 30);
    }
}

} // namespace
