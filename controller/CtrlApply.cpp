// The item editor's OK for every item: the identification probe, the item's command, its pause and
// read-back, the stored text and the tree text, and the re-reads of the trigger settings. The
// running-control actions and the adjust dialog's OK share the same way of talking and storing.
#include "controller/CtrlApply.h"

#include "core/MouseControl.h"

#include "controller/CtrlActions.h"
#include "controller/CtrlEditing.h"
#include "controller/CtrlTree.h"
#include "core/Clock.h"
#include "core/Numbers.h"
#include "core/Prompts.h"
#include "core/Texts.h"
#include "link/Keywords.h"
#include "link/LinkState.h"
#include "link/ReplyParse.h"
#include "link/SettingConversions.h"
#include "link/ValueFormat.h"

#include <QCursor>
#include <QGuiApplication>
#include <algorithm>

namespace CtrlState {

using namespace Keywords;

namespace {

const QString& W(int entry) {
    return Lang::DisplayText[static_cast<std::size_t>(entry)];
}

ApplyRun* currentRun = nullptr;

// The run that the re-reads write through: the OK's own, else one that keeps what it stores.
struct RunScope {
    ApplyRun own;
    ApplyRun& run;
    RunScope() : run(currentRun ? *currentRun : own) {}
};

bool numberOk(const QString& a) {
    return Num::toNumber(a.trimmed()).has_value();
}

bool onOffOk(const QString& a) {
    return a == QLatin1String("ON") || a == QLatin1String("OFF") || a == QLatin1String("1") ||
           a == QLatin1String("0");
}

// A word answer counts when it maps to a word other than the fallback, or is the fallback's own
// keyword; an unknown answer is no setting.
bool wordOk(const QString& a, QString (*toText)(const QString&), const char* fallbackAnswer) {
    if (a.isEmpty()) return false;
    const QString fallback = toText(QStringLiteral("\x01"));
    const QString t = toText(a);
    if (t.isEmpty()) return false;
    return t != fallback || (fallbackAnswer && a == QLatin1String(fallbackAnswer));
}

bool positionOk(const QString& a) {
    const auto v = Num::toNumber(a.trimmed());
    return v && *v >= 0 && *v <= 15 && *v == static_cast<int>(*v) && !a.contains(QLatin1Char('.'));
}

bool lineOk(const QString& a) {
    const auto v = Num::toNumber(a.trimmed());
    return v && *v >= 1 && *v <= 625 && *v == static_cast<int>(*v);
}

// The division text of a level answer: the answer in volts, with the source channel's offset
// added back as the level commands subtract it, divided by the scale.
std::optional<QString> levelText(const QString& answer, const QString& scale, const QString& offset) {
    if (!numberOk(answer)) return std::nullopt;
    const double v = Num::leadingNumber(answer) + Num::leadingNumber(offset);
    return FormatDivisions(Num::numberText(v), scale);
}

std::optional<QString> sensitivityText(const QString& answer) {
    if (!numberOk(answer)) return std::nullopt;
    return Num::formatNumber(Num::leadingNumber(answer), u"#0.00") + QStringLiteral("div");
}

std::optional<QString> timeText(const QString& answer) {
    if (!numberOk(answer)) return std::nullopt;
    return FormatTime(answer);
}

// A channel source's scale and offset as the level conversions take them.
struct SourceScale {
    QString scale, offset;
    bool laSource = false;
};

// For CH1/CH2 the scale and the offset are asked; fixed scales for the external inputs; the
// AC-line word (withAcLine) has scale "0"; any other source is a logic-analyser channel when
// laSources, else has no scale.
SourceScale sourceScale(ApplyRun& r, const QString& source, bool withAcLine, bool laSources) {
    SourceScale s;
    if (source == QLatin1String("CH1") || source == QLatin1String("CH2")) {
        const QString ch = source == QLatin1String("CH1") ? QStringLiteral("1") : QStringLiteral("2");
        s.scale = r.query(QStringLiteral(":CHANNEL") + ch + QStringLiteral(":SCALE?"));
        s.offset = r.query(QStringLiteral(":CHANNEL") + ch + QStringLiteral(":OFFSET?"));
    } else if (source == QLatin1String("EXT"))
        s.scale = QStringLiteral("0.2");
    else if (source == QLatin1String("EXT5"))
        s.scale = QStringLiteral("1");
    else if (withAcLine && source == W(100))
        s.scale = QStringLiteral("0");
    else if (laSources)
        s.laSource = true;
    return s;
}

QString methodKeyword() {
    return TrigModeToCmd(CtrlSettings.TrigMethod);
}

bool isEdgeCode(const QString& c) {
    return c == W(45) || c == W(46) || c == W(109) || c == W(110);
}

QString laName(const QString& path) {
    QString rest = path;
    for (int i = 0; i < 3; ++i) {
        const auto at = rest.indexOf(QLatin1Char('\\'));
        if (at < 0) return {};
        rest = rest.mid(at + 1);
    }
    const int p = static_cast<int>(rest.indexOf(QLatin1Char('['))) + 1;
    if (p < 2) return {};
    return rest.left(p - 2).trimmed();
}

// n of "Dn" for 0..15, -1 otherwise.
int channelNumber(const QString& name) {
    if (!name.startsWith(QLatin1Char('D'))) return -1;
    bool ok = false;
    const int n = name.mid(1).trimmed().toInt(&ok);
    return ok && n >= 0 && n <= 15 ? n : -1;
}

QString dn(int n) {
    return QStringLiteral("D%1").arg(n);
}

double clampTo(double n, float limit) {
    const float f = static_cast<float>(n);
    if (f > limit) return static_cast<double>(limit);
    if (f < -limit) return -static_cast<double>(limit);
    return n;
}

enum class Branch { Done, Reject, Leave };

// The entry of a number item, or a rejection with message 9.
std::optional<double> entryNumber(const CtrlEditor& e, float limit) {
    if (!IsNumberText(e.input)) {
        MsgBox(Lang::MessageText[9], Prompt::Ok, Prompt::Exclamation);
        return std::nullopt;
    }
    return clampTo(Num::toNumber(e.input.trimmed()).value_or(0), limit);
}

QString timeCmd(double n) {
    return TimeToCmdText(n).toUpper();
}

// --- the items of the groups Running Control, CH1, CH2 and LA ---

Branch applyRunStop(ApplyRun& r, const QString& c) {
    auto& s = CtrlSettings;
    r.put(s.RunStop, c);
    r.node(1, 2, W(1), s.RunStop);
    r.send(RunStopToCmd(c));
    if (r.query(QStringLiteral(":TIMEBASE:FORMAT?")).trimmed() == QLatin1String("SCANNING")) {
        const QString a = r.query(QStringLiteral(":TIMEBASE:SCALE?"));
        if (numberOk(a)) r.put(s.TimeScale, FormatTime4(a));
        r.node(5, 15, W(21), s.TimeScale);
    }
    return Branch::Done;
}

struct ChannelFields {
    QString *display, *scale, *offset, *coupling, *bwLimit, *probe;
};

ChannelFields channelFields(int n) {
    auto& s = CtrlSettings;
    if (n == 1) return {&s.CH1Display, &s.CH1Scale, &s.CH1Offset, &s.CH1Coupling, &s.CH1BWLimit, &s.CH1Probe};
    return {&s.CH2Display, &s.CH2Scale, &s.CH2Offset, &s.CH2Coupling, &s.CH2BWLimit, &s.CH2Probe};
}

Branch applyChannel(ApplyRun& r, const CtrlEditor& e, int n, const QString& label) {
    const ChannelFields f = channelFields(n);
    const int g = n + 1;
    const QString head = QStringLiteral(":CHANNEL%1:").arg(n);
    const QString c = e.choice();
    if (label == W(9)) {
        const auto v = entryNumber(e, 400000.0f);
        if (!v) return Branch::Reject;
        const QString text = Num::numberText(*v);
        r.put(*f.offset, FormatVolt(text));
        r.node(g, 4, W(9), *f.offset);
        r.send(head + QStringLiteral("OFFSET ") + text);
        Pause(200);
        const QString a = r.query(head + QStringLiteral("OFFSET?"));
        if (numberOk(a)) r.put(*f.offset, FormatVolt(a));
        r.node(g, 4, W(9), *f.offset);
        return Branch::Done;
    }
    if (c.isEmpty()) return Branch::Leave;
    if (label == W(5)) {
        r.put(*f.display, c);
        r.node(g, 2, W(5), *f.display);
        r.send(head + QStringLiteral("DISPLAY ") + OnOffToCmd(c));
        const QString a = r.query(head + QStringLiteral("DISPLAY?"));
        if (onOffOk(a)) r.put(*f.display, OnOffToText(a));
        r.node(g, 2, W(5), *f.display);
    } else if (label == W(10)) {
        r.put(*f.coupling, c);
        r.node(g, 5, W(10), c);
        r.send(head + QStringLiteral("COUPLING ") + CouplingToCmd(c));
    } else if (label == W(11)) {
        r.put(*f.bwLimit, c);
        r.node(g, 6, W(11), c);
        r.send(head + QStringLiteral("BWLIMIT ") + OnOffToCmd(c));
    } else if (label == W(12)) {
        r.put(*f.probe, c);
        r.node(g, 7, W(12), c);
        r.send(head + QStringLiteral("PROBE ") + c.left(c.size() - 1));
        Pause(200);
        const QString scale = r.query(head + QStringLiteral("SCALE?"));
        if (numberOk(scale)) r.put(*f.scale, FormatVolt(scale));
        const QString offset = r.query(head + QStringLiteral("OFFSET?"));
        if (numberOk(offset)) r.put(*f.offset, FormatVolt(offset));
        r.node(g, 3, W(8), *f.scale);
        r.node(g, 4, W(9), *f.offset);
    }
    return Branch::Done;
}

// Both group words again from their channels: ON while every channel seen is ON, OFF at the first
// OFF; other texts are passed over.
void deriveGroups(ApplyRun& r) {
    auto& s = CtrlSettings;
    const auto derive = [&](QString& group, int from) {
        for (int k = from; k < from + 8; ++k) {
            const QString& ch = s.LAChannel[static_cast<std::size_t>(k)];
            if (ch == W(88))
                r.put(group, W(88));
            else if (ch == W(89)) {
                r.put(group, W(89));
                break;
            }
        }
    };
    derive(s.LAGroup2, 1);
    derive(s.LAGroup1, 9);
    r.node(14, 2, W(63), s.LAGroup2);
    r.node(14, 3, W(64), s.LAGroup1);
}

Branch applyLA(ApplyRun& r, const CtrlEditor& e, const QString& label) {
    auto& s = CtrlSettings;
    const QString c = e.choice();
    if (label == W(18)) {
        if (c == QLatin1String("TTL") || c == QLatin1String("ECL") || c == QLatin1String("CMOS")) {
            r.put(s.LAThreshold, c);
            r.send(QStringLiteral(":LA:THRESHOLD ") + c);
        } else {
            if (c.isEmpty()) return Branch::Leave;
            const auto v = entryNumber(e, 1e20f);
            if (!v) return Branch::Reject;
            r.send(QStringLiteral(":LA:THRESHOLD ") + VoltToCmdText(*v).toUpper());
            Pause(100);
            const QString a = r.query(QStringLiteral(":LA:THRESHOLD?"));
            if (a == QLatin1String("TTL") || a == QLatin1String("ECL") || a == QLatin1String("CMOS"))
                r.put(s.LAThreshold, a);
            else if (a.size() > 5 && numberOk(a.mid(5)))
                r.put(s.LAThreshold, FormatVolt(a.mid(5)));
        }
        r.node(4, 11, W(18), s.LAThreshold);
        return Branch::Done;
    }
    if (c.isEmpty()) return Branch::Leave;
    if (label == W(5)) {
        r.put(s.LADisplay, c);
        r.node(4, 9, W(5), s.LADisplay);
        r.send(QStringLiteral(":LA:DISPLAY ") + OnOffToCmd(c));
        const QString a = r.query(QStringLiteral(":LA:DISPLAY?"));
        if (onOffOk(a)) r.put(s.LADisplay, OnOffToText(a));
        r.node(4, 9, W(5), s.LADisplay);
        return Branch::Done;
    }
    const QString name = laName(CtrlSelectedPath);
    if (label == W(15)) {
        if (name == W(63) || name == W(64)) {
            const bool high = name == W(63);
            QString& group = high ? s.LAGroup2 : s.LAGroup1;
            r.put(group, c);
            r.node(14, high ? 2 : 3, name, c);
            const int from = high ? 1 : 9;
            for (int k = from; k < from + 8; ++k) {
                r.put(s.LAChannel[static_cast<std::size_t>(k)], c);
                r.node(14, k + 4, dn(16 - k), c);
            }
            r.send(QStringLiteral(":LA:GROUP%1 ").arg(high ? 2 : 1) + OnOffToCmd(c));
            return Branch::Done;
        }
        const int n = channelNumber(name);
        if (n < 0) return Branch::Done;
        r.put(s.LAChannel[static_cast<std::size_t>(16 - n)], c);
        r.node(14, 20 - n, dn(n), c);
        r.send(QStringLiteral(":DIGITAL%1:TURN ").arg(n) + OnOffToCmd(c));
        deriveGroups(r);
        return Branch::Done;
    }
    if (label == W(16)) {
        const int n = channelNumber(name);
        if (n < 0) return Branch::Done;
        QString& field = s.LAPosition[static_cast<std::size_t>(16 - n)];
        r.put(field, c);
        r.node(10, 20 - n, dn(n), field);
        r.send(QStringLiteral(":DIGITAL%1:POSITION ").arg(n) + c);
        const QString a = r.query(QStringLiteral(":DIGITAL%1:POSITION?").arg(n));
        if (positionOk(a)) r.put(field, a.trimmed());
        r.node(10, 20 - n, dn(n), field);
        return Branch::Done;
    }
    if (label == W(19)) {
        if (name != W(63) && name != W(64)) return Branch::Done;
        const bool high = name == W(63);
        r.put(high ? s.LAGroup2Size : s.LAGroup1Size, c);
        r.node(13, high ? 2 : 3, name, c);
        r.send(QStringLiteral(":LA:GROUP%1:SIZE ").arg(high ? 2 : 1) + SizeToCmd(c));
    }
    return Branch::Done;
}

// --- time base ---

Branch applyTimeBase(ApplyRun& r, const CtrlEditor& e, const QString& rest) {
    auto& s = CtrlSettings;
    const QString c = e.choice();
    for (int n = 1; n <= 2; ++n) {
        const QString& ch = W(n == 1 ? 6 : 7);
        if (!rest.startsWith(ch)) continue;
        const QString item = rest.mid(ch.size());
        const int row = 12 + n;
        const QString source = QStringLiteral(":TRIGGER:ALTERNATION:SOURCE CHANNEL%1").arg(n);
        const auto i = static_cast<std::size_t>(n);
        if (item == W(21)) {
            if (c.isEmpty()) return Branch::Leave;
            r.send(source);
            Pause(50);
            r.send(QStringLiteral(":TRIGGER:ALTERNATION:TIMESCALE ") + c.toUpper());
            Pause(50);
            const QString a = r.query(QStringLiteral(":TRIGGER:ALTERNATION:TIMESCALE?"));
            if (numberOk(a)) r.put(s.AltTimeScale[i], FormatTime4(a));
            r.node(row, 15, W(21), s.AltTimeScale[i]);
            return Branch::Done;
        }
        if (item == W(22)) {
            r.send(source);
            Pause(50);
            const auto v = entryNumber(e, 1e20f);
            if (!v) return Branch::Reject;
            r.query(QStringLiteral(":TRIGGER:ALTERNATION:TIMESCALE?"));
            r.send(QStringLiteral(":TRIGGER:ALTERNATION:TIMEOFFSET ") + TimeToCmdTextDot(*v).toUpper());
            Pause(50);
            const QString a = r.query(QStringLiteral(":TRIGGER:ALTERNATION:TIMEOFFSET?"));
            if (numberOk(a)) r.put(s.AltTimeOffset[i], FormatTime5(a));
            r.node(row, 16, W(22), s.AltTimeOffset[i]);
            return Branch::Done;
        }
    }
    if (rest == W(21)) {
        if (c.isEmpty()) return Branch::Leave;
        r.send(QStringLiteral(":TIMEBASE:SCALE ") + c.toUpper());
        const QString a = r.query(QStringLiteral(":TIMEBASE:SCALE?"));
        if (numberOk(a)) r.put(s.TimeScale, FormatTime4(a));
        r.node(5, 15, W(21), s.TimeScale);
        GetTimeBaseParameter();
    } else if (rest == W(22)) {
        const auto v = entryNumber(e, 1e20f);
        if (!v) return Branch::Reject;
        r.query(QStringLiteral(":TIMEBASE:SCALE?"));
        r.send(QStringLiteral(":TIMEBASE:OFFSET ") + TimeToCmdTextDot(*v).toUpper());
        Pause(100);
        GetTimeBaseParameter();
    } else if (rest == W(25)) {
        if (c.isEmpty()) return Branch::Leave;
        r.send(QStringLiteral(":TIMEBASE:FORMAT ") + TimeFormatToCmd(c));
        Pause(100);
        const QString a = r.query(QStringLiteral(":TIMEBASE:FORMAT?"));
        const QString t = a.trimmed();
        if (t == QLatin1String("Y-T") || t == QLatin1String("X-Y") || t == QLatin1String("SCANNING"))
            r.put(s.TimeFormat, t == QLatin1String("SCANNING") ? QStringLiteral("Roll") : a);
        r.node(5, 18, W(25), s.TimeFormat);
        if (s.TimeFormat == QLatin1String("X-Y")) {
            r.put(s.CH1Display, W(88));
            r.node(2, 2, W(5), s.CH1Display);
            r.put(s.CH2Display, W(88));
            r.node(3, 2, W(5), s.CH2Display);
        }
        const QString la = r.query(QStringLiteral(":LA:DISPLAY?"));
        if (onOffOk(la)) r.put(s.LADisplay, OnOffToText(la));
        r.node(4, 9, W(5), s.LADisplay);
        Pause(100);
        const QString scale = r.query(QStringLiteral(":TIMEBASE:SCALE?"));
        if (numberOk(scale)) r.put(s.TimeScale, FormatTime4(scale));
        r.node(5, 15, W(21), s.TimeScale);
        GetTimeBaseParameter();
    }
    return Branch::Done;
}

// --- main trigger ---

// The pattern of the current method after channel n changed; an edge of Dn under PATTERN clears
// every other edge of that pattern. Only the codes of the current method are touched.
void sendPattern(ApplyRun& r, int n) {
    auto& s = CtrlSettings;
    const bool pattern = s.TrigMethod == W(98);
    LaTexts& codes = pattern ? s.PatternCode : s.DurationCode;
    const int k = 16 - n;
    if (pattern && isEdgeCode(codes[static_cast<std::size_t>(k)])) {
        for (int e = 1; e <= 16; ++e) {
            if (e == k || !isEdgeCode(codes[static_cast<std::size_t>(e)])) continue;
            r.put(codes[static_cast<std::size_t>(e)], W(44));
            r.node(21, 4 + e, dn(16 - e), W(44));
        }
    }
    if (!patternCommandValue) return;
    r.send(QStringLiteral(":TRIGGER:") + (pattern ? QStringLiteral("PATTERN") : QStringLiteral("DURATION")) +
           QStringLiteral(":PATTERN ") + patternCommandValue(codes, static_cast<std::uint8_t>(n)));
}

Branch triggerNumber(ApplyRun& r, const CtrlEditor& e, const QString& head, QString& field, int row, int cell,
                     const QString& label, int waitMs) {
    const auto v = entryNumber(e, 1e20f);
    if (!v) return Branch::Reject;
    r.send(head + QLatin1Char(' ') + timeCmd(*v));
    if (waitMs) Pause(waitMs);
    if (const auto t = timeText(r.query(head + QLatin1Char('?')))) r.put(field, *t);
    r.node(row, cell, label, field);
    return Branch::Done;
}

Branch applyTrigger(ApplyRun& r, const CtrlEditor& e, const QString& label) {
    auto& s = CtrlSettings;
    const QString& m = s.TrigMethod;
    const QString mk = methodKeyword();
    const QString c = e.choice();
    const QString head = QStringLiteral(":TRIGGER:") + mk + QLatin1Char(':');
    const bool edge = m == W(93), pulse = m == W(94), video = m == W(95), slope = m == W(96);
    const bool pattern = m == W(98), duration = m == W(99);

    if (label == W(23)) {
        int cell = -1;
        if (edge)
            cell = 9;
        else if (pulse || video)
            cell = 10;
        else if (slope)
            cell = 12;
        else if (pattern)
            cell = 23;
        else if (duration)
            cell = 25;
        return triggerNumber(r, e, QStringLiteral(":TRIGGER:HOLDOFF"), s.TrigHoldoff, 6, cell, W(23), 100);
    }
    if (label == W(36))
        return triggerNumber(r, e, QStringLiteral(":TRIGGER:PULSE:WIDTH"), s.PulseWidth, 6, 5, W(36), 0);
    if (label == W(38))
        return triggerNumber(r, e, QStringLiteral(":TRIGGER:SLOPE:TIME"), s.SlopeTime, 6, 5, W(38), 0);
    if (label == W(67))
        return triggerNumber(r, e, QStringLiteral(":TRIGGER:DURATION:TIME"), s.DurationTime, 6, 23, W(67),
                             100);
    if (c.isEmpty()) return Branch::Leave;

    if (label == W(27)) {
        if (s.TimeFormat == QLatin1String("X-Y")) return Branch::Leave;
        r.send(QStringLiteral(":TRIGGER:MODE ") + TrigModeToCmd(c));
        r.put(s.TrigMethod, c);
        if (c == W(97)) {
            GetTriggerAltTrigType(1);
            GetTriggerAltTrigType(2);
            r.put(s.TimeFormat, QStringLiteral("Y-T"));
        } else {
            GetTriggerMethod();
        }
        r.rebuild(6, 2);
        r.node(6, 2, W(27), c);
        Pause(100);
        const QString a = r.query(QStringLiteral(":LA:DISPLAY?"));
        if (onOffOk(a)) r.put(s.LADisplay, OnOffToText(a));
        r.node(4, 9, W(5), s.LADisplay);
        return Branch::Done;
    }
    if (label == W(28)) {
        QString* field = edge    ? &s.EdgeSource
                         : video ? &s.VideoSource
                         : pulse ? &s.PulseSource
                                 : &s.SlopeSource;
        r.put(*field, c);
        r.node(6, 3, W(28), c);
        if (edge || video) r.rebuild(6, 3);
        if (const auto cmd = TrigSourceToCmd(c)) r.send(head + QStringLiteral("SOURCE ") + *cmd);
        return Branch::Done;
    }
    // The field and item of a setting that several methods have, by the method in force.
    struct Slot {
        QString* field = nullptr;
        int cell = 0;
    };
    if (label == W(30)) {
        const Slot slot = edge       ? Slot{&s.EdgeSweep, 5}
                          : pulse    ? Slot{&s.PulseSweep, 7}
                          : slope    ? Slot{&s.SlopeSweep, 8}
                          : pattern  ? Slot{&s.PatternSweep, 22}
                          : duration ? Slot{&s.DurationSweep, 24}
                                     : Slot{};
        QString* field = slot.field;
        const int cell = slot.cell;
        if (!field) return Branch::Done;
        r.put(*field, c);
        r.node(6, cell, W(30), c);
        r.send(head + QStringLiteral("SWEEP ") + SweepToCmd(c));
        return Branch::Done;
    }
    if (label == W(10)) {
        QString* field = edge ? &s.EdgeCoupling : pulse ? &s.PulseCoupling : &s.SlopeCoupling;
        r.put(*field, c);
        r.node(6, edge || pulse ? 6 : 7, W(10), c);
        r.send(head + QStringLiteral("COUPLING ") + CouplingToCmd(c));
        return Branch::Done;
    }
    if (label == W(68)) {
        const Slot slot = edge    ? Slot{&s.EdgeLevel, 7}
                          : video ? Slot{&s.VideoLevel, 8}
                          : pulse ? Slot{&s.PulseLevel, 8}
                                  : Slot{};
        QString* field = slot.field;
        const int cell = slot.cell;
        if (!field) return Branch::Done;
        r.put(*field, c);
        r.node(6, cell, W(68), c);
        const QString source = r.query(head + QStringLiteral("SOURCE?"));
        if (divToSourceVolts) r.send(head + QStringLiteral("LEVEL ") + divToSourceVolts(c, source));
        return Branch::Done;
    }
    if (label == W(71)) {
        QString* field = edge    ? &s.EdgeSensitivity
                         : pulse ? &s.PulseSensitivity
                         : video ? &s.VideoSensitivity
                                 : &s.SlopeSensitivity;
        r.put(*field, c);
        r.node(6, edge ? 8 : pulse || video ? 9 : 11, W(71), c);
        r.send(head + QStringLiteral("SENSITIVITY ") + c);
        return Branch::Done;
    }
    struct Simple {
        int label;
        QString* field;
        int cell;
        const char* head;
        QString (*toCmd)(const QString&);
        bool upper;
    };
    const Simple simple[] = {
        {29, &s.EdgeSlope, 4, ":TRIGGER:EDGE:SLOPE ", &EdgeSlopeToCmd, false},
        {35, &s.PulseMode, 4, ":TRIGGER:PULSE:MODE ", &PulseModeToCmd, false},
        {31, &s.VideoPolarity, 4, ":TRIGGER:VIDEO:POLARITY ", &VideoPolToCmd, false},
        {32, &s.VideoSync, 5, ":TRIGGER:VIDEO:MODE ", &VideoSyncToCmd, true},
        {33, &s.VideoLine, 6, ":TRIGGER:VIDEO:LINE ", nullptr, false},
        {37, &s.SlopeMode, 4, ":TRIGGER:SLOPE:MODE ", &SlopeModeToCmd, false},
        {66, &s.DurationQualifier, 22, ":TRIGGER:DURATION:QUALIFIER ", &DurationWhenToCmd, false},
    };
    for (const Simple& item : simple) {
        if (label != W(item.label)) continue;
        r.put(*item.field, c);
        r.node(6, item.cell, W(item.label), c);
        QString v = item.toCmd ? item.toCmd(c) : c;
        if (item.upper) v = v.toUpper();
        r.send(QString::fromLatin1(item.head) + v);
        return Branch::Done;
    }
    if (label == W(34)) {
        r.put(s.VideoStandard, c);
        r.node(6, 7, W(34), c);
        r.send(QStringLiteral(":TRIGGER:VIDEO:STANDARD ") + VideoStdToCmd(c));
        Pause(100);
        const QString a = r.query(QStringLiteral(":TRIGGER:VIDEO:LINE?"));
        if (lineOk(a)) r.put(s.VideoLine, a.trimmed());
        r.node(6, 6, W(33), s.VideoLine);
        return Branch::Done;
    }
    if (label == W(69) || label == W(70)) {
        const bool a = label == W(69);
        const QString source = r.query(QStringLiteral(":TRIGGER:SLOPE:SOURCE?"));
        if (divToSourceVolts)
            r.send(QStringLiteral(":TRIGGER:SLOPE:LEVEL") +
                   (a ? QStringLiteral("A ") : QStringLiteral("B ")) + divToSourceVolts(c, source));
        r.put(a ? s.SlopeLevelA : s.SlopeLevelB, c);
        r.node(6, a ? 9 : 10, label, c);
        return Branch::Done;
    }
    if (label.startsWith(W(41))) {
        const int n = channelNumber(label.mid(W(41).size()));
        if (n < 0) return Branch::Done;
        LaTexts& codes = pattern ? s.PatternCode : s.DurationCode;
        r.put(codes[static_cast<std::size_t>(16 - n)], c);
        r.node(21, 20 - n, dn(n), c);
        sendPattern(r, n);
        return Branch::Done;
    }
    return Branch::Done;
}

// --- alternation trigger ---

struct AltTypeInfo {
    int type; // 93..96, 0 for none
    QString keyword;
};

AltTypeInfo altType(int n) {
    const QString& t = CtrlSettings.AltType[static_cast<std::size_t>(n)];
    for (int w = 93; w <= 96; ++w)
        if (t == W(w)) return {w, TrigModeToCmd(W(w))};
    return {0, {}};
}

QString altSource(int n) {
    return QStringLiteral(":TRIGGER:ALTERNATION:SOURCE CHANNEL%1").arg(n);
}

Branch applyAlternation(ApplyRun& r, const CtrlEditor& e, int n, const QString& label) {
    auto& s = CtrlSettings;
    const auto i = static_cast<std::size_t>(n);
    const int g = 18 + n;
    const QString chName = n == 1 ? QStringLiteral("CH1") : QStringLiteral("CH2");
    const AltTypeInfo t = altType(n);
    const QString alt = QStringLiteral(":TRIGGER:ALTERNATION:");
    const QString c = e.choice();

    // Time items: the source selection comes before the entry is checked.
    struct TimeItem {
        int label, cell;
        QString path;
        QString* field;
    };
    QString* holdoff = t.type == 93   ? &s.AltEdgeHoldoff[i]
                       : t.type == 94 ? &s.AltPulseHoldoff[i]
                       : t.type == 95 ? &s.AltVideoHoldoff[i]
                       : t.type == 96 ? &s.AltSlopeHoldoff[i]
                                      : nullptr;
    const TimeItem times[] = {
        {36, 8, alt + QStringLiteral("PULSE:TIME"), &s.AltPulseWidth[i]},
        {38, 10, alt + QStringLiteral("SLOPE:TIME"), &s.AltSlopeTime[i]},
        {23, 21, alt + t.keyword + QStringLiteral(":HOLDOFF"), holdoff},
    };
    for (const TimeItem& item : times) {
        if (label != W(item.label)) continue;
        if (!item.field) return Branch::Done;
        r.send(altSource(n));
        Pause(50);
        const auto v = entryNumber(e, 1e20f);
        if (!v) return Branch::Reject;
        r.send(item.path + QLatin1Char(' ') + timeCmd(*v));
        Pause(50);
        if (const auto tt = timeText(r.query(item.path + QLatin1Char('?')))) r.put(*item.field, *tt);
        r.node(g, item.cell, W(item.label), *item.field);
        return Branch::Done;
    }
    if (c.isEmpty()) return Branch::Leave;

    if (label == W(40)) {
        r.put(s.AltType[i], c);
        r.node(g, 5, W(40), c);
        const bool selected = altReread(r, n);
        // The type goes to this channel only: its source is selected first even when the re-read
        // could not do it.
        if (!selected) r.send(altSource(n));
        r.send(QStringLiteral(":TRIGGER:ALTERNATION:TYPE ") + TrigModeToCmd(c));
        r.rebuild(g, 5);
        return Branch::Done;
    }

    const auto byType = [&](QString* edge, QString* pulse, QString* video, QString* slope) {
        return t.type == 93   ? edge
               : t.type == 94 ? pulse
               : t.type == 95 ? video
               : t.type == 96 ? slope
                              : nullptr;
    };
    const auto only = [&](int type, QString* field) { return t.type == type ? field : nullptr; };
    struct AltItem {
        int label;
        QString* field; // of the channel's type; none when the type has no such item
        int cell;
        QString command; // a level's volts follow
        bool level;
    };
    const AltItem items[] = {
        {29, only(93, &s.AltEdgeSlope[i]), 6, alt + QStringLiteral("EDGE:SLOPE ") + EdgeSlopeToCmd(c), false},
        {35, only(94, &s.AltPulseMode[i]), 7, alt + QStringLiteral("PULSE:MODE ") + PulseModeToCmd(c), false},
        {37, only(96, &s.AltSlopeMode[i]), 9, alt + QStringLiteral("SLOPE:MODE ") + SlopeModeToCmd(c), false},
        {31, only(95, &s.AltVideoPolarity[i]), 12, alt + QStringLiteral("VIDEO:POLARITY ") + VideoPolToCmd(c),
         false},
        {32, only(95, &s.AltVideoSync[i]), 13,
         alt + QStringLiteral("VIDEO:MODE ") + VideoSyncToCmd(c).toUpper(), false},
        {33, only(95, &s.AltVideoLine[i]), 14, alt + QStringLiteral("VIDEO:LINE ") + c, false},
        {34, only(95, &s.AltVideoStandard[i]), 15, alt + QStringLiteral("VIDEO:STANDARD ") + VideoStdToCmd(c),
         false},
        {10, byType(&s.AltEdgeCoupling[i], &s.AltPulseCoupling[i], nullptr, &s.AltSlopeCoupling[i]), 16,
         alt + t.keyword + QStringLiteral(":COUPLING ") + CouplingToCmd(c), false},
        {68, byType(&s.AltEdgeLevel[i], &s.AltPulseLevel[i], &s.AltVideoLevel[i], nullptr), 17,
         alt + t.keyword + QStringLiteral(":LEVEL "), true},
        {69, only(96, &s.AltSlopeLevelA[i]), 18, alt + QStringLiteral("SLOPE:LEVELA "), true},
        {70, only(96, &s.AltSlopeLevelB[i]), 19, alt + QStringLiteral("SLOPE:LEVELB "), true},
        {71,
         byType(&s.AltEdgeSensitivity[i], &s.AltPulseSensitivity[i], &s.AltVideoSensitivity[i],
                &s.AltSlopeSensitivity[i]),
         20, alt + t.keyword + QStringLiteral(":SENSITIVITY ") + c, false},
    };
    const AltItem* item = nullptr;
    for (const AltItem& candidate : items)
        if (label == W(candidate.label)) item = &candidate;
    if (!item || !item->field) return Branch::Done;
    QString* field = item->field;
    const int cell = item->cell;
    const bool level = item->level;
    QString command = item->command;
    r.put(*field, c);
    r.node(g, cell, label, c);
    r.send(altSource(n));
    Pause(100);
    if (level) {
        if (!divToSourceVolts) return Branch::Done;
        command += divToSourceVolts(c, chName);
    }
    r.send(command);
    if (label == W(34)) {
        Pause(100);
        const QString a = r.query(alt + QStringLiteral("VIDEO:LINE?"));
        if (lineOk(a)) r.put(s.AltVideoLine[i], a.trimmed());
        r.node(g, 14, W(33), s.AltVideoLine[i]);
    }
    return Branch::Done;
}

// --- acquire and display ---

Branch applyAcquireDisplay(ApplyRun& r, const CtrlEditor& e, bool acquire, const QString& label) {
    auto& s = CtrlSettings;
    const QString c = e.choice();
    if (c.isEmpty()) return Branch::Leave;
    if (acquire && label == W(73)) {
        r.send(QStringLiteral(":ACQUIRE:MODE ") + SampModeToCmd(c));
        Pause(50);
        const QString a = r.query(QStringLiteral(":ACQUIRE:MODE?"));
        if (wordOk(a, &SampModeToText, "EQUAL_TIME")) r.put(s.SamplingMode, SampModeToText(a));
        r.node(7, 3, W(73), s.SamplingMode);
    } else if (acquire && label == W(75)) {
        r.send(QStringLiteral(":ACQUIRE:TYPE ") + AcqTypeToCmd(c));
        r.put(s.Acquisition, c);
        r.node(7, 2, W(75), c);
        r.rebuild(7, 2);
    } else if (acquire && label == W(76)) {
        r.send(QStringLiteral(":ACQUIRE:AVERAGES ") + c);
        r.put(s.Averages, c);
        r.node(7, 5, W(76), c);
    } else if (!acquire && label == W(80)) {
        r.send(QStringLiteral(":DISPLAY:TYPE ") + DispTypeToCmd(c));
        const QString a = r.query(QStringLiteral(":DISPLAY:TYPE?"));
        if (wordOk(a, &DispTypeToText, "DOTS")) r.put(s.DisplayType, DispTypeToText(a));
        r.node(8, 2, W(80), s.DisplayType);
    } else if (!acquire && label == W(81)) {
        r.send(QStringLiteral(":DISPLAY:PERSIST ") + OnOffToCmd(c));
        r.put(s.Persist, c);
        r.node(8, 3, W(81), c);
    } else if (!acquire && label == W(82)) {
        r.send(QStringLiteral(":DISPLAY:GRID ") + GridToCmd(c));
        r.put(s.Grid, c);
        r.node(8, 5, W(82), c);
    }
    return Branch::Done;
}

Branch dispatch(ApplyRun& r, const CtrlEditor& e) {
    const QString& key = CtrlItemKey;
    if (key == W(1)) return e.choice().isEmpty() ? Branch::Leave : applyRunStop(r, e.choice());
    for (int n = 1; n <= 2; ++n) {
        const QString& g = W(n == 1 ? 6 : 7);
        for (int label : {5, 9, 10, 11, 12})
            if (key == g + W(label)) return applyChannel(r, e, n, W(label));
    }
    for (int label : {5, 15, 16, 18, 19})
        if (key == W(14) + W(label)) return applyLA(r, e, W(label));
    if (key.startsWith(W(20))) {
        const QString rest = key.mid(W(20).size());
        for (int n = 1; n <= 2; ++n)
            for (int label : {21, 22})
                if (rest == W(n == 1 ? 6 : 7) + W(label)) return applyTimeBase(r, e, rest);
        for (int label : {21, 22, 25})
            if (rest == W(label)) return applyTimeBase(r, e, rest);
    }
    if (key.startsWith(W(26))) {
        const QString rest = key.mid(W(26).size());
        static constexpr int main[] = {27, 28, 30, 10, 68, 71, 23, 29, 31, 32,
                                       33, 34, 35, 36, 37, 38, 69, 70, 66, 67};
        for (int label : main)
            if (rest == W(label)) return applyTrigger(r, e, rest);
        if (rest.startsWith(W(41)) && channelNumber(rest.mid(W(41).size())) >= 0)
            return applyTrigger(r, e, rest);
        static constexpr int alt[] = {40, 29, 35, 36, 37, 38, 31, 32, 33, 34, 10, 68, 69, 70, 71, 23};
        for (int n = 1; n <= 2; ++n)
            for (int label : alt)
                if (rest == W(n == 1 ? 6 : 7) + W(label)) return applyAlternation(r, e, n, W(label));
    }
    for (int label : {73, 75, 76})
        if (key == W(72) + W(label)) return applyAcquireDisplay(r, e, true, W(label));
    for (int label : {80, 81, 82})
        if (key == W(79) + W(label)) return applyAcquireDisplay(r, e, false, W(label));
    return Branch::Done;
}

} // namespace

// --- the run ---

ApplyRun::ApplyRun() = default;

QString ApplyRun::Sanitized(QString command) {
    command.removeIf([](QChar ch) { return ch.unicode() < 0x20 || ch.unicode() == 0x7F; });
    return command;
}

void ApplyRun::send(const QString& command) {
    LinkState::SendCommand(Sanitized(command));
}

QString ApplyRun::query(const QString& command) {
    const QString a = CutAtLF(LinkState::QueryCommand(Sanitized(command)));
    if (a.trimmed().isEmpty()) silent = true;
    return a;
}

void ApplyRun::put(QString& field, const QString& value) {
    if (std::find(fields.begin(), fields.end(), &field) == fields.end()) fields.push_back(&field);
    field = value;
}

void ApplyRun::node(int row, int cell, const QString& label, const QString& value) {
    SetCtrlNodeText(row, cell, ItemText(label, value));
}

void ApplyRun::rebuild(int row, int cell) {
    SaveCtrlTreeExpandState();
    BuildCtrlTree();
    RestoreCtrlTreeExpandState();
    SelectCtrlNode(row, cell, CellOwner::First);
}

bool ApplyRun::lost() const {
    return !LinkState::Connected || silent;
}

void ApplyRun::reportLost() {
    // The link layer reports its own failures; a silent instrument is said here.
    if (LinkState::Connected) MsgBox(Lang::MessageText[22], Prompt::Ok, Prompt::Exclamation);
}

// --- the editor's OK ---

EditorOutcome CmdOK(CtrlEditor& e) {
    ApplyRun r;
    const QString idn = r.query(QStringLiteral("*IDN?"));
    if (idn.isEmpty()) {
        r.reportLost();
        return EditorOutcome::Close;
    }
    r.silent = false;
    currentRun = &r;
    const Branch b = dispatch(r, e);
    currentRun = nullptr;
    if (b == Branch::Reject) return EditorOutcome::StayOpen;
    // A read-back that did not come stored nothing; what was chosen and sent stays stored and
    // shown, so the record says what the instrument was last told, and the file is marked.
    if (r.lost()) r.reportLost();
    if (b == Branch::Done) CtrlFileModified = true;
    return EditorOutcome::Close;
}

EditorOutcome CmdEnter(CtrlEditor& e, int index) {
    if (index < 0 || index > 4) return EditorOutcome::StayOpen;
    if (!IsNumberText(e.input)) {
        MsgBox(Lang::MessageText[9], Prompt::Ok, Prompt::Exclamation);
        return EditorOutcome::StayOpen;
    }
    const double v = Num::toNumber(e.input.trimmed()).value_or(0) * UnitFactors[index];
    e.input = Num::numberText(v);
    return CmdOK(e);
}

// --- re-reads ---

void GetTimeBaseParameter() {
    RunScope scope;
    ApplyRun& r = scope.run;
    const QString a = r.query(QStringLiteral(":TIMEBASE:OFFSET?"));
    if (numberOk(a)) r.put(CtrlSettings.TimeOffset, FormatTime5(a));
    r.node(5, 16, W(22), CtrlSettings.TimeOffset);
}

namespace {

void storeWord(ApplyRun& r, QString& field, const QString& a, QString (*toText)(const QString&),
               const char* fallback) {
    if (wordOk(a, toText, fallback)) r.put(field, toText(a));
}

void storeLevel(ApplyRun& r, QString& field, const QString& a, const SourceScale& sc) {
    if (const auto t = levelText(a, sc.scale, sc.offset)) r.put(field, *t);
}

void storeSensitivity(ApplyRun& r, QString& field, const QString& a) {
    if (const auto t = sensitivityText(a)) r.put(field, *t);
}

void storeTime(ApplyRun& r, QString& field, const QString& a) {
    if (const auto t = timeText(a)) r.put(field, *t);
}

void storeThreshold(ApplyRun& r, QString& field, const QString& a) {
    if (a.isEmpty()) return;
    const auto t = ThresholdToText(a);
    if (t && (a == *t || (a.size() > 5 && numberOk(a.mid(5))))) r.put(field, *t);
}

void storeText(ApplyRun& r, QString& field, const QString& a) {
    if (!a.trimmed().isEmpty()) r.put(field, a);
}

void storePattern(ApplyRun& r, LaTexts& codes, const QString& a) {
    if (!parsePatternReply || a.isEmpty()) return;
    LaTexts parsed = codes;
    if (!parsePatternReply(a, parsed)) return;
    for (int k = 1; k <= 16; ++k)
        r.put(codes[static_cast<std::size_t>(k)], parsed[static_cast<std::size_t>(k)]);
}

} // namespace

void GetTriggerMethod() {
    RunScope scope;
    ApplyRun& r = scope.run;
    auto& s = CtrlSettings;
    const QString& m = s.TrigMethod;
    const auto q = [&r](const char* c) { return r.query(QString::fromLatin1(c)); };
    if (m == W(93)) {
        const QString src = TrigSourceToText(q(":TRIGGER:EDGE:SOURCE?"));
        if (src.isEmpty()) return;
        r.put(s.EdgeSource, src);
        const SourceScale sc = sourceScale(r, src, true, true);
        storeWord(r, s.EdgeSlope, q(":TRIGGER:EDGE:SLOPE?"), &EdgeSlopeToText, "ALTERNATION");
        storeWord(r, s.EdgeSweep, q(":TRIGGER:EDGE:SWEEP?"), &SweepToText, nullptr);
        storeWord(r, s.EdgeCoupling, q(":TRIGGER:EDGE:COUPLING?"), &CouplingToText, "GND");
        if (sc.laSource)
            storeThreshold(r, s.EdgeLevel, q(":LA:THRESHOLD?"));
        else if (src != W(100))
            storeLevel(r, s.EdgeLevel, q(":TRIGGER:EDGE:LEVEL?"), sc);
        storeSensitivity(r, s.EdgeSensitivity, q(":TRIGGER:EDGE:SENSITIVITY?"));
    } else if (m == W(94)) {
        const QString src = q(":TRIGGER:PULSE:SOURCE?");
        storeText(r, s.PulseSource, src);
        const SourceScale sc = sourceScale(r, src, false, true);
        storeWord(r, s.PulseMode, q(":TRIGGER:PULSE:MODE?"), &PulseModeToText, "-EQUAL");
        storeTime(r, s.PulseWidth, q(":TRIGGER:PULSE:WIDTH?"));
        storeWord(r, s.PulseSweep, q(":TRIGGER:PULSE:SWEEP?"), &SweepToText, nullptr);
        storeWord(r, s.PulseCoupling, q(":TRIGGER:PULSE:COUPLING?"), &CouplingToText, "GND");
        if (sc.laSource)
            storeThreshold(r, s.PulseLevel, q(":LA:THRESHOLD?"));
        else
            storeLevel(r, s.PulseLevel, q(":TRIGGER:PULSE:LEVEL?"), sc);
        storeSensitivity(r, s.PulseSensitivity, q(":TRIGGER:PULSE:SENSITIVITY?"));
    } else if (m == W(95)) {
        const QString src = q(":TRIGGER:VIDEO:SOURCE?");
        storeText(r, s.VideoSource, src);
        const SourceScale sc = sourceScale(r, src, false, false);
        storeWord(r, s.VideoPolarity, q(":TRIGGER:VIDEO:POLARITY?"), &VideoPolToText, "NEGATIVE");
        storeWord(r, s.VideoSync, q(":TRIGGER:VIDEO:MODE?"), &VideoSyncToText, "EVEN FIELD");
        const QString line = q(":TRIGGER:VIDEO:LINE?");
        if (lineOk(line)) r.put(s.VideoLine, line.trimmed());
        storeText(r, s.VideoStandard, q(":TRIGGER:VIDEO:STANDARD?"));
        storeLevel(r, s.VideoLevel, q(":TRIGGER:VIDEO:LEVEL?"), sc);
        storeSensitivity(r, s.VideoSensitivity, q(":TRIGGER:VIDEO:SENSITIVITY?"));
    } else if (m == W(96)) {
        const QString src = q(":TRIGGER:SLOPE:SOURCE?");
        storeText(r, s.SlopeSource, src);
        const SourceScale sc = sourceScale(r, src, false, false);
        storeWord(r, s.SlopeCoupling, q(":TRIGGER:SLOPE:COUPLING?"), &CouplingToText, "GND");
        storeWord(r, s.SlopeSweep, q(":TRIGGER:SLOPE:SWEEP?"), &SweepToText, nullptr);
        storeWord(r, s.SlopeMode, q(":TRIGGER:SLOPE:MODE?"), &SlopeModeToText, "-EQUAL");
        storeTime(r, s.SlopeTime, q(":TRIGGER:SLOPE:TIME?"));
        storeLevel(r, s.SlopeLevelA, q(":TRIGGER:SLOPE:LEVELA?"), sc);
        storeLevel(r, s.SlopeLevelB, q(":TRIGGER:SLOPE:LEVELB?"), sc);
        storeSensitivity(r, s.SlopeSensitivity, q(":TRIGGER:SLOPE:SENSITIVITY?"));
    } else if (m == W(98)) {
        storePattern(r, s.PatternCode, q(":TRIGGER:PATTERN:PATTERN?"));
        storeWord(r, s.PatternSweep, q(":TRIGGER:PATTERN:SWEEP?"), &SweepToText, nullptr);
    } else if (m == W(99)) {
        storePattern(r, s.DurationCode, q(":TRIGGER:DURATION:PATTERN?"));
        storeWord(r, s.DurationQualifier, q(":TRIGGER:DURATION:QUALIFIER?"), &DurationWhenToText, "EQUAL");
        storeTime(r, s.DurationTime, q(":TRIGGER:DURATION:TIME?"));
        storeWord(r, s.DurationSweep, q(":TRIGGER:DURATION:SWEEP?"), &SweepToText, nullptr);
    }
    storeTime(r, s.TrigHoldoff, q(":TRIGGER:HOLDOFF?"));
}

bool altReread(ApplyRun& r, int channel) {
    auto& s = CtrlSettings;
    const int n = channel == 1 ? 1 : 2;
    const auto i = static_cast<std::size_t>(n);
    SourceScale sc;
    sc.scale = r.query(QStringLiteral(":CHANNEL%1:SCALE?").arg(n));
    if (sc.scale.isEmpty()) return false;
    sc.offset = r.query(QStringLiteral(":CHANNEL%1:OFFSET?").arg(n));
    r.send(altSource(n));
    const QString alt = QStringLiteral(":TRIGGER:ALTERNATION:");
    const auto q = [&](const char* c) { return r.query(alt + QString::fromLatin1(c)); };
    switch (altType(n).type) {
    case 93:
        storeWord(r, s.AltEdgeSlope[i], q("EDGE:SLOPE?"), &EdgeSlopeToText, "ALTERNATION");
        storeWord(r, s.AltEdgeCoupling[i], q("EDGE:COUPLING?"), &CouplingToText, "GND");
        storeLevel(r, s.AltEdgeLevel[i], q("EDGE:LEVEL?"), sc);
        storeTime(r, s.AltEdgeHoldoff[i], q("EDGE:HOLDOFF?"));
        storeSensitivity(r, s.AltEdgeSensitivity[i], q("EDGE:SENSITIVITY?"));
        break;
    case 94:
        storeWord(r, s.AltPulseMode[i], q("PULSE:MODE?"), &PulseModeToText, "-EQUAL");
        storeTime(r, s.AltPulseWidth[i], q("PULSE:TIME?"));
        storeWord(r, s.AltPulseCoupling[i], q("PULSE:COUPLING?"), &CouplingToText, "GND");
        storeLevel(r, s.AltPulseLevel[i], q("PULSE:LEVEL?"), sc);
        storeTime(r, s.AltPulseHoldoff[i], q("PULSE:HOLDOFF?"));
        storeSensitivity(r, s.AltPulseSensitivity[i], q("PULSE:SENSITIVITY?"));
        break;
    case 95: {
        storeWord(r, s.AltVideoPolarity[i], q("VIDEO:POLARITY?"), &VideoPolToText, "NEGATIVE");
        storeWord(r, s.AltVideoSync[i], q("VIDEO:MODE?"), &VideoSyncToText, "EVEN FIELD");
        const QString line = q("VIDEO:LINE?");
        if (lineOk(line)) r.put(s.AltVideoLine[i], line.trimmed());
        storeText(r, s.AltVideoStandard[i], q("VIDEO:STANDARD?"));
        storeLevel(r, s.AltVideoLevel[i], q("VIDEO:LEVEL?"), sc);
        storeSensitivity(r, s.AltVideoSensitivity[i], q("VIDEO:SENSITIVITY?"));
        storeTime(r, s.AltVideoHoldoff[i], q("VIDEO:HOLDOFF?"));
        break;
    }
    case 96:
        storeWord(r, s.AltSlopeCoupling[i], q("SLOPE:COUPLING?"), &CouplingToText, "GND");
        storeWord(r, s.AltSlopeMode[i], q("SLOPE:MODE?"), &SlopeModeToText, "-EQUAL");
        storeTime(r, s.AltSlopeTime[i], q("SLOPE:TIME?"));
        storeLevel(r, s.AltSlopeLevelA[i], q("SLOPE:LEVELA?"), sc);
        storeLevel(r, s.AltSlopeLevelB[i], q("SLOPE:LEVELB?"), sc);
        storeSensitivity(r, s.AltSlopeSensitivity[i], q("SLOPE:SENSITIVITY?"));
        storeTime(r, s.AltSlopeHoldoff[i], q("SLOPE:HOLDOFF?"));
        break;
    default:
        break;
    }
    return true;
}

void GetTriggerAltTrigType(std::uint8_t channel) {
    RunScope scope;
    altReread(scope.run, channel == 1 ? 1 : 2);
}

// --- actions ---

void ForceTrigger() {
    LinkState::SendCommand(QStringLiteral(":FORCETRIG"));
}

void DisplayClear() {
    LinkState::SendCommand(QStringLiteral(":DISPLAY:CLEAR"));
}

void AutoSet() {
    LinkState::SendCommand(QStringLiteral(":AUTO"));
    // The hourglass for the pause and the download; it goes away when both are over.
    MouseControlObj.setCursor(MouseControl::Hourglass);
    Pause(4000);
    cmdDownload_Click();
    MouseControlObj.setCursor(MouseControl::Default);
}

void SetTrigTo50() {
    ApplyRun r;
    auto& s = CtrlSettings;
    r.send(QStringLiteral(":TRIG%50"));
    const QString& m = s.TrigMethod;
    bool changed = false;
    const QString before = s.EdgeSource + QLatin1Char('|') + s.PulseSource;
    const auto q = [&r](const char* c) { return r.query(QString::fromLatin1(c)); };
    const auto mainBlock = [&](QString& source, QString& lvl, int levelCell, const QString& src, bool acLine,
                               bool laSources, const char* levelQuery) {
        if (!src.trimmed().isEmpty()) r.put(source, src);
        const SourceScale sc = sourceScale(r, src, acLine, laSources);
        if (sc.laSource)
            storeThreshold(r, lvl, q(":LA:THRESHOLD?"));
        else
            storeLevel(r, lvl, q(levelQuery), sc);
        r.node(6, levelCell, W(68), lvl);
        r.node(6, 3, W(28), source);
        changed = true;
    };
    if (m == W(93))
        mainBlock(s.EdgeSource, s.EdgeLevel, 7, TrigSourceToText(q(":TRIGGER:EDGE:SOURCE?")), true, true,
                  ":TRIGGER:EDGE:LEVEL?");
    else if (m == W(94))
        mainBlock(s.PulseSource, s.PulseLevel, 8, q(":TRIGGER:PULSE:SOURCE?"), false, true,
                  ":TRIGGER:PULSE:LEVEL?");
    else if (m == W(95))
        mainBlock(s.VideoSource, s.VideoLevel, 8, q(":TRIGGER:VIDEO:SOURCE?"), false, false,
                  ":TRIGGER:VIDEO:LEVEL?");
    else if (m == W(96)) {
        const QString src = q(":TRIGGER:SLOPE:SOURCE?");
        if (!src.trimmed().isEmpty()) r.put(s.SlopeSource, src);
        const SourceScale sc = sourceScale(r, src, false, false);
        storeLevel(r, s.SlopeLevelA, q(":TRIGGER:SLOPE:LEVELA?"), sc);
        storeLevel(r, s.SlopeLevelB, q(":TRIGGER:SLOPE:LEVELB?"), sc);
        r.node(6, 9, W(69), s.SlopeLevelA);
        r.node(6, 10, W(70), s.SlopeLevelB);
        r.node(6, 3, W(28), s.SlopeSource);
        changed = true;
    } else if (m == W(97)) {
        for (int n = 1; n <= 2; ++n) {
            const auto i = static_cast<std::size_t>(n);
            const int g = 18 + n;
            r.send(altSource(n));
            SourceScale sc;
            sc.scale = r.query(QStringLiteral(":CHANNEL%1:SCALE?").arg(n));
            sc.offset = r.query(QStringLiteral(":CHANNEL%1:OFFSET?").arg(n));
            const QString alt = QStringLiteral(":TRIGGER:ALTERNATION:");
            switch (altType(n).type) {
            case 93:
                storeLevel(r, s.AltEdgeLevel[i], r.query(alt + QStringLiteral("EDGE:LEVEL?")), sc);
                r.node(g, 17, W(68), s.AltEdgeLevel[i]);
                break;
            case 94:
                storeLevel(r, s.AltPulseLevel[i], r.query(alt + QStringLiteral("PULSE:LEVEL?")), sc);
                r.node(g, 17, W(68), s.AltPulseLevel[i]);
                break;
            case 95:
                storeLevel(r, s.AltVideoLevel[i], r.query(alt + QStringLiteral("VIDEO:LEVEL?")), sc);
                r.node(g, 17, W(68), s.AltVideoLevel[i]);
                break;
            case 96:
                storeLevel(r, s.AltSlopeLevelA[i], r.query(alt + QStringLiteral("SLOPE:LEVELA?")), sc);
                r.node(g, 18, W(69), s.AltSlopeLevelA[i]);
                storeLevel(r, s.AltSlopeLevelB[i], r.query(alt + QStringLiteral("SLOPE:LEVELB?")), sc);
                r.node(g, 19, W(70), s.AltSlopeLevelB[i]);
                break;
            default:
                break;
            }
        }
        changed = true;
    }
    if (!changed || !r.changedAnything()) return;
    // A source that moved between a channel and a logic-analyser input changes which trigger items
    // the tree shows.
    const QString after = s.EdgeSource + QLatin1Char('|') + s.PulseSource;
    const auto digital = [](const QString& pair) {
        const QStringList two = pair.split(QLatin1Char('|'));
        return QString(two.value(0).startsWith(QLatin1Char('D')) ? QLatin1Char('1') : QLatin1Char('0')) +
               QString(two.value(1).startsWith(QLatin1Char('D')) ? QLatin1Char('1') : QLatin1Char('0'));
    };
    if (digital(before) != digital(after)) {
        SaveCtrlTreeExpandState();
        BuildCtrlTree();
        RestoreCtrlTreeExpandState();
    }
    CtrlFileModified = true;
}

void LAReset() {
    ApplyRun r;
    auto& s = CtrlSettings;
    r.send(QStringLiteral(":LA:POSITION:RESET"));
    Pause(100);
    const QString g2 = r.query(QStringLiteral(":LA:GROUP2:SIZE?"));
    const bool g2ok = g2 == QLatin1String("BIG") || g2 == QLatin1String("SMALL");
    if (g2ok) {
        r.put(s.LAGroup2Size, SizeToText(g2));
        const bool big = s.LAGroup2Size == W(91);
        for (int n = 8; n <= 15; ++n)
            r.put(s.LAPosition[static_cast<std::size_t>(16 - n)], QString::number(big ? n - 8 : n));
    }
    const QString g1 = r.query(QStringLiteral(":LA:GROUP1:SIZE?"));
    const bool g1ok = g1 == QLatin1String("BIG") || g1 == QLatin1String("SMALL");
    if (g1ok) {
        r.put(s.LAGroup1Size, SizeToText(g1));
        for (int n = 0; n <= 7; ++n)
            r.put(s.LAPosition[static_cast<std::size_t>(16 - n)], QString::number(n));
    }
    if (!r.changedAnything()) return;
    for (int n = 0; n <= 15; ++n)
        r.node(10, 20 - n, dn(n), s.LAPosition[static_cast<std::size_t>(16 - n)]);
    r.node(13, 2, W(63), s.LAGroup2Size);
    r.node(13, 3, W(64), s.LAGroup1Size);
    CtrlFileModified = true;
}

// --- the adjust dialog ---

int GetCHProbeNum(const QString& probe) {
    static const std::pair<const char*, int> table[] = {{"1X", 1},     {"2X", 2},      {"5X", 5},
                                                        {"10X", 10},   {"50X", 50},    {"100X", 100},
                                                        {"500X", 500}, {"1000X", 1000}};
    for (const auto& [text, factor] : table)
        if (probe == QLatin1String(text)) return factor;
    return 0;
}

namespace {
// A probe outside the table counts as 1X, so no step or OK divides by zero.
int usableFactor(const QString& probe) {
    const int f = GetCHProbeNum(probe);
    return f == 0 ? 1 : f;
}
} // namespace

QString StepShownVoltDiv(const QString& shown, const QString& probe, int mode, int direction) {
    const auto factor = static_cast<float>(usableFactor(probe));
    const float input = static_cast<float>(ParseVolt(shown)) / factor;
    const auto dir = static_cast<std::int16_t>(direction);
    const std::optional<float> next = mode == 0 ? StepVoltDiv(input, dir) : StepOffset(input, dir);
    if (!next) return shown;
    const float out = factor * *next;
    return FormatVolt(Num::numberText(static_cast<double>(out)));
}

void OptVoltDiv_Click(int index) {
    if (AdjustTarget == 0)
        CH1VoltDivStep = index;
    else if (AdjustTarget == 1)
        CH2VoltDivStep = index;
}

void CmdAdjustOK(const AdjustEditor& a) {
    if (AdjustTarget > 1) return;
    auto& s = CtrlSettings;
    const int n = AdjustTarget + 1;
    const int g = n + 1;
    QString& probe = n == 1 ? s.CH1Probe : s.CH2Probe;
    QString& scale = n == 1 ? s.CH1Scale : s.CH2Scale;
    QString& offset = n == 1 ? s.CH1Offset : s.CH2Offset;
    const QString head = QStringLiteral(":CHANNEL%1:").arg(n);
    ApplyRun r;
    const int factor = usableFactor(probe);
    const double input = ParseVolt(a.value) / factor;
    r.put(scale, a.value);
    r.node(g, 3, W(8), scale);
    r.send(head + QStringLiteral("PROBE ") + probe.left(probe.size() - 1));
    r.send(head + QStringLiteral("SCALE ") + Num::numberText(factor * input));
    Pause(200);
    const QString off = r.query(head + QStringLiteral("OFFSET?"));
    if (numberOk(off)) r.put(offset, FormatVolt(off));
    r.node(g, 4, W(9), offset);
    if (r.lost()) r.reportLost();
    CtrlFileModified = true;
}

// --- press and hold ---

int HoldStepper::press(int direction, qint64 nowMs) {
    dir = direction > 0 ? 1 : -1;
    pressedAt = nowMs;
    made = 0;
    return 1;
}

int HoldStepper::due(qint64 nowMs) {
    if (!dir) return 0;
    const qint64 total = (nowMs - pressedAt) / RepeatMs;
    const int steps = total > made ? static_cast<int>(total - made) : 0;
    made += steps;
    return steps;
}

int HoldStepper::release(qint64 nowMs) {
    const int steps = due(nowMs);
    dir = 0;
    return steps;
}

} // namespace CtrlState
