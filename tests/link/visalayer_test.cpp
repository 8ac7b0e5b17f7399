// Our VISA layer: resources from a stand-in sysfs and the configuration file, and the read, time-out
// and end-of-message rules of usbtmc and serial resources, on pseudo-terminals.
#include "core/NativeLibs.h"
#include "link/LinkState.h"
#include "link/Visa.h"
#include "link/VisaResources.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <chrono>
#include <cstring>
#include <thread>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/stat.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

using namespace Visa;

namespace {

// The far side of a pseudo-terminal, raw, read and written by the test.
struct Pty {
    int master = -1;
    int keep = -1;
    QString slave;
    Pty() {
        master = ::posix_openpt(O_RDWR | O_NOCTTY);
        ::grantpt(master);
        ::unlockpt(master);
        char name[128] = {};
        ::ptsname_r(master, name, sizeof name);
        slave = QString::fromLatin1(name);
        keep = ::open(name, O_RDWR | O_NOCTTY);
        termios t{};
        ::tcgetattr(keep, &t);
        ::cfmakeraw(&t);
        ::tcsetattr(keep, TCSANOW, &t);
    }
    ~Pty() {
        if (master >= 0) ::close(master);
        if (keep >= 0) ::close(keep);
    }
    void send(const QByteArray& b) const { ASSERT_EQ(::write(master, b.constData(), b.size()), b.size()); }
    QByteArray take() const {
        QByteArray out;
        pollfd p{master, POLLIN, 0};
        while (::poll(&p, 1, 50) > 0 && (p.revents & POLLIN)) {
            char buf[512];
            const auto n = ::read(master, buf, sizeof buf);
            if (n <= 0) break;
            out.append(buf, n);
        }
        return out;
    }
    void hangUp() {
        ::close(master);
        ::close(keep);
        master = keep = -1;
    }
};

class VisaLayer : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        config = dir.filePath("visa.conf");
        setEnvironment({config, dir.filePath("sys"), dir.filePath("dev"), false});
        ASSERT_EQ(viOpenDefaultRM(&rm), VI_SUCCESS);
        LinkState::VisaDefaultRM = rm;
    }
    void TearDown() override {
        viClose(rm);
        LinkState::VisaDefaultRM = 0;
        setEnvironment({});
    }
    void writeConfig(const QByteArray& text) {
        QFile f(config);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    }
    // A usbtmc device as sysfs shows it, its device file being the pty's slave.
    void addUsbtmc(int n, const char* vid, const char* pid, const char* serial, const QString& deviceFile) {
        const QString usb = dir.filePath(QStringLiteral("sys/devices/usb1/1-%1").arg(n));
        ASSERT_TRUE(QDir().mkpath(usb + QStringLiteral("/1-%1:1.0").arg(n)));
        for (auto [file, value] : {std::pair{"idVendor", vid}, {"idProduct", pid}, {"serial", serial}}) {
            QFile f(usb + "/" + file);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(QByteArray(value) + "\n");
        }
        const QString cls = dir.filePath(QStringLiteral("sys/class/usbmisc/usbtmc%1").arg(n));
        ASSERT_TRUE(QDir().mkpath(cls));
        ASSERT_TRUE(QFile::link(usb + QStringLiteral("/1-%1:1.0").arg(n), cls + "/device"));
        ASSERT_TRUE(QDir().mkpath(dir.filePath("dev")));
        ASSERT_TRUE(QFile::link(deviceFile, dir.filePath(QStringLiteral("dev/usbtmc%1").arg(n))));
    }
    ViSession open(const QString& name) {
        ViSession vi = 0;
        EXPECT_EQ(viOpen(rm, name.toLatin1().constData(), 0, 0, &vi), VI_SUCCESS) << name.toStdString();
        return vi;
    }
    static QByteArray readOnce(ViSession vi, ViUInt32 count, ViStatus& st) {
        std::vector<std::uint8_t> buf(count + 1, 0);
        ViUInt32 got = 0;
        st = viRead(vi, buf.data(), count, &got);
        return QByteArray(reinterpret_cast<const char*>(buf.data()), got);
    }
    static void write(ViSession vi, const QByteArray& b) {
        ViUInt32 n = 0;
        ASSERT_EQ(viWrite(vi, reinterpret_cast<const std::uint8_t*>(b.constData()), b.size(), &n),
                  VI_SUCCESS);
        ASSERT_EQ(n, static_cast<ViUInt32>(b.size()));
    }

    QTemporaryDir dir;
    QString config;
    ViSession rm = 0;
};

TEST_F(VisaLayer, FindsUsbtmcDevicesAndConfiguredResourcesInOrder) {
    Pty a, b;
    addUsbtmc(1, "5345", "1234", "QM72D0001", a.slave);
    addUsbtmc(0, "0aBc", "00ff", "", b.slave);
    writeConfig("# resources\n\nASRL/dev/pts/77::INSTR   # the sim\nTCPIP0::lab::INSTR = /dev/null\n"
                "bad name = /dev/null\nASRLrelative::INSTR\n");
    char desc[VI_FIND_BUFLEN] = {};
    ViFindList list = 0;
    ViUInt32 count = 0;
    ASSERT_EQ(viFindRsrc(rm, "?*INSTR", &list, &count, desc), VI_SUCCESS);
    ASSERT_EQ(count, 4u);
    QStringList names{QString::fromLatin1(desc)};
    for (ViUInt32 i = 1; i < count; ++i) {
        ASSERT_EQ(viFindNext(list, desc), VI_SUCCESS);
        names << QString::fromLatin1(desc);
    }
    EXPECT_NE(viFindNext(list, desc), VI_SUCCESS);
    EXPECT_EQ(names, (QStringList{"USB0::0x0ABC::0x00FF::0::INSTR", "USB0::0x5345::0x1234::QM72D0001::INSTR",
                                  "ASRL/dev/pts/77::INSTR", "TCPIP0::lab::INSTR"}));
    viClose(list);

    EXPECT_EQ(LinkState::FindResources("USB?*INSTR"),
              (QStringList{"USB0::0x0ABC::0x00FF::0::INSTR", "USB0::0x5345::0x1234::QM72D0001::INSTR"}));
    EXPECT_EQ(LinkState::ResourceList[1], "USB0::0x5345::0x1234::QM72D0001::INSTR");
    EXPECT_EQ(LinkState::ResourceList[2], "");
    EXPECT_EQ(viFindRsrc(rm, "GPIB?*INSTR", &list, &count, desc), VI_ERROR_RSRC_NFOUND);
    EXPECT_EQ(count, 0u);
}

TEST_F(VisaLayer, MoreResourcesThanSlotsKeepTheFirstSixtyFive) {
    QByteArray conf;
    for (int i = 0; i < 70; ++i)
        conf += "ASRL/dev/fake" + QByteArray::number(i) + "::INSTR\n";
    writeConfig(conf);
    const auto names = LinkState::FindResources("ASRL?*INSTR");
    EXPECT_EQ(names.size(), 65);
    EXPECT_EQ(names.last(), "ASRL/dev/fake64::INSTR");
}

TEST_F(VisaLayer, UsbtmcReadIsOneTransferAndMaxCountWhenItFills) {
    Pty dev;
    addUsbtmc(0, "5345", "1234", "SN1", dev.slave);
    const ViSession vi = open("usb0::0x5345::0x1234::SN1::instr");
    ASSERT_EQ(viSetAttribute(vi, VI_ATTR_TMO_VALUE, 100), VI_SUCCESS);
    write(vi, "*IDN?\n");
    EXPECT_EQ(dev.take(), "*IDN?\n");
    dev.send("QUORL TECHNOLOGIES,QM7202D\n");
    ViStatus st;
    EXPECT_EQ(readOnce(vi, 256, st), "QUORL TECHNOLOGIES,QM7202D\n");
    EXPECT_EQ(st, VI_SUCCESS);
    dev.send("ABCDEFG");
    EXPECT_EQ(readOnce(vi, 4, st), "ABCD");
    EXPECT_EQ(st, VI_SUCCESS_MAX_CNT);
    EXPECT_EQ(readOnce(vi, 4, st), "EFG");
    EXPECT_EQ(st, VI_SUCCESS);
    // The unread rest of an answer goes with the next write, as the instrument drops it.
    dev.send("LEFTOVER");
    EXPECT_EQ(readOnce(vi, 4, st), "LEFT");
    write(vi, ":MATH:DISPLAY?\n");
    EXPECT_EQ(dev.take(), ":MATH:DISPLAY?\n");
    dev.send("OFF\n");
    EXPECT_EQ(readOnce(vi, 256, st), "OFF\n");
    // Nothing comes: the read gives up at the time-out.
    readOnce(vi, 4, st);
    EXPECT_EQ(st, VI_ERROR_TMO);
    EXPECT_EQ(viSetAttribute(vi, VI_ATTR_ASRL_BAUD, 9600), VI_ERROR_NSUP_ATTR); // refused, as USB has none
    viClose(vi);
}

TEST_F(VisaLayer, SerialReadEndsAtLineFeedAndANewWriteDropsTheRest) {
    Pty dev;
    const ViSession vi = open("ASRL" + dev.slave + "::INSTR");
    ASSERT_EQ(viSetAttribute(vi, VI_ATTR_TMO_VALUE, 100), VI_SUCCESS);
    EXPECT_EQ(viSetAttribute(vi, VI_ATTR_ASRL_BAUD, 38400), VI_SUCCESS);
    write(vi, "*IDN?\n");
    EXPECT_EQ(dev.take(), "*IDN?\n");
    dev.send("ONE\nTWO\nTH");
    ViStatus st;
    EXPECT_EQ(readOnce(vi, 256, st), "ONE\n");
    EXPECT_EQ(st, VI_SUCCESS);
    EXPECT_EQ(readOnce(vi, 2, st), "TW");
    EXPECT_EQ(st, VI_SUCCESS_MAX_CNT);
    EXPECT_EQ(readOnce(vi, 256, st), "O\n");
    // "TH" is left over and goes with the next write.
    write(vi, ":MATH:DISPLAY?\n");
    dev.send("OFF\n");
    EXPECT_EQ(readOnce(vi, 256, st), "OFF\n");
    // An answer without its line feed: the read times out, with what did come.
    dev.send("PART");
    EXPECT_EQ(readOnce(vi, 256, st), "PART");
    EXPECT_EQ(st, VI_ERROR_TMO);
    // The far end hangs up.
    dev.hangUp();
    readOnce(vi, 256, st);
    EXPECT_EQ(st, VI_ERROR_CONN_LOST);
    ViUInt32 n = 0;
    EXPECT_TRUE(LinkState::IsVisaError(viWrite(vi, reinterpret_cast<const std::uint8_t*>("X\n"), 2, &n)));
    viClose(vi);
}

// A long answer that keeps coming, slower than the whole time-out allows (a screen at a low baud
// rate): the time-out bounds silence, so every read gets all of it, on both kinds of resource.
TEST_F(VisaLayer, AnAnswerThatKeepsComingOutlastsTheTimeOut) {
    Pty serial, usb;
    addUsbtmc(0, "5345", "1234", "SN2", usb.slave);
    const ViSession viSerial = open("ASRL" + serial.slave + "::INSTR");
    const ViSession viUsb = open("usb0::0x5345::0x1234::SN2::instr");
    for (const auto& [vi, dev] : {std::pair{viSerial, &serial}, std::pair{viUsb, &usb}}) {
        ASSERT_EQ(viSetAttribute(vi, VI_ATTR_TMO_VALUE, 100), VI_SUCCESS);
        write(vi, ":DATA:WAVE:SCREEN:CH1?\n");
        dev->take();
        const int master = dev->master;
        std::thread pieces([master] {
            for (int i = 0; i < 8; ++i) {
                std::this_thread::sleep_for(std::chrono::milliseconds(40));
                [[maybe_unused]] const auto n = ::write(master, i < 7 ? "AB" : "AB\n", i < 7 ? 2 : 3);
            }
        });
        ViStatus st;
        const QByteArray got = readOnce(vi, 256, st);
        pieces.join();
        EXPECT_EQ(got, "ABABABABABABABAB\n") << (vi == viSerial ? "serial" : "usbtmc");
        EXPECT_EQ(st, VI_SUCCESS);
    }
    viClose(viSerial);
    viClose(viUsb);
}

// A device that sends one byte just under each time-out: the read ends as a time-out once it took
// longer than its bytes at 300 baud (12 bytes: 400 ms) plus one time-out, on both kinds of resource.
// (A byte every 100 ms under a 500 ms time-out: before, the read took all of them, 1.2 s.)
TEST_F(VisaLayer, ATricklingDeviceCannotHoldAReadForEver) {
    Pty serial, usb;
    addUsbtmc(0, "5345", "1234", "SN3", usb.slave);
    const ViSession viSerial = open("ASRL" + serial.slave + "::INSTR");
    const ViSession viUsb = open("usb0::0x5345::0x1234::SN3::instr");
    for (const auto& [vi, dev] : {std::pair{viSerial, &serial}, std::pair{viUsb, &usb}}) {
        SCOPED_TRACE(vi == viSerial ? "serial" : "usbtmc");
        ASSERT_EQ(viSetAttribute(vi, VI_ATTR_TMO_VALUE, 500), VI_SUCCESS);
        write(vi, ":DATA?\n");
        dev->take();
        const int master = dev->master;
        std::thread trickle([master] {
            for (int i = 0; i < 12; ++i) {
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
                [[maybe_unused]] const auto n = ::write(master, "x", 1);
            }
        });
        ViStatus st;
        const QByteArray got = readOnce(vi, 12, st);
        trickle.join();
        EXPECT_EQ(st, VI_ERROR_TMO);
        EXPECT_LT(got.size(), 12);
    }
    viClose(viSerial);
    viClose(viUsb);
}

TEST_F(VisaLayer, UnknownNamesAndHandlesAreRefused) {
    ViSession vi = 0;
    EXPECT_EQ(viOpen(rm, "USB0::0x1::0x2::NONE::INSTR", 0, 0, &vi), VI_ERROR_RSRC_NFOUND);
    EXPECT_EQ(viOpen(rm, "ASRL/nonexistent/tty::INSTR", 0, 0, &vi), VI_ERROR_RSRC_NFOUND);
    EXPECT_EQ(viOpen(rm, "", 0, 0, &vi), VI_ERROR_INV_RSRC_NAME);
    std::uint8_t buf[4];
    ViUInt32 n = 0;
    EXPECT_EQ(viRead(12345, buf, 4, &n), VI_ERROR_INV_OBJECT);
    EXPECT_EQ(viWrite(rm, buf, 4, &n), VI_ERROR_INV_OBJECT); // the manager is no instrument
    EXPECT_EQ(viClose(12345), VI_ERROR_INV_OBJECT);
}

// The configuration names devices; a regular file or a FIFO named there is no instrument, and
// opening one must neither write into it nor wait on it.
TEST_F(VisaLayer, OnlyCharacterDevicesOpen) {
    const QString plain = dir.filePath("notes.txt");
    {
        QFile f(plain);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("kept\n");
    }
    const QString fifo = dir.filePath("fifo");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    Pty dev;
    writeConfig(("FILE::INSTR = " + plain + "\nUSB0::0x1::0x2::F::INSTR = " + plain + "\nFIFO::INSTR = " + fifo +
                 "\nPTY::INSTR = " + dev.slave + "\nNULL::INSTR = /dev/null\n")
                    .toUtf8());
    // The last one is not listed: an ASRL name opens its own device.
    const QList<QByteArray> refused = {"FILE::INSTR", "USB0::0x1::0x2::F::INSTR", "FIFO::INSTR",
                                       ("ASRL" + plain + "::INSTR").toUtf8()};
    for (const QByteArray& name : refused) {
        ViSession vi = 0;
        EXPECT_EQ(viOpen(rm, name.constData(), 0, 0, &vi), VI_ERROR_RSRC_NFOUND) << name.constData();
    }
    QFile f(plain);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), "kept\n");
    for (const char* name : {"PTY::INSTR", "NULL::INSTR"}) {
        const ViSession vi = open(QString::fromLatin1(name));
        EXPECT_EQ(viClose(vi), VI_SUCCESS);
    }
}

// A line is an entry whole or not at all: the tail of an over-long line is no entry of its own.
TEST_F(VisaLayer, OverLongConfigurationLinesAreSkippedWhole) {
    const QByteArray pad(5000, ' ');
    QByteArray exact = "EXACT::INSTR = /dev/null";
    exact += QByteArray(MaxConfigLine - exact.size(), ' ');
    QByteArray last = exact; // one byte over, at the end of the file without a line end
    last.replace("EXACT", "LATER").append(' ');
    writeConfig("#" + pad + "TAIL::INSTR = /dev/null\n" + // its tail would be an active line
                "LONG::INSTR = /dev/null" + pad + "\r\n" + exact + "\r\n" + last);
    QStringList names;
    for (const auto& e : readConfig(config))
        names << e.name;
    EXPECT_EQ(names, (QStringList{"EXACT::INSTR"}));
}

// Our session takes a terminal raw; closing it gives the terminal its own settings back, so a
// user's terminal that a stale entry named keeps its echo and line editing.
TEST_F(VisaLayer, ClosingATerminalRestoresItsSettings) {
    Pty dev;
    termios cooked{};
    ASSERT_EQ(::tcgetattr(dev.keep, &cooked), 0);
    cooked.c_lflag |= ECHO | ICANON | ISIG;
    cooked.c_oflag |= OPOST;
    ASSERT_EQ(::tcsetattr(dev.keep, TCSANOW, &cooked), 0);
    const ViSession vi = open("ASRL" + dev.slave + "::INSTR");
    termios now{};
    ASSERT_EQ(::tcgetattr(dev.keep, &now), 0);
    EXPECT_EQ(now.c_lflag & (ECHO | ICANON), 0u);
    EXPECT_EQ(viClose(vi), VI_SUCCESS);
    ASSERT_EQ(::tcgetattr(dev.keep, &now), 0);
    EXPECT_EQ(now.c_lflag & (ECHO | ICANON | ISIG), cooked.c_lflag & (ECHO | ICANON | ISIG));
    EXPECT_EQ(now.c_oflag & OPOST, static_cast<tcflag_t>(OPOST));
}

TEST_F(VisaLayer, SerialPortNumbersMapToTheConfiguredDevices) {
    writeConfig("ASRL/dev/pts/5::INSTR\nserial-b = /dev/ttyFAKE1\nUSB0::0x1::0x2::S::INSTR = /dev/usbtmc9\n"
                "ASRL/dev/pts/5::INSTR\n");
    EXPECT_EQ(LinkState::SerialPortDevices(), (QStringList{"/dev/pts/5", "/dev/ttyFAKE1"}));
    EXPECT_EQ(LinkState::SerialDeviceForPort(1), "/dev/pts/5");
    EXPECT_EQ(LinkState::SerialDeviceForPort(2), "/dev/ttyFAKE1");
    EXPECT_EQ(LinkState::SerialDeviceForPort(3), "");
    EXPECT_EQ(LinkState::SerialDeviceForPort(0), "");
    EXPECT_EQ(LinkState::SerialDeviceForPort(17), "");
}

// Over USB one read takes the parameter block; whether it carries its header is told by its size.
TEST_F(VisaLayer, UsbParameterBlockIsCopiedWithOrWithoutItsHeader) {
    NativeLibs::setLibraryFolder(QStringLiteral(TM_BIN));
    if (!NativeLibs::resolve(NativeLibs::Library::Parmshim, "ParaConv"))
        GTEST_SKIP() << "Parmshim is not built beside the tests";
    Pty dev;
    addUsbtmc(0, "5345", "1234", "SN1", dev.slave);
    LinkState::VisaSession = open("USB0::0x5345::0x1234::SN1::INSTR");
    LinkState::VisaKind = 1;
    LinkState::Connected = true;
    struct Case {
        int size, first; // bytes that arrive; the offset the copy starts at
    } cases[] = {{113, 0}, {114, 10}, {123, 10}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.size);
        QByteArray reply(c.size, '\0');
        for (int i = 0; i < c.size; ++i)
            reply[i] = static_cast<char>(i + 1);
        dev.send(reply);
        LinkState::ParaBlockData.fill(0xEE);
        ASSERT_TRUE(LinkState::ReadParaBlock());
        EXPECT_EQ(LinkState::ParaBlockData[0], c.first + 1);
        // Past what arrived the zeroed buffer is copied.
        const int last = c.size - c.first - 1;
        EXPECT_EQ(LinkState::ParaBlockData[static_cast<size_t>(last)], c.size);
        if (last < 115) EXPECT_EQ(LinkState::ParaBlockData[static_cast<size_t>(last + 1)], 0);
    }
    LinkState::Connected = false;
    viClose(LinkState::VisaSession);
    LinkState::VisaSession = 0;
    LinkState::VisaKind = 0;
}

} // namespace
