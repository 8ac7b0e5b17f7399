#pragma once
// The serial-port control the main window hosts (MSComm1): a QSerialPort with the properties the
// serial link uses. Port numbers 1..16 map to devices (LinkState::SerialDeviceForPort); received
// bytes are handed over in OnComm(2) events as they arrive on the UI thread.
#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QSocketNotifier>
#include <QSerialPort>
#include <QString>
#include <vector>

class SerialControl : public QObject {
    Q_OBJECT
public:
    // The event codes of CommEvent.
    enum {
        comEvSend = 1,
        comEvReceive = 2,
        comEvCTS = 3,
        comEvDSR = 4,
        comEvCD = 5,
        comEvRing = 6,
        comEvEOF = 7,
        comEventBreak = 1001,
        comEventFrame = 1004,
        comEventOverrun = 1006,
        comEventRxOver = 1008,
        comEventRxParity = 1009,
        comEventTxFull = 1010
    };

    explicit SerialControl(QObject* parent = nullptr);
    ~SerialControl() override;

    bool PortOpen() const;
    // Opening fails for a port number without a device, or a device that cannot be opened.
    bool setPortOpen(bool open);
    QString Settings() const { return settings; }
    // "9600,n,8,1"; false for a text that is not of that form.
    bool setSettings(const QString& text);
    int CommPort() const { return port; }
    bool setCommPort(int number);
    int Handshaking() const { return handshaking; }
    bool setHandshaking(int mode);
    // Sends the text's characters as bytes (Latin-1); false with lastError() on failure.
    bool setOutput(const QString& text);
    bool setOutput(const QByteArray& bytes);
    // All bytes waiting, taken out of the input buffer.
    QByteArray Input();
    int CommEvent() const { return commEvent; }
    // The text of the last failure. For a line that went away it is the description of what closed
    // the port, taken when that happened; a later refusal of the closed port does not replace it.
    QString lastError() const { return error; }
    // The line went away while open (the device was pulled, the far end hung up): the port was
    // closed then, and stays so until it is opened again.
    bool lineLost() const { return lost; }
    // Looks at the line now, without waiting for its event: one that has ended is taken as lost
    // (the port closed, comEvEOF raised). True when the line is lost.
    bool checkLineEnded();
    // The description of a line that ended: the far end hung up or the device went away.
    static QString lineEndedText();
    // While held, the port's arrivals are not watched: bytes wait in the driver and are taken
    // when the hold ends. The send pause holds them, since the answer is only read after it.
    void holdReading(bool hold);
    // The device path of the open port.
    QString device() const { return serial.portName(); }

Q_SIGNALS:
    // Raised on the UI thread; code as CommEvent.
    void OnComm(int code);

private:
    void readyRead();
    void errorOccurred(QSerialPort::SerialPortError e);
    // Closes the port of a line that went away, with the description of why, and raises comEvEOF.
    void loseLine(const QString& why);

    QSerialPort serial;
    QString settings = QStringLiteral("9600,n,8,1");
    int port = 1;
    int handshaking = 0;
    int commEvent = 0;
    QString error;
    bool lost = false;
    std::vector<QPointer<QSocketNotifier>> held;
};

// Connects a control's receive events to the serial receivers (what MSComm1_OnComm does with code
// 2): the bytes go to RS232ReceiveBlock when BinaryRx is set, else RS232ReceiveLine.
void DeliverReceived(SerialControl& control);
