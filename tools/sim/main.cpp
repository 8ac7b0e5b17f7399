// tracemonde-sim: a simulated instrument on a pseudo-terminal. It lists the terminal in the VISA
// configuration file (so "Connect" over VISA finds it) and prints how to reach it as a serial port.
#include "link/LinkState.h"
#include "link/Visa.h"
#include "tools/sim/SimControls.h"
#include "tools/sim/SimInstrument.h"
#include "tools/sim/SimPty.h"
#include "tools/sim/SimPanel.h"
#include "tools/sim/SimTransfer.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QSocketNotifier>
#include <QTimer>
#include <algorithm>
#include <csignal>
#include <cstdio>
#include <sys/socket.h>
#include <unistd.h>

namespace {
// Runs the simulated instrument from start to exit: options set up the simulator and its faults,
// the handlers of the transfer model, controls and panel are installed on it, and a
// pseudo-terminal carries its traffic from the event loop. The order matters: starting settings
// are checked before anything outside the process is touched, and the terminal must be open before
// its path can be listed in the VISA configuration. SIGINT and SIGTERM travel through this socket
// pair into the event loop, so that exec() returns and the listed line is removed.
int signalPipe[2] = {-1, -1};
// Qt may not be called from a signal handler, so this only writes one byte, which write() may do
// there. The notifier on the other end of the pair does the quitting.
void onSignal(int) {
    const char c = 1;
    [[maybe_unused]] auto r = ::write(signalPipe[1], &c, 1);
}
} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("tracemonde-sim"));
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Simulated QM7200D oscilloscope on a pseudo-terminal."));
    parser.addHelpOption();
    QCommandLineOption config(QStringLiteral("config"),
                              QStringLiteral("VISA configuration file to list the terminal in."),
                              QStringLiteral("file"), Visa::configFilePath());
    QCommandLineOption serial(
        QStringLiteral("serial"),
        QStringLiteral("Frame blocks for the serial link (4-byte count) instead of VISA (#8)."));
    QCommandLineOption noList(QStringLiteral("no-config"),
                              QStringLiteral("Do not touch the VISA configuration file."));
    QCommandLineOption idn(QStringLiteral("idn"), QStringLiteral("Identification answer."),
                           QStringLiteral("text"));
    QCommandLineOption silent(QStringLiteral("silent"), QStringLiteral("Never answer."));
    QCommandLineOption delay(QStringLiteral("delay"), QStringLiteral("Wait before each answer."),
                             QStringLiteral("ms"));
    QCommandLineOption pieces(QStringLiteral("pieces"),
                              QStringLiteral("Send answers in pieces of this size."),
                              QStringLiteral("bytes"));
    QCommandLineOption blockDelta(
        QStringLiteral("block-delta"),
        QStringLiteral("Send blocks this many bytes longer (or, negative, shorter) than they announce."),
        QStringLiteral("bytes"));
    QCommandLineOption hangUpAfter(QStringLiteral("hang-up-after"),
                                   QStringLiteral("Hang up instead of the answer after this many answers."),
                                   QStringLiteral("answers"));
    QCommandLineOption pace(QStringLiteral("pace"),
                            QStringLiteral("Send answers no faster than a line of this baud rate carries them."),
                            QStringLiteral("BAUD"));
    QCommandLineOption verbose(QStringLiteral("verbose"), QStringLiteral("Print every command received."));
    QCommandLineOption usb(QStringLiteral("usb"),
                           QStringLiteral("List the terminal as a USB instrument, so the Controller's Virtual "
                                          "Panel shows its screen (VISA framing)."));
    QCommandLineOption start(QStringLiteral("set"),
                             QStringLiteral("Start with a setting, as a command would set it (repeatable), "
                                            "e.g. MATH:DISPLAY=ON, FFT:DISPLAY=ON, TIMEBASE:FORMAT=XY."),
                             QStringLiteral("KEY=VALUE"));
    parser.addOptions(
        {config, serial, noList, idn, silent, delay, pieces, blockDelta, hangUpAfter, pace, verbose, start, usb});
    parser.process(app);

    Sim::SimInstrument sim;
    // The framing is settled here because the USB listing and the connection hints below depend on
    // it.
    sim.framing = parser.isSet(serial) ? Sim::Framing::Serial : Sim::Framing::Visa;
    if (parser.isSet(idn)) sim.misbehave.foreignIdentification = parser.value(idn);
    sim.misbehave.silent = parser.isSet(silent);
    // An option that was not given yields an empty text, which toInt() turns into 0, so without
    // the option there is no extra delay, splitting or length change.
    sim.misbehave.delayMs = parser.value(delay).toInt();
    sim.misbehave.pieceSize = parser.value(pieces).toInt();
    // The 20 ms pause goes only with --pieces; without a piece size there is nothing to pause
    // between.
    sim.misbehave.pieceDelayMs = sim.misbehave.pieceSize > 0 ? 20 : 0;
    sim.misbehave.blockDelta = parser.value(blockDelta).toInt();
    sim.misbehave.paceBaud = std::max(0, parser.value(pace).toInt());
    // Set only when the option is given, because 0 is a meaningful count here: it means hanging up
    // instead of the very first answer.
    if (parser.isSet(hangUpAfter)) sim.misbehave.hangUpAfter = std::max(0, parser.value(hangUpAfter).toInt());

    // Settings, measurements and blocks of the transfer jobs.
    const auto transfer = Sim::installTransfer(sim);
    transfer->drift = true; // continuous refreshes show the traces moving
    for (const QString& setting : parser.values(start)) {
        // The key ends at the first equals sign and the value is all that follows, so a value may
        // itself contain one. "math:display=ON" gives the key MATH:DISPLAY and the value ON; only
        // the key is put in upper case.
        const QString key = setting.section(QLatin1Char('='), 0, 0).trimmed().toUpper();
        const QString value = setting.section(QLatin1Char('='), 1).trimmed();
        // A refused setting ends the run before the terminal is opened or the configuration file
        // changed, so nothing has to be undone.
        if (!transfer->set(key, value)) {
            std::fprintf(stderr, "--set %s: not a setting the instrument takes\n", qPrintable(setting));
            return 2;
        }
        // The simulator keeps its own copy of this setting, which set() on the model does not
        // reach. It gets the model's answer word rather than the text typed, so both hold the same
        // form.
        if (key == QLatin1String("MATH:DISPLAY")) sim.mathDisplay = transfer->answer(key);
    }
    // The running-control actions, LA switches and positions of item editing.
    Sim::installControls(sim, transfer);
    Sim::installPanel(sim, transfer);
    const bool verboseOn = parser.isSet(verbose);

    // Declared after sim, which it refers to, so it is destroyed first.
    Sim::SimPty pty(sim);
    if (!pty.open()) {
        std::fprintf(stderr, "tracemonde-sim: cannot open a pseudo-terminal: %s\n", qPrintable(pty.error()));
        return 1;
    }
    pty.attachToEventLoop();

    const QString configFile = parser.value(config);
    // With --serial the --usb option has no effect, since a USB listing needs VISA framing; the
    // terminal is then listed under its ASRL name.
    const bool asUsb = parser.isSet(usb) && sim.framing == Sim::Framing::Visa;
    // With --no-config the test stops at its first half and the file is never opened. The result
    // also decides which hints are printed and whether there is a line to remove at exit.
    const bool listed = !parser.isSet(noList) && (asUsb ? Sim::listInVisaConfigAsUsb(configFile, pty.slavePath())
                                                        : Sim::listInVisaConfig(configFile, pty.slavePath()));
    // Not fatal: the simulator goes on running on its terminal, only without a VISA entry.
    if (!parser.isSet(noList) && !listed)
        std::fprintf(stderr, "tracemonde-sim: could not list the terminal in %s (unreadable or locked)\n",
                     qPrintable(configFile));

    std::printf("Simulated QM7200D on %s (%s framing)\n", qPrintable(pty.slavePath()),
                sim.framing == Sim::Framing::Visa ? "VISA" : "serial");
    if (listed && asUsb)
        std::printf("VISA: listed as %s in %s\n"
                    "      In Tracemonde: Tools > Options, USB, then Tools > Connect; the Controller's\n"
                    "      Virtual Panel item shows the screen.\n",
                    qPrintable(Sim::usbResourceName()), qPrintable(configFile));
    else if (listed && sim.framing == Sim::Framing::Visa)
        std::printf("VISA: listed as ASRL%s::INSTR in %s\n"
                    "      In Tracemonde: Tools > Options, USB, then Tools > Connect.\n",
                    qPrintable(pty.slavePath()), qPrintable(configFile));
    if (sim.framing == Sim::Framing::Serial) {
        // The port numbers of the serial link count the system's ports first, then the configured.
        Visa::Environment env = Visa::environment();
        // The port lookup has to read the same file the terminal was listed in, which --config may
        // have changed from the default.
        env.configFile = configFile;
        Visa::setEnvironment(env);
        // Ports count from 1 and indexOf() from 0, so index 4 is port 5. A terminal that is not
        // found gives -1 and so port 0, which the range test below turns away.
        const auto port = LinkState::SerialPortDevices().indexOf(pty.slavePath()) + 1;
        if (listed && port >= 1 && port <= 16)
            std::printf(
                "Serial: Tools > Options, link RS232, port %d (any baud rate), then Tools > Connect.\n",
                static_cast<int>(port));
        else
            std::printf("Serial: the terminal is not among port numbers 1 to 16; list it in the VISA "
                        "configuration.\n");
    } else {
        std::printf("Serial link instead: start tracemonde-sim with --serial.\n");
    }
    std::printf("Stop with Ctrl+C.\n");
    // The event loop may run for hours, and output to a pipe or file is buffered, so without this
    // a script waiting for the terminal's path would not see it yet.
    std::fflush(stdout);

    // The handlers are installed only once the pair exists, as onSignal() writes to its second
    // end.
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, signalPipe) == 0) {
        std::signal(SIGINT, onSignal);
        std::signal(SIGTERM, onSignal);
        auto* sn = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, &app);
        // quit() makes exec() return instead of ending the process, so the clean-up after it still
        // runs.
        QObject::connect(sn, &QSocketNotifier::activated, &app, [] { QCoreApplication::quit(); });
    }
    QTimer logTimer;
    // Index of the next log entry to print. Each tick prints what was added since the last one:
    // with 5 printed and 7 in the log, entries 5 and 6 follow.
    qsizetype printed = 0;
    if (verboseOn) {
        QObject::connect(&logTimer, &QTimer::timeout, [&] {
            while (printed < sim.log.size())
                std::printf("> %s\n", qPrintable(sim.log.at(printed++)));
            std::fflush(stdout);
        });
        logTimer.start(100);
    }
    const int rc = app.exec();
    // pty still exists here and is destroyed only when main returns, so the line is removed before
    // that.
    if (listed) Sim::unlistFromVisaConfig(configFile, pty.slavePath());
    return rc;
}
