// The recording file reader, the replay transport and the frame drawing, without a window.
#include "common/Fifo.h"
#include "core/Texts.h"
#include "windows/replay/RecordFile.h"
#include "windows/replay/ReplayDrawing.h"
#include "windows/replay/ReplayTransport.h"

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
        {"header cut short", good.left(30), Failure::BadMagic},
        {"wrong magic", withHeader([](Header& h) { h.Magic = 0xBABB; }), Failure::BadMagic},
        {"header alone", good.left(HeaderSize), Failure::Inflate},
        {"damaged stream", damaged, Failure::Inflate},
        {"stream cut short", good.left(good.size() - 6), Failure::Inflate},
        {"body beyond the limit", tooLarge, Failure::Inflate},
        {"channel CH1 off", withHeader([](Header& h) { h.CH1On = 0; }), Failure::ChannelOff},
        {"mode 1 with CH2 off", withHeader([](Header& h) { h.ChannelMode = 1; h.CH2On = 0; }), Failure::ChannelOff},
        {"unknown channel mode", withHeader([](Header& h) { h.ChannelMode = 7; }), Failure::BadFrames},
        {"reversed frame range", withHeader([](Header& h) { h.FirstFrameNo = 5; h.LastFrameNo = 2; }),
         Failure::BadFrames},
        {"frame count overflows", withHeader([](Header& h) { h.FirstFrameNo = -32768; h.LastFrameNo = 32767; }),
         Failure::BadFrames},
        {"frames beyond the body", withHeader([](Header& h) { h.LastFrameNo = 4; }), Failure::BadFrames},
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
    drag.t.pause();
    drag.t.sliderPressed();
    drag.t.sliderReleased();
    EXPECT_EQ(drag.r.ReplayStatus, Replay::Paused);
}

TEST(ReplayTransport, IntervalStepsInWholeMilliseconds) {
    Harness h(3, true);
    h.t.pause();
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
    ft.start(); // no file: nothing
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

} // namespace
