// The OK of the time base's items, the alternation channels' Time/Div and Delay among them, and the
// re-read of the time-base offset.
#include "controller/ApplyItems.h"

#include "controller/CtrlTree.h"
#include "core/Clock.h"
#include "link/Keywords.h"
#include "link/ReplyParse.h"
#include "link/SettingConversions.h"
#include "link/ValueFormat.h"

namespace CtrlState::Apply {

using namespace Keywords;

// Shared by the scale, offset and format items, which can each move the offset. The line is
// redrawn even when the answer is no number, and then shows the text already stored.
void timeBaseReread(ApplyRun& r) {
    const QString a = r.query(QStringLiteral(":TIMEBASE:OFFSET?"));
    if (numberOk(a)) r.put(CtrlSettings.TimeOffset, FormatTime5(a));
    r.node(5, 16, W(22), CtrlSettings.TimeOffset);
}

namespace {

Branch altTimeScale(ApplyRun& r, const QString& c, int n) {
    // The time scale command names no channel and acts on the selected source, so the selection
    // has to come first, with a pause before the command.
    r.send(altSource(n));
    Pause(50);
    r.send(QStringLiteral(":TRIGGER:ALTERNATION:TIMESCALE ") + c.toUpper());
    Pause(50);
    const QString a = r.query(QStringLiteral(":TRIGGER:ALTERNATION:TIMESCALE?"));
    QString& field = CtrlSettings.AltTimeScale[static_cast<std::size_t>(n)];
    // Only the instrument's answer is stored, never the choice itself; without a usable answer the
    // old text stays and is shown again.
    if (numberOk(a)) r.put(field, FormatTime4(a));
    r.node(12 + n, 15, W(21), field);
    return Branch::Done;
}

Branch altTimeOffset(ApplyRun& r, const CtrlEditor& e, int n) {
    // Sent before the entry is checked, so a rejected entry still leaves this channel as the
    // alternation source.
    r.send(altSource(n));
    Pause(50);
    const auto v = entryNumber(e, 1e20f);
    if (!v) return Branch::Reject;
    // The answer is dropped; what gets stored depends only on the offset's own read-back below.
    r.query(QStringLiteral(":TRIGGER:ALTERNATION:TIMESCALE?"));
    r.send(QStringLiteral(":TRIGGER:ALTERNATION:TIMEOFFSET ") + TimeToCmdTextDot(*v).toUpper());
    Pause(50);
    const QString a = r.query(QStringLiteral(":TRIGGER:ALTERNATION:TIMEOFFSET?"));
    QString& field = CtrlSettings.AltTimeOffset[static_cast<std::size_t>(n)];
    if (numberOk(a)) r.put(field, FormatTime5(a));
    r.node(12 + n, 16, W(22), field);
    return Branch::Done;
}

Branch timeScale(ApplyRun& r, const QString& c) {
    auto& s = CtrlSettings;
    r.send(QStringLiteral(":TIMEBASE:SCALE ") + c.toUpper());
    // The choice is not stored directly, so if the instrument settles on another scale, that one
    // appears in the tree.
    const QString a = r.query(QStringLiteral(":TIMEBASE:SCALE?"));
    if (numberOk(a)) r.put(s.TimeScale, FormatTime4(a));
    r.node(5, 15, W(21), s.TimeScale);
    // A new scale can change the offset the instrument holds, so it is read again at once.
    timeBaseReread(r);
    return Branch::Done;
}

Branch timeOffset(ApplyRun& r, const CtrlEditor& e) {
    // Unlike the alternation offset, nothing is sent before this check, so a rejected entry leaves
    // the instrument untouched.
    const auto v = entryNumber(e, 1e20f);
    if (!v) return Branch::Reject;
    r.query(QStringLiteral(":TIMEBASE:SCALE?"));
    r.send(QStringLiteral(":TIMEBASE:OFFSET ") + TimeToCmdTextDot(*v).toUpper());
    // The wait separates the command from the read-back, which alone supplies the stored text.
    Pause(100);
    timeBaseReread(r);
    return Branch::Done;
}

// The format re-reads what it moves: X-Y shows both channels, the LA display and the scale follow.
Branch timeFormat(ApplyRun& r, const QString& c) {
    auto& s = CtrlSettings;
    r.send(QStringLiteral(":TIMEBASE:FORMAT ") + TimeFormatToCmd(c));
    Pause(100);
    const QString a = r.query(QStringLiteral(":TIMEBASE:FORMAT?"));
    const QString t = a.trimmed();
    // Only the three known answers are stored. SCANNING is kept as Roll, the others as they came;
    // an unknown answer leaves the previous format.
    if (t == QLatin1String("Y-T") || t == QLatin1String("X-Y") || t == QLatin1String("SCANNING"))
        r.put(s.TimeFormat, t == QLatin1String("SCANNING") ? QStringLiteral("Roll") : a);
    r.node(5, 18, W(25), s.TimeFormat);
    // Tests the stored format, not the choice, so the two displays follow what was confirmed, or
    // the earlier format if the answer was unusable. Both are set to the ON word without asking
    // the instrument.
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
    // Scale and offset are read last, after the format has been sent and the wait has passed, so
    // that they belong to the new format.
    const QString scale = r.query(QStringLiteral(":TIMEBASE:SCALE?"));
    if (numberOk(scale)) r.put(s.TimeScale, FormatTime4(scale));
    r.node(5, 15, W(21), s.TimeScale);
    timeBaseReread(r);
    return Branch::Done;
}

} // namespace

// Keys of the alternation channels carry a channel word between the time base word and the label,
// so their Time/Div and Delay do not collide with the main ones.
Items timeBaseItems() {
    const QString& tb = W(20);
    Items items;
    for (int n = 1; n <= 2; ++n) {
        const QString ch = tb + W(n == 1 ? 6 : 7);
        items.push_back(
            {ch + W(21), listItem([n](ApplyRun& r, const QString& c) { return altTimeScale(r, c, n); })});
        items.push_back(
            {ch + W(22), [n](ApplyRun& r, const CtrlEditor& e) { return altTimeOffset(r, e, n); }});
    }
    items.push_back({tb + W(21), listItem(&timeScale)});
    // The offset is a typed number and therefore gets the editor directly, while scale and format
    // are list choices and stop on an empty one.
    items.push_back({tb + W(22), &timeOffset});
    items.push_back({tb + W(25), listItem(&timeFormat)});
    return items;
}

} // namespace CtrlState::Apply

namespace CtrlState {

// For use outside an OK: it makes its own run for the single offset query and the redraw of its
// line.
void GetTimeBaseParameter() {
    ApplyRun own;
    Apply::timeBaseReread(own);
}

} // namespace CtrlState
