// The OK of the frame's items: Running Control's Run/Stop, the CH1 and CH2 groups and the logic
// analyser's group.
#include "controller/ApplyItems.h"

#include "controller/CtrlTree.h"
#include "core/Clock.h"
#include "core/Numbers.h"
#include "link/Keywords.h"
#include "link/ReplyParse.h"
#include "link/SettingConversions.h"
#include "link/ValueFormat.h"

namespace CtrlState::Apply {

using namespace Keywords;

namespace {

// The choice is stored and shown as picked, without a read-back of the run state; only the time
// scale may be corrected from the instrument afterwards.
Branch applyRunStop(ApplyRun& r, const QString& c) {
    auto& s = CtrlSettings;
    r.put(s.RunStop, c);
    r.node(1, 2, W(1), s.RunStop);
    r.send(RunStopToCmd(c));
    // Only in the scanning format is the scale asked again after Run or Stop; in other formats the
    // stored scale is left alone.
    if (r.query(QStringLiteral(":TIMEBASE:FORMAT?")).trimmed() == QLatin1String("SCANNING")) {
        const QString a = r.query(QStringLiteral(":TIMEBASE:SCALE?"));
        // An answer that is not a number keeps the old scale text, and the line below then redraws
        // that text.
        if (numberOk(a)) r.put(s.TimeScale, FormatTime4(a));
        r.node(5, 15, W(21), s.TimeScale);
    }
    return Branch::Done;
}

// --- CH1 and CH2 ---

struct ChannelFields {
    // Pointers into the global settings, not copies: writing through them changes CtrlSettings,
    // and nothing here owns them.
    QString *display, *scale, *offset, *coupling, *bwLimit, *probe;
};

// Lets one applier serve both channels. Any number other than 1 yields the CH2 fields.
ChannelFields channelFields(int n) {
    auto& s = CtrlSettings;
    if (n == 1) return {&s.CH1Display, &s.CH1Scale, &s.CH1Offset, &s.CH1Coupling, &s.CH1BWLimit, &s.CH1Probe};
    return {&s.CH2Display, &s.CH2Scale, &s.CH2Offset, &s.CH2Coupling, &s.CH2BWLimit, &s.CH2Probe};
}

// Ends in a colon so that commands and queries append to it alike, as in :CHANNEL1:OFFSET? for the
// first channel.
QString channelHead(int n) {
    return QStringLiteral(":CHANNEL%1:").arg(n);
}

// Works in two passes: the typed value is stored, shown and sent, then the instrument's own answer
// replaces it, so the tree ends on what was really set.
Branch channelOffset(ApplyRun& r, const CtrlEditor& e, int n) {
    const ChannelFields f = channelFields(n);
    // Tree group of the channel's items: 2 for CH1, 3 for CH2.
    const int g = n + 1;
    const QString head = channelHead(n);
    // An entry beyond the limit is clamped, not refused: 500000 becomes 400000. Only text that is
    // no number is rejected, before anything is stored or sent.
    const auto v = entryNumber(e, 400000.0f);
    if (!v) return Branch::Reject;
    const QString text = Num::numberText(*v);
    r.put(*f.offset, FormatVolt(text));
    r.node(g, 4, W(9), *f.offset);
    r.send(head + QStringLiteral("OFFSET ") + text);
    // The wait stands between the command and its read-back; without it the answer could still be
    // the earlier offset.
    Pause(200);
    const QString a = r.query(head + QStringLiteral("OFFSET?"));
    // If the answer is not a number, the typed value stored above stays.
    if (numberOk(a)) r.put(*f.offset, FormatVolt(a));
    r.node(g, 4, W(9), *f.offset);
    return Branch::Done;
}

// Display and probe are followed by queries because the instrument may settle on something else or
// move other settings; coupling and bandwidth limit keep the choice as stored.
Branch channelChoice(ApplyRun& r, const QString& c, int n, int label) {
    const ChannelFields f = channelFields(n);
    const int g = n + 1;
    const QString head = channelHead(n);
    switch (label) {
    case 5: {
        r.put(*f.display, c);
        r.node(g, 2, W(5), *f.display);
        r.send(head + QStringLiteral("DISPLAY ") + OnOffToCmd(c));
        const QString a = r.query(head + QStringLiteral("DISPLAY?"));
        // The answer may be a word or a digit, ON or 1; both are turned into the display word, and
        // any other answer leaves the choice in place.
        if (onOffOk(a)) r.put(*f.display, OnOffToText(a));
        r.node(g, 2, W(5), *f.display);
        break;
    }
    case 10:
        r.put(*f.coupling, c);
        r.node(g, 5, W(10), c);
        r.send(head + QStringLiteral("COUPLING ") + CouplingToCmd(c));
        break;
    case 11:
        r.put(*f.bwLimit, c);
        r.node(g, 6, W(11), c);
        r.send(head + QStringLiteral("BWLIMIT ") + OnOffToCmd(c));
        break;
    case 12: {
        r.put(*f.probe, c);
        r.node(g, 7, W(12), c);
        // The last character of the choice is cut off, so a choice of 10X is sent as PROBE 10. The
        // choice is not empty here because listItem has already stopped an empty one.
        r.send(head + QStringLiteral("PROBE ") + c.left(c.size() - 1));
        Pause(200);
        // The probe factor changes what the channel's scale and offset mean in volts, so both are
        // asked again and their lines redrawn.
        const QString scale = r.query(head + QStringLiteral("SCALE?"));
        if (numberOk(scale)) r.put(*f.scale, FormatVolt(scale));
        const QString offset = r.query(head + QStringLiteral("OFFSET?"));
        if (numberOk(offset)) r.put(*f.offset, FormatVolt(offset));
        r.node(g, 3, W(8), *f.scale);
        r.node(g, 4, W(9), *f.offset);
        break;
    }
    default:
        break;
    }
    return Branch::Done;
}

// --- LA ---

bool fixedThreshold(const QString& t) {
    // The match is exact and case-sensitive; other text is handled as a voltage, both in the
    // user's choice and in the instrument's answer.
    return t == QLatin1String("TTL") || t == QLatin1String("ECL") || t == QLatin1String("CMOS");
}

// Both group words again from their channels: ON while every channel seen is ON, OFF at the first
// OFF; other texts are passed over.
void deriveGroups(ApplyRun& r) {
    auto& s = CtrlSettings;
    // Goes through eight consecutive slots. With ON, ON, OFF the group becomes ON twice and then
    // OFF, and the break keeps a later ON from overturning it. If no slot holds either word, the
    // group keeps its text.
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
    // Channel Dn lies in slot 16 - n, so slots 1 to 8 are D15 to D8 and slots 9 to 16 are D7 to
    // D0.
    derive(s.LAGroup2, 1);
    derive(s.LAGroup1, 9);
    r.node(14, 2, W(63), s.LAGroup2);
    r.node(14, 3, W(64), s.LAGroup1);
}

// Takes the editor directly because the item accepts either one of the fixed words or a typed
// voltage, so it does its own check for an empty choice.
Branch laThreshold(ApplyRun& r, const CtrlEditor& e) {
    auto& s = CtrlSettings;
    const QString c = e.choice();
    if (fixedThreshold(c)) {
        r.put(s.LAThreshold, c);
        r.send(QStringLiteral(":LA:THRESHOLD ") + c);
    } else {
        // Tested before the number check, so confirming with nothing chosen raises no message.
        if (c.isEmpty()) return Branch::Leave;
        const auto v = entryNumber(e, 1e20f);
        if (!v) return Branch::Reject;
        r.send(QStringLiteral(":LA:THRESHOLD ") + VoltToCmdText(*v).toUpper());
        Pause(100);
        const QString a = r.query(QStringLiteral(":LA:THRESHOLD?"));
        // The answer is either a fixed word or a number behind five leading characters, which are
        // skipped. Anything else leaves the stored threshold unchanged.
        if (fixedThreshold(a))
            r.put(s.LAThreshold, a);
        else if (a.size() > 5 && numberOk(a.mid(5)))
            r.put(s.LAThreshold, FormatVolt(a.mid(5)));
    }
    r.node(4, 11, W(18), s.LAThreshold);
    return Branch::Done;
}

Branch laDisplay(ApplyRun& r, const QString& c) {
    auto& s = CtrlSettings;
    r.put(s.LADisplay, c);
    r.node(4, 9, W(5), s.LADisplay);
    r.send(QStringLiteral(":LA:DISPLAY ") + OnOffToCmd(c));
    const QString a = r.query(QStringLiteral(":LA:DISPLAY?"));
    if (onOffOk(a)) r.put(s.LADisplay, OnOffToText(a));
    r.node(4, 9, W(5), s.LADisplay);
    return Branch::Done;
}

// A group's On/Off sets the group and its eight channels; a channel's sets the channel and the
// group words follow.
Branch laTurn(ApplyRun& r, const QString& c, const QString& name) {
    auto& s = CtrlSettings;
    if (name == W(63) || name == W(64)) {
        // The first name is group 2 in the commands and covers D15 to D8; the other is group 1
        // with D7 to D0.
        const bool high = name == W(63);
        QString& group = high ? s.LAGroup2 : s.LAGroup1;
        r.put(group, c);
        r.node(14, high ? 2 : 3, name, c);
        const int from = high ? 1 : 9;
        // Slot k is shown in cell k + 4 under the name D(16 - k): slot 1 is D15 in cell 5, slot 8
        // is D8 in cell 12. The single-channel branch reaches the same places from n, as slot 16 -
        // n and cell 20 - n.
        for (int k = from; k < from + 8; ++k) {
            r.put(s.LAChannel[static_cast<std::size_t>(k)], c);
            r.node(14, k + 4, dn(16 - k), c);
        }
        // One group command covers the eight channels, so none is sent for each of them.
        r.send(QStringLiteral(":LA:GROUP%1 ").arg(high ? 2 : 1) + OnOffToCmd(c));
        return Branch::Done;
    }
    const int n = channelNumber(name);
    // A name that is neither a group nor D0 to D15, such as the empty name of an unusual path,
    // changes nothing.
    if (n < 0) return Branch::Done;
    r.put(s.LAChannel[static_cast<std::size_t>(16 - n)], c);
    r.node(14, 20 - n, dn(n), c);
    r.send(QStringLiteral(":DIGITAL%1:TURN ").arg(n) + OnOffToCmd(c));
    // Must follow the store of the channel, since the group words are worked out from the stored
    // channel texts.
    deriveGroups(r);
    return Branch::Done;
}

Branch laPosition(ApplyRun& r, const QString& c, const QString& name) {
    auto& s = CtrlSettings;
    const int n = channelNumber(name);
    if (n < 0) return Branch::Done;
    // A reference, so the choice and the later answer go to the same slot: the choice shows at
    // once, and a whole number from 0 to 15 in the answer then replaces it.
    QString& field = s.LAPosition[static_cast<std::size_t>(16 - n)];
    r.put(field, c);
    r.node(10, 20 - n, dn(n), field);
    r.send(QStringLiteral(":DIGITAL%1:POSITION ").arg(n) + c);
    const QString a = r.query(QStringLiteral(":DIGITAL%1:POSITION?").arg(n));
    if (positionOk(a)) r.put(field, a.trimmed());
    r.node(10, 20 - n, dn(n), field);
    return Branch::Done;
}

Branch laSize(ApplyRun& r, const QString& c, const QString& name) {
    auto& s = CtrlSettings;
    // Sizes exist for the two groups only; a channel's name ends here without effect.
    if (name != W(63) && name != W(64)) return Branch::Done;
    const bool high = name == W(63);
    r.put(high ? s.LAGroup2Size : s.LAGroup1Size, c);
    r.node(13, high ? 2 : 3, name, c);
    r.send(QStringLiteral(":LA:GROUP%1:SIZE ").arg(high ? 2 : 1) + SizeToCmd(c));
    return Branch::Done;
}

// An LA item of the channel or group of the selected path.
Applier laChoice(Branch (*apply)(ApplyRun&, const QString&, const QString&)) {
    // The path is read when the item runs, not when the table is built, so one table entry serves
    // whichever channel or group is selected at that time.
    return listItem([apply](ApplyRun& r, const QString& c) { return apply(r, c, laName(CtrlSelectedPath)); });
}

} // namespace

// Channel items are keyed by the channel word plus the label and the analyser's by its own word
// plus the label, so labels both use, such as the display's, stay apart.
Items frameItems() {
    Items items;
    items.push_back({W(1), listItem(&applyRunStop)});
    for (int n = 1; n <= 2; ++n) {
        const QString& g = W(n == 1 ? 6 : 7);
        items.push_back({g + W(9), [n](ApplyRun& r, const CtrlEditor& e) { return channelOffset(r, e, n); }});
        for (int label : {5, 10, 11, 12})
            items.push_back({g + W(label), listItem([n, label](ApplyRun& r, const QString& c) {
                                 return channelChoice(r, c, n, label);
                             })});
    }
    const QString& la = W(14);
    // Not wrapped in listItem, because a typed voltage is also valid here.
    items.push_back({la + W(18), &laThreshold});
    items.push_back({la + W(5), listItem(&laDisplay)});
    items.push_back({la + W(15), laChoice(&laTurn)});
    items.push_back({la + W(16), laChoice(&laPosition)});
    items.push_back({la + W(19), laChoice(&laSize)});
    return items;
}

} // namespace CtrlState::Apply
