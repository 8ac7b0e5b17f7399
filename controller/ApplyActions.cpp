// The running-control actions (Auto Set, Set Trig to 50%, Force, LA Reset, Clear), the adjust
// dialog's steps and OK, and press-and-hold timing on the clock.
#include "controller/ApplyItems.h"

#include "controller/CtrlActions.h"
#include "controller/CtrlTree.h"
#include "core/Clock.h"
#include "core/MouseControl.h"
#include "core/Numbers.h"
#include "link/Keywords.h"
#include "link/LinkState.h"
#include "link/ReplyParse.h"
#include "link/SettingConversions.h"
#include "link/ValueFormat.h"

namespace CtrlState {

using namespace Keywords;
using namespace Apply;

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
    // A read-back that did not come stored nothing: the level the instrument moved to is not known,
    // and the user is told so once, rather than left with a record that looks read back.
    if (r.lost()) r.reportLost();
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
    // A reset that could not be sent moved nothing; the link has said why.
    if (!LinkState::Connected) return;
    Pause(100);
    // The reset puts D15..D8 by the size of their group and D7..D0 at 7..0 whatever theirs. A size
    // that goes unanswered is taken as the record knows it, so the positions are the instrument's
    // as best known, never those of before the reset.
    const auto size = [&r](QString& field, const char* query) {
        const QString a = r.query(QString::fromLatin1(query));
        if (a == QLatin1String("BIG") || a == QLatin1String("SMALL")) r.put(field, SizeToText(a));
    };
    size(s.LAGroup2Size, ":LA:GROUP2:SIZE?");
    const bool big = s.LAGroup2Size == W(91);
    for (int n = 8; n <= 15; ++n)
        r.put(s.LAPosition[static_cast<std::size_t>(16 - n)], QString::number(big ? n - 8 : n));
    size(s.LAGroup1Size, ":LA:GROUP1:SIZE?");
    for (int n = 0; n <= 7; ++n)
        r.put(s.LAPosition[static_cast<std::size_t>(16 - n)], QString::number(n));
    for (int n = 0; n <= 15; ++n)
        r.node(10, 20 - n, dn(n), s.LAPosition[static_cast<std::size_t>(16 - n)]);
    r.node(13, 2, W(63), s.LAGroup2Size);
    r.node(13, 3, W(64), s.LAGroup1Size);
    if (r.lost()) r.reportLost();
    if (r.changedAnything()) CtrlFileModified = true;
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
    StepDirection = direction > 0 ? 1 : -1;
    pressedAt = nowMs;
    made = 0;
    return 1;
}

int HoldStepper::due(qint64 nowMs) {
    if (!StepDirection) return 0;
    const qint64 total = (nowMs - pressedAt) / RepeatMs;
    const int steps = total > made ? static_cast<int>(total - made) : 0;
    made += steps;
    return steps;
}

int HoldStepper::release(qint64 nowMs) {
    const int steps = due(nowMs);
    StepDirection = 0;
    return steps;
}

} // namespace CtrlState
