// The simulator's lines in the VISA configuration: stale ones go, every other byte stays, and a
// file that cannot be read is not written.
#include "common/Fifo.h"
#include "common/TestFiles.h"
#include "tools/sim/SimInstrument.h"
#include "tools/sim/SimPty.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

using TestFiles::readAll;
using TestFiles::writeAll;

const QByteArray me = QByteArray::number(qint64(::getpid()));

// A configuration file in a folder of its own and a simulator's terminal to list in it.
class SimVisaConfig : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(pty.open()); }
    QTemporaryDir dir;
    const QString config = dir.filePath(QStringLiteral("visa.conf"));
    Sim::SimInstrument sim;
    Sim::SimPty pty{sim};
};

TEST_F(SimVisaConfig, StaleSimulatorLinesGoAndEveryOtherByteStays) {
    const QByteArray own = "ASRL" + pty.slavePath().toLocal8Bit() + "::INSTR  # tracemonde-sim pid " + me;
    // The users' lines, a Latin-1 comment and a CR among them; the last has no line feed.
    const QByteArray head = "# caf\xe9 on the bench\r\nBENCH::INSTR = /dev/ttyACM3\n";
    const QByteArray tail = "ASRL/dev/pts/999996::INSTR\nLAST::INSTR = /dev/ttyS0";
    writeAll(config, head +
                         // a live process that does not hold the terminal
                         "ASRL/dev/pts/999999::INSTR  # tracemonde-sim pid " + me + "\n" +
                         // an older simulator's line that no running simulator holds
                         "ASRL/dev/pts/999998::INSTR  # tracemonde-sim\n" +
                         // a process that is gone
                         "USB0::0x5345::0x1234::QM72SIM0001::INSTR = /dev/pts/999997  # tracemonde-sim pid "
                         "2147483000\n" +
                         tail);

    ASSERT_TRUE(Sim::listInVisaConfig(config, pty.slavePath()));
    EXPECT_EQ(readAll(config), head + tail + "\n" + own);
    ASSERT_TRUE(Sim::listInVisaConfig(config, pty.slavePath())); // held by its process: it stays, once
    EXPECT_EQ(readAll(config), head + tail + "\n" + own);
    ASSERT_TRUE(Sim::unlistFromVisaConfig(config, pty.slavePath()));
    EXPECT_EQ(readAll(config), head + tail);

    // The terminal no longer held, the process's own line is stale too.
    ASSERT_TRUE(Sim::listInVisaConfig(config, pty.slavePath()));
    EXPECT_FALSE(Sim::isStaleSimulatorLine(own.trimmed()));
    pty.hangUp();
    EXPECT_TRUE(Sim::isStaleSimulatorLine(own.trimmed()));
    EXPECT_FALSE(Sim::isStaleSimulatorLine("ASRL/dev/pts/999996::INSTR  # the lab's terminal"));
}

// Listing and unlisting again leave the file's bytes as they were, its end included.
TEST_F(SimVisaConfig, ListThenUnlistKeepsTheFileByteForByte) {
    const QByteArray files[] = {
        "# bench\nBENCH::INSTR = /dev/ttyACM3",   // no final line feed
        "# bench\nBENCH::INSTR = /dev/ttyACM3\n", // a final line feed
        "# caf\xe9\r\nBENCH::INSTR = /dev/ttyACM3  # the lab's\r\n\n# last words",
        "BENCH::INSTR\n\n",
        "\n",
        "",
    };
    for (const QByteArray& before : files) {
        SCOPED_TRACE(before.toStdString());
        writeAll(config, before);
        ASSERT_TRUE(Sim::listInVisaConfig(config, pty.slavePath()));
        EXPECT_TRUE(readAll(config).startsWith(before));
        ASSERT_TRUE(Sim::listInVisaConfigAsUsb(config, pty.slavePath()));
        ASSERT_TRUE(Sim::unlistFromVisaConfig(config, pty.slavePath()));
        EXPECT_EQ(readAll(config), before);
    }
}

TEST_F(SimVisaConfig, AFileThatCannotBeReadIsNotWritten) {
    const TestFifo fifo(dir.filePath(QStringLiteral("fifo.conf")));
    ASSERT_TRUE(fifo.made);
    const QString folder = dir.filePath(QStringLiteral("folder.conf"));
    ASSERT_TRUE(QDir().mkpath(folder));
    for (const QString& file : {fifo.path, folder}) {
        SCOPED_TRACE(file.toStdString());
        EXPECT_FALSE(Sim::listInVisaConfig(file, pty.slavePath()));
        EXPECT_FALSE(Sim::unlistFromVisaConfig(file, pty.slavePath()));
        EXPECT_FALSE(QFileInfo(file).isFile());
    }
    EXPECT_FALSE(fifo.opened);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot).size(), 2);
}

} // namespace
