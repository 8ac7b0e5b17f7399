/*
 * Models an oscilloscope's settings and data downloads, holding each setting as the text a query
 * gives back. A command line enters handle(), which deals with run state, sources, measurements
 * and binary blocks itself and sends the rest through keyFor() to a stored setting; applySetting()
 * checks and normalises a new value before it replaces the old one. Trace and parameter blocks are
 * built on request from those settings, so a changed scale shows in the next download.
 * installTransfer() hooks one shared model into the instrument. Alternation settings and
 * measurements can depend on a source chosen by an earlier command.
 */
#include "tools/sim/SimTransfer.h"

#include "tools/sim/SimInstrument.h"
#include "tools/sim/SimSignals.h"

#include <QtMath>
#include <algorithm>
#include <cmath>
#include <cstring>

namespace Sim {

namespace {

using Words = QList<QPair<QString, QString>>;

// Zero is answered from a literal so that -0.0, which also equals 0, can't come out as
// -0.000000e+00. Other values keep six decimals: 0.5 gives 5.000000e-01.
QString numberAnswer(double v) {
    if (v == 0) return QStringLiteral("0.000000e+00");
    return QString::asprintf("%.6e", v);
}

// In this and the following tables a pair holds the spelling a command sends, in capitals, and the
// text that is stored and answered. Several spellings may lead to one answer: 1 and ON both store
// ON.
const Words& onOff() {
    static const Words w{{"ON", "ON"}, {"OFF", "OFF"}, {"1", "ON"}, {"0", "OFF"}};
    return w;
}
const Words& couplings() {
    static const Words w{{"AC", "AC"}, {"DC", "DC"}, {"LF", "LF"}, {"HF", "HF"}, {"GND", "GND"}};
    return w;
}
const Words& sweeps() {
    static const Words w{{"AUTO", "AUTO"}, {"NORMAL", "NORMAL"}, {"SINGLE", "SINGLE"}};
    return w;
}
const Words& edgeSlopes() {
    static const Words w{{"POSITIVE", "POSITIVE"}, {"NEGATIVE", "NEGATIVE"}, {"ALTERNATION", "ALTERNATION"}};
    return w;
}
// The sent form has no blank but the answer has one, so +LESS THAN sent back as a value matches no
// entry and is refused.
const Words& conditions() {
    static const Words w{
        {"+LESSTHAN", "+LESS THAN"},       {"-LESSTHAN", "-LESS THAN"}, {"+GREATERTHAN", "+GREATER THAN"},
        {"-GREATERTHAN", "-GREATER THAN"}, {"+EQUAL", "+EQUAL"},        {"-EQUAL", "-EQUAL"}};
    return w;
}
const Words& videoPolarities() {
    static const Words w{{"POSITIVE", "POSITIVE"}, {"NEGATIVE", "NEGATIVE"}};
    return w;
}
const Words& videoSyncs() {
    static const Words w{
        {"ALLLINES", "ALL LINES"}, {"LINE", "LINE"}, {"ODDFIELD", "ODD FIELD"}, {"EVENFIELD", "EVEN FIELD"}};
    return w;
}
const Words& videoStandards() {
    static const Words w{{"NTSC", "NTSC"}, {"PALSECAM", "PAL/SECAM"}};
    return w;
}
const Words& trigModes() {
    static const Words w{{"EDGE", "EDGE"},
                         {"PULSE", "PULSE"},
                         {"VIDEO", "VIDEO"},
                         {"SLOPE", "SLOPE"},
                         {"ALTERNATION", "ALTERNATION"},
                         {"PATTERN", "PATTERN"},
                         {"DURATION", "DURATION"}};
    return w;
}
const Words& altTypes() {
    static const Words w{{"EDGE", "EDGE"}, {"PULSE", "PULSE"}, {"VIDEO", "VIDEO"}, {"SLOPE", "SLOPE"}};
    return w;
}

const QString Alt = QStringLiteral("TRIGGER:ALTERNATION:");

// The alternation settings that exist once per alternation channel.
const QStringList& altPerChannel() {
    // Names as they follow the Alt prefix. A name added here also needs its #1 and #2 entries in
    // the constructor, otherwise keyFor() builds a key that settings lacks and handle() returns
    // false.
    static const QStringList keys{"TIMESCALE",      "TIMEOFFSET",        "TYPE",
                                  "EDGE:SLOPE",     "EDGE:COUPLING",     "EDGE:LEVEL",
                                  "EDGE:HOLDOFF",   "EDGE:SENSITIVITY",  "PULSE:MODE",
                                  "PULSE:TIME",     "PULSE:COUPLING",    "PULSE:LEVEL",
                                  "PULSE:HOLDOFF",  "PULSE:SENSITIVITY", "VIDEO:POLARITY",
                                  "VIDEO:MODE",     "VIDEO:LINE",        "VIDEO:STANDARD",
                                  "VIDEO:LEVEL",    "VIDEO:SENSITIVITY", "VIDEO:HOLDOFF",
                                  "SLOPE:COUPLING", "SLOPE:MODE",        "SLOPE:TIME",
                                  "SLOPE:LEVELA",   "SLOPE:LEVELB",      "SLOPE:SENSITIVITY",
                                  "SLOPE:HOLDOFF"};
    return keys;
}

// Stores the low byte first. The position isn't checked, so at + 1 must stay below 116.
void putInt16(std::array<std::uint8_t, 116>& b, int at, int v) {
    const auto u = static_cast<std::uint16_t>(static_cast<std::int16_t>(v));
    b[at] = static_cast<std::uint8_t>(u & 0xFF);
    b[at + 1] = static_cast<std::uint8_t>(u >> 8);
}
// Copies the bits of the float and shifts them out low byte first, so the result doesn't depend on
// the byte order of the host: 1.0 becomes 00 00 80 3F.
void putSingle(std::array<std::uint8_t, 116>& b, int at, float v) {
    std::uint32_t u;
    std::memcpy(&u, &v, 4);
    for (int i = 0; i < 4; ++i)
        b[at + i] = static_cast<std::uint8_t>((u >> (8 * i)) & 0xFF);
}

} // namespace

bool parseUnitValue(const QString& text, double& value) {
    const QString t = text.trimmed();
    int i = 0;
    QString mantissa;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) mantissa += t[i++];
    int digits = 0;
    while (i < t.size() && (t[i].isDigit() || t[i] == '.')) {
        if (t[i].isDigit()) ++digits;
        mantissa += t[i++];
    }
    if (digits == 0) return false;
    int exponent = 0;
    // An E starts an exponent when a digit, or a sign and a digit, follows it. Otherwise it stays
    // in the unit text and the number before it still counts.
    if (i < t.size() && (t[i] == 'e' || t[i] == 'E') && i + 1 < t.size() &&
        (t[i + 1].isDigit() ||
         ((t[i + 1] == '+' || t[i + 1] == '-') && i + 2 < t.size() && t[i + 2].isDigit()))) {
        ++i;
        QString e;
        if (t[i] == '+' || t[i] == '-') e += t[i++];
        while (i < t.size() && t[i].isDigit())
            e += t[i++];
        exponent = e.toInt();
    }
    const QString rest = t.mid(i).trimmed().toUpper();
    // A prefix letter counts only when a unit letter follows it ("M" alone is no milli).
    if (rest.size() >= 2 && QStringLiteral("VS").contains(rest[1])) {
        // The prefix adds to an exponent already typed: 1e-3MS ends at -6. The text is in capitals
        // by now, so M stands for milli whichever way it was typed.
        switch (rest[0].unicode()) {
        case 'P':
            exponent -= 12;
            break;
        case 'N':
            exponent -= 9;
            break;
        case 'U':
            exponent -= 6;
            break;
        case 'M':
            exponent -= 3;
            break;
        case 'K':
            exponent += 3;
            break;
        default:
            break;
        }
    }
    // Through the decimal text, so 10.00US is the same double as 1e-05.
    bool ok = false;
    value = QStringLiteral("%1e%2").arg(mantissa).arg(exponent).toDouble(&ok);
    return ok;
}

// The two value lists in the constructor are matched to this order by index: PDUTYCYCLE is at
// index 9, so it gets 0.5 for channel 1 and 0.25 for channel 2. A name inserted here needs a value
// at the same place in both lists.
const QStringList& SimTransfer::measurementNames() {
    static const QStringList names{"FREQUENCY",  "VPP",       "VMAX",     "VMIN",       "VTOP",
                                   "VAVERAGE",   "VBASE",     "VRMS",     "VAMPLITUDE", "PDUTYCYCLE",
                                   "NDUTYCYCLE", "PERIOD",    "RISETIME", "FALLTIME",   "PWIDTH",
                                   "NWIDTH",     "OVERSHOOT", "PRESHOOT"};
    return names;
}

// The initial text goes in unchecked, so it must already have the form applySetting() would store.
// An existing key is replaced.
void SimTransfer::add(const QString& key, Setting::Kind kind, const QString& initial) {
    Setting s;
    s.kind = kind;
    s.value = initial;
    settings.insert(key, s);
}
void SimTransfer::addNumber(const QString& key, double initial) {
    add(key, Setting::Number, numberAnswer(initial));
}
void SimTransfer::addText(const QString& key, const QString& initial) {
    add(key, Setting::Text, initial);
}
// The initial value is the answer text, not the spelling sent: ACQUIRE:MODE starts as REAL_TIME,
// though a command selects it with RTIME.
void SimTransfer::addWord(const QString& key, const QString& initial, Words words) {
    Setting s;
    s.kind = Setting::Word;
    s.value = initial;
    s.words = std::move(words);
    settings.insert(key, s);
}

// Fills settings with keys in the form keyFor() yields: capitals, no leading colon, no question
// mark. headers() reads its list from these entries, so a setting added here also gets its header
// registered by installTransfer().
SimTransfer::SimTransfer() {
    addNumber("TIMEBASE:SCALE", 1e-3);
    addNumber("TIMEBASE:OFFSET", 0);
    addWord("TIMEBASE:FORMAT", "Y-T", {{"YT", "Y-T"}, {"XY", "X-Y"}, {"SCANNING", "SCANNING"}});
    for (int n = 1; n <= 2; ++n) {
        const QString c = QStringLiteral("CHANNEL%1:").arg(n);
        add(c + "PROBE", Setting::Int, n == 1 ? "10" : "1");
        addNumber(c + "SCALE", n == 1 ? 0.5 : 0.2);
        addNumber(c + "OFFSET", n == 1 ? 0.1 : -0.2);
        addWord(c + "COUPLING", "DC", couplings());
        addWord(c + "BWLIMIT", "OFF", onOff());
        addWord(c + "DISPLAY", "ON", onOff());
        addWord(c + "INVERT", "OFF", onOff());
    }
    addWord("TRIGGER:MODE", "EDGE", trigModes());
    addNumber("TRIGGER:HOLDOFF", 5e-7);

    add("TRIGGER:EDGE:SOURCE", Setting::Source, "CH1");
    addWord("TRIGGER:EDGE:SLOPE", "POSITIVE", edgeSlopes());
    addWord("TRIGGER:EDGE:SWEEP", "AUTO", sweeps());
    addWord("TRIGGER:EDGE:COUPLING", "DC", couplings());
    addNumber("TRIGGER:EDGE:LEVEL", 0.25);
    addNumber("TRIGGER:EDGE:SENSITIVITY", 0.3);

    add("TRIGGER:PULSE:SOURCE", Setting::Source, "CH2");
    addWord("TRIGGER:PULSE:MODE", "+GREATER THAN", conditions());
    addNumber("TRIGGER:PULSE:WIDTH", 2e-6);
    addWord("TRIGGER:PULSE:SWEEP", "NORMAL", sweeps());
    addWord("TRIGGER:PULSE:COUPLING", "AC", couplings());
    addNumber("TRIGGER:PULSE:LEVEL", -0.1);
    addNumber("TRIGGER:PULSE:SENSITIVITY", 0.5);

    add("TRIGGER:VIDEO:SOURCE", Setting::Source, "CH1");
    addWord("TRIGGER:VIDEO:POLARITY", "POSITIVE", videoPolarities());
    addWord("TRIGGER:VIDEO:MODE", "ALL LINES", videoSyncs());
    addWord("TRIGGER:VIDEO:STANDARD", "PAL/SECAM", videoStandards());
    add("TRIGGER:VIDEO:LINE", Setting::Int, "1");
    addNumber("TRIGGER:VIDEO:LEVEL", 0.5);
    addNumber("TRIGGER:VIDEO:SENSITIVITY", 0.2);

    add("TRIGGER:SLOPE:SOURCE", Setting::Source, "CH2");
    addWord("TRIGGER:SLOPE:MODE", "-LESS THAN", conditions());
    addNumber("TRIGGER:SLOPE:TIME", 1e-5);
    addText("TRIGGER:SLOPE:WINDOW", "TA");
    addWord("TRIGGER:SLOPE:SWEEP", "SINGLE", sweeps());
    addWord("TRIGGER:SLOPE:COUPLING", "HF", couplings());
    addNumber("TRIGGER:SLOPE:LEVELA", 0.2);
    addNumber("TRIGGER:SLOPE:LEVELB", -0.2);
    addNumber("TRIGGER:SLOPE:SENSITIVITY", 0.4);

    for (int n = 1; n <= 2; ++n) {
        // Both alternation channels are stored side by side under #1 and #2. Commands don't need
        // the suffix; keyFor() adds it from altSource.
        const QString s = QStringLiteral("#%1").arg(n);
        addNumber(Alt + "TIMESCALE" + s, n == 1 ? 5e-4 : 2e-6);
        addNumber(Alt + "TIMEOFFSET" + s, n == 1 ? 0 : 1e-6);
        addWord(Alt + "TYPE" + s, n == 1 ? "EDGE" : "PULSE", altTypes());
        addWord(Alt + "EDGE:SLOPE" + s, "NEGATIVE", edgeSlopes());
        addWord(Alt + "EDGE:COUPLING" + s, "DC", couplings());
        addNumber(Alt + "EDGE:LEVEL" + s, n == 1 ? 0.5 : 0.1);
        addNumber(Alt + "EDGE:HOLDOFF" + s, 1e-6);
        addNumber(Alt + "EDGE:SENSITIVITY" + s, 0.3);
        addWord(Alt + "PULSE:MODE" + s, "+EQUAL", conditions());
        addNumber(Alt + "PULSE:TIME" + s, 3e-6);
        addWord(Alt + "PULSE:COUPLING" + s, "AC", couplings());
        addNumber(Alt + "PULSE:LEVEL" + s, n == 1 ? -0.5 : 0.2);
        addNumber(Alt + "PULSE:HOLDOFF" + s, 2e-6);
        addNumber(Alt + "PULSE:SENSITIVITY" + s, 0.6);
        addWord(Alt + "VIDEO:POLARITY" + s, "NEGATIVE", videoPolarities());
        addWord(Alt + "VIDEO:MODE" + s, "ODD FIELD", videoSyncs());
        add(Alt + "VIDEO:LINE" + s, Setting::Int, "10");
        addWord(Alt + "VIDEO:STANDARD" + s, "NTSC", videoStandards());
        addNumber(Alt + "VIDEO:LEVEL" + s, 0.25);
        addNumber(Alt + "VIDEO:SENSITIVITY" + s, 0.3);
        addNumber(Alt + "VIDEO:HOLDOFF" + s, 1e-4);
        addWord(Alt + "SLOPE:COUPLING" + s, "LF", couplings());
        addWord(Alt + "SLOPE:MODE" + s, "-GREATER THAN", conditions());
        addNumber(Alt + "SLOPE:TIME" + s, 5e-5);
        addNumber(Alt + "SLOPE:LEVELA" + s, 0.5);
        addNumber(Alt + "SLOPE:LEVELB" + s, -0.5);
        addNumber(Alt + "SLOPE:SENSITIVITY" + s, 0.2);
        addNumber(Alt + "SLOPE:HOLDOFF" + s, 3e-4);
    }

    // Two 16-bit numbers, then None or a channel with its polarity word: the layout that the
    // Pattern case of applySetting() writes.
    add("TRIGGER:PATTERN:PATTERN", Setting::Pattern, "32768,49152,None");
    addWord("TRIGGER:PATTERN:SWEEP", "AUTO", sweeps());
    add("TRIGGER:DURATION:PATTERN", Setting::Pattern, "247,65535,CHAN3,Positive");
    addWord("TRIGGER:DURATION:QUALIFIER", "GREATER THAN",
            {{"LESSTHAN", "LESS THAN"}, {"GREATERTHAN", "GREATER THAN"}, {"EQUAL", "EQUAL"}});
    addNumber("TRIGGER:DURATION:TIME", 2e-5);
    addWord("TRIGGER:DURATION:SWEEP", "NORMAL", sweeps());

    addWord("LA:DISPLAY", "ON", onOff());
    add("LA:STATUS", Setting::Int, "255");
    addWord("LA:GROUP1:SIZE", "BIG", {{"BIG", "BIG"}, {"SMALL", "SMALL"}});
    addWord("LA:GROUP2:SIZE", "SMALL", {{"BIG", "BIG"}, {"SMALL", "SMALL"}});
    // Two 32-bit words of eight 4-bit positions, lowest digit first. In hexadecimal they are
    // 76543210 and FEDCBA98, so channel k starts at position k.
    add("LA:LOCATION", Setting::Location, "1985229328,4275878552");
    add("LA:THRESHOLD", Setting::Threshold, "TTL");

    addWord("ACQUIRE:MODE", "REAL_TIME", {{"RTIME", "REAL_TIME"}, {"ETIME", "EQUAL_TIME"}});
    addWord("ACQUIRE:TYPE", "NORMAL",
            {{"NORMAL", "NORMAL"}, {"PEAKDETECT", "PEAKDETECT"}, {"AVERAGE", "AVERAGE"}});
    add("ACQUIRE:AVERAGES", Setting::Int, "16");

    addWord("DISPLAY:TYPE", "VECTORS", {{"VECTORS", "VECTORS"}, {"DOTS", "DOTS"}});
    addWord("DISPLAY:PERSIST", "OFF", onOff());
    addWord("DISPLAY:GRID", "FULL", {{"FULL", "FULL"}, {"HALF", "HALF"}, {"NONE", "NONE"}});

    addWord("MATH:DISPLAY", "OFF", onOff());
    addWord("FFT:DISPLAY", "OFF", onOff());

    const QList<double> ch1{1000, 2.0, 1.0,  -1.0,   0.98,   0.002, -0.98, 0.707, 1.96,
                            0.5,  0.5, 1e-3, 2.5e-6, 2.6e-6, 5e-4,  5e-4,  0.012, 0.008};
    const QList<double> ch2{250.0, 1.0,  0.5,  -0.5, 0.49,   0.0,  -0.49, 0.5,  0.98,
                            0.25,  0.75, 4e-3, 1e-6, 1.1e-6, 1e-3, 3e-3,  0.02, 0.01};
    // Measurement answers are formatted once here and aren't computed from the traces, so a
    // changed scale leaves them as they are.
    for (int i = 0; i < measurementNames().size(); ++i) {
        measure[0].insert(measurementNames()[i], numberAnswer(ch1[i]));
        measure[1].insert(measurementNames()[i], numberAnswer(ch2[i]));
    }
}

// These are stored keys with their #1 or #2 suffix, so they compare with the keys of snapshot()
// and not with the headers a program sends.
QStringList SimTransfer::writeOnlyKeys() {
    return {"TRIGGER:SLOPE:WINDOW", Alt + "VIDEO:HOLDOFF#1", Alt + "VIDEO:HOLDOFF#2", Alt + "SLOPE:HOLDOFF#1",
            Alt + "SLOPE:HOLDOFF#2"};
}

QStringList SimTransfer::headers() const {
    // Headers that handle() treats itself and that have no entry in settings. A new special case
    // there must be listed here too, or installTransfer() won't register it.
    QStringList out{":RUN",
                    ":STOP",
                    ":TRIGGER:STATUS",
                    ":CHANNEL:ACTIVE",
                    ":TRIGGER:ALTERNATION:SOURCE",
                    ":MEASURE:SOURCE",
                    ":ACQUIRE:SAMP",
                    ":WAVEFORM:DATA",
                    ":SYSTEM:DATA"};
    for (const QString& name : measurementNames())
        out << ":MEASURE:" + name;
    for (auto it = settings.cbegin(); it != settings.cend(); ++it) {
        // Cutting at # turns the #1 and #2 keys into the same header, and the contains() test
        // keeps it from being listed twice.
        const QString h = ':' + it.key().section('#', 0, 0);
        if (!out.contains(h)) out << h;
    }
    return out;
}

std::shared_ptr<SimTransfer> installTransfer(SimInstrument& sim) {
    // The handlers capture this shared pointer, so the model lives at least as long as they do,
    // and a caller that keeps the returned pointer sees the state the commands change.
    auto model = std::make_shared<SimTransfer>();
    model->set("MATH:DISPLAY", sim.mathDisplay);
    for (const QString& header : model->headers()) {
        sim.registerHandler(header, [model](SimInstrument& s, const Command& cmd, Answer& answer) {
            // The core keeps the MATH display for connecting; both see one state.
            if (cmd.header == QLatin1String(":MATH:DISPLAY")) model->set("MATH:DISPLAY", s.mathDisplay);
            // For the MATH header the core's value has been copied in by now, so a query answers
            // the current one; the copy back after handle() carries a write to the core.
            TransferReply reply;
            // False reports the command as not handled. A known header with a bad value still
            // counts as handled, and its line goes to the model's rejected list.
            if (!model->handle(cmd.line, reply)) return false;
            if (cmd.header == QLatin1String(":MATH:DISPLAY")) s.mathDisplay = model->answer("MATH:DISPLAY");
            if (reply.kind == TransferReply::Text)
                answer = Answer{Answer::Text, reply.data};
            else if (reply.kind == TransferReply::Block)
                answer = Answer{Answer::Block, reply.data};
            return true;
        });
    }
    return model;
}

// Turns a header into a settings key: with altSource at 2, :TRIGGER:ALTERNATION:TYPE? becomes
// TRIGGER:ALTERNATION:TYPE#2. The result may be a key that doesn't exist, so the caller must
// check.
QString SimTransfer::keyFor(const QString& header) const {
    QString h = header.toUpper();
    if (h.startsWith(':')) h.remove(0, 1);
    if (h.endsWith('?')) h.chop(1);
    if (h.startsWith(Alt) && altPerChannel().contains(h.mid(Alt.size())))
        h += QStringLiteral("#%1").arg(altSource);
    return h;
}

// Adds the run state and the active channel, which are members outside settings, so that one map
// holds the answers to compare.
QMap<QString, QString> SimTransfer::snapshot() const {
    QMap<QString, QString> out;
    for (auto it = settings.cbegin(); it != settings.cend(); ++it)
        out.insert(it.key(), it.value().value);
    out.insert("TRIGGER:STATUS", running ? "RUN" : "STOP");
    out.insert("CHANNEL:ACTIVE", activeChannel);
    return out;
}

// Goes through snapshot() so that the run state and active channel are found as well, at the cost
// of building the whole map for one lookup. An unknown key gives an empty string.
QString SimTransfer::answer(const QString& key) const {
    return snapshot().value(key);
}

// Keeps the first two parts of the key to find the source beside it: TRIGGER:EDGE:LEVEL leads to
// TRIGGER:EDGE:SOURCE. Digital sources are stored as D0 to D15, and no other source text begins
// with D.
bool SimTransfer::isDigitalSource(const QString& key) const {
    const QString source = key.section(':', 0, 1) + ":SOURCE";
    const QString v = settings.value(source).value;
    return v.startsWith('D') || v == "ACLINE";
}

// Text without a readable number counts as 0. For a channel scale ScreenRow() then gives the
// centre row.
double SimTransfer::numberOf(const QString& key) const {
    double v = 0;
    parseUnitValue(settings.value(key).value, v);
    return v;
}

bool SimTransfer::channelOn(int channel) const {
    return settings.value(QStringLiteral("CHANNEL%1:DISPLAY").arg(channel)).value == "ON";
}

bool SimTransfer::set(const QString& key, const QString& value) {
    return applySetting(key, value);
}

// False means refused. The cases assign s.value after their checks, so a refused value leaves the
// old setting in place. Apart from Text settings, what is stored is the answer form and not the
// text as sent.
bool SimTransfer::applySetting(const QString& key, const QString& rawValue) {
    auto it = settings.find(key);
    if (it == settings.end()) return false;
    const QString value = rawValue.trimmed();
    if (value.isEmpty()) return false;
    Setting& s = it.value();
    switch (s.kind) {
    case Setting::Number: {
        // The level of a digital or mains source follows the logic analyser threshold.
        if (key.endsWith(":LEVEL") && isDigitalSource(key)) return true;
        // Reformatted so that a query answers in one notation however the value was typed: 500MV
        // and 0.5 both give 5.000000e-01.
        double v = 0;
        if (!parseUnitValue(value, v)) return false;
        s.value = numberAnswer(v);
        return true;
    }
    case Setting::Int: {
        bool ok = false;
        const qlonglong v = value.toLongLong(&ok);
        if (!ok || v < 0) return false;
        // samples() and paraBlock() use this value as a 16-bit channel mask, so higher bits would
        // be lost there.
        if (key == "LA:STATUS" && v > 65535) return false;
        s.value = QString::number(v);
        return true;
    }
    case Setting::Text:
        s.value = value;
        return true;
    case Setting::Word: {
        const QString upper = value.toUpper();
        for (const auto& w : s.words) {
            if (w.first == upper) {
                s.value = w.second;
                return true;
            }
        }
        return false;
    }
    // The mains source is accepted for the edge trigger, and digital lines for edge and pulse; the
    // other trigger types refuse them. DIGITAL7 is stored as D7, the prefix that isDigitalSource()
    // tests.
    case Setting::Source: {
        const QString upper = value.toUpper();
        static const QMap<QString, QString> fixed{
            {"CHANNEL1", "CH1"}, {"CHANNEL2", "CH2"}, {"EXT", "EXT"}, {"EXT5", "EXT5"}, {"ACLINE", "ACLINE"}};
        if (fixed.contains(upper)) {
            if (upper == "ACLINE" && key != "TRIGGER:EDGE:SOURCE") return false;
            s.value = fixed.value(upper);
            return true;
        }
        if (upper.startsWith("DIGITAL") && (key == "TRIGGER:EDGE:SOURCE" || key == "TRIGGER:PULSE:SOURCE")) {
            bool ok = false;
            const int d = upper.mid(7).toInt(&ok);
            if (!ok || d < 0 || d > 15) return false;
            s.value = QStringLiteral("D%1").arg(d);
            return true;
        }
        return false;
    }
    // Two fields give a pattern without an edge, four add a channel and its polarity:
    // 247,65535,3,1 is stored as 247,65535,CHAN3,Positive, and 247,65535 as 247,65535,None. The
    // last field must be exactly 0 or 1.
    case Setting::Pattern: {
        const QStringList f = value.split(',');
        if (f.size() != 2 && f.size() != 4) return false;
        bool ok1 = false, ok2 = false;
        const int v = f[0].toInt(&ok1);
        const int m = f[1].toInt(&ok2);
        if (!ok1 || !ok2 || v < 0 || v > 65535 || m < 0 || m > 65535) return false;
        QString out = QStringLiteral("%1,%2").arg(v).arg(m);
        if (f.size() == 4) {
            bool ok3 = false;
            const int c = f[2].toInt(&ok3);
            if (!ok3 || c < 0 || c > 15 || (f[3] != "1" && f[3] != "0")) return false;
            out += QStringLiteral(",CHAN%1,%2").arg(c).arg(f[3] == "1" ? "Positive" : "Negative");
        } else {
            out += ",None";
        }
        s.value = out;
        return true;
    }
    // A logic family is stored by name; other text must read as a number, so 1.4V becomes User
    // 1.4, with up to six significant digits.
    case Setting::Threshold: {
        const QString upper = value.toUpper();
        if (upper == "TTL" || upper == "CMOS" || upper == "ECL") {
            s.value = upper;
            return true;
        }
        double v = 0;
        if (!parseUnitValue(value, v)) return false;
        s.value = QStringLiteral("User ") + QString::number(v, 'g', 6);
        return true;
    }
    // The limit is 32 bits because each number packs eight 4-bit positions, which paraBlock()
    // takes apart.
    case Setting::Location: {
        const QStringList f = value.split(',');
        if (f.size() != 2) return false;
        bool ok1 = false, ok2 = false;
        const qulonglong a = f[0].toULongLong(&ok1);
        const qulonglong b = f[1].toULongLong(&ok2);
        if (!ok1 || !ok2 || a > 0xFFFFFFFFull || b > 0xFFFFFFFFull) return false;
        s.value = QStringLiteral("%1,%2").arg(a).arg(b);
        return true;
    }
    }
    return false;
}

// Splits the line at its first blank into header and argument, then tries the special headers
// before the plain settings. True means the header belongs to this model, even when the value was
// refused and the line went to rejected; false leaves the command to the caller. The reply is
// reset first, so nothing from an earlier call remains in it.
bool SimTransfer::handle(const QString& line, TransferReply& reply) {
    reply = TransferReply{};
    const QString text = line.trimmed();
    const int blank = text.indexOf(' ');
    const QString header = (blank < 0 ? text : text.left(blank)).toUpper();
    const QString arg = blank < 0 ? QString() : text.mid(blank + 1).trimmed();
    const bool query = header.endsWith('?');
    auto answerText = [&reply](const QString& a) {
        reply.kind = TransferReply::Text;
        reply.data = a.toLatin1();
        return true;
    };

    if (header == ":RUN" || header == ":STOP") {
        running = header == ":RUN";
        return true;
    }
    if (header == ":TRIGGER:STATUS?") return answerText(running ? "RUN" : "STOP");
    if (header == ":CHANNEL:ACTIVE?") return answerText(activeChannel);
    if (header == ":CHANNEL:ACTIVE") {
        if (arg == "CH1" || arg == "CH2" || arg == "MATH" || arg == "LA")
            activeChannel = arg;
        else
            rejected << line;
        return true;
    }
    // Changes no setting: it selects which of the #1 and #2 sets the following alternation
    // commands and queries reach, so it has to come before them.
    if (header == ":TRIGGER:ALTERNATION:SOURCE") {
        if (arg.toUpper() == "CHANNEL1" || arg.toUpper() == "CHANNEL2")
            altSource = arg.toUpper() == "CHANNEL1" ? 1 : 2;
        else
            rejected << line;
        return true;
    }
    if (header == ":MEASURE:SOURCE") {
        if (arg.toUpper() == "CHANNEL1" || arg.toUpper() == "CHANNEL2")
            measureSrc = arg.toUpper();
        else
            rejected << line;
        return true;
    }
    if (header.startsWith(":MEASURE:") && query) {
        // Skips the nine characters of :MEASURE: and drops the question mark. A channel in the
        // argument applies to this query alone; without one, measureSrc decides.
        const QString name = header.mid(9).chopped(1);
        if (!measurementNames().contains(name)) return false;
        const QString ch = arg.isEmpty() ? measureSrc : arg.toUpper();
        if (ch != "CHANNEL1" && ch != "CHANNEL2") return answerText("*****");
        return answerText(measure[ch == "CHANNEL1" ? 0 : 1].value(name));
    }
    if (header == ":ACQUIRE:SAMP?") {
        const QString ch = arg.toUpper();
        if (ch != "CHANNEL1" && ch != "CHANNEL2") return answerText("0");
        // Screen of 600 points over 12 divisions.
        return answerText(numberAnswer(50.0 / numberOf("TIMEBASE:SCALE")));
    }
    if (header == ":WAVEFORM:DATA?") {
        const QByteArray data = samples(arg.toUpper());
        // The known sources all yield data, so an empty array means an unknown name. The line is
        // logged and still counts as handled.
        if (data.isEmpty()) {
            rejected << line;
            return true;
        }
        reply.kind = TransferReply::Block;
        reply.data = data;
        return true;
    }
    if (header == ":SYSTEM:DATA?") {
        // The phase advances here and not per trace, so traces fetched before the next parameter
        // block share one phase and fit together. Seven samples move the 120-sample sine by 21
        // degrees.
        if (drift) sampleSeed += 7; // each download starts with this block: the traces move on
        const auto b = paraBlock();
        reply.kind = TransferReply::Block;
        reply.data = QByteArray(reinterpret_cast<const char*>(b.data()), static_cast<int>(b.size()));
        return true;
    }

    // What is left should be a plain setting. An unknown key returns false without being logged in
    // rejected, unlike a bad value for a known key.
    const QString key = keyFor(header);
    if (!settings.contains(key)) return false;
    if (query) return answerText(settings.value(key).value);
    if (!applySetting(key, arg)) rejected << line;
    return true;
}

// Gives 600 bytes for a channel or MATH, 512 for FFT and 1200 for DIGITAL, at the current phase.
// The name must be in capitals; another source gives an empty array.
QByteArray SimTransfer::samples(const QString& source) const {
    // Uses the channel's current scale and offset; a smaller row is a higher voltage. At 0.5 V a
    // division and 0.1 V offset the 1 V peak lies on row 125 - 1.1 * 25 / 0.5 = 70.
    auto analog = [this](int channel, int i) {
        const double scale = numberOf(QStringLiteral("CHANNEL%1:SCALE").arg(channel));
        const double offset = numberOf(QStringLiteral("CHANNEL%1:OFFSET").arg(channel));
        const double volts = channel == 1 ? Signals::Ch1Volts(i, sampleSeed) : Signals::Ch2Volts(i, sampleSeed);
        return Signals::ScreenRow(volts, scale, offset);
    };
    QByteArray out;
    if (source == "CHANNEL1" || source == "CHANNEL2") {
        const int channel = source == "CHANNEL1" ? 1 : 2;
        for (int i = 0; i < Signals::ScreenSamples; ++i)
            out.append(static_cast<char>(analog(channel, i)));
    } else if (source == "MATH") {
        // CH1 + CH2 at the math scale of the parameter block (1 V a division).
        for (int i = 0; i < Signals::ScreenSamples; ++i)
            out.append(static_cast<char>(
                Signals::ScreenRow(Signals::Ch1Volts(i, sampleSeed) + Signals::Ch2Volts(i, sampleSeed), 1.0, 0)));
    } else if (source == "FFT") {
        out = Signals::FftRows(sampleSeed, fftFullScreen != 0);
    } else if (source == "DIGITAL") {
        const auto mask = static_cast<std::uint16_t>(settings.value("LA:STATUS").value.toUInt());
        for (int i = 0; i < Signals::ScreenSamples; ++i) {
            // Two bytes a sample, the low one first: D0 to D7, then D8 to D15.
            const std::uint16_t word = Signals::LAWord(i, sampleSeed, mask);
            out.append(static_cast<char>(word & 0xFF));
            out.append(static_cast<char>(word >> 8));
        }
    }
    return out;
}

// Lays out the parameters at fixed byte offsets, numbers low byte first. A reader finds a field by
// its offset alone, so fields must not move. The array starts zeroed, and offsets not written
// below stay 0.
std::array<std::uint8_t, 116> SimTransfer::paraBlock() const {
    std::array<std::uint8_t, 116> b{};
    putInt16(b, 0, pointFirst);
    putInt16(b, 2, pointLast);
    putInt16(b, 4, altCh1First);
    putInt16(b, 6, altCh1Last);
    putInt16(b, 8, altCh2First);
    putInt16(b, 10, altCh2Last);
    b[12] = drawAllByte;
    b[13] = channelOn(1) ? 1 : 0;
    b[14] = channelOn(2) ? 1 : 0;
    b[15] = settings.value("MATH:DISPLAY").value == "ON" ? 1 : 0;
    b[16] = mathOperator;
    putInt16(b, 24, 100);
    // Must equal the scale that samples() uses for MATH, or the trace would be read at the wrong
    // voltage.
    putSingle(b, 28, 1.0f);
    b[34] = settings.value("FFT:DISPLAY").value == "ON" ? 1 : 0;
    b[37] = fftFullScreen;
    putSingle(b, 40, 0.5f);
    putInt16(b, 46, 10);
    putInt16(b, 52, 100);
    putSingle(b, 56, static_cast<float>(Signals::FftHzPerDiv(numberOf("TIMEBASE:SCALE"))));
    putInt16(b, 60, 4);
    putInt16(b, 68, 150); // the spectrum starts at the grid's left edge
    b[70] = settings.value("LA:DISPLAY").value == "ON" ? 1 : 0;
    // A mask of 65535 doesn't fit a signed 16-bit number, but its bits survive as FF FF, so
    // channel 15 isn't lost.
    putInt16(b, 72, settings.value("LA:STATUS").value.toInt());
    const QStringList loc = settings.value("LA:LOCATION").value.split(',');
    const qulonglong low = loc.value(0).toULongLong(), high = loc.value(1).toULongLong();
    // Channels 0 to 7 come from the first word and 8 to 15 from the second, four bits each from
    // the lowest up. For channel 9 the second word is shifted by 4; the initial setting gives
    // position 9 and 30 + 12 * 9 = 138. Results run from 30 to 210.
    for (int k = 0; k < 16; ++k) {
        const qulonglong packed = k < 8 ? low : high;
        const int position = static_cast<int>((packed >> (4 * (k % 8))) & 0xF);
        putInt16(b, 74 + 2 * k, 30 + 12 * position);
    }
    // Trace heights in rows of the two channel groups, as their size settings say.
    b[107] = settings.value("LA:GROUP1:SIZE").value == "BIG" ? 10 : 6;
    b[108] = settings.value("LA:GROUP2:SIZE").value == "BIG" ? 10 : 6;
    return b;
}

} // namespace Sim
