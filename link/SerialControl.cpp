#include "link/SerialControl.h"

#include "link/LinkState.h"

#include <QRegularExpression>
#include <vector>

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
        error = QStringLiteral("Operation valid only when the port is open");
        return false;
    }
    // Clearing signals the error state, so it is cleared only when there is one.
    if (serial.error() != QSerialPort::NoError) serial.clearError();
    if (serial.write(bytes) != bytes.size()) {
        error = serial.errorString();
        return false;
    }
    // Hand the bytes to the driver now; the send pause that follows is a plain sleep. A line that
    // hung up refuses them here (the port may have been closed by the error meanwhile).
    serial.flush();
    if (lost || !serial.isOpen() || serial.error() == QSerialPort::WriteError ||
        serial.error() == QSerialPort::ResourceError) {
        if (serial.error() != QSerialPort::NoError || error.isEmpty()) error = serial.errorString();
        return false;
    }
    return true;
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
        // terminal means the same. Its notifier would fire for ever, so the port is closed.
        error = serial.errorString();
        if (serial.isOpen()) {
            serial.close();
            lost = true;
        }
        // Either way the line ended: no buffer overflowed.
        code = comEvEOF;
        break;
    case QSerialPort::WriteError:
        code = comEventTxFull;
        break;
    default:
        return;
    }
    commEvent = code;
    Q_EMIT OnComm(code);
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
