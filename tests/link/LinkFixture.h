#pragma once
// A simulated instrument on a pseudo-terminal for the link tests, reached either as the serial link
// (the sim runs on the test's event loop) or as an ASRL resource of our VISA layer (the sim runs in a
// thread of its own, since VISA reads block the caller). Pauses go to a virtual clock, messages to
// scripted prompts.
#include "core/Clock.h"
#include "core/Prompts.h"
#include "core/Texts.h"
#include "core/Wait.h"
#include "link/LinkState.h"
#include "link/SerialControl.h"
#include "link/TimeoutTicker.h"
#include "link/Visa.h"
#include "tools/sim/SimInstrument.h"
#include "tools/sim/SimPty.h"

#include <QAction>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QObject>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <thread>

namespace LinkTest {

class LinkFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        Lang::LoadMessageText(Lang::English);
        Lang::LoadSettingWordTable(Lang::English);
        setAppClock(&clock);
        setPrompts(&prompts);
        config = dir.filePath(QStringLiteral("visa.conf"));
        Visa::setEnvironment(
            {config, dir.filePath(QStringLiteral("sys")), dir.filePath(QStringLiteral("dev")), false});
        TimeoutTicker::setFallbackInterval(5); // 40 ticks of silence: 200 ms
        LinkState::ResetLinkState();
        LinkState::BaudRate = QStringLiteral("38400");
        LinkState::DeviceNumber = 0;
        LinkState::VisaResourceName.clear();
        // Both shown: neither state has been set yet.
        ledOn.setVisible(true);
        ledOff.setVisible(true);
        LinkState::LEDOnObj = &ledOn;
        LinkState::LEDOffObj = &ledOff;
        LinkState::SetMathDisplay = [this](const QString& w) { mathDisplay = w; };
        LinkState::ChooseResource = nullptr;
        ASSERT_TRUE(pty.open()) << pty.error().toStdString();
        ASSERT_TRUE(Sim::listInVisaConfig(config, pty.slavePath()));
    }

    void TearDown() override {
        stopThread();
        if (LinkState::VisaSession) Visa::viClose(LinkState::VisaSession);
        if (LinkState::VisaDefaultRM) Visa::viClose(LinkState::VisaDefaultRM);
        LinkState::VisaSession = LinkState::VisaDefaultRM = 0;
        LinkState::MSCommObj = nullptr;
        comm.reset();
        LinkState::LEDOnObj = LinkState::LEDOffObj = nullptr;
        LinkState::SetMathDisplay = nullptr;
        LinkState::ChooseResource = nullptr;
        LinkState::ResetLinkState();
        Visa::setEnvironment({});
        setAppClock(nullptr);
        setPrompts(nullptr);
    }

    // The serial link: MSComm1 on the pty, the sim on this thread's event loop.
    void useSerialLink() {
        sim.framing = Sim::Framing::Serial;
        pty.attachToEventLoop();
        comm = std::make_unique<SerialControl>();
        QObject::connect(comm.get(), &SerialControl::OnComm, comm.get(), [this](int code) {
            if (code == SerialControl::comEvReceive) DeliverReceived(*comm);
        });
        LinkState::MSCommObj = comm.get();
        LinkState::ScopeIOType = 2;
        LinkState::COM_Port = 1;
    }

    // The VISA link over the ASRL resource; the sim serves from a thread until stopThread().
    void useVisaLink() {
        sim.framing = Sim::Framing::Visa;
        LinkState::ScopeIOType = 0;
        LinkState::OpenVisaRM();
        resumeThread();
    }

    // Starts (again) the sim's thread; short stretches of service, so a stop takes effect quickly.
    void resumeThread() {
        if (sim.framing != Sim::Framing::Visa || server.joinable()) return;
        server = std::thread([this] {
            while (!stopping)
                pty.serviceFor(10);
        });
    }

    // Changes the sim (its handlers, faults, state) while its thread is stopped: the thread reads
    // them as it answers, so a change while it runs would race with it.
    template <typename Change> void whileSimPaused(Change change) {
        const bool running = server.joinable();
        stopThread();
        change();
        if (running) resumeThread();
    }

    // Opens the VISA session as a connect would, with the link let through.
    void openVisaConnected() {
        LinkState::LinkOpen = true;
        LinkState::VisaOpenInstrument();
        ASSERT_TRUE(LinkState::LinkOpen);
        LinkState::Connected = true;
    }

    void stopThread() {
        if (server.joinable()) {
            stopping = true;
            server.join();
            stopping = false;
        }
    }

    // The commands the sim received (read after the thread has stopped on the VISA link).
    QStringList received() {
        stopThread();
        return sim.log;
    }

    std::vector<QString> shownTexts() const {
        std::vector<QString> t;
        for (const auto& s : prompts.shown)
            t.push_back(s.text + QStringLiteral(" | ") + s.title);
        return t;
    }

    // Lets the in-process sim take what was sent without a wait (a plain command).
    static void PumpUntilSimIdle() {
        QElapsedTimer t;
        t.start();
        QTimer wake;
        wake.setTimerType(Qt::PreciseTimer);
        wake.start(5);
        while (t.elapsed() < 30)
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }

    static QString msg(int i) { return Lang::MessageText[static_cast<size_t>(i)]; }
    static QString shown(int text, int title) {
        return msg(text) + QStringLiteral(" | ") + (title < 0 ? AppTitle() : msg(title));
    }

    QTemporaryDir dir;
    QString config;
    VirtualClock clock;
    ScriptedPrompts prompts;
    Sim::SimInstrument sim;
    Sim::SimPty pty{sim};
    std::unique_ptr<SerialControl> comm;
    std::thread server;
    std::atomic<bool> stopping{false};
    // The connection lights: "on", "off", or "unset" while both show alike.
    QAction ledOn, ledOff;
    std::string lights() const {
        if (ledOn.isVisible() == ledOff.isVisible()) return "unset";
        return ledOn.isVisible() ? "on" : "off";
    }
    QString mathDisplay;
};

} // namespace LinkTest
