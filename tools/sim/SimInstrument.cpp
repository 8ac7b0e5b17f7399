/*
 * Turns raw bytes into framed answers: feed cuts complete lines out of a buffer, handleLine
 * parses, logs and dispatches each one, and frame wraps the answer for the link before it is split
 * into chunks with delays. Dispatch tries the header's own handler, then the fallbacks, then the
 * stored settings and defaults; a handler that returns false passes the command on. The
 * constructor registers the core handlers first, so a later registration for the same header takes
 * their place. The switches that delay, cut or drop an answer act after the command has taken
 * effect.
 */
#include "tools/sim/SimInstrument.h"

#include <algorithm>

namespace Sim {

SimInstrument::SimInstrument() {
    installCore();
}

void SimInstrument::registerHandler(const QString& header, Handler handler) {
    handlers.insert(header.toUpper(), std::move(handler));
}

void SimInstrument::registerFallback(Handler handler) {
    fallbacks.push_back(std::move(handler));
}

// "*idn?" gives the header "*IDN" with query set and an empty argument; ":KEY:LOCK enable" gives
// ":KEY:LOCK" and "enable", as only the header is upper-cased. A question mark counts only at the
// end of the header, so one inside the argument leaves a plain command.
Command SimInstrument::parse(const QString& line) {
    Command c;
    c.line = line;
    QString t = line.trimmed();
    const auto blank = t.indexOf(QLatin1Char(' '));
    QString head = blank < 0 ? t : t.left(blank);
    c.argument = blank < 0 ? QString() : t.mid(blank + 1).trimmed();
    c.query = head.endsWith(QLatin1Char('?'));
    if (c.query) head.chop(1);
    c.header = head.toUpper();
    return c;
}

std::vector<Chunk> SimInstrument::feed(const QByteArray& bytes) {
    std::vector<Chunk> out;
    pending.append(bytes);
    for (;;) {
        const auto lf = pending.indexOf('\n');
        if (lf < 0) break;
        QByteArray line = pending.left(lf);
        pending.remove(0, lf + 1);
        if (line.endsWith('\r')) line.chop(1);
        auto chunks = handleLine(QString::fromLatin1(line));
        std::move(chunks.begin(), chunks.end(), std::back_inserter(out));
    }
    // A line that never ends must not grow without bound.
    if (pending.size() > 1 << 16) pending.clear();
    return out;
}

bool SimInstrument::dispatch(const Command& cmd, Answer& answer) {
    const auto it = handlers.constFind(cmd.header);
    // A false return leads on to the steps below: "*IDN" without its question mark is stored like
    // a plain setting unless a fallback takes it.
    if (it != handlers.constEnd() && (*it)(*this, cmd, answer)) return true;
    for (auto& f : fallbacks)
        if (f(*this, cmd, answer)) return true;
    if (cmd.query) {
        const auto s = settings.constFind(cmd.header);
        if (s != settings.constEnd()) {
            answer = Answer::text(*s);
            return true;
        }
        const auto d = defaults.constFind(cmd.header);
        if (d != defaults.constEnd()) {
            answer = Answer::text(*d);
            return true;
        }
        // Nothing fills the answer here, so an unknown query is met with silence and not with an
        // error text.
        return false;
    }
    // A command without an argument stores an empty string, and its query then answers with a bare
    // line feed. A blank line has no header and is not stored.
    if (!cmd.header.isEmpty()) settings.insert(cmd.header, cmd.argument);
    return true;
}

std::vector<Chunk> SimInstrument::handleLine(const QString& line) {
    std::vector<Chunk> out;
    if (hungUp) return out;
    log << line;
    const Command cmd = parse(line);
    Answer answer;
    dispatch(cmd, answer);
    // Dispatch has already run, so a silent instrument still logs the line and changes its state.
    // Plain commands leave here too and do not count towards hangUpAfter.
    if (answer.kind == Answer::None || misbehave.silent) return out;
    // With hangUpAfter at 2, two answers pass while it falls to 0; the third sets hangUp and is
    // lost, and the counter rests at -1.
    if (misbehave.hangUpAfter >= 0 && misbehave.hangUpAfter-- == 0) misbehave.hangUp = true;
    if (misbehave.hangUp) {
        hungUp = true;
        return out;
    }
    QByteArray bytes = frame(answer);
    if (misbehave.stopAfterBytes >= 0 && bytes.size() > misbehave.stopAfterBytes)
        bytes.truncate(misbehave.stopAfterBytes);
    if (misbehave.paceBaud > 0) {
        // A slow line: pieces of a few bytes, each due when the line has carried it.
        const qsizetype piece = std::max(1, misbehave.pacePiece);
        const double msPerByte = 10000.0 / (double(misbehave.paceBaud) * std::max(1, misbehave.paceSpeedUp));
        qint64 sentMs = 0;
        for (qsizetype at = 0; at < bytes.size(); at += piece) {
            const qsizetype n = std::min(piece, bytes.size() - at);
            // Due times are rounded from the start of the answer and not piece by piece, so
            // rounding errors do not add up. At 9600 baud a byte takes about 1.04 ms, so pieces of
            // 8 bytes are due at 8 and 17 ms, which gives delays of 8 and 9.
            const auto dueMs = static_cast<qint64>(double(at + n) * msPerByte + 0.5);
            out.push_back({bytes.mid(at, n), int(dueMs - sentMs) + (at == 0 ? misbehave.delayMs : 0)});
            sentMs = dueMs;
        }
    } else if (misbehave.pieceSize > 0) {
        for (qsizetype at = 0; at < bytes.size(); at += misbehave.pieceSize)
            out.push_back(
                {bytes.mid(at, misbehave.pieceSize), at == 0 ? misbehave.delayMs : misbehave.pieceDelayMs});
    } else if (!bytes.isEmpty()) {
        out.push_back({bytes, misbehave.delayMs});
    }
    return out;
}

QByteArray SimInstrument::frame(const Answer& answer) const {
    if (answer.kind == Answer::Text) return answer.data + '\n';
    if (answer.kind != Answer::Block) return {};
    QByteArray data = answer.data;
    // The count announces the true length; a short or over-long block then sends fewer or more.
    const auto announced = data.size();
    // With blockDelta at -10, a 74880-byte image still announces 74880 but carries 74870. Texts
    // have returned above and are not affected.
    if (misbehave.blockDelta < 0)
        data.chop(std::min<qsizetype>(-misbehave.blockDelta, data.size()));
    else if (misbehave.blockDelta > 0)
        data.append(QByteArray(misbehave.blockDelta, '\x55'));
    if (framing == Framing::Visa)
        return QByteArrayLiteral("#8") + QByteArray::number(announced).rightJustified(8, '0') + data + '\n';
    const auto n = static_cast<quint32>(announced);
    QByteArray head(4, '\0');
    // Lowest byte first: 74880 is 0x12480 and goes out as 80 24 01 00.
    for (int i = 0; i < 4; ++i)
        head[i] = static_cast<char>((n >> (8 * i)) & 0xFF);
    return head + data;
}

QByteArray SimInstrument::screenImage() const {
    // Graticule-like pattern: grid lines on a dark background, one trace.
    QByteArray img(234 * 320, '\0');
    for (int y = 0; y < 234; ++y)
        for (int x = 0; x < 320; ++x) {
            char v = 0x10;
            if (x % 40 == 0 || y % 26 == 0) v = 0x40;
            // Set last, so the trace covers the grid: a square wave three rows thick, centred on
            // row 77 or 157 and switching every 20 columns.
            if (std::abs(y - (117 + ((x / 20) % 2 ? 40 : -40))) < 2) v = static_cast<char>(0xE0);
            img[y * 320 + x] = v;
        }
    return img;
}

void SimInstrument::installCore() {
    registerHandler(QStringLiteral("*IDN"), [](SimInstrument& s, const Command& c, Answer& a) {
        if (!c.query) return false;
        QString id = s.misbehave.foreignIdentification.isEmpty() ? s.identification
                                                                 : s.misbehave.foreignIdentification;
        // Index 25 is the model's seventh character in the default identification. A shorter text,
        // one with another letter there, or a foreign one goes out unchanged.
        if (s.misbehave.foreignIdentification.isEmpty() && id.size() >= 26 &&
            (id[25] == QLatin1Char('C') || id[25] == QLatin1Char('M')))
            id[25] = s.colorDisplay ? QLatin1Char('C') : QLatin1Char('M');
        a = Answer::text(id);
        return true;
    });
    registerHandler(QStringLiteral(":KEY:LOCK"), [](SimInstrument& s, const Command& c, Answer& a) {
        // An argument other than these two words leaves the lock as it was.
        if (c.query)
            a = Answer::text(s.keysLocked ? QStringLiteral("ENABLE") : QStringLiteral("DISABLE"));
        else if (c.argument.compare(QLatin1String("ENABLE"), Qt::CaseInsensitive) == 0)
            s.keysLocked = true;
        else if (c.argument.compare(QLatin1String("DISABLE"), Qt::CaseInsensitive) == 0)
            s.keysLocked = false;
        return true;
    });
    registerHandler(QStringLiteral(":WAVEFORM:POINTS:MODE"), [](SimInstrument& s, const Command& c,
                                                                Answer& a) {
        // Only the prefix counts: "max" stores MAXIMUM, and an argument that starts with neither
        // MAX nor RAW, even an empty one, stores NORMAL.
        if (c.query)
            a = Answer::text(s.pointsMode);
        else
            s.pointsMode = c.argument.toUpper().startsWith(QLatin1String("MAX"))   ? QStringLiteral("MAXIMUM")
                           : c.argument.toUpper().startsWith(QLatin1String("RAW")) ? QStringLiteral("RAW")
                                                                                   : QStringLiteral("NORMAL");
        return true;
    });
    registerHandler(QStringLiteral(":MATH:DISPLAY"), [](SimInstrument& s, const Command& c, Answer& a) {
        if (c.query) {
            a = Answer::text(s.mathDisplay);
        } else {
            const QString v = c.argument.toUpper();
            s.mathDisplay = v == QLatin1String("ON") || v == QLatin1String("1") ? QStringLiteral("ON")
                                                                                : QStringLiteral("OFF");
        }
        return true;
    });
    registerHandler(QStringLiteral(":LCD:DATA"), [](SimInstrument& s, const Command& c, Answer& a) {
        if (!c.query) return false;
        a = Answer::block(s.screenImage());
        return true;
    });
    registerHandler(QStringLiteral(":RS232:BAUD"), [](SimInstrument& s, const Command& c, Answer& a) {
        // The rate lives in the generic settings map, with 9600 answered until one is set. Setting
        // it does not change paceBaud.
        if (c.query)
            a = Answer::text(s.settings.value(QStringLiteral(":RS232:BAUD"), QStringLiteral("9600")));
        else
            s.settings.insert(QStringLiteral(":RS232:BAUD"), c.argument);
        return true;
    });
}

} // namespace Sim
