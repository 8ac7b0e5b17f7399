#pragma once
// The instrument link as the rest of the program sees it: the shared link state, the command layer
// (SendCommand / QueryCommand with their fixed pauses), connecting and identification, and the
// readers of the instrument's blocks on both links. Everything runs on the UI thread.
#include "link/Visa.h"

#include <QAction>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <functional>
#include <span>

class SerialControl;

namespace LinkState {

// --- link state ---
inline bool Connected = false;       // opened, identified and accepted; gates all instrument I/O
inline bool Connecting = false;      // ConnectDSO runs; lets its own commands pass
inline bool LinkOpen = false;        // the port or the VISA resource was opened
inline std::int32_t ScopeIOType = 0; // 2 the serial port, anything else VISA
inline std::int16_t VisaKind = 0;    // of the opened resource: 1 USB, 0 ASRL, 5 other
inline std::uint8_t HasLA = 0;
inline bool LAShown = false;
inline std::uint8_t BandwidthClass = 0; // 0..5
inline std::uint8_t ZeroRow = 0;
inline QString IdnModel;
// Tick counter of the serial waits; TimeoutTicker adds 1 per tick, saturating.
inline std::int32_t TimeoutTicks = 0;

// --- link settings (read and written by the settings store) ---
inline int COM_Port = 0; // 1..16
inline QString BaudRate;
inline int GPIB_Addr = 0;
inline QString VisaResourceName;
inline std::int16_t DeviceNumber = 0; // 1-based device chosen in Options, 0 none
// Names found by the last search, up to 128 characters each.
constexpr int ResourceSlots = 65;
inline std::array<QString, ResourceSlots> ResourceList;

// --- VISA link ---
inline Visa::ViSession VisaDefaultRM = 0;
inline Visa::ViSession VisaSession = 0;
// The last waveform block, one byte value per element from index 1.
inline std::array<std::int32_t, 8193> WaveRaw{};
// The parameter block of the last ":SYSTEM:DATA?".
inline std::array<std::uint8_t, 116> ParaBlockData{};
constexpr int ScreenImageBytes = 74891; // 10 header + 74880 pixels + LF
constexpr int ScreenPixels = 74880;     // 234 rows of 320

// --- serial receive state ---
inline bool ReplyPending = false;
inline bool BinaryRx = false;
inline bool RxStarted = false;
constexpr int RxBufSize = 65537;
inline std::array<std::uint8_t, RxBufSize> RxBuf{};
inline std::int32_t RxCount = 0;
inline QString RxText;
inline double RxBlockLength = 0;
inline std::int32_t RxTotal = 0;
// True when the current reply overflowed RxBuf or announced a block larger than it; the reply then
// never completes: a line ends empty, a block read ends at once as a failed read.
inline bool RxOverflow = false;
// The serial-port control of the main window (MSComm1); null until the main window sets it.
inline SerialControl* MSCommObj = nullptr;

// The connection lights: the main window's toolbar items of picLED_ON (shown while connected) and
// picLED_OFF (shown while not); null until the main window sets them.
inline QPointer<QAction> LEDOnObj;
inline QPointer<QAction> LEDOffObj;

// --- hooks the main window sets ---
// Receives the MATH display word at the end of ConnectDSO (CtrlSettings.MathDisplay).
inline std::function<void(const QString& word)> SetMathDisplay;
// SetLAVisible: shows or hides the logic-analyser parts of the program (LAShown, the Controller
// tree, the LA keys of the virtual keyboard and panel, the waveform windows). A connection made
// calls it with true.
inline std::function<void(bool shown)> SetLAVisible;
// Lets the user pick one of several resources; true with the choice in VisaResourceName. Unset:
// the DlgResource dialog runs modally.
inline std::function<bool(const QStringList& names)> ChooseResource;

// --- command layer ---
// Both refuse (send nothing, return "") when issued from inside the wait of another command or
// block read, so no command interleaves with a pending answer.
void SendCommand(const QString& command);
QString QueryCommand(const QString& command);
QString TransCmd(const QString& text);
// A stored or received text as it may go into a command line: without ";" (which would start a
// second command) and without control characters (a line end would end the line early). Every
// path to the instrument cleans its texts here, before they are mapped to keywords.
QString CleanCommandText(const QString& text);
// Connection light off, Connected false; the port or session stays open.
void SetDisconnected();
void SetDisconnectedNow();
// True when Connected or Connecting: the transports touch the instrument only then.
bool IoAllowed();
// True while a command, a query or a block read waits for the instrument. Events handled inside that
// wait must not end the program or start other talk: what they send would be dropped, and a link
// closed under the wait loses its answer.
bool CommandUnderWay();

// --- connecting ---
void ConnectDSO();
void DisconnectDSO();
bool IsColorDisplay();

struct Identification {
    bool makerOk = false;   // "QUORL TECHNOLOGIES" before the first comma
    bool hasModel = false;  // a second comma follows
    QString model;          // the model field, or the maker text when there is no second comma
    std::uint8_t hasLA = 0; // the model ends in "D" or "D-TRN"
    std::uint8_t bandwidthClass = 0;
    bool accepted() const { return makerOk && hasLA == 1; }
};
// The acceptance rule applied to an identification answer (upper-cased here).
Identification CheckIdentification(const QString& answer);
// Class 0..5 from characters 4 and 5 of the model.
std::uint8_t BandwidthFromModel(const QString& model);

// --- VISA transport ---
void OpenVisaRM();
// Searches with a VISA pattern, fills ResourceList (slot 0 first) and returns the names found.
QStringList FindResources(const QString& expr);
void VisaOpenInstrument();
void SetVisaResourceKind(const QString& resourceName);
void VisaWriteLine(const QString& command);
QString VisaReadLine();
// VisaWriteLine then VisaReadLine, the read made in the same blocking call as the write.
QString VisaQueryLine(const QString& command);
Visa::ViStatus VisaReadExact(Visa::ViSession session, std::span<std::uint8_t> buffer, std::int32_t n);
bool IsVisaError(Visa::ViStatus status);
// Reads a waveform block of n bytes (at most 10241) into WaveRaw; false after a read error (then
// nothing is stored and count keeps its value).
bool VisaReadWaveBlock(std::int32_t& count, std::int32_t n);
// Reads the parameter block into ParaBlockData after ":SYSTEM:DATA?"; false after a read error or
// when Parmshim cannot be bound (ParaBlockData keeps its old contents then).
bool ReadParaBlock();
// Sends ":LCD:DATA?" and reads the screen image into image (at least ScreenImageBytes); false when
// nothing was read, or the block was short or of another length than one screen (its rest is
// cleared from the instrument then).
bool GetScreenImage(std::span<std::uint8_t> image);
// Whether got bytes of a screen read are one whole screen: bare, or its block with "#800074880".
bool ScreenBlockComplete(std::span<const std::uint8_t> image, std::uint32_t got);
bool VisaReadScreenBlock(std::span<std::uint8_t> image);
void VisaCloseSession();
void VisaCloseAll();
// Where a header in a block of n requested bytes ends, given the count received: 10 when the
// header is present (received > n - 10), else 0.
int VisaBlockHeaderSkip(std::int64_t received, std::int64_t n);
// Stores a waveform block read into buffer (received bytes of n requested) into WaveRaw from index 1
// by the header rule; returns the count stored.
std::int32_t StoreWaveBlock(std::span<const std::uint8_t> buffer, std::int64_t received, std::int32_t n);

// --- serial transport ---
void RS232Open();
void RS232Send(const QString& command);
QString RS232WaitReply();
void RS232ReceiveLine(std::span<const std::uint8_t> chunk);
void RS232ReceiveBlock(std::span<const std::uint8_t> chunk);
// The bulk read of the transfer jobs, the query already sent: waits for one length-prefixed block
// until it is complete or tickLimit ticks pass without a byte. eachPump runs after every pumped
// event (progress timers). True when complete: RxBuf[0 .. RxBlockLength - 1] holds the data.
bool RS232ReadBlock(int tickLimit = 100, const std::function<void()>& eachPump = {});
// At the end of an exchange that expects nothing more (a transfer job): a serial line that has
// ended, seen by the control or found so now, is the link's failure, said as a lost line is said
// (the control's text, titled "RS232 Send Message"), and the link is disconnected. True then; false
// on VISA, while not connected (a failure already said) or while the line holds.
bool RS232LineEnded();
// The paced send's pause for a command at a baud rate: (length + 1) x max(30000 / baud, 3) ms,
// rounded half to even.
int SendPauseMs(const QString& command, const QString& baudRate);
// The serial devices behind the port numbers 1..16: the system's serial ports sorted by name, then
// those of the VISA configuration file.
QStringList SerialPortDevices();
// The device of a port number, "" when there is none.
QString SerialDeviceForPort(int number);

// Back to the start state, link settings included (tests). Open VISA sessions are left alone.
void ResetLinkState();

} // namespace LinkState
