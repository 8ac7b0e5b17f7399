// tracemonde-sim as a user runs it: it lists its terminal in the VISA configuration, the program
// connects to it over our VISA layer, and a stop removes the line again.
#include "core/Clock.h"
#include "core/Prompts.h"
#include "core/Texts.h"
#include "link/LinkState.h"
#include "link/Visa.h"
#include "tools/sim/SimInstrument.h"
#include "tools/sim/SimPty.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <array>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Starts tracemonde-sim with its VISA configuration in dir; returns its terminal, "" on failure.
QString startSim(QProcess& sim, const QTemporaryDir& dir, const QStringList& extra = {}) {
    const QString program = QStringLiteral(TM_BIN) + QStringLiteral("/tracemonde-sim");
    sim.start(program,
              QStringList{QStringLiteral("--config"), dir.filePath(QStringLiteral("visa.conf"))} + extra);
    if (!sim.waitForStarted(5000)) return {};
    QString out;
    const QRegularExpression slave(QStringLiteral("on (/dev/pts/\\d+)"));
    while (!slave.match(out).hasMatch() && sim.waitForReadyRead(5000))
        out += QString::fromLocal8Bit(sim.readAllStandardOutput());
    return slave.match(out).captured(1);
}

// Connects over our VISA layer as the program does; returns the messages shown.
std::vector<ScriptedPrompts::Shown> connectOverVisa(const QTemporaryDir& dir, bool& connected) {
    VirtualClock clock;
    ScriptedPrompts prompts;
    setAppClock(&clock);
    setPrompts(&prompts);
    Lang::LoadMessageText(Lang::English);
    Visa::setEnvironment({dir.filePath("visa.conf"), dir.filePath("sys"), dir.filePath("dev"), false});
    LinkState::ResetLinkState();
    LinkState::BaudRate = QStringLiteral("9600");
    LinkState::OpenVisaRM();
    LinkState::ConnectDSO();
    connected = LinkState::Connected;
    LinkState::DisconnectDSO();
    LinkState::VisaCloseAll();
    LinkState::ResetLinkState();
    Visa::setEnvironment({});
    setAppClock(nullptr);
    setPrompts(nullptr);
    return prompts.shown;
}

bool simBuilt() {
    return QFileInfo::exists(QStringLiteral(TM_BIN) + QStringLiteral("/tracemonde-sim"));
}

TEST(SimProgram, ListsItselfAnswersAConnectAndUnlistsOnStop) {
    if (!simBuilt()) GTEST_SKIP() << "tracemonde-sim is not built";
    QTemporaryDir dir;
    const QString config = dir.filePath(QStringLiteral("visa.conf"));
    QProcess sim;
    const QString pts = startSim(sim, dir);
    ASSERT_FALSE(pts.isEmpty());
    QFile f(config);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QString::fromUtf8(f.readAll()).contains("ASRL" + pts + "::INSTR"));
    f.close();

    bool connected = false;
    EXPECT_TRUE(connectOverVisa(dir, connected).empty());
    EXPECT_TRUE(connected);

    sim.terminate();
    ASSERT_TRUE(sim.waitForFinished(5000));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_FALSE(QString::fromUtf8(f.readAll()).contains(pts));
}

QByteArray readConfig(const QTemporaryDir& dir) {
    QFile f(dir.filePath(QStringLiteral("visa.conf")));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QByteArray pidMark(const QProcess& sim) {
    return "# tracemonde-sim pid " + QByteArray::number(sim.processId());
}

// A simulator ended with kill -9 cannot remove its line; the next start does, before the terminal
// number goes to someone else's terminal. An older simulator's line (no pid) stands while a
// running simulator holds its terminal.
TEST(SimProgram, AKilledSimulatorsLineGoesAtTheNextStart) {
    if (!simBuilt()) GTEST_SKIP() << "tracemonde-sim is not built";
    QTemporaryDir dir;
    QProcess killed;
    ASSERT_FALSE(startSim(killed, dir).isEmpty());
    const QByteArray killedMark = pidMark(killed);
    killed.kill();
    ASSERT_TRUE(killed.waitForFinished(5000));
    ASSERT_TRUE(readConfig(dir).contains(killedMark));

    QProcess next;
    const QString pts = startSim(next, dir);
    ASSERT_FALSE(pts.isEmpty());
    EXPECT_FALSE(readConfig(dir).contains(killedMark));
    const QByteArray line = "ASRL" + pts.toLatin1() + "::INSTR  " + pidMark(next);
    ASSERT_TRUE(readConfig(dir).contains(line + "\n"));

    // The running simulator's line as an older simulator wrote it.
    const QString config = dir.filePath(QStringLiteral("visa.conf"));
    QByteArray older = readConfig(dir);
    older.replace(line, "ASRL" + pts.toLatin1() + "::INSTR  # tracemonde-sim");
    {
        QFile f(config);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(older);
    }
    Sim::SimInstrument inst;
    Sim::SimPty pty(inst);
    ASSERT_TRUE(pty.open());
    ASSERT_TRUE(Sim::listInVisaConfig(config, pty.slavePath()));
    EXPECT_TRUE(readConfig(dir).contains("ASRL" + pts.toLatin1() + "::INSTR  # tracemonde-sim\n"));
    next.kill();
    ASSERT_TRUE(next.waitForFinished(5000));
    ASSERT_TRUE(Sim::unlistFromVisaConfig(config, pty.slavePath()));
    EXPECT_FALSE(readConfig(dir).contains("tracemonde-sim"));
}

// Simulators started together each keep their line: each change is made under the file's lock.
TEST(SimProgram, SimulatorsStartedTogetherAllStayListed) {
    if (!simBuilt()) GTEST_SKIP() << "tracemonde-sim is not built";
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        QTemporaryDir dir;
        std::array<std::unique_ptr<QProcess>, 4> sims;
        const QString program = QStringLiteral(TM_BIN) + QStringLiteral("/tracemonde-sim");
        for (auto& s : sims) {
            s = std::make_unique<QProcess>();
            s->start(program, {QStringLiteral("--config"), dir.filePath(QStringLiteral("visa.conf"))});
        }
        QList<QByteArray> entries;
        for (auto& s : sims) {
            ASSERT_TRUE(s->waitForStarted(5000));
            QByteArray out;
            while (!out.contains("Stop with") && s->waitForReadyRead(5000))
                out += s->readAllStandardOutput();
            const auto on = out.indexOf(" on /dev/pts/");
            ASSERT_GE(on, 0);
            entries << "ASRL" + out.mid(on + 4, out.indexOf(' ', on + 4) - on - 4) + "::INSTR";
        }
        const QByteArray config = readConfig(dir);
        for (const QByteArray& e : entries)
            EXPECT_TRUE(config.contains(e + "  #")) << config.constData();
        for (auto& s : sims) {
            s->terminate();
            EXPECT_TRUE(s->waitForFinished(5000));
        }
        EXPECT_FALSE(readConfig(dir).contains("tracemonde-sim"));
    }
}

// A hang-up on demand: the identification is answered, the line goes away at the next query.
TEST(SimProgram, HangsUpAfterTheAnswersAsked) {
    if (!simBuilt()) GTEST_SKIP() << "tracemonde-sim is not built";
    QTemporaryDir dir;
    QProcess sim;
    ASSERT_FALSE(startSim(sim, dir, {QStringLiteral("--hang-up-after"), QStringLiteral("1")}).isEmpty());
    bool connected = true;
    const auto shown = connectOverVisa(dir, connected);
    EXPECT_FALSE(connected);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, Lang::MessageText[23]);
    sim.terminate();
    ASSERT_TRUE(sim.waitForFinished(5000));
}

} // namespace
