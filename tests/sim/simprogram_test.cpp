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

TEST(SimProgram, ListsItselfAnswersAConnectAndUnlistsOnStop) {
    const QString program = QStringLiteral(TM_BIN) + QStringLiteral("/tracemonde-sim");
    if (!QFileInfo::exists(program)) GTEST_SKIP() << "tracemonde-sim is not built";
    QTemporaryDir dir;
    const QString config = dir.filePath(QStringLiteral("visa.conf"));
    QProcess sim;
    sim.start(program, {QStringLiteral("--config"), config});
    ASSERT_TRUE(sim.waitForStarted(5000));
    QString out;
    const QRegularExpression slave(QStringLiteral("on (/dev/pts/\\d+)"));
    while (!slave.match(out).hasMatch() && sim.waitForReadyRead(5000))
        out += QString::fromLocal8Bit(sim.readAllStandardOutput());
    const QString pts = slave.match(out).captured(1);
    ASSERT_FALSE(pts.isEmpty()) << out.toStdString();
    QFile f(config);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QString::fromUtf8(f.readAll()).contains("ASRL" + pts + "::INSTR"));
    f.close();

    VirtualClock clock;
    ScriptedPrompts prompts;
    setAppClock(&clock);
    setPrompts(&prompts);
    Lang::LoadMessageText(Lang::English);
    Visa::setEnvironment({config, dir.filePath("sys"), dir.filePath("dev"), false});
    LinkState::ResetLinkState();
    LinkState::BaudRate = QStringLiteral("9600");
    LinkState::OpenVisaRM();
    LinkState::ConnectDSO();
    EXPECT_TRUE(LinkState::Connected);
    EXPECT_TRUE(prompts.shown.empty());
    LinkState::DisconnectDSO();
    LinkState::VisaCloseAll();
    LinkState::ResetLinkState();
    Visa::setEnvironment({});
    setAppClock(nullptr);
    setPrompts(nullptr);

    sim.terminate();
    ASSERT_TRUE(sim.waitForFinished(5000));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_FALSE(QString::fromUtf8(f.readAll()).contains(pts));
}

} // namespace
