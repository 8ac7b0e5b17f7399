#pragma once
// Our VISA layer: the nine calls the link uses, served on Linux by the usbtmc driver (USB
// instruments), termios (serial ports, "ASRL<device>::INSTR") and the resources listed in the
// layer's configuration file. Calls block the calling thread; every read and write is bounded by the
// session's time-out (poll(), never a spin).
#include <QString>
#include <cstdint>

namespace Visa {

using ViStatus = std::int32_t;
using ViSession = std::uint32_t;
using ViObject = std::uint32_t;
using ViFindList = std::uint32_t;
using ViUInt32 = std::uint32_t;
using ViAttr = std::uint32_t;
using ViAttrState = std::uint64_t;

// A resource description is at most this long, its NUL included.
constexpr int VI_FIND_BUFLEN = 256;

constexpr ViStatus VI_SUCCESS = 0;
constexpr ViStatus VI_SUCCESS_MAX_CNT = 0x3FFF0006;
// Errors are negative; their values are this layer's own.
constexpr ViStatus VI_ERROR_SYSTEM = -0x7FFF0001;
constexpr ViStatus VI_ERROR_INV_OBJECT = -0x7FFF0002;
constexpr ViStatus VI_ERROR_RSRC_NFOUND = -0x7FFF0003;
constexpr ViStatus VI_ERROR_INV_RSRC_NAME = -0x7FFF0004;
constexpr ViStatus VI_ERROR_TMO = -0x7FFF0005;
constexpr ViStatus VI_ERROR_IO = -0x7FFF0006;
constexpr ViStatus VI_ERROR_NSUP_ATTR = -0x7FFF0007;
constexpr ViStatus VI_ERROR_NSUP_ATTR_STATE = -0x7FFF0008;
constexpr ViStatus VI_ERROR_CONN_LOST = -0x7FFF0009;
constexpr ViStatus VI_ERROR_INV_EXPR = -0x7FFF000A;
constexpr ViStatus VI_ERROR_RSRC_BUSY = -0x7FFF000B;

constexpr ViAttr VI_ATTR_TMO_VALUE = 0x3FFF001A;
constexpr ViAttr VI_ATTR_ASRL_BAUD = 0x3FFF0021;

// The time-out of a new session, in milliseconds.
constexpr int DefaultTimeoutMs = 2000;

ViStatus viOpenDefaultRM(ViSession* rm);
// desc receives the first name (VI_FIND_BUFLEN bytes); count the number of matches.
ViStatus viFindRsrc(ViSession rm, const char* expr, ViFindList* list, ViUInt32* count, char* desc);
ViStatus viFindNext(ViFindList list, char* desc);
ViStatus viOpen(ViSession rm, const char* name, ViUInt32 accessMode, ViUInt32 openTimeout, ViSession* vi);
ViStatus viClose(ViObject object);
ViStatus viClear(ViSession vi);
ViStatus viSetAttribute(ViSession vi, ViAttr attribute, ViAttrState value);
ViStatus viWrite(ViSession vi, const std::uint8_t* buf, ViUInt32 count, ViUInt32* written);
// Ends with VI_SUCCESS at the device's end of message (LF on a serial resource, the end of a
// transfer on USB), VI_SUCCESS_MAX_CNT when count bytes came first, VI_ERROR_TMO after the time-out.
ViStatus viRead(ViSession vi, std::uint8_t* buf, ViUInt32 count, ViUInt32* received);

// Where the layer looks; tests point these at their own files. An empty value restores the default.
struct Environment {
    QString configFile;     // default: $TRACEMONDE_VISA_CONF, else ~/.config/Tracemonde/visa.conf
    QString sysfsRoot;      // default: /sys (class/usbmisc/usbtmcN/device/..)
    QString devRoot;        // default: /dev (usbtmcN)
    bool scanSerial = true; // list the system's serial ports as ASRL resources
};
void setEnvironment(const Environment& env);
Environment environment();
// The configuration file in use.
QString configFilePath();

// The time-out of an instrument session in milliseconds (VI_ATTR_TMO_VALUE), the default for an
// unknown handle.
int sessionTimeoutMs(ViSession vi);
// The descriptor an instrument session's answers arrive on, when the UI thread may watch it for
// them; -1 when reads must be left to block.
int sessionArrivalFd(ViSession vi);
// Whether a read of count bytes from the session would now return at once (it takes in what has
// arrived, without waiting).
bool sessionReadReady(ViSession vi, ViUInt32 count);
// The longest a read of count bytes may take however its bytes trickle in: what they take at the
// slowest line the program supports (300 baud, ten bits a byte) plus one time-out.
std::int64_t readLimitMs(std::uint64_t count, int timeoutMs);

// A VISA search pattern ("?" any one character, "*" the preceding one repeated, "|", "()", "[]")
// matched against a whole name, regardless of case.
bool matchesExpression(const QString& expr, const QString& name);

} // namespace Visa
