#include "link/SerialControl.h"

#include "link/LinkState.h"

#include <QRegularExpression>
#include <poll.h>
#include <vector>

namespace {
// Whether the line behind a port's descriptor has ended: the far end hung up, or the device is gone.
bool hungUp(qintptr fd) {
    if (fd < 0) return false;
    pollfd p{static_cast<int>(fd), POLLIN, 0};
    return ::poll(&p, 1, 0) > 0 && (p.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0;
}
} // namespace

SerialControl::SerialControl(QObject* parent) : QObject(parent), serial(this) {
    connect(&serial, &QSerialPort::readyRead, this, &SerialControl::readyRead);
    connect(&serial, &QSerialPort::errorOccurred, this, &SerialControl::errorOccurred);
}

SerialControl::~SerialControl() {
    // The link must not reach a control that is gone.
    if (LinkState::MSCommObj == this) LinkState::MSCommObj = nullptr;
}

bool SerialControl::PortOpen() const {
    return serial.isOpen();
}

bool SerialControl::setPortOpen(bool open) {
    if (!open) {
        if (serial.isOpen()) serial.close();
        return true;
    }
    if (serial.isOpen()) return true;
    lost = false;
    const QString device = LinkState::SerialDeviceForPort(port);
    if (device.isEmpty()) {
        error = QStringLiteral("Invalid port number");
        return false;
    }
    const auto parts = settings.split(QLatin1Char(','));
    serial.setPortName(device);
    if (!serial.open(QIODevice::ReadWrite)) {
        error = serial.errorString();
        return false;
    }
    serial.setBaudRate(parts.value(0).toInt());
    serial.setDataBits(QSerialPort::Data8);
    serial.setParity(QSerialPort::NoParity);
    serial.setStopBits(QSerialPort::OneStop);
    serial.setFlowControl(handshaking == 2   ? QSerialPort::HardwareControl
                          : handshaking == 1 ? QSerialPort::SoftwareControl
                                             : QSerialPort::NoFlowControl);
    return true;
}

bool SerialControl::setSettings(const QString& text) {
    static const QRegularExpression form(QStringLiteral("^\\d+,[nN],8,1$"));
    if (!form.match(text).hasMatch() || text.section(QLatin1Char(','), 0, 0).toInt() <= 0) {
        error = QStringLiteral("Invalid property value");
        return false;
    }
    settings = text;
    if (serial.isOpen()) serial.setBaudRate(text.section(QLatin1Char(','), 0, 0).toInt());
    return true;
}

bool SerialControl::setCommPort(int number) {
    if (number < 1 || number > 16 || serial.isOpen()) {
        error = QStringLiteral("Invalid port number");
        return false;
    }
    port = number;
    return true;
}

bool SerialControl::setHandshaking(int mode) {
    if (mode < 0 || mode > 3) return false;
    handshaking = mode;
    return true;
}

bool SerialControl::setOutput(const QString& text) {
    return setOutput(text.toLatin1());
}

bool SerialControl::setOutput(const QByteArray& bytes) {
    if (!serial.isOpen()) {
        // A port that the line's loss closed keeps the description of that loss.
        if (!lost) error = QStringLiteral("Operation valid only when the port is open");
        return false;
    }
    // Clearing signals the error state, so it is cleared only when there is one.
    if (serial.error() != QSerialPort::NoError) serial.clearError();
    if (serial.write(bytes) != bytes.size()) {
        error = serial.errorString();
        return false;
    }
    // Hand the bytes to the driver now; the send pause that follows is a plain sleep. A line that
    // hung up refuses them here; the error then closed the port and said why.
    serial.flush();
    if (lost) return false;
    if (!serial.isOpen() || serial.error() == QSerialPort::WriteError ||
        serial.error() == QSerialPort::ResourceError) {
        error = serial.error() != QSerialPort::NoError ? serial.errorString()
                                                       : QStringLiteral("Error writing to device");
        return false;
    }
    return true;
}

void SerialControl::holdReading(bool hold) {
    if (!hold) {
        for (const auto& n : held)
            if (n) n->setEnabled(true);
        held.clear();
        return;
    }
    if (!serial.isOpen()) return;
    // The port watches its descriptor with notifiers of its own.
    for (QSocketNotifier* n : serial.findChildren<QSocketNotifier*>())
        if (n->type() == QSocketNotifier::Read && n->isEnabled()) {
            n->setEnabled(false);
            held.emplace_back(n);
        }
}

QByteArray SerialControl::Input() {
    return serial.readAll();
}

void SerialControl::readyRead() {
    commEvent = comEvReceive;
    Q_EMIT OnComm(comEvReceive);
}

void SerialControl::errorOccurred(QSerialPort::SerialPortError e) {
    int code = 0;
    switch (e) {
    case QSerialPort::NoError:
        return;
    case QSerialPort::ResourceError:
    case QSerialPort::ReadError:
        // The device went away (an adapter pulled, the far end hung up); a read error on a
        // terminal means the same. Its notifier would fire for ever, so the port is closed. A read
        // that met the end of a hung-up line sets no system error: the port's text then is whatever
        // an unrelated call left behind, so the failure is described by what ended the line.
        if (!serial.isOpen() || lost) return; // also an error raised while closing it
        loseLine(hungUp(serial.handle())           ? lineEndedText()
                 : e == QSerialPort::ResourceError ? serial.errorString()
                                                   : QStringLiteral("Error reading from device"));
        return;
    case QSerialPort::WriteError:
        code = comEventTxFull;
        break;
    default:
        return;
    }
    commEvent = code;
    Q_EMIT OnComm(code);
}

void SerialControl::loseLine(const QString& why) {
    error = why;
    lost = true;
    serial.close();
    // The line ended: no buffer overflowed.
    commEvent = comEvEOF;
    Q_EMIT OnComm(comEvEOF);
}

bool SerialControl::checkLineEnded() {
    if (!lost && serial.isOpen() && hungUp(serial.handle())) loseLine(lineEndedText());
    return lost;
}

QString SerialControl::lineEndedText() {
    return QStringLiteral("Device disappeared from the system");
}

void DeliverReceived(SerialControl& control) {
    const QByteArray bytes = control.Input();
    if (bytes.isEmpty()) return;
    const std::span<const std::uint8_t> chunk(reinterpret_cast<const std::uint8_t*>(bytes.constData()),
                                              static_cast<size_t>(bytes.size()));
    if (LinkState::BinaryRx)
        LinkState::RS232ReceiveBlock(chunk);
    else
        LinkState::RS232ReceiveLine(chunk);
}
