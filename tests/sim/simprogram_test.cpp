// tracemonde-sim as a user runs it: it lists its terminal in the VISA configuration, the program
// connects to it over our VISA layer, and a stop removes the line again.
#include "core/Clock.h"
#include "core/Prompts.h"
#include "core/Texts.h"
#include "link/LinkState.h"
#include "link/Visa.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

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
