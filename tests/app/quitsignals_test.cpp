// The program as a service manager, a desktop session, `kill` or Ctrl+C ends it: a real tracemonde
// process, connected to a real tracemonde-sim over the VISA layer, gets a signal. It must shut down
// as at the end of a session (settings written, keys unlocked, link closed) and exit with status 0.
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <chrono>
#include <csignal>
#include <gtest/gtest.h>
#include <thread>

namespace {

QString binary(const char* name) {
    return QStringLiteral(TM_BIN "/") + QLatin1String(name);
}

// Reads p's output into out until it holds needle; false when it does not within ms.
bool waitForOutput(QProcess& p, QString& out, const QString& needle, int ms) {
    QElapsedTimer t;
    t.start();
    while (!out.contains(needle)) {
        if (t.elapsed() > ms) return false;
        p.waitForReadyRead(100);
        out += QString::fromLocal8Bit(p.readAllStandardOutput());
    }
    return true;
}

// The program lists the system's serial ports beside the simulated instrument and would ask which
// one to use. Started in a mount namespace of its own with /sys/class/tty emptied, it sees only the
// simulated instrument; where that cannot be done (no right to mount), it runs unconnected.
QStringList programCommand() {
    const QString hide = QStringLiteral("mount -t tmpfs none /sys/class/tty");
    QProcess probe;
    probe.start(QStringLiteral("unshare"),
                {QStringLiteral("-m"), QStringLiteral("sh"), QStringLiteral("-c"), hide});
    if (probe.waitForFinished(5000) && probe.exitStatus() == QProcess::NormalExit && probe.exitCode() == 0)
        return {QStringLiteral("unshare"),
                QStringLiteral("-m"),
                QStringLiteral("sh"),
                QStringLiteral("-c"),
                hide + QStringLiteral(" && exec \"$0\""),
                binary("tracemonde")};
    return {binary("tracemonde")};
}

struct Caught {
    int signal;
    const char* name;
    // The instrument went away before the signal: the unload's last command fails, and the box
    // that says so, which nobody is there to answer, must not hold the exit.
    bool instrumentGone = false;
};

class QuitSignal : public ::testing::TestWithParam<Caught> {};

TEST_P(QuitSignal, RunsTheShutDownAndExitsWithStatusZero) {
    if (!QFileInfo::exists(binary("tracemonde")) || !QFileInfo::exists(binary("tracemonde-sim")))
        GTEST_SKIP() << "the programs are not built";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString visaConf = dir.filePath(QStringLiteral("visa.conf"));

    QProcess sim;
    sim.start(binary("tracemonde-sim"), {QStringLiteral("--config"), visaConf, QStringLiteral("--verbose")});
    ASSERT_TRUE(sim.waitForStarted(5000));
    QString simOut;
    ASSERT_TRUE(waitForOutput(sim, simOut, QStringLiteral("Stop with Ctrl+C"), 5000)) << simOut.toStdString();

    const QStringList command = programCommand();
    const bool connects = command.size() > 1;
    // A settings store that only says whether to connect at start; the shut-down writes the rest.
    const QString configHome = dir.filePath(QStringLiteral("config"));
    ASSERT_TRUE(QDir().mkpath(configHome + QStringLiteral("/Tracemonde")));
    const QString store = configHome + QStringLiteral("/Tracemonde/TraceMonde for QM7200D Series.ini");
    {
        QFile f(store);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(connects ? "[General_QM7200D]\nStartupCheckHardware=True\n"
                         : "[General_QM7200D]\nStartupCheckHardware=False\n");
    }

    QProcess program;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("HOME"), dir.path());
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), configHome);
    env.insert(QStringLiteral("TRACEMONDE_VISA_CONF"), visaConf);
    program.setProcessEnvironment(env);
    program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    program.start(command.first(), command.mid(1));
    ASSERT_TRUE(program.waitForStarted(5000));
    if (connects) {
        // The connect at start locks the keys.
        ASSERT_TRUE(waitForOutput(sim, simOut, QStringLiteral("> :KEY:LOCK ENABLE"), 15000))
            << simOut.toStdString();
    } else {
        // Long enough for the program to be past its start.
        std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    }

    const bool gone = GetParam().instrumentGone;
    if (gone) {
        if (connects) {
            // Past the connect's last query and the rest of the start, so the loss is met only by
            // the unload.
            ASSERT_TRUE(waitForOutput(sim, simOut, QStringLiteral("> :MATH:DISPLAY?"), 15000))
                << simOut.toStdString();
            std::this_thread::sleep_for(std::chrono::milliseconds(1500));
        }
        sim.kill();
        ASSERT_TRUE(sim.waitForFinished(5000));
    }
    ::kill(static_cast<pid_t>(program.processId()), GetParam().signal);
    ASSERT_TRUE(program.waitForFinished(15000));
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0);

    if (connects && !gone)
        EXPECT_TRUE(waitForOutput(sim, simOut, QStringLiteral("> :KEY:LOCK DISABLE"), 3000))
            << simOut.toStdString();
    QFile f(store);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray written = f.readAll();
    for (const char* key : {"[Settings_QM7200D]", "MainLeft=", "[IO Settings_QM7200D]", "ScopeIOType="})
        EXPECT_TRUE(written.contains(key)) << key << "\n" << written.toStdString();

    sim.terminate();
    sim.waitForFinished(5000);
}

INSTANTIATE_TEST_SUITE_P(Signals, QuitSignal,
                         ::testing::Values(Caught{SIGTERM, "SIGTERM"}, Caught{SIGHUP, "SIGHUP"},
                                           Caught{SIGINT, "SIGINT"},
                                           Caught{SIGTERM, "SIGTERMWithTheInstrumentGone", true}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
