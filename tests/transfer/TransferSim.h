#pragma once
// The simulated instrument on a pseudo-terminal, reached over the serial link (QSerialPort on the
// event loop) or over our VISA layer (an ASRL resource, the simulator serving from a thread of its
// own; on request over the serial link too), with the virtual clock and scripted prompts installed.
// Logs are read only after settle();
// the instrument (its model, handlers and faults) is changed only while its thread is stopped:
// after pause() or settle(), before clearLogs() or resume().
#include "core/Clock.h"
#include "core/Prompts.h"
#include "link/LinkState.h"
#include "link/SerialControl.h"
#include "link/TimeoutTicker.h"
#include "link/Visa.h"
#include "tools/sim/SimInstrument.h"
#include "tools/sim/SimPty.h"
#include "tools/sim/SimTransfer.h"

#include <QObject>
#include <QStringList>
#include <QTemporaryDir>
#include <cerrno>
#include <ctime>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

enum class LinkKind { Serial, Visa };
// Where the serial link's simulator serves: inside the program's waits on this thread (what the
// tests see, handlers standing in for the user), or from a thread of its own as over VISA.
enum class SerialServing { EventLoop, Thread };

inline const char* linkName(LinkKind k) {
    return k == LinkKind::Serial ? "serial" : "VISA";
}

class TransferSim {
public:
    explicit TransferSim(LinkKind kind, const QString& baud = QStringLiteral("115200"),
                         SerialServing serving = SerialServing::EventLoop)
        : kind(kind), threaded(kind == LinkKind::Visa || serving == SerialServing::Thread) {
        LinkState::ResetLinkState();
        setAppClock(&clock);
        setPrompts(&prompts);
        TimeoutTicker::setFallbackInterval(5);
        model = Sim::installTransfer(sim);
        Visa::Environment env;
        env.configFile = dir.filePath(QStringLiteral("visa.conf"));
        env.scanSerial = false;
        Visa::setEnvironment(env);
        pty = std::make_unique<Sim::SimPty>(sim);
        if (!pty->open()) return;
        Sim::listInVisaConfig(env.configFile, pty->slavePath());
        if (kind == LinkKind::Serial) {
            sim.framing = Sim::Framing::Serial;
            if (threaded)
                resume();
            else
                pty->attachToEventLoop();
            serial = std::make_unique<SerialControl>();
            QObject::connect(serial.get(), &SerialControl::OnComm, [this](int code) {
                if (code != SerialControl::comEvReceive) return;
                const bool pending = LinkState::ReplyPending;
                DeliverReceived(*serial);
                if (!pending) return;
                const bool done = !LinkState::ReplyPending;
                if (done) ++repliesTaken;
                if (done != midReply && repliesTaken + (done ? 0 : 1) == hangUpAfter) hangUp();
            });
            clock.onPause = [this] {
                if (++pausesTaken == hangUpInPause) hangUp();
            };
            LinkState::MSCommObj = serial.get();
            LinkState::ScopeIOType = 2;
            LinkState::COM_Port = 1;
            LinkState::BaudRate = baud;
            LinkState::LinkOpen = true;
            LinkState::RS232Open();
        } else {
            sim.framing = Sim::Framing::Visa;
            resume();
            LinkState::ScopeIOType = 0;
            LinkState::LinkOpen = true;
            LinkState::OpenVisaRM();
            LinkState::VisaOpenInstrument();
        }
        LinkState::Connected = LinkState::LinkOpen;
        ready = LinkState::Connected;
    }

    ~TransferSim() {
        pause();
        LinkState::Connected = false;
        if (kind == LinkKind::Visa) LinkState::VisaCloseAll();
        LinkState::MSCommObj = nullptr;
        serial.reset();
        pty.reset();
        LinkState::ResetLinkState();
        Visa::setEnvironment({});
        setAppClock(nullptr);
        setPrompts(nullptr);
    }

    bool ok() const { return ready; }

    // Waits until the simulator has taken every line sent so far (one query through the link, whose
    // answer comes after them), then stops the VISA server thread so its logs can be read. The
    // query and its pauses are left out of the logs.
    void settle() {
        const auto pauses = clock.pauses;
        resume();
        LinkState::QueryCommand(QStringLiteral("*IDN?"));
        pause();
        if (!sim.log.isEmpty() && sim.log.last() == QLatin1String("*IDN?")) sim.log.removeLast();
        clock.pauses = pauses;
    }
    // Starts a new stretch of logging (after settle()).
    void clearLogs() {
        pause();
        sim.log.clear();
        clock.pauses.clear();
        model->rejected.clear();
        resume();
    }
    void resume() {
        if (!threaded || server.joinable()) return;
        // Short stretches of service, so a pause takes effect quickly (the pty's own stop request
        // cannot be taken back).
        server = std::thread([this] {
            const double t0 = threadCpuMs();
            while (!stop)
                pty->serviceFor(10);
            serverCpuMs += threadCpuMs() - t0;
        });
    }
    void pause() {
        if (!server.joinable()) return;
        stop = true;
        server.join();
        stop = false;
    }

    // The CPU time of this thread, in milliseconds.
    static double threadCpuMs() {
        timespec t{};
        ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
    }

    // Serial link on this thread's loop: the line hangs up as soon as the program has taken reply
    // number hangUpAfter (1 the first), before it sends anything more; with midReply as soon as
    // the first piece of that reply came (for a test that has the answers go out in pieces).
    // repliesTaken counts them.
    int hangUpAfter = -1;
    bool midReply = false;
    int repliesTaken = 0;
    // The same, in the program's pause number hangUpInPause (1 the first): after the port took the
    // line that the pause paces. pausesTaken counts them.
    int hangUpInPause = -1;
    int pausesTaken = 0;
    // The line hangs up now. An unrelated system error is left standing, as the program's other
    // calls leave them: what the link says of the loss must not come from it.
    void hangUp() {
        if (!pty) return;
        sim.hungUp = true;
        pty->hangUp();
        errno = EEXIST;
    }

    // The virtual clock, with a hook on each pause.
    struct HookClock : VirtualClock {
        void pause(int ms) override {
            VirtualClock::pause(ms);
            if (onPause) onPause();
        }
        std::function<void()> onPause;
    };

    LinkKind kind;
    // The simulator's own CPU time on its thread so far; read while it is paused.
    double serverCpuMs = 0;
    HookClock clock;
    ScriptedPrompts prompts;
    Sim::SimInstrument sim;
    std::shared_ptr<Sim::SimTransfer> model;

private:
    QTemporaryDir dir;
    std::unique_ptr<Sim::SimPty> pty;
    std::unique_ptr<SerialControl> serial;
    std::thread server;
    std::atomic<bool> stop{false};
    bool threaded = false;
    bool ready = false;
};

// One step of a job as the instrument sees it, with the pauses it brings: a query, a command, or a
// pause of the job's own.
struct Step {
    enum Kind { Q, C, P } kind;
    QString text;
    int ms = 0;
};
inline Step Q(const QString& t) {
    return {Step::Q, t, 0};
}
inline Step C(const QString& t) {
    return {Step::C, t, 0};
}
inline Step P(int ms) {
    return {Step::P, {}, ms};
}

// The lines the instrument receives for a script.
inline QStringList expectedLines(const std::vector<Step>& script) {
    QStringList out;
    for (const Step& s : script)
        if (s.kind != Step::P) out << s.text;
    return out;
}

// The pauses the program takes for a script: over VISA 100 ms before every line and 200 ms after a
// command; over the serial link the line's own sending time and 100 ms after a command.
inline std::vector<int> expectedPauses(const std::vector<Step>& script, LinkKind kind, const QString& baud) {
    std::vector<int> out;
    for (const Step& s : script) {
        if (s.kind == Step::P) {
            out.push_back(s.ms);
            continue;
        }
        if (kind == LinkKind::Visa) {
            out.push_back(100);
            if (s.kind == Step::C) out.push_back(200);
        } else {
            out.push_back(LinkState::SendPauseMs(s.text, baud));
            if (s.kind == Step::C) out.push_back(100);
        }
    }
    return out;
}
