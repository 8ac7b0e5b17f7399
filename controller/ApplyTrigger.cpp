// The OK of the main trigger's items, and the re-read of the method in force.
#include "controller/ApplyItems.h"

#include "controller/CtrlTree.h"
#include "core/Clock.h"
#include "link/Keywords.h"
#include "link/SettingConversions.h"
#include "link/ValueFormat.h"

namespace CtrlState::Apply {

using namespace Keywords;

namespace {

// The method in force, as the items that several methods share pick their field by it.
struct Method {
    // All six stay false when the method is none of these words, W(97) for instance. The items
    // below then fall to the last arm of their choice: an empty Slot, cell -1 or the slope field.
    bool edge, pulse, video, slope, pattern, duration;
    QString head; // ":TRIGGER:<method>:"

    // Takes a snapshot of CtrlSettings.TrigMethod, so an instance made before the method changes
    // goes on describing the old one. The head ends in a colon, ready for a keyword such as "SWEEP
    // " to be appended.
    Method() {
        const QString& m = CtrlSettings.TrigMethod;
        edge = m == W(93);
        pulse = m == W(94);
        video = m == W(95);
        slope = m == W(96);
        pattern = m == W(98);
        duration = m == W(99);
        head = QStringLiteral(":TRIGGER:") + TrigModeToCmd(m) + QLatin1Char(':');
    }
};

// The field and item of a setting that several methods have, by the method in force.
struct Slot {
    // Stays null when the method in force has no such setting; callers test it before they store
    // or send.
    QString* field = nullptr;
    int cell = 0;
};

// The four words that count as an edge; sendPattern lets a pattern keep one of them at a time.
bool isEdgeCode(const QString& c) {
    return c == W(45) || c == W(46) || c == W(109) || c == W(110);
}

// The pattern of the current method after channel n changed; an edge of Dn under PATTERN clears
// every other edge of that pattern. Only the codes of the current method are touched.
void sendPattern(ApplyRun& r, int n) {
    auto& s = CtrlSettings;
    const bool pattern = s.TrigMethod == W(98);
    LaTexts& codes = pattern ? s.PatternCode : s.DurationCode;
    // Codes run from the highest channel down: D15 is at index 1, D0 at 16, and D3 at 16 - 3 = 13.
    const int k = 16 - n;
    // patternCode has already stored the new code, so index k holds the edge to keep and the loop
    // skips it. Duration codes are not cleared this way.
    if (pattern && isEdgeCode(codes[static_cast<std::size_t>(k)])) {
        for (int e = 1; e <= 16; ++e) {
            if (e == k || !isEdgeCode(codes[static_cast<std::size_t>(e)])) continue;
            r.put(codes[static_cast<std::size_t>(e)], W(44));
            // Cell 4 + e is the item patternCode addresses as 20 - n: index 13 is D3, and both
            // give 17.
            r.node(21, 4 + e, dn(16 - e), W(44));
        }
    }
    // Without this hook nothing is sent, but the codes stored and shown above stay.
    if (!patternCommandValue) return;
    // The value is made from the whole code list, so the other edges have to be cleared before
    // this point.
    r.send(QStringLiteral(":TRIGGER:") + (pattern ? QStringLiteral("PATTERN") : QStringLiteral("DURATION")) +
           QStringLiteral(":PATTERN ") + patternCommandValue(codes, static_cast<std::uint8_t>(n)));
}

// A time entry: sent, read back after waitMs, stored when the answer is a number.
Branch timeEntry(ApplyRun& r, const CtrlEditor& e, const QString& head, QString& field, int cell, int label,
                 int waitMs) {
    // Reject leaves before anything is sent or stored, and CmdOK then keeps the editor open.
    const auto v = entryNumber(e, 1e20f);
    if (!v) return Branch::Reject;
    r.send(head + QLatin1Char(' ') + timeCmd(*v));
    if (waitMs) Pause(waitMs);
    if (const auto t = timeText(r.query(head + QLatin1Char('?')))) r.put(field, *t);
    // Shows the field, not the typed number: the instrument's own value if its answer could be
    // read, otherwise the value held before.
    r.node(6, cell, W(label), field);
    return Branch::Done;
}

// All methods share the one TrigHoldoff field; only the tree cell differs, because their item
// lists differ in length. Pattern has its sweep at 22 and holdoff at 23, while duration puts
// qualifier and time at 22 and 23, which moves sweep to 24 and holdoff to 25.
Branch holdoff(ApplyRun& r, const CtrlEditor& e) {
    const Method m;
    const int cell = m.edge               ? 9
                     : m.pulse || m.video ? 10
                     : m.slope            ? 12
                     : m.pattern          ? 23
                     : m.duration         ? 25
                                          : -1;
    return timeEntry(r, e, QStringLiteral(":TRIGGER:HOLDOFF"), CtrlSettings.TrigHoldoff, cell, 23, 100);
}

Branch method(ApplyRun& r, const QString& c) {
    auto& s = CtrlSettings;
    // Under X-Y the method is not switched. Leave closes the editor without marking the file as
    // modified, unlike Done.
    if (s.TimeFormat == QLatin1String("X-Y")) return Branch::Leave;
    r.send(QStringLiteral(":TRIGGER:MODE ") + TrigModeToCmd(c));
    // Must be stored before the re-read, since triggerMethodReread picks its branch by TrigMethod.
    r.put(s.TrigMethod, c);
    // This method keeps its trigger per channel, so both channels are re-read instead, and the
    // time format is set to Y-T in the record.
    if (c == W(97)) {
        altReread(r, 1);
        altReread(r, 2);
        r.put(s.TimeFormat, QStringLiteral("Y-T"));
    } else {
        triggerMethodReread(r);
    }
    // The cells under row 6 mean different items under each method, so rewriting single texts
    // would not do. The rebuild follows the re-read so that the new method's fields are already
    // filled.
    r.rebuild(6, 2);
    r.node(6, 2, W(27), c);
    Pause(100);
    const QString a = r.query(QStringLiteral(":LA:DISPLAY?"));
    // An answer that is neither on nor off leaves the old value, which the item then shows again.
    if (onOffOk(a)) r.put(s.LADisplay, OnOffToText(a));
    r.node(4, 9, W(5), s.LADisplay);
    return Branch::Done;
}

// Stores the source in the field of the method in force; anything but edge, video and pulse falls
// to the slope field. Edge and video also rebuild the tree and select the source item again.
Branch source(ApplyRun& r, const QString& c) {
    auto& s = CtrlSettings;
    const Method m;
    QString* field = m.edge    ? &s.EdgeSource
                     : m.video ? &s.VideoSource
                     : m.pulse ? &s.PulseSource
                               : &s.SlopeSource;
    r.put(*field, c);
    r.node(6, 3, W(28), c);
    if (m.edge || m.video) r.rebuild(6, 3);
    // A source word without a command is kept in the record and the tree, but not sent.
    if (const auto cmd = TrigSourceToCmd(c)) r.send(m.head + QStringLiteral("SOURCE ") + *cmd);
    return Branch::Done;
}

// Field, cell and command all follow the method in force: under pulse it stores PulseSweep,
// rewrites cell 7 and sends the keyword under the pulse head. Without a matching method nothing is
// stored or sent.
Branch sweep(ApplyRun& r, const QString& c) {
    auto& s = CtrlSettings;
    const Method m;
    const Slot slot = m.edge       ? Slot{&s.EdgeSweep, 5}
                      : m.pulse    ? Slot{&s.PulseSweep, 7}
                      : m.slope    ? Slot{&s.SlopeSweep, 8}
                      : m.pattern  ? Slot{&s.PatternSweep, 22}
                      : m.duration ? Slot{&s.DurationSweep, 24}
                                   : Slot{};
    if (!slot.field) return Branch::Done;
    r.put(*slot.field, c);
    r.node(6, slot.cell, W(30), c);
    r.send(m.head + QStringLiteral("SWEEP ") + SweepToCmd(c));
    return Branch::Done;
}

// Edge and pulse show this at cell 6; the remaining case is taken as slope, at cell 7.
Branch coupling(ApplyRun& r, const QString& c) {
    auto& s = CtrlSettings;
    const Method m;
    QString* field = m.edge ? &s.EdgeCoupling : m.pulse ? &s.PulseCoupling : &s.SlopeCoupling;
    r.put(*field, c);
    r.node(6, m.edge || m.pulse ? 6 : 7, W(10), c);
    r.send(m.head + QStringLiteral("COUPLING ") + CouplingToCmd(c));
    return Branch::Done;
}

// Covers the methods with a single level; slope has two, which slopeLevel handles.
Branch level(ApplyRun& r, const QString& c) {
    auto& s = CtrlSettings;
    const Method m;
    const Slot slot = m.edge    ? Slot{&s.EdgeLevel, 7}
                      : m.video ? Slot{&s.VideoLevel, 8}
                      : m.pulse ? Slot{&s.PulseLevel, 8}
                                : Slot{};
    if (!slot.field) return Branch::Done;
    r.put(*slot.field, c);
    r.node(6, slot.cell, W(68), c);
    // The source is asked of the instrument rather than taken from the record, because the
    // conversion of the level depends on it.
    const QString src = r.query(m.head + QStringLiteral("SOURCE?"));
    // The record keeps the chosen text while the instrument gets the converted value; without the
    // hook nothing is sent.
    if (divToSourceVolts) r.send(m.head + QStringLiteral("LEVEL ") + divToSourceVolts(c, src));
    return Branch::Done;
}

// The chosen text goes out unconverted. The default arm is slope, whose item is at cell 11.
Branch sensitivity(ApplyRun& r, const QString& c) {
    auto& s = CtrlSettings;
    const Method m;
    QString* field = m.edge    ? &s.EdgeSensitivity
                     : m.pulse ? &s.PulseSensitivity
                     : m.video ? &s.VideoSensitivity
                               : &s.SlopeSensitivity;
    r.put(*field, c);
    r.node(6, m.edge ? 8 : m.pulse || m.video ? 9 : 11, W(71), c);
    r.send(m.head + QStringLiteral("SENSITIVITY ") + c);
    return Branch::Done;
}

Branch videoStandard(ApplyRun& r, const QString& c) {
    auto& s = CtrlSettings;
    r.put(s.VideoStandard, c);
    r.node(6, 7, W(34), c);
    r.send(QStringLiteral(":TRIGGER:VIDEO:STANDARD ") + VideoStdToCmd(c));
    Pause(100);
    // The line number is read again after the standard has been sent, as the valid lines depend on
    // the standard; an unusable answer keeps the old number.
    const QString a = r.query(QStringLiteral(":TRIGGER:VIDEO:LINE?"));
    if (lineOk(a)) r.put(s.VideoLine, a.trimmed());
    r.node(6, 6, W(33), s.VideoLine);
    return Branch::Done;
}

// Serves both slope levels: a picks level A with cell 9 and label 69, otherwise level B with cell
// 10 and label 70.
Branch slopeLevel(ApplyRun& r, const QString& c, bool a) {
    auto& s = CtrlSettings;
    const QString src = r.query(QStringLiteral(":TRIGGER:SLOPE:SOURCE?"));
    if (divToSourceVolts)
        r.send(QStringLiteral(":TRIGGER:SLOPE:LEVEL") + (a ? QStringLiteral("A ") : QStringLiteral("B ")) +
               divToSourceVolts(c, src));
    r.put(a ? s.SlopeLevelA : s.SlopeLevelB, c);
    r.node(6, a ? 9 : 10, W(a ? 69 : 70), c);
    return Branch::Done;
}

// A pattern code of Dn, the rest of the key after the pattern label.
Branch patternCode(ApplyRun& r, const QString& c, int n) {
    auto& s = CtrlSettings;
    LaTexts& codes = s.TrigMethod == W(98) ? s.PatternCode : s.DurationCode;
    // Has to come before sendPattern, which reads the new code from the list. n must lie in 0 to
    // 15, so that 16 - n stays within 1 to 16.
    r.put(codes[static_cast<std::size_t>(16 - n)], c);
    r.node(21, 20 - n, dn(n), c);
    sendPattern(r, n);
    return Branch::Done;
}

// Tested on what follows the key's prefix. A rest that names no channel makes dispatch pass the
// item over, so patternCode never gets a negative n.
bool isPatternChannel(const QString& rest) {
    return channelNumber(rest) >= 0;
}

// A list item of one method: its field and item, the command's head and keyword conversion.
Applier plain(QString* field, int cell, int label, const char* head, QString (*toCmd)(const QString&),
              bool upper) {
    // The lambda copies the pointers, not what they point to, so field and head must outlive the
    // item; the callers pass members of CtrlSettings and string literals.
    return listItem([=](ApplyRun& r, const QString& c) {
        r.put(*field, c);
        r.node(6, cell, W(label), c);
        // Without a conversion the chosen text itself is the command's value.
        QString v = toCmd ? toCmd(c) : c;
        if (upper) v = v.toUpper();
        r.send(QString::fromLatin1(head) + v);
        return Branch::Done;
    });
}

} // namespace

// Builds the table afresh on each call, and dispatch takes the first entry that matches
// CtrlItemKey. Each key is the trigger group's word followed by the item's label, so both must be
// in the language the key was made in.
Items triggerItems() {
    auto& s = CtrlSettings;
    const QString& t = W(26);
    // Wraps timeEntry for items with a fixed field and cell; a waitMs of 0 reads back without a
    // pause.
    const auto time = [](const char* head, QString* field, int cell, int label, int waitMs) -> Applier {
        return [=](ApplyRun& r, const CtrlEditor& e) {
            return timeEntry(r, e, QString::fromLatin1(head), *field, cell, label, waitMs);
        };
    };
    Items items = {
        {t + W(23), &holdoff},
        {t + W(36), time(":TRIGGER:PULSE:WIDTH", &s.PulseWidth, 5, 36, 0)},
        {t + W(38), time(":TRIGGER:SLOPE:TIME", &s.SlopeTime, 5, 38, 0)},
        {t + W(67), time(":TRIGGER:DURATION:TIME", &s.DurationTime, 23, 67, 100)},
        {t + W(27), listItem(&method)},
        {t + W(28), listItem(&source)},
        {t + W(30), listItem(&sweep)},
        {t + W(10), listItem(&coupling)},
        {t + W(68), listItem(&level)},
        {t + W(71), listItem(&sensitivity)},
        {t + W(29), plain(&s.EdgeSlope, 4, 29, ":TRIGGER:EDGE:SLOPE ", &EdgeSlopeToCmd, false)},
        {t + W(35), plain(&s.PulseMode, 4, 35, ":TRIGGER:PULSE:MODE ", &PulseModeToCmd, false)},
        {t + W(31), plain(&s.VideoPolarity, 4, 31, ":TRIGGER:VIDEO:POLARITY ", &VideoPolToCmd, false)},
        {t + W(32), plain(&s.VideoSync, 5, 32, ":TRIGGER:VIDEO:MODE ", &VideoSyncToCmd, true)},
        {t + W(33), plain(&s.VideoLine, 6, 33, ":TRIGGER:VIDEO:LINE ", nullptr, false)},
        {t + W(37), plain(&s.SlopeMode, 4, 37, ":TRIGGER:SLOPE:MODE ", &SlopeModeToCmd, false)},
        {t + W(66),
         plain(&s.DurationQualifier, 22, 66, ":TRIGGER:DURATION:QUALIFIER ", &DurationWhenToCmd, false)},
        {t + W(34), listItem(&videoStandard)},
        {t + W(69), listItem([](ApplyRun& r, const QString& c) { return slopeLevel(r, c, true); })},
        {t + W(70), listItem([](ApplyRun& r, const QString& c) { return slopeLevel(r, c, false); })},
    };
    const QString prefix = t + W(41);
    items.push_back({prefix, listItem([n0 = prefix.size()](ApplyRun& r, const QString& c) {
                         // One entry serves all pattern channels: the channel is parsed from the
                         // key when the item is applied, not when the table is built.
                         return patternCode(r, c, channelNumber(CtrlItemKey.mid(n0)));
                     }),
                     &isPatternChannel});
    return items;
}

// Reads the settings of the stored method from the instrument and keeps the usable answers. The
// source and its scale come first, because the levels are stored with that scale. A method without
// a branch here gets its holdoff alone.
void triggerMethodReread(ApplyRun& r) {
    auto& s = CtrlSettings;
    const QString& m = s.TrigMethod;
    const auto q = [&r](const char* c) { return r.query(QString::fromLatin1(c)); };
    if (m == W(93)) {
        const QString src = TrigSourceToText(q(":TRIGGER:EDGE:SOURCE?"));
        // Without a recognised source nothing else is read, not even the holdoff at the end.
        if (src.isEmpty()) return;
        r.put(s.EdgeSource, src);
        const SourceScale sc = sourceScale(r, src, true, true);
        storeWord(r, s.EdgeSlope, q(":TRIGGER:EDGE:SLOPE?"), &EdgeSlopeToText, "ALTERNATION");
        storeWord(r, s.EdgeSweep, q(":TRIGGER:EDGE:SWEEP?"), &SweepToText, nullptr);
        storeWord(r, s.EdgeCoupling, q(":TRIGGER:EDGE:COUPLING?"), &CouplingToText, "GND");
        // A logic analyzer source takes its level from the LA threshold, not from the edge level.
        // For the source W(100) no level is read and the old one stays.
        if (sc.laSource)
            storeThreshold(r, s.EdgeLevel, q(":LA:THRESHOLD?"));
        else if (src != W(100))
            storeLevel(r, s.EdgeLevel, q(":TRIGGER:EDGE:LEVEL?"), sc);
        storeSensitivity(r, s.EdgeSensitivity, q(":TRIGGER:EDGE:SENSITIVITY?"));
    } else if (m == W(94)) {
        // Unlike under edge, the raw answer is handed on here, not the converted word.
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

} // namespace CtrlState::Apply

namespace CtrlState {

// Runs the re-read outside an item's OK. The run is local and is dropped on return without a check
// of lost().
void GetTriggerMethod() {
    ApplyRun own;
    Apply::triggerMethodReread(own);
}

} // namespace CtrlState
