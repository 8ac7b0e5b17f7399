#pragma once
// The simulated instrument: takes the bytes the program sends, splits them into command lines,
// answers each through a dispatcher (handlers registered by command header, then fallbacks, then a
// generic settings map) and frames the answers for the link in use. It can misbehave on demand.
// It knows nothing of ports or timing: SimPty carries its output to a pseudo-terminal.
#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

namespace Sim {

// How binary answers go out: VISA resources get "#8" + 8 digits + data + LF, the serial link a
// 4-byte little-endian count + data.
enum class Framing { Visa, Serial };

struct Command {
    QString line;     // as received, without its line feed (and a trailing CR)
    QString header;   // upper case, without "?" and argument: ":KEY:LOCK", "*IDN"
    QString argument; // the text after the first blank, trimmed
    bool query = false;
};

struct Answer {
    enum Kind { None, Text, Block };
    Kind kind = None;
    QByteArray data; // a text without its line feed, or the bare data of a block
    static Answer text(const QString& t) { return {Text, t.toLatin1()}; }
    static Answer block(const QByteArray& d) { return {Block, d}; }
};

class SimInstrument;
// Returns true when it handled the command (answer may stay None for a plain command).
using Handler = std::function<bool(SimInstrument& sim, const Command& cmd, Answer& answer)>;

// One piece of output and how long to wait before sending it.
struct Chunk {
    QByteArray bytes;
    int delayMs = 0;
};

class SimInstrument {
public:
    SimInstrument();

    // Handlers by header (upper case, no "?"); a later one for the same header replaces the earlier.
    void registerHandler(const QString& header, Handler handler);
    // Tried in order for commands no header handler took, before the settings map.
    void registerFallback(Handler handler);

    // Bytes from the program; returns what to send back, in order. A partial line waits for more.
    std::vector<Chunk> feed(const QByteArray& bytes);
    // One line without its line feed.
    std::vector<Chunk> handleLine(const QString& line);
    // Drops a partial line (a new session).
    void resetInput() { pending.clear(); }
    // Frames an answer for the current framing, misbehaviour applied (block length).
    QByteArray frame(const Answer& answer) const;
    static Command parse(const QString& line);

    Framing framing = Framing::Serial;

    // Every line received, in order.
    QStringList log;
    // Generic settings: ":A:B value" stores under ":A:B", ":A:B?" answers it (or defaults[":A:B"]).
    QMap<QString, QString> settings;
    QMap<QString, QString> defaults;

    // State the link and connect commands touch.
    QString identification = QStringLiteral("QUORL TECHNOLOGIES,QM7202CD,QM72D000001,00.04.02");
    bool keysLocked = false;
    QString pointsMode = QStringLiteral("NORMAL");
    QString mathDisplay = QStringLiteral("OFF");
    bool colorDisplay = true; // the model's seventh character: C colour, M mono

    // Misbehaviour switches.
    struct Misbehaviour {
        bool silent = false;           // answers nothing
        int delayMs = 0;               // before each answer
        int pieceSize = 0;             // > 0: answers go out in pieces of this many bytes
        int pieceDelayMs = 0;          // between pieces
        int blockDelta = 0;            // < 0 short, > 0 over-long blocks (bytes added or dropped)
        int stopAfterBytes = -1;       // >= 0: an answer is cut after this many bytes (falls silent)
        bool hangUp = false;           // the link goes away at the next answer
        int hangUpAfter = -1;          // >= 0: that many answers go out, then hangUp
        int paceBaud = 0;              // > 0: answers go out at this line rate, ten bits a byte
        int paceSpeedUp = 1;           // the pace runs this many times faster (tests scale ticks alike)
        int pacePiece = 8;             // bytes per piece of a paced answer (1: byte by byte, as a line)
        QString foreignIdentification; // non-empty: the *IDN? answer
    } misbehave;
    // Set when a hang-up happened; the carrier (SimPty) closes its side.
    bool hungUp = false;

    // The screen image the ":LCD:DATA?" block carries (74880 bytes of 234 rows x 320).
    QByteArray screenImage() const;

private:
    bool dispatch(const Command& cmd, Answer& answer);
    void installCore();

    QMap<QString, Handler> handlers;
    std::vector<Handler> fallbacks;
    QByteArray pending;
};

} // namespace Sim
