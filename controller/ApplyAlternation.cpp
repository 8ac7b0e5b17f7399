// The OK of the alternation trigger's items of CH1 and CH2, and the re-read of a channel's
// alternation trigger.
#include "controller/ApplyItems.h"

#include "controller/CtrlTree.h"
#include "core/Clock.h"
#include "link/Keywords.h"
#include "link/SettingConversions.h"
#include "link/ValueFormat.h"

namespace CtrlState::Apply {

using namespace Keywords;

namespace {

// Ends in a colon so that a type's keyword or a fixed path can follow directly; appending a space
// and a value makes a command, appending a question mark makes a query.
const QString alt = QStringLiteral(":TRIGGER:ALTERNATION:");

// The field of a setting that only some types have, for the channel's type; none otherwise.
QString* byType(const AltTypeInfo& t, QString* edge, QString* pulse, QString* video, QString* slope) {
    // A caller may itself pass null for a type that lacks the setting, as coupling does for 95 and
    // level for 96, so a null result covers both an unknown type and a missing item.
    return t.type == 93 ? edge : t.type == 94 ? pulse : t.type == 95 ? video : t.type == 96 ? slope : nullptr;
}

// The time items: the source selection comes before the entry is checked.
Branch timeItem(ApplyRun& r, const CtrlEditor& e, int n, int label) {
    auto& s = CtrlSettings;
    const auto i = static_cast<std::size_t>(n);
    // The type comes from the stored text, not from the instrument, so the keyword in the path and
    // the field chosen below always agree with each other.
    const AltTypeInfo t = altType(n);
    struct TimeItem {
        int label, cell;
        QString path;
        QString* field;
    };
    // Only the holdoff row depends on the channel's type; the two time rows carry their field
    // whatever the type is.
    const TimeItem times[] = {
        {36, 8, alt + QStringLiteral("PULSE:TIME"), &s.AltPulseWidth[i]},
        {38, 10, alt + QStringLiteral("SLOPE:TIME"), &s.AltSlopeTime[i]},
        {23, 21, alt + t.keyword + QStringLiteral(":HOLDOFF"),
         byType(t, &s.AltEdgeHoldoff[i], &s.AltPulseHoldoff[i], &s.AltVideoHoldoff[i],
                &s.AltSlopeHoldoff[i])},
    };
    for (const TimeItem& item : times) {
        if (label != item.label) continue;
        // With no known type the keyword is empty and the path would read ALTERNATION::HOLDOFF, so
        // the item ends here before anything is sent.
        if (!item.field) return Branch::Done;
        // A rejected entry returns after this line, so the instrument's alternation source stays
        // on this channel even though no value was applied.
        r.send(altSource(n));
        Pause(50);
        const auto v = entryNumber(e, 1e20f);
        if (!v) return Branch::Reject;
        r.send(item.path + QLatin1Char(' ') + timeCmd(*v));
        Pause(50);
        // The field takes the instrument's answer, not the typed number. An answer that is not a
        // number leaves the old text, and the tree line is then drawn from that old text.
        if (const auto tt = timeText(r.query(item.path + QLatin1Char('?')))) r.put(*item.field, *tt);
        r.node(18 + n, item.cell, W(item.label), *item.field);
        return Branch::Done;
    }
    return Branch::Done;
}

// The type goes to this channel only: its source is selected first even when the re-read could
// not do it.
Branch type(ApplyRun& r, const QString& c, int n) {
    // Tree group of the channel's alternation items: 19 for CH1, 20 for CH2.
    const int g = 18 + n;
    // Stored before the re-read because altReread picks its queries by this text; stored later,
    // the previous type's settings would be asked for.
    r.put(CtrlSettings.AltType[static_cast<std::size_t>(n)], c);
    r.node(g, 5, W(40), c);
    const bool selected = altReread(r, n);
    // altReread gives false before it selects a source, so the selection is made here; after true
    // it has already been sent and is not repeated.
    if (!selected) r.send(altSource(n));
    r.send(QStringLiteral(":TRIGGER:ALTERNATION:TYPE ") + TrigModeToCmd(c));
    r.rebuild(g, 5);
    return Branch::Done;
}

// A list item of the channel's type: stored, the source selected, then the command (a level's
// volts follow it; the standard re-reads the line).
Branch setting(ApplyRun& r, const QString& c, int n, int label) {
    auto& s = CtrlSettings;
    const auto i = static_cast<std::size_t>(n);
    const int g = 18 + n;
    const AltTypeInfo t = altType(n);
    // For items that exist under a single type: under any other type the row gets a null field,
    // which the check after the search turns into no action.
    const auto only = [&](int type, QString* field) { return t.type == type ? field : nullptr; };
    struct AltItem {
        int label;
        QString* field; // of the channel's type; none when the type has no such item
        int cell;
        QString command; // a level's volts follow
        bool level;
    };
    // The whole table is built on every call, so each conversion also runs on choices meant for
    // other rows. They must accept any text; only the matching row's command is used. For label 71
    // with type 94 the command is the prefix, the pulse keyword, then SENSITIVITY and the choice
    // as it stands.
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
        {10, byType(t, &s.AltEdgeCoupling[i], &s.AltPulseCoupling[i], nullptr, &s.AltSlopeCoupling[i]), 16,
         alt + t.keyword + QStringLiteral(":COUPLING ") + CouplingToCmd(c), false},
        {68, byType(t, &s.AltEdgeLevel[i], &s.AltPulseLevel[i], &s.AltVideoLevel[i], nullptr), 17,
         alt + t.keyword + QStringLiteral(":LEVEL "), true},
        {69, only(96, &s.AltSlopeLevelA[i]), 18, alt + QStringLiteral("SLOPE:LEVELA "), true},
        {70, only(96, &s.AltSlopeLevelB[i]), 19, alt + QStringLiteral("SLOPE:LEVELB "), true},
        {71,
         byType(t, &s.AltEdgeSensitivity[i], &s.AltPulseSensitivity[i], &s.AltVideoSensitivity[i],
                &s.AltSlopeSensitivity[i]),
         20, alt + t.keyword + QStringLiteral(":SENSITIVITY ") + c, false},
    };
    // The labels in the table are distinct, so the loop finds at most one row although it does not
    // stop at the first match.
    const AltItem* item = nullptr;
    for (const AltItem& candidate : items)
        if (label == candidate.label) item = &candidate;
    // Covers a label without a row and a row whose field the type lacks; in both cases nothing is
    // stored, shown or sent.
    if (!item || !item->field) return Branch::Done;
    QString command = item->command;
    // The choice is stored and shown before the command goes out and is not read back; among these
    // items only the video standard asks the instrument again, and then for the line.
    r.put(*item->field, c);
    r.node(g, item->cell, W(label), c);
    r.send(altSource(n));
    Pause(100);
    if (item->level) {
        // The converter can be unset. A level then ends here with its text stored and the source
        // selected, but without a level command.
        if (!divToSourceVolts) return Branch::Done;
        // The choice is in divisions while the command takes volts, so the conversion needs to
        // know which channel's scaling applies.
        command += divToSourceVolts(c, n == 1 ? QStringLiteral("CH1") : QStringLiteral("CH2"));
    }
    r.send(command);
    // After a change of standard the line number is asked again. An answer outside 1 to 625 is
    // ignored and the tree line is redrawn from the number already held.
    if (label == 34) {
        Pause(100);
        const QString a = r.query(alt + QStringLiteral("VIDEO:LINE?"));
        if (lineOk(a)) r.put(s.AltVideoLine[i], a.trimmed());
        r.node(g, 14, W(33), s.AltVideoLine[i]);
    }
    return Branch::Done;
}

} // namespace

// Each key joins the alternation word, the channel word and the item's label as they read at this
// moment, so a table built under one language does not match keys formed in another.
Items alternationItems() {
    Items items;
    for (int n = 1; n <= 2; ++n) {
        const QString ch = W(26) + W(n == 1 ? 6 : 7);
        for (int label : {40, 29, 35, 36, 37, 38, 31, 32, 33, 34, 10, 68, 69, 70, 71, 23}) {
            // These three take a typed number and need the editor itself; the others take a list
            // choice and go through listItem, which stops on an empty one.
            const bool time = label == 36 || label == 38 || label == 23;
            if (time)
                items.push_back({ch + W(label), [n, label](ApplyRun& r, const CtrlEditor& e) {
                                     // The channel and label are captured by value because the
                                     // applier runs after both loops have ended.
                                     return timeItem(r, e, n, label);
                                 }});
            else
                items.push_back({ch + W(label), listItem([n, label](ApplyRun& r, const QString& c) {
                                     return label == 40 ? type(r, c, n) : setting(r, c, n, label);
                                 })});
        }
    }
    return items;
}

} // namespace CtrlState::Apply

namespace CtrlState {

using namespace Apply;

// Reads back the settings that belong to the channel's stored type. False means the scale query
// went unanswered: no field was changed and the source was not selected. True means the source was
// selected, not that every answer was usable.
bool altReread(ApplyRun& r, int channel) {
    auto& s = CtrlSettings;
    // Any number other than 1 is taken as channel 2, which keeps the array index within the two
    // channels.
    const int n = channel == 1 ? 1 : 2;
    const auto i = static_cast<std::size_t>(n);
    SourceScale sc;
    // The first query doubles as a test for a reply. The scale and offset are then shared by the
    // level conversions below, which turn volts into divisions.
    sc.scale = r.query(QStringLiteral(":CHANNEL%1:SCALE?").arg(n));
    if (sc.scale.isEmpty()) return false;
    sc.offset = r.query(QStringLiteral(":CHANNEL%1:OFFSET?").arg(n));
    r.send(altSource(n));
    const auto q = [&](const char* c) { return r.query(alt + QString::fromLatin1(c)); };
    // Chosen by the stored type, so a caller that changes the type must store it first. With no
    // known type nothing is asked, yet the result is still true because the source has been
    // selected.
    switch (altType(n).type) {
    case 93:
        // The last argument is the keyword that really means the converter's fallback word; it
        // lets that word through while an unknown answer is still ignored.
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
        // The line is stored trimmed and only when it is a whole number from 1 to 625; the
        // standard below is stored for any answer that is not blank.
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

// Runs the re-read on a run of its own instead of the OK's, and drops the result, so an instrument
// that does not answer leaves the stored settings as they were.
void GetTriggerAltTrigType(std::uint8_t channel) {
    ApplyRun own;
    altReread(own, channel == 1 ? 1 : 2);
}

} // namespace CtrlState
