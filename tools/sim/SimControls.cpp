/*
 * Gives the simulated instrument commands whose effect goes beyond storing one value, such as
 * centring the trigger levels or rescaling a channel with its probe ratio. installControls
 * registers the handlers, which share one SimTransfer model and keep no state of their own.
 * Settings live in that model as text under keys without the leading colon, so the helpers turn
 * text into numbers, bits or positions and back. Some handlers let the model carry out the line
 * first and then adjust the settings that depend on it. A handler returns false for what it does
 * not take on.
 */
#include "tools/sim/SimControls.h"

#include "tools/sim/SimInstrument.h"
#include "tools/sim/SimTransfer.h"

#include <cmath>

namespace Sim {

namespace {

const QString Alt = QStringLiteral("TRIGGER:ALTERNATION:");

// Zero is written out because middleOf negates offsets: -0.0 equals 0 but would print as
// "-0.000000e+00". Other values look like "5.000000e-04".
QString numberAnswer(double v) {
    if (v == 0) return QStringLiteral("0.000000e+00");
    return QString::asprintf("%.6e", v);
}

double numberOf(const SimTransfer& m, const QString& key) {
    double v = 0;
    parseUnitValue(m.answer(key), v);
    return v;
}

// The positions of D0..D7 (low) and D8..D15 (high), four bits each.
struct Location {
    qulonglong low = 0, high = 0;
    int get(int n) const { return static_cast<int>(((n < 8 ? low : high) >> (4 * (n % 8))) & 0xF); }
    // The other positions in the word stay as they are. For D10 the word is high and the shift 8.
    // A position above 15 loses its upper bits, so 17 would be stored as 1; n has to be 0..15.
    void set(int n, int position) {
        qulonglong& word = n < 8 ? low : high;
        const int shift = 4 * (n % 8);
        word = (word & ~(0xFull << shift)) | (static_cast<qulonglong>(position & 0xF) << shift);
    }
};

// The setting is two decimal numbers, "low,high". A part that is absent or unreadable counts as 0,
// which puts its eight channels at position 0.
Location location(const SimTransfer& m) {
    const QStringList f = m.answer(QStringLiteral("LA:LOCATION")).split(QLatin1Char(','));
    return {f.value(0).toULongLong(), f.value(1).toULongLong()};
}

void store(SimTransfer& m, const Location& l) {
    m.set(QStringLiteral("LA:LOCATION"), QStringLiteral("%1,%2").arg(l.low).arg(l.high));
}

// The trigger levels the current method uses, with the alternation ones of both channels.
QStringList currentLevels(const SimTransfer& m) {
    // A mode not named below gives an empty list, so :TRIG%50 then changes nothing.
    const QString mode = m.answer(QStringLiteral("TRIGGER:MODE"));
    if (mode == QLatin1String("EDGE")) return {QStringLiteral("TRIGGER:EDGE:LEVEL")};
    if (mode == QLatin1String("PULSE")) return {QStringLiteral("TRIGGER:PULSE:LEVEL")};
    if (mode == QLatin1String("VIDEO")) return {QStringLiteral("TRIGGER:VIDEO:LEVEL")};
    if (mode == QLatin1String("SLOPE"))
        return {QStringLiteral("TRIGGER:SLOPE:LEVELA"), QStringLiteral("TRIGGER:SLOPE:LEVELB")};
    if (mode != QLatin1String("ALTERNATION")) return {};
    QStringList out;
    // In alternation mode each channel has its own trigger type, and its keys end in its number:
    // type EDGE on channel 2 gives "TRIGGER:ALTERNATION:EDGE:LEVEL#2". Two slope triggers make
    // four keys.
    for (int n = 1; n <= 2; ++n) {
        const QString type = m.answer(Alt + QStringLiteral("TYPE#%1").arg(n));
        const QString s = QStringLiteral("#%1").arg(n);
        if (type == QLatin1String("SLOPE"))
            out << Alt + QStringLiteral("SLOPE:LEVELA") + s << Alt + QStringLiteral("SLOPE:LEVELB") + s;
        else
            out << Alt + type + QStringLiteral(":LEVEL") + s;
    }
    return out;
}

// The source of a level setting: a channel's offset puts the middle of its signal at -offset volts.
double middleOf(const SimTransfer& m, const QString& levelKey) {
    // Alternation keys name their channel in the suffix; for the others the source lies beside the
    // level, so "TRIGGER:SLOPE:LEVELA" leads to "TRIGGER:SLOPE:SOURCE". A source that matches
    // neither channel gives 0.
    QString source;
    if (levelKey.startsWith(Alt))
        source = levelKey.endsWith(QLatin1String("#1")) ? QStringLiteral("CH1") : QStringLiteral("CH2");
    else
        source = m.answer(levelKey.section(QLatin1Char(':'), 0, 1) + QStringLiteral(":SOURCE"));
    if (source == QLatin1String("CH1")) return -numberOf(m, QStringLiteral("CHANNEL1:OFFSET"));
    if (source == QLatin1String("CH2")) return -numberOf(m, QStringLiteral("CHANNEL2:OFFSET"));
    return 0;
}

// The 8 is the length of ":DIGITAL": ":DIGITAL12:TURN" with tail ":TURN" leaves 15 - 8 - 5 = 2
// characters, "12". Returns -1 for anything but 0..15, so callers must test the result before they
// shift by it.
int digitalNumber(const QString& header, const QString& tail) {
    // ":DIGITALn<tail>"
    const QString mid = header.mid(8, header.size() - 8 - tail.size());
    bool ok = false;
    const int n = mid.toInt(&ok);
    return ok && n >= 0 && n <= 15 ? n : -1;
}

// Takes either letter case. An unknown word returns false and leaves on untouched, so callers must
// not act on it then.
bool onOffWord(const QString& arg, bool& on) {
    const QString a = arg.toUpper();
    if (a == QLatin1String("ON") || a == QLatin1String("1"))
        on = true;
    else if (a == QLatin1String("OFF") || a == QLatin1String("0"))
        on = false;
    else
        return false;
    return true;
}

// Bit n of the status word stands for Dn, and bits not named keep their state: with 255 stored,
// switching 0xFF00 on gives 65535. The word is stored in decimal.
void setStatusBits(SimTransfer& m, unsigned bits, bool on) {
    unsigned status = m.answer(QStringLiteral("LA:STATUS")).toUInt();
    status = on ? (status | bits) : (status & ~bits);
    m.set(QStringLiteral("LA:STATUS"), QString::number(status & 0xFFFF));
}

} // namespace

// The handlers outlive this call, so those that need the model hold the shared pointer by value
// and keep it alive. sim is held by reference only in the command helper, which is not used after
// the return.
void installControls(SimInstrument& sim, const std::shared_ptr<SimTransfer>& model) {
    const auto command = [&sim](const char* header, std::function<void(const Command&)> act) {
        sim.registerHandler(QString::fromLatin1(header), [act](SimInstrument&, const Command& c, Answer&) {
            if (c.query) return false;
            act(c);
            return true;
        });
    };
    // The memory depth the memory-offset list counts up to.
    sim.defaults.insert(QStringLiteral(":WAVEFORM:SYSMEMSIZE"), QStringLiteral("16384"));
    command(":FORCETRIG", [](const Command&) {});
    command(":DISPLAY:CLEAR", [](const Command&) {});
    command(":AUTO", [model](const Command&) {
        // What an automatic set-up settles on for the simulated signals.
        model->set(QStringLiteral("TIMEBASE:SCALE"), QStringLiteral("0.0005"));
        model->set(QStringLiteral("TIMEBASE:OFFSET"), QStringLiteral("0"));
        model->set(QStringLiteral("CHANNEL1:OFFSET"), QStringLiteral("0"));
        model->set(QStringLiteral("CHANNEL2:OFFSET"), QStringLiteral("0"));
        model->set(QStringLiteral("TRIGGER:MODE"), QStringLiteral("EDGE"));
        model->set(QStringLiteral("TRIGGER:EDGE:SOURCE"), QStringLiteral("CHANNEL1"));
        model->set(QStringLiteral("TRIGGER:EDGE:LEVEL"), QStringLiteral("0"));
        TransferReply run;
        model->handle(QStringLiteral(":RUN"), run);
    });
    command(":TRIG%50", [model](const Command&) {
        for (const QString& key : currentLevels(*model))
            model->set(key, numberAnswer(middleOf(*model, key)));
    });
    command(":LA:POSITION:RESET", [model](const Command&) {
        Location l;
        // A BIG second group puts D8..D15 at positions 0..7, the same as D0..D7; otherwise they
        // get 8..15. D10 lands on 2 or 10.
        const bool big = model->answer(QStringLiteral("LA:GROUP2:SIZE")) == QLatin1String("BIG");
        for (int n = 0; n <= 15; ++n)
            l.set(n, n < 8 ? n : (big ? n - 8 : n));
        store(*model, l);
    });
    for (int g = 1; g <= 2; ++g) {
        sim.registerHandler(QStringLiteral(":LA:GROUP%1").arg(g),
                            [model, g](SimInstrument&, const Command& c, Answer&) {
                                if (c.query) return false;
                                bool on = false;
                                // An argument that is no on/off word changes nothing, yet the
                                // command counts as handled.
                                if (onOffWord(c.argument, on))
                                    setStatusBits(*model, g == 1 ? 0x00FFu : 0xFF00u, on);
                                return true;
                            });
    }
    for (int n = 0; n <= 15; ++n) {
        sim.registerHandler(QStringLiteral(":DIGITAL%1:TURN").arg(n),
                            [model](SimInstrument&, const Command& c, Answer& a) {
                                // The number comes from the header received, so all sixteen
                                // handlers share the same code.
                                const int d = digitalNumber(c.header, QStringLiteral(":TURN"));
                                if (d < 0) return false;
                                const unsigned bit = 1u << d;
                                if (c.query) {
                                    // Read from the same word that the group commands write, so a
                                    // group switch shows here at once. With status 5, D0 and D2
                                    // are ON and D1 is OFF.
                                    a = Answer::text(model->answer(QStringLiteral("LA:STATUS")).toUInt() & bit
                                                         ? QStringLiteral("ON")
                                                         : QStringLiteral("OFF"));
                                    return true;
                                }
                                bool on = false;
                                if (onOffWord(c.argument, on)) setStatusBits(*model, bit, on);
                                return true;
                            });
        sim.registerHandler(QStringLiteral(":DIGITAL%1:POSITION").arg(n),
                            [model](SimInstrument&, const Command& c, Answer& a) {
                                const int d = digitalNumber(c.header, QStringLiteral(":POSITION"));
                                if (d < 0) return false;
                                // Sixteen positions share one setting, so all are read, one is
                                // changed and the whole is written back.
                                Location l = location(*model);
                                if (c.query) {
                                    a = Answer::text(QString::number(l.get(d)));
                                    return true;
                                }
                                bool ok = false;
                                const int p = c.argument.toInt(&ok);
                                if (ok && p >= 0 && p <= 15) {
                                    l.set(d, p);
                                    store(*model, l);
                                }
                                return true;
                            });
    }
    // A probe ratio scales what the channel shows: its volts per division and its offset.
    for (int ch = 1; ch <= 2; ++ch) {
        sim.registerHandler(
            QStringLiteral(":CHANNEL%1:PROBE").arg(ch),
            [model, ch](SimInstrument&, const Command& c, Answer& a) {
                const QString head = QStringLiteral("CHANNEL%1:").arg(ch);
                // Has to be read before handle runs, which may replace it.
                const double before = model->answer(head + QStringLiteral("PROBE")).toDouble();
                TransferReply reply;
                if (!model->handle(c.line, reply)) return false;
                if (reply.kind == TransferReply::Text) a = Answer{Answer::Text, reply.data};
                const double after = model->answer(head + QStringLiteral("PROBE")).toDouble();
                // Guards the division and skips a ratio that did not change. From 1 to 10, a scale
                // of 0.5 becomes 5 and an offset of -1 becomes -10.
                if (!c.query && before > 0 && after > 0 && after != before) {
                    const double ratio = after / before;
                    model->set(head + QStringLiteral("SCALE"),
                               numberAnswer(numberOf(*model, head + QStringLiteral("SCALE")) * ratio));
                    model->set(head + QStringLiteral("OFFSET"),
                               numberAnswer(numberOf(*model, head + QStringLiteral("OFFSET")) * ratio));
                }
                return true;
            });
    }
    // An NTSC frame has 525 lines: a line beyond them moves to the last one.
    sim.registerHandler(QStringLiteral(":TRIGGER:VIDEO:STANDARD"), [model](SimInstrument&, const Command& c,
                                                                           Answer& a) {
        TransferReply reply;
        if (!model->handle(c.line, reply)) return false;
        if (reply.kind == TransferReply::Text) a = Answer{Answer::Text, reply.data};
        if (!c.query && model->answer(QStringLiteral("TRIGGER:VIDEO:STANDARD")) == QLatin1String("NTSC") &&
            model->answer(QStringLiteral("TRIGGER:VIDEO:LINE")).toInt() > 525)
            model->set(QStringLiteral("TRIGGER:VIDEO:LINE"), QStringLiteral("525"));
        return true;
    });
    // X-Y shows both channels.
    sim.registerHandler(
        QStringLiteral(":TIMEBASE:FORMAT"), [model](SimInstrument&, const Command& c, Answer& a) {
            TransferReply reply;
            if (!model->handle(c.line, reply)) return false;
            if (reply.kind == TransferReply::Text) a = Answer{Answer::Text, reply.data};
            // Works one way: leaving X-Y later does not switch a channel off again here.
            if (!c.query && model->answer(QStringLiteral("TIMEBASE:FORMAT")) == QLatin1String("X-Y")) {
                model->set(QStringLiteral("CHANNEL1:DISPLAY"), QStringLiteral("ON"));
                model->set(QStringLiteral("CHANNEL2:DISPLAY"), QStringLiteral("ON"));
            }
            return true;
        });
}

} // namespace Sim
