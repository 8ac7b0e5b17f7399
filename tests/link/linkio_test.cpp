// The command layer, connecting and the block readers against the simulated instrument on a
// pseudo-terminal, over the serial link and over an ASRL resource of our VISA layer.
#include "LinkFixture.h"

#include "core/Clock.h"
#include "core/NativeLibs.h"
#include "common/ThreadSwitches.h"
#include "core/Wait.h"

#include <QCoreApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QFile>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <unistd.h>
#include <vector>

namespace {

using LinkTest::LinkFixture;
using Pauses = std::vector<int>;

const QStringList ConnectLog{":KEY:LOCK ENABLE", ":WAVeform:POINts:MODE NORmal", "*IDN?", ":MATH:DISPLAY?"};

class SerialLink : public LinkFixture {
protected:
    void SetUp() override {
        LinkFixture::SetUp();
        useSerialLink();
    }
};

class VisaLink : public LinkFixture {
protected:
    void SetUp() override {
        LinkFixture::SetUp();
        useVisaLink();
    }
};

TEST_F(SerialLink, ConnectLocksIdentifiesAndReadsTheMathDisplay) {
    sim.mathDisplay = QStringLiteral("ON");
    LinkState::ConnectDSO();
    EXPECT_TRUE(LinkState::Connected);
    EXPECT_FALSE(LinkState::Connecting);
    EXPECT_TRUE(LinkState::LinkOpen);
    EXPECT_EQ(sim.log, ConnectLog);
    EXPECT_TRUE(sim.keysLocked);
    EXPECT_EQ(LinkState::IdnModel, "QM7202CD");
    EXPECT_EQ(LinkState::HasLA, 1);
    EXPECT_EQ(LinkState::BandwidthClass, 4);
    EXPECT_EQ(LinkState::ZeroRow, 25);
    EXPECT_EQ(mathDisplay, Lang::DisplayText[88]);
    EXPECT_EQ(lights(), "on");
    EXPECT_TRUE(prompts.shown.empty());
    // 38400 baud paces 3 ms per character, line feed included.
    EXPECT_EQ(clock.pauses, (Pauses{17 * 3, 100, 50, 29 * 3, 100, 6 * 3, 15 * 3}));
    EXPECT_EQ(comm->Settings(), "38400,n,8,1");
}

TEST_F(VisaLink, ConnectLocksIdentifiesAndReadsTheMathDisplay) {
    LinkState::ConnectDSO();
    EXPECT_TRUE(LinkState::Connected);
    EXPECT_EQ(received(), ConnectLog);
    EXPECT_EQ(LinkState::VisaResourceName, "ASRL" + pty.slavePath() + "::INSTR");
    EXPECT_EQ(LinkState::DeviceNumber, 1);
    EXPECT_EQ(LinkState::VisaKind, 0);
    EXPECT_EQ(mathDisplay, Lang::DisplayText[89]);
    EXPECT_EQ(clock.pauses, (Pauses{100, 200, 50, 100, 200, 100, 100}));
    EXPECT_TRUE(prompts.shown.empty());
}

TEST_F(SerialLink, QueryReturnsTheTextBeforeTheLineFeedAndSendPacesAtTheBaudRate) {
    sim.mathDisplay = QStringLiteral("ON");
    LinkState::Connected = true;
    LinkState::BaudRate = QStringLiteral("9600");
    LinkState::RS232Open();
    EXPECT_EQ(LinkState::QueryCommand(QStringLiteral(":MATH:DISPLAY?")), "ON");
    LinkState::SendCommand(QStringLiteral("*IDN?"));
    EXPECT_EQ(clock.pauses, (Pauses{47, 19, 100}));
}

// A send pause is a sleep for the link: an answer that arrives meanwhile waits in the driver and is
// taken only once the pause is over, even where the pause lets the event loop run.
TEST_F(SerialLink, AnAnswerIsTakenOnlyAfterTheSendPause) {
    struct LoopingClock : Clock {
        void pause(int ms) override {
            pauses.push_back(ms);
            PumpUntil([] { return false; }, 40); // the simulator answers within this
            takenDuring.push_back(LinkState::RxStarted);
        }
        qint64 nowMs() const override { return 0; }
        std::vector<int> pauses;
        std::vector<bool> takenDuring;
    } looping;
    sim.mathDisplay = QStringLiteral("ON");
    LinkState::Connected = true;
    LinkState::RS232Open();
    setAppClock(&looping);
    const QString answer = LinkState::QueryCommand(QStringLiteral(":MATH:DISPLAY?"));
    setAppClock(&clock);
    EXPECT_EQ(answer, "ON");
    ASSERT_FALSE(looping.takenDuring.empty());
    EXPECT_FALSE(looping.takenDuring.front());
}

TEST_F(VisaLink, QueryKeepsTheLineFeedAndCommandsGoOutWithOne) {
    openVisaConnected();
    whileSimPaused([&] { sim.mathDisplay = QStringLiteral("ON"); });
    EXPECT_EQ(LinkState::QueryCommand(QStringLiteral(":MATH:DISPLAY?")), "ON\n");
    LinkState::SendCommand(QStringLiteral("*IDN?"));
    LinkState::SendCommand(
        QStringLiteral(":KEY:RUN\r\n:KEY:STOP")); // a stray line break cannot add a command
    EXPECT_EQ(received(), (QStringList{":MATH:DISPLAY?", "*IDN?", ":KEY:RUN:KEY:STOP"}));
    EXPECT_EQ(clock.pauses, (Pauses{100, 100, 200, 100, 200}));
}

// With the link closed nothing is sent, the closing pauses stay, a query returns "" at once.
TEST_F(SerialLink, ClosedLinkSendsNothing) {
    LinkState::RS232Open();
    LinkState::SendCommand(QStringLiteral(":KEY:RUN"));
    EXPECT_EQ(LinkState::QueryCommand(QStringLiteral("*IDN?")), "");
    EXPECT_EQ(clock.pauses, Pauses{100});
    LinkState::Connected = true;
    LinkState::QueryCommand(QStringLiteral("*IDN?"));
    EXPECT_EQ(sim.log, QStringList{"*IDN?"});
}

TEST_F(VisaLink, ClosedLinkSendsNothing) {
    openVisaConnected();
    LinkState::Connected = false;
    LinkState::SendCommand(QStringLiteral(":KEY:RUN"));
    EXPECT_EQ(LinkState::QueryCommand(QStringLiteral("*IDN?")), "");
    std::int32_t count = -7;
    EXPECT_FALSE(LinkState::VisaReadWaveBlock(count, 611));
    EXPECT_EQ(count, -7);
    std::vector<std::uint8_t> image(LinkState::ScreenImageBytes, 0x33);
    EXPECT_FALSE(LinkState::GetScreenImage(image));
    EXPECT_EQ(image[0], 0x33);
    EXPECT_EQ(clock.pauses, Pauses{200});
    EXPECT_TRUE(received().isEmpty());
    EXPECT_TRUE(prompts.shown.empty());
}

TEST_F(SerialLink, SilentInstrumentGivesEmptyAnswerAndStaysConnected) {
    LinkState::Connected = true;
    LinkState::RS232Open();
    sim.misbehave.silent = true;
    EXPECT_EQ(LinkState::QueryCommand(QStringLiteral("*IDN?")), "");
    EXPECT_TRUE(LinkState::Connected);
    EXPECT_GE(LinkState::TimeoutTicks, 40);
    // An answer cut short before its line feed ends the same way.
    sim.misbehave.silent = false;
    sim.misbehave.stopAfterBytes = 10;
    EXPECT_EQ(LinkState::QueryCommand(QStringLiteral("*IDN?")), "");
    EXPECT_TRUE(prompts.shown.empty());
}

TEST_F(SerialLink, AnswerInPiecesIsGatheredAndALateAnswerIsDroppedAtTheNextSend) {
    LinkState::Connected = true;
    LinkState::RS232Open();
    sim.misbehave.pieceSize = 3;
    sim.misbehave.pieceDelayMs = 2;
    const QString idn = LinkState::QueryCommand(QStringLiteral("*IDN?"));
    EXPECT_EQ(idn.trimmed(), sim.identification); // the whole answer, no bytes of the block before it
    sim.misbehave = {};
    sim.mathDisplay = QStringLiteral("ON");
    EXPECT_EQ(LinkState::QueryCommand(QStringLiteral(":MATH:DISPLAY?")), "ON");
}

// Only silence bounds a wait: an answer whose pieces come 1.4 s apart (14 ticks) is still taken
// when the whole of it takes longer than the 40 ticks of a time-out.
TEST_F(SerialLink, SlowAnswerIsBoundedOnlyBySilence) {
    TimeoutTicker::setFallbackInterval(25); // 40 ticks of silence: 1 s
    LinkState::Connected = true;
    LinkState::RS232Open();
    // The identification and its line feed: 5 pieces over 1.5 s, longer than the silence, but
    // faster than the slowest line (300 baud) carries them.
    sim.misbehave.pieceSize = 10;
    sim.misbehave.pieceDelayMs = 300;
    const QString idn = LinkState::QueryCommand(QStringLiteral("*IDN?"));
    EXPECT_EQ(idn.trimmed(), sim.identification); // the whole answer, no bytes of the block before it
    EXPECT_TRUE(LinkState::Connected);
}

// A device that trickles one byte just under each time-out does not hold the wait for the whole
// answer: it ends, as a time-out, once it took longer than the bytes at 300 baud and one time-out.
TEST_F(SerialLink, TricklingAnswerEndsAsATimeOut) {
    LinkState::Connected = true;
    LinkState::RS232Open();
    sim.misbehave.pieceSize = 1;
    sim.misbehave.pieceDelayMs = 180; // just under the 200 ms of silence
    EXPECT_EQ(LinkState::QueryCommand(QStringLiteral("*IDN?")), "");
    EXPECT_LT(LinkState::RxTotal, 10);
    EXPECT_TRUE(LinkState::Connected);
    EXPECT_TRUE(prompts.shown.empty());
}

// The silence limit is real time as well as ticks: a ticker that runs ahead (a coarse timer fires
// early) does not end the wait before 40 ticks' worth of time.
TEST_F(SerialLink, TicksThatRunAheadDoNotShortenTheSilence) {
    LinkState::Connected = true;
    LinkState::RS232Open();
    sim.misbehave.silent = true;
    QTimer early; // a second tick source, four times as fast as the wait's own 5 ms ticker
    QObject::connect(&early, &QTimer::timeout, [] { TimeoutTicker::tick(); });
    early.start(1);
    QElapsedTimer t;
    t.start();
    EXPECT_EQ(LinkState::QueryCommand(QStringLiteral("*IDN?")), "");
    EXPECT_GE(t.elapsed(), 40 * 5);
}

TEST_F(SerialLink, ConnectRejectsForeignOrSilentInstrumentsAndUnlocksThem) {
    struct Case {
        const char* idn;
        bool silent;
        int hasLA;
    } cases[] = {{"OTHER MAKER,QM7202D,1,1", false, 0},
                 {"QUORL TECHNOLOGIES,QM7202,1,1", false, 0},
                 {"QUORL TECHNOLOGIES,QM7202D", false, 0},
                 {"", true, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.idn);
        sim.log.clear();
        prompts.shown.clear();
        LinkState::HasLA = 7;
        sim.misbehave.foreignIdentification = QString::fromLatin1(c.idn);
        sim.misbehave.silent = c.silent;
        // The connect shows the busy pointer while it waits for the instrument, and only then.
        bool busyWhileWaiting = false;
        QTimer::singleShot(0, [&] {
            const QCursor* pointer = QGuiApplication::overrideCursor();
            busyWhileWaiting = pointer && pointer->shape() == Qt::WaitCursor;
        });
        LinkState::ConnectDSO();
        EXPECT_TRUE(busyWhileWaiting);
        EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
        EXPECT_FALSE(LinkState::Connected);
        EXPECT_FALSE(LinkState::Connecting);
        EXPECT_TRUE(LinkState::LinkOpen);
        EXPECT_EQ(shownTexts(), std::vector<QString>{shown(3, 4)});
        EXPECT_EQ(mathDisplay, Lang::DisplayText[89]);
        EXPECT_EQ(lights(), "off");
        PumpUntilSimIdle();
        EXPECT_EQ(sim.log.last(), ":KEY:LOCK DISABLE");
        EXPECT_FALSE(sim.keysLocked);
    }
}

TEST_F(VisaLink, NoResourceOrAFailedOpenShowsTheDeviceInitMessage) {
    Sim::unlistFromVisaConfig(config, pty.slavePath());
    LinkState::ConnectDSO();
    EXPECT_FALSE(LinkState::LinkOpen);
    EXPECT_FALSE(LinkState::Connected);
    EXPECT_EQ(shownTexts(), std::vector<QString>{shown(18, 19)});
    EXPECT_TRUE(clock.pauses.empty());

    prompts.shown.clear();
    QFile f(config);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("ASRL/nonexistent/tty::INSTR\n");
    f.close();
    LinkState::ConnectDSO();
    EXPECT_FALSE(LinkState::LinkOpen);
    EXPECT_EQ(shownTexts(), std::vector<QString>{shown(18, 19)});
}

TEST_F(VisaLink, SeveralResourcesGoToTheChooserInOrderAndCancelEndsSilently) {
    QFile f(config);
    ASSERT_TRUE(f.open(QIODevice::Append));
    f.write("ASRL/dev/null::INSTR\n");
    f.close();
    QStringList offered;
    LinkState::ChooseResource = [&](const QStringList& names) {
        offered = names;
        return false;
    };
    LinkState::DeviceNumber = 2;
    LinkState::ConnectDSO();
    EXPECT_EQ(offered, (QStringList{"ASRL" + pty.slavePath() + "::INSTR", "ASRL/dev/null::INSTR"}));
    EXPECT_EQ(LinkState::ResourceList[1], "ASRL/dev/null::INSTR");
    EXPECT_FALSE(LinkState::LinkOpen);
    EXPECT_TRUE(prompts.shown.empty());

    LinkState::ChooseResource = [&](const QStringList& names) {
        LinkState::VisaResourceName = names.first();
        return true;
    };
    LinkState::ConnectDSO();
    EXPECT_TRUE(LinkState::Connected);
}

namespace {
struct PaintProbe : QWidget {
    PaintProbe() {
        resize(60, 40);
        show();
        PumpUntil([this] { return paints > 0; }, 5000);
    }
    void paintEvent(QPaintEvent*) override {
        ++paints;
        const QCursor* c = QGuiApplication::overrideCursor();
        busyPointer = c && c->shape() == Qt::WaitCursor;
    }
    int paints = 0;
    bool busyPointer = false;
};
} // namespace

// A VISA call blocks until the instrument answers: meanwhile the windows are repainted under the
// busy pointer, and the program's timers wait.
TEST_F(VisaLink, WindowsArePaintedWhileACallBlocks) {
    openVisaConnected();
    whileSimPaused([&] { sim.misbehave.delayMs = 150; });
    PaintProbe w;
    int ticks = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] { ++ticks; });
    timer.start(1);
    w.paints = 0;
    w.update();
    EXPECT_EQ(LinkState::QueryCommand(QStringLiteral("*IDN?")), sim.identification + "\n");
    EXPECT_GT(w.paints, 0);
    EXPECT_TRUE(w.busyPointer);
    EXPECT_EQ(ticks, 0);
    EXPECT_TRUE(LinkState::Connected);
}

// Over a serial resource a query that is answered at once is waited for on the UI thread itself:
// the worker is not woken. One answered late goes on in the worker and still arrives whole.
TEST_F(VisaLink, AQueryOverASerialLineIsAnsweredWithoutTheWorker) {
    openVisaConnected();
    pid_t worker = 0;
    RunBlocking([&] { worker = static_cast<pid_t>(::gettid()); });
    ASSERT_NE(worker, 0);
    const long before = SettledThreadContextSwitches(worker);
    ASSERT_GE(before, 0);
    const size_t pausesBefore = clock.pauses.size();
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(LinkState::QueryCommand(QStringLiteral("*IDN?")), sim.identification + "\n");
    EXPECT_EQ(ThreadContextSwitches(worker), before);
    whileSimPaused([&] { sim.misbehave.delayMs = 150; });
    EXPECT_EQ(LinkState::QueryCommand(QStringLiteral("*IDN?")), sim.identification + "\n");
    EXPECT_GT(ThreadContextSwitches(worker), before);
    EXPECT_TRUE(LinkState::Connected);
    ASSERT_EQ(clock.pauses.size(), pausesBefore + 6);
    EXPECT_EQ(Pauses(clock.pauses.begin() + static_cast<std::ptrdiff_t>(pausesBefore), clock.pauses.end()),
              Pauses(6, 100));
}

// A command without an answer goes out the same way: the upload's sends do not wake the worker.
TEST_F(VisaLink, ACommandOverASerialLineGoesOutWithoutTheWorker) {
    openVisaConnected();
    pid_t worker = 0;
    RunBlocking([&] { worker = static_cast<pid_t>(::gettid()); });
    const long before = SettledThreadContextSwitches(worker);
    ASSERT_GE(before, 0);
    LinkState::SendCommand(QStringLiteral(":KEY:RUN"));
    LinkState::SendCommand(QStringLiteral(":KEY:STOP"));
    EXPECT_EQ(ThreadContextSwitches(worker), before);
    const QStringList got = received();
    EXPECT_EQ(got.mid(got.size() - 2), (QStringList{":KEY:RUN", ":KEY:STOP"}));
    EXPECT_TRUE(LinkState::Connected);
}

TEST_F(VisaLink, ReadTimeOutShowsTheReadMessageAndDisconnects) {
    openVisaConnected();
    Visa::viSetAttribute(LinkState::VisaSession, Visa::VI_ATTR_TMO_VALUE, 50);
    whileSimPaused([&] { sim.misbehave.stopAfterBytes = 8; }); // falls silent mid-answer
    EXPECT_EQ(LinkState::QueryCommand(QStringLiteral("*IDN?")), "");
    EXPECT_FALSE(LinkState::Connected);
    EXPECT_TRUE(LinkState::LinkOpen);
    EXPECT_EQ(shownTexts(), std::vector<QString>{shown(23, -1)});
    EXPECT_EQ(lights(), "off");
    // From now on everything is skipped silently.
    LinkState::SendCommand(QStringLiteral(":KEY:RUN"));
    EXPECT_EQ(prompts.shown.size(), 1u);
    EXPECT_EQ(received(), QStringList{"*IDN?"});
}

TEST_F(VisaLink, HangUpGivesTheSendMessageOnTheNextWrite) {
    openVisaConnected();
    stopThread();
    pty.hangUp();
    LinkState::SendCommand(QStringLiteral(":KEY:RUN"));
    EXPECT_FALSE(LinkState::Connected);
    EXPECT_EQ(shownTexts(), std::vector<QString>{shown(18, 20)});
}

TEST_F(VisaLink, WaveBlockOverASerialResourceDropsHeaderAndLineFeed) {
    openVisaConnected();
    QByteArray samples(600, '\0');
    for (int i = 0; i < 600; ++i)
        samples[i] = static_cast<char>(i % 251); // includes the line-feed byte 10 inside the data
    whileSimPaused([&] {
        sim.registerHandler(QStringLiteral(":WAVEFORM:DATA"),
                            [&](Sim::SimInstrument&, const Sim::Command&, Sim::Answer& a) {
                                a = Sim::Answer::block(samples);
                                return true;
                            });
    });
    LinkState::SendCommand(QStringLiteral(":WAVeform:DATA? CHANNEL1"));
    std::int32_t count = 0;
    ASSERT_TRUE(LinkState::VisaReadWaveBlock(count, 611));
    EXPECT_EQ(count, 600);
    EXPECT_EQ(LinkState::WaveRaw[1], 0);
    EXPECT_EQ(LinkState::WaveRaw[11], 10);
    EXPECT_EQ(LinkState::WaveRaw[600], 599 % 251);

    // A short block leaves the read waiting until the time-out: message, disconnect, nothing stored.
    Visa::viSetAttribute(LinkState::VisaSession, Visa::VI_ATTR_TMO_VALUE, 50);
    whileSimPaused([&] { sim.misbehave.blockDelta = -5; });
    LinkState::WaveRaw[1] = 77;
    LinkState::SendCommand(QStringLiteral(":WAVeform:DATA? CHANNEL1"));
    count = -1;
    EXPECT_FALSE(LinkState::VisaReadWaveBlock(count, 611));
    EXPECT_EQ(count, -1);
    EXPECT_EQ(LinkState::WaveRaw[1], 77);
    EXPECT_EQ(shownTexts(), std::vector<QString>{shown(23, -1)});
    EXPECT_FALSE(LinkState::Connected);
}

TEST_F(VisaLink, ScreenImageLosesItsHeaderInPlace) {
    openVisaConnected();
    std::vector<std::uint8_t> image(LinkState::ScreenImageBytes, 0xEE);
    ASSERT_TRUE(LinkState::GetScreenImage(image));
    const QByteArray expected = sim.screenImage();
    EXPECT_TRUE(std::equal(image.begin(), image.begin() + LinkState::ScreenPixels,
                           reinterpret_cast<const std::uint8_t*>(expected.constData())));
    EXPECT_EQ(received(), QStringList{":LCD:DATA?"});
    // The serial link carries no screen image.
    LinkState::ScopeIOType = 2;
    std::fill(image.begin(), image.end(), 0x11);
    EXPECT_FALSE(LinkState::GetScreenImage(image));
    EXPECT_EQ(image[0], 0x11);
}

TEST_F(VisaLink, ScreenImageMustBeOneWholeScreen) {
    openVisaConnected();
    Visa::viSetAttribute(LinkState::VisaSession, Visa::VI_ATTR_TMO_VALUE, 200);
    // Pixels that are line feeds do not end the read on a serial resource.
    QByteArray lineFeeds(LinkState::ScreenPixels, '\n');
    lineFeeds[0] = 1;
    lineFeeds[LinkState::ScreenPixels - 1] = 2;
    whileSimPaused([&] {
        sim.registerHandler(QStringLiteral(":LCD:DATA"), [lineFeeds](Sim::SimInstrument&, const Sim::Command&,
                                                                     Sim::Answer& a) {
            a = Sim::Answer::block(lineFeeds);
            return true;
        });
    });
    std::vector<std::uint8_t> image(LinkState::ScreenImageBytes, 0xEE);
    ASSERT_TRUE(LinkState::GetScreenImage(image));
    EXPECT_EQ(image[0], 1);
    EXPECT_EQ(image[1], '\n');
    EXPECT_EQ(image[LinkState::ScreenPixels - 1], 2);

    // A block of another length than one screen is no picture, and its rest is not the next answer.
    whileSimPaused([&] { sim.misbehave.blockDelta = 5; });
    EXPECT_FALSE(LinkState::GetScreenImage(image));
    PumpUntil([] { return false; }, 100); // the rest of the block arrives meanwhile
    whileSimPaused([&] { sim.misbehave.blockDelta = 0; });
    EXPECT_TRUE(LinkState::Connected);
    const QString idn = LinkState::QueryCommand(QStringLiteral("*IDN?"));
    EXPECT_EQ(idn.trimmed(), sim.identification); // the whole answer, no bytes of the block before it

    const std::uint8_t header[] = {'#', '8', '0', '0', '0', '7', '4', '8', '8', '0'};
    std::vector<std::uint8_t> block(LinkState::ScreenImageBytes, 0);
    std::copy(std::begin(header), std::end(header), block.begin());
    block.back() = '\n';
    EXPECT_TRUE(LinkState::ScreenBlockComplete(block, LinkState::ScreenImageBytes));
    EXPECT_TRUE(LinkState::ScreenBlockComplete(block, LinkState::ScreenPixels));
    EXPECT_FALSE(LinkState::ScreenBlockComplete(block, LinkState::ScreenImageBytes - 1));
    block.back() = 0x55; // the pixels run on past the announced length
    EXPECT_FALSE(LinkState::ScreenBlockComplete(block, LinkState::ScreenImageBytes));
    block.back() = '\n';
    block[9] = '5';
    EXPECT_FALSE(LinkState::ScreenBlockComplete(block, LinkState::ScreenImageBytes));
}

// Over a USB instrument (one read of 123 bytes) and a serial resource (exactly 123 bytes) alike.
TEST_F(VisaLink, ParameterBlockIsCopiedBehindItsHeader) {
    NativeLibs::setLibraryFolder(QStringLiteral(TM_BIN));
    ASSERT_TRUE(Sim::listInVisaConfigAsUsb(config, pty.slavePath()));
    QByteArray para(116, '\0');
    for (int i = 0; i < 116; ++i)
        para[i] = static_cast<char>(200 - i);
    whileSimPaused([&] {
        sim.registerHandler(QStringLiteral(":SYSTEM:DATA"),
                            [&](Sim::SimInstrument&, const Sim::Command&, Sim::Answer& a) {
                                a = Sim::Answer::block(para);
                                return true;
                            });
        sim.mathDisplay = QStringLiteral("ON");
    });
    const QString asrl = QStringLiteral("ASRL") + pty.slavePath() + QStringLiteral("::INSTR");
    for (const QString& resource : {asrl, Sim::usbResourceName()}) {
        SCOPED_TRACE(resource.toStdString());
        LinkState::ChooseResource = [resource](const QStringList& names) {
            LinkState::VisaResourceName = resource;
            return names.contains(resource);
        };
        openVisaConnected();
        LinkState::ParaBlockData.fill(0xEE);
        LinkState::SendCommand(QStringLiteral(":SYSTEM:DATA?"));
        const bool ok = LinkState::ReadParaBlock();
        if (!NativeLibs::resolve(NativeLibs::Library::Parmshim, "ParaConv"))
            GTEST_SKIP() << "Parmshim is not built beside the tests";
        ASSERT_TRUE(ok);
        // The 123 bytes asked for carry data bytes 0 to 112; bytes 113 to 115 are the request
        // buffer's zeros, neither the instrument's nor those of before.
        EXPECT_EQ(LinkState::ParaBlockData[0], 200);
        EXPECT_EQ(LinkState::ParaBlockData[112], 200 - 112);
        for (int i = 113; i < 116; ++i)
            EXPECT_EQ(LinkState::ParaBlockData[static_cast<std::size_t>(i)], 0) << i;
        // The rest of the block was read all the same: the next query gets its own answer.
        EXPECT_EQ(LinkState::QueryCommand(QStringLiteral(":MATH:DISPLAY?")), "ON\n");
    }
    EXPECT_TRUE(prompts.shown.empty());
}

// On a slow line the end of a block is still on its way when its fixed count has been read; the
// next command's flush must not run before it came, or it is taken as the next answer.
TEST_F(VisaLink, SlowLineBlocksAreReadWhole) {
    NativeLibs::setLibraryFolder(QStringLiteral(TM_BIN));
    if (!NativeLibs::resolve(NativeLibs::Library::Parmshim, "ParaConv"))
        GTEST_SKIP() << "Parmshim is not built beside the tests";
    openVisaConnected();
    QByteArray para(116, '\0');
    for (int i = 0; i < 116; ++i)
        para[i] = static_cast<char>(i + 1);
    whileSimPaused([&] {
        sim.registerHandler(QStringLiteral(":SYSTEM:DATA"),
                            [&](Sim::SimInstrument&, const Sim::Command&, Sim::Answer& a) {
                                a = Sim::Answer::block(para);
                                return true;
                            });
        sim.mathDisplay = QStringLiteral("ON");
        sim.misbehave.paceBaud = 300;
        sim.misbehave.paceSpeedUp = 10; // 127 bytes in 0.4 s
    });
    struct Case {
        const char* query;
        std::function<bool()> read;
    } cases[] = {
        {":SYSTEM:DATA?", [] { return LinkState::ReadParaBlock(); }},
        {":WAVEFORM:DATA? CH1",
         [] {
             std::int32_t count = 0;
             return LinkState::VisaReadWaveBlock(count, 31) && count == 20;
         }},
    };
    whileSimPaused([&] {
        sim.registerHandler(QStringLiteral(":WAVEFORM:DATA"),
                            [](Sim::SimInstrument&, const Sim::Command&, Sim::Answer& a) {
                                a = Sim::Answer::block(QByteArray(40, 'w')); // the request takes 31
                                return true;
                            });
    });
    for (const auto& c : cases) {
        SCOPED_TRACE(c.query);
        LinkState::SendCommand(QString::fromLatin1(c.query));
        ASSERT_TRUE(c.read());
        EXPECT_EQ(LinkState::QueryCommand(QStringLiteral(":MATH:DISPLAY?")), "ON\n");
    }
    EXPECT_EQ(LinkState::ParaBlockData[112], 113);
    EXPECT_EQ(LinkState::ParaBlockData[113], 0);
    EXPECT_TRUE(prompts.shown.empty());
}

TEST_F(SerialLink, BulkReadTakesOneLengthPrefixedBlock) {
    LinkState::Connected = true;
    LinkState::RS232Open();
    QByteArray samples(600, '\x42');
    sim.registerHandler(QStringLiteral(":WAVEFORM:DATA"),
                        [&](Sim::SimInstrument&, const Sim::Command&, Sim::Answer& a) {
                            a = Sim::Answer::block(samples);
                            return true;
                        });
    sim.misbehave.pieceSize = 100;
    LinkState::SendCommand(QStringLiteral(":WAVeform:DATA? CHANNEL1"));
    int pumps = 0;
    ASSERT_TRUE(LinkState::RS232ReadBlock(100, [&] { ++pumps; }));
    EXPECT_EQ(LinkState::RxBlockLength, 600);
    EXPECT_EQ(LinkState::RxBuf[599], 0x42);
    EXPECT_GT(pumps, 0);

    // An over-long block passes its mark and the wait runs out.
    sim.misbehave.blockDelta = 1;
    LinkState::SendCommand(QStringLiteral(":WAVeform:DATA? CHANNEL1"));
    EXPECT_FALSE(LinkState::RS232ReadBlock());
    EXPECT_GE(LinkState::TimeoutTicks, 100);
}

// A block whose count exceeds the receive buffer can never complete, however slowly its rest
// trickles in: its read ends as a failed read once the count has come, not when a count of bytes
// at 300 baud has passed. Should it still wait, a watchdog hangs the line up after 20 s, so a
// regression fails the test rather than hanging the suite.
class SerialBlockBeyondTheBuffer : public LinkFixture, public ::testing::WithParamInterface<std::uint32_t> {
protected:
    void SetUp() override {
        LinkFixture::SetUp();
        useSerialLink();
    }
};

TEST_P(SerialBlockBeyondTheBuffer, EndsAsAFailedReadWhileTheRestStillTrickles) {
    LinkState::Connected = true;
    LinkState::RS232Open();
    const std::uint32_t n = GetParam();
    QByteArray answer;
    for (int i = 0; i < 4; ++i)
        answer.append(static_cast<char>((n >> (8 * i)) & 0xFF));
    answer.append(QByteArray(3000, '\x42'));
    sim.registerHandler(QStringLiteral(":WAVEFORM:DATA"),
                        [&](Sim::SimInstrument&, const Sim::Command&, Sim::Answer& a) {
                            a = Sim::Answer{Sim::Answer::Text, answer};
                            return true;
                        });
    // A byte every 20 ms, well inside the 500 ms of silence a block may take: a minute in all.
    sim.misbehave.pieceSize = 1;
    sim.misbehave.pieceDelayMs = 20;
    bool watchdog = false;
    QTimer::singleShot(20000, comm.get(), [&] {
        watchdog = true;
        pty.hangUp();
    });
    LinkState::SendCommand(QStringLiteral(":WAVeform:DATA? CHANNEL1"));
    EXPECT_FALSE(LinkState::RS232ReadBlock());
    EXPECT_FALSE(watchdog) << "the read waited for a block that cannot complete";
    EXPECT_EQ(LinkState::RxBlockLength, static_cast<double>(n));
    EXPECT_TRUE(LinkState::Connected);
    EXPECT_TRUE(prompts.shown.empty());
}

INSTANTIATE_TEST_SUITE_P(Counts, SerialBlockBeyondTheBuffer,
                         ::testing::Values(0x41414141u /* "AAAA" */, std::uint32_t(LinkState::RxBufSize) + 1),
                         [](const auto& info) { return "Count" + std::to_string(info.param); });

TEST_F(SerialLink, OpenFailureAndSendFailureShowTheirMessages) {
    LinkState::COM_Port = 9; // no device behind it
    LinkState::ConnectDSO();
    EXPECT_FALSE(LinkState::LinkOpen);
    EXPECT_EQ(shownTexts(), std::vector<QString>{shown(30, 29)});
    EXPECT_TRUE(sim.log.isEmpty());

    prompts.shown.clear();
    LinkState::COM_Port = 1;
    LinkState::ConnectDSO();
    ASSERT_TRUE(LinkState::Connected);
    comm->setPortOpen(false);
    LinkState::SendCommand(QStringLiteral(":KEY:RUN"));
    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_EQ(prompts.shown[0].title, msg(31));
    EXPECT_EQ(prompts.shown[0].text, comm->lastError());
    EXPECT_FALSE(LinkState::Connected);
}

TEST_F(SerialLink, DisconnectUnlocksOnlyWhenConnected) {
    LinkState::DisconnectDSO();
    EXPECT_TRUE(sim.log.isEmpty());
    EXPECT_EQ(lights(), "off");
    LinkState::ConnectDSO();
    sim.log.clear();
    LinkState::DisconnectDSO();
    EXPECT_EQ(sim.log, QStringList{});
    PumpUntilSimIdle();
    EXPECT_EQ(sim.log, QStringList{":KEY:LOCK DISABLE"});
    EXPECT_FALSE(LinkState::Connected);
    EXPECT_TRUE(LinkState::LinkOpen);
    EXPECT_FALSE(sim.keysLocked);
}

TEST_F(SerialLink, ColourDisplayFromTheSeventhModelCharacter) {
    EXPECT_FALSE(LinkState::IsColorDisplay()); // link not open: nothing sent
    EXPECT_TRUE(sim.log.isEmpty());
    LinkState::ConnectDSO();
    EXPECT_TRUE(LinkState::IsColorDisplay());
    sim.colorDisplay = false;
    EXPECT_FALSE(LinkState::IsColorDisplay());
}

} // namespace

namespace {

// A hang-up is no time-out: the wait ends as the line goes, with the link's failure message, and
// the link is disconnected, so the next command sends nothing.
TEST_F(SerialLink, HangUpMidAnswerEndsTheWaitWithTheLinksFailure) {
    LinkState::ConnectDSO();
    ASSERT_TRUE(LinkState::Connected);
    sim.misbehave.hangUp = true;
    EXPECT_EQ(LinkState::QueryCommand(QStringLiteral("*IDN?")), "");
    EXPECT_LT(LinkState::TimeoutTicks, 40);
    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_EQ(prompts.shown[0].title, msg(31));
    EXPECT_FALSE(LinkState::Connected);
    LinkState::SendCommand(QStringLiteral(":KEY:RUN"));
    EXPECT_EQ(prompts.shown.size(), 1u);
}

// The far end hangs up between an answer and the next command, with no event handled in between:
// the command's write fails, which is a link failure (the link's message, disconnected), and the
// status the control raises says the line ended, not that a buffer overflowed.
TEST_F(SerialLink, HangUpBeforeASendFailsTheSend) {
    LinkState::ConnectDSO();
    ASSERT_TRUE(LinkState::Connected);
    std::vector<int> events;
    QObject::connect(comm.get(), &SerialControl::OnComm, [&](int code) { events.push_back(code); });
    pty.hangUp();
    LinkState::SendCommand(QStringLiteral(":CHANNEL:ACTIVE CHANNEL1"));
    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_EQ(prompts.shown[0].title, msg(31));
    EXPECT_FALSE(LinkState::Connected);
    PumpUntilSimIdle();
    EXPECT_EQ(std::count(events.begin(), events.end(), int(SerialControl::comEvEOF)), 1);
    for (const int code : events)
        EXPECT_NE(code, SerialControl::comEventRxOver);
}

// A line killed while nothing is sent: the control closes the port and says the line ended, never
// that a receive buffer overflowed.
TEST_F(SerialLink, AKilledLineIsAnEndNotAnOverflow) {
    LinkState::Connected = true;
    LinkState::RS232Open();
    std::vector<int> events;
    QObject::connect(comm.get(), &SerialControl::OnComm, [&](int code) { events.push_back(code); });
    pty.hangUp();
    EXPECT_TRUE(PumpUntil([&] { return comm->lineLost(); }, 2000));
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.back(), SerialControl::comEvEOF);
}

} // namespace

namespace {

TEST_F(VisaLink, BlockReadFailuresShowTheirMessagesAndKeepWhatWasStored) {
    struct Case {
        const char* what;
        int title; // -1: the application title
        std::function<bool()> read;
    };
    std::vector<std::uint8_t> image(LinkState::ScreenImageBytes, 0x5A);
    const Case cases[] = {
        {"parameter block", -1,
         [] {
             LinkState::SendCommand(QStringLiteral(":SYSTEM:DATA?"));
             return LinkState::ReadParaBlock();
         }},
        {"screen image", 21, [&] { return LinkState::GetScreenImage(image); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        prompts.shown.clear();
        openVisaConnected();
        Visa::viSetAttribute(LinkState::VisaSession, Visa::VI_ATTR_TMO_VALUE, 30);
        whileSimPaused([&] { sim.misbehave.silent = true; });
        LinkState::ParaBlockData.fill(9);
        EXPECT_FALSE(c.read());
        EXPECT_EQ(shownTexts(), std::vector<QString>{shown(23, c.title)});
        EXPECT_FALSE(LinkState::Connected);
        EXPECT_EQ(LinkState::ParaBlockData[0], 9);
    }
}

TEST(TimeOutTimer, CountsTicksAndStopsAtTheLargestValue) {
    LinkState::TimeoutTicks = 5;
    TimeoutTicker::tick();
    EXPECT_EQ(LinkState::TimeoutTicks, 6);
    LinkState::TimeoutTicks = 2147483647;
    TimeoutTicker::tick();
    EXPECT_EQ(LinkState::TimeoutTicks, 2147483647);
    LinkState::TimeoutTicks = 0;
}

// Only the serial waits read the count: an enabled ticker sleeps (the program is not woken ten
// times a second) until a wait counts, and then ticks from its full interval on.
TEST(TimeOutTimer, TicksOnlyWhileAWaitCounts) {
    TimeoutTicker ticker;
    ticker.start(5);
    EXPECT_TRUE(ticker.isActive());
    EXPECT_TRUE(TimeoutTicker::anyActive());
    LinkState::TimeoutTicks = 0;
    PumpUntil([] { return false; }, 60);
    EXPECT_EQ(LinkState::TimeoutTicks, 0);
    {
        const TimeoutTicker::Counting counting;
        PumpUntil([] { return LinkState::TimeoutTicks >= 3; }, 2000);
        EXPECT_GE(LinkState::TimeoutTicks, 3);
    }
    const std::int32_t after = LinkState::TimeoutTicks;
    PumpUntil([] { return false; }, 60);
    EXPECT_EQ(LinkState::TimeoutTicks, after);
    ticker.stop();
    EXPECT_FALSE(TimeoutTicker::anyActive());
    LinkState::TimeoutTicks = 0;
}

TEST(SerialPortControl, RefusesSettingsItCannotApply) {
    SerialControl c;
    EXPECT_TRUE(c.setSettings(QStringLiteral("9600,n,8,1")));
    for (const char* bad : {"", "9600", "abc,n,8,1", "9600,e,8,1", "0,n,8,1", " 9600,n,8,1"})
        EXPECT_FALSE(c.setSettings(QString::fromLatin1(bad))) << bad;
    EXPECT_EQ(c.Settings(), "9600,n,8,1");
    EXPECT_FALSE(c.setCommPort(0));
    EXPECT_FALSE(c.setCommPort(17));
    EXPECT_TRUE(c.setCommPort(16));
    EXPECT_FALSE(c.setOutput(QStringLiteral("*IDN?\n"))); // not open
    EXPECT_FALSE(c.lastError().isEmpty());
}

} // namespace
