/*
 * Translates between the words shown to the user, the keywords sent to the instrument and the
 * keywords it answers with. Most settings are a constant table of rows searched by two shared
 * helpers, toCmd for display word to command and toText for answer to display word. On/off, time
 * format, trigger source and video standard do not fit the table form and are coded by hand.
 * Nothing here keeps state; the display words are looked up in DisplayText at each call.
 */
#include "link/Keywords.h"

#include "core/Texts.h"
#include "link/LinkState.h"

#include <span>
#include <utility>

namespace Keywords {

namespace {

using Lang::DisplayText;

// Command and answer are separate because the two spellings can differ: RTIME is sent, but
// REAL_TIME comes back. A null answer marks the row that toText reaches only as its fallback, so
// such a row must stand last in its table.
struct Row {
    int entry;           // DisplayText index of the display word
    const char* command; // what the instrument is set with
    const char* answer;  // what it answers a query with
};

// The first row whose display word equals the text; otherwise the fallback row (the last one),
// or the empty text for a table without one.
QString toCmd(const QString& stored, std::span<const Row> rows, bool lastIsFallback = true) {
    // Stored text is cleaned before the comparison, which is then exact and case-sensitive. The
    // answers given to toText are compared as they arrive.
    const QString text = LinkState::CleanCommandText(stored);
    for (const Row& row : rows)
        if (text == DisplayText[row.entry]) return QString::fromLatin1(row.command);
    // back() needs a table with at least one row. With the fallback on, unknown or empty text
    // still yields a valid command: in runStop, whatever is not entry 86 sends :STOP.
    return lastIsFallback ? QString::fromLatin1(rows.back().command) : QString();
}

// Fallback rows carry no answer of their own: any unknown answer maps to them.
QString toText(const QString& answer, std::span<const Row> rows, bool lastIsFallback = true) {
    // The null test skips the fallback row. With the size table, BIG gives entry 91, while SMALL
    // matches no row and gets entry 92 from the return below, as would an empty answer.
    for (const Row& row : rows)
        if (row.answer && answer == QLatin1String(row.answer)) return DisplayText[row.entry];
    return lastIsFallback ? DisplayText[rows.back().entry] : QString();
}

// The leading colon belongs to the command only; the answer comes without it.
constexpr Row runStop[] = {{86, ":RUN", "RUN"}, {87, ":STOP", nullptr}};
constexpr Row size[] = {{91, "BIG", "BIG"}, {92, "SMALL", nullptr}};
constexpr Row sampMode[] = {{133, "RTIME", "REAL_TIME"}, {134, "ETIME", nullptr}};
constexpr Row acqType[] = {
    {135, "NORMAL", "NORMAL"}, {136, "PEAKDETECT", "PEAKDETECT"}, {137, "AVERAGE", nullptr}};
constexpr Row dispType[] = {{138, "VECTORS", "VECTORS"}, {139, "DOTS", nullptr}};
constexpr Row grid[] = {{140, "FULL", "FULL"}, {141, "HALF", "HALF"}, {142, "NONE", nullptr}};
constexpr Row trigMode[] = {{93, "EDGE", "EDGE"},
                            {94, "PULSE", "PULSE"},
                            {95, "VIDEO", "VIDEO"},
                            {96, "SLOPE", "SLOPE"},
                            {97, "ALTERNATION", "ALTERNATION"},
                            {98, "PATTERN", "PATTERN"},
                            {99, "DURATION", nullptr}};
// Every row has an answer, so there is no fallback row, and both Sweep functions pass false. An
// unknown word or answer then gives an empty string instead of SINGLE.
constexpr Row sweep[] = {{106, "AUTO", "AUTO"}, {107, "NORMAL", "NORMAL"}, {108, "SINGLE", "SINGLE"}};
constexpr Row coupling[] = {
    {101, "AC", "AC"}, {102, "DC", "DC"}, {103, "LF", "LF"}, {104, "HF", "HF"}, {105, "GND", nullptr}};
constexpr Row edgeSlope[] = {
    {109, "POSITIVE", "POSITIVE"}, {110, "NEGATIVE", "NEGATIVE"}, {111, "ALTERNATION", nullptr}};
// Commands are written without the space that the answers contain. slopeMode has the same keywords
// but its own display entries, 124 to 129 instead of 112 to 117, so the two tables can't be
// merged.
constexpr Row pulseMode[] = {{112, "+LESSTHAN", "+LESS THAN"},
                             {113, "-LESSTHAN", "-LESS THAN"},
                             {114, "+GREATERTHAN", "+GREATER THAN"},
                             {115, "-GREATERTHAN", "-GREATER THAN"},
                             {116, "+EQUAL", "+EQUAL"},
                             {117, "-EQUAL", nullptr}};
constexpr Row slopeMode[] = {{124, "+LESSTHAN", "+LESS THAN"},
                             {125, "-LESSTHAN", "-LESS THAN"},
                             {126, "+GREATERTHAN", "+GREATER THAN"},
                             {127, "-GREATERTHAN", "-GREATER THAN"},
                             {128, "+EQUAL", "+EQUAL"},
                             {129, "-EQUAL", nullptr}};
constexpr Row videoPol[] = {{118, "POSITIVE", "POSITIVE"}, {119, "NEGATIVE", nullptr}};
constexpr Row videoSync[] = {{120, "ALLlines", "ALL LINES"},
                             {121, "LINE", "LINE"},
                             {122, "ODDfield", "ODD FIELD"},
                             {123, "EVENfield", nullptr}};
constexpr Row durationWhen[] = {
    {130, "LESSTHAN", "LESS THAN"}, {131, "GREATERTHAN", "GREATER THAN"}, {132, "EQUAL", nullptr}};

} // namespace

QString RunStopToCmd(const QString& t) {
    return toCmd(t, runStop);
}
QString RunStopToText(const QString& a) {
    return toText(a, runStop);
}

QString OnOffToCmd(const QString& t) {
    // Any text other than entry 88 switches off, including empty text.
    return LinkState::CleanCommandText(t) == DisplayText[88] ? QStringLiteral("ON") : QStringLiteral("OFF");
}
QString OnOffToText(const QString& a) {
    // The on state is accepted as a word or as a digit; every other answer shows as entry 89.
    return a == QLatin1String("ON") || a == QLatin1String("1") ? DisplayText[88] : DisplayText[89];
}

QString SizeToCmd(const QString& t) {
    return toCmd(t, size);
}
QString SizeToText(const QString& a) {
    return toText(a, size);
}
QString SampModeToCmd(const QString& t) {
    return toCmd(t, sampMode);
}
QString SampModeToText(const QString& a) {
    return toText(a, sampMode);
}
QString AcqTypeToCmd(const QString& t) {
    return toCmd(t, acqType);
}
QString AcqTypeToText(const QString& a) {
    return toText(a, acqType);
}
QString DispTypeToCmd(const QString& t) {
    return toCmd(t, dispType);
}
QString DispTypeToText(const QString& a) {
    return toText(a, dispType);
}
QString GridToCmd(const QString& t) {
    return toCmd(t, grid);
}
QString GridToText(const QString& a) {
    return toText(a, grid);
}
QString TrigModeToCmd(const QString& t) {
    return toCmd(t, trigMode);
}
QString TrigModeToText(const QString& a) {
    return toText(a, trigMode);
}
QString SweepToCmd(const QString& t) {
    return toCmd(t, sweep, false);
}
QString SweepToText(const QString& a) {
    return toText(a, sweep, false);
}
QString CouplingToCmd(const QString& t) {
    return toCmd(t, coupling);
}
QString CouplingToText(const QString& a) {
    return toText(a, coupling);
}
QString EdgeSlopeToCmd(const QString& t) {
    return toCmd(t, edgeSlope);
}
QString EdgeSlopeToText(const QString& a) {
    return toText(a, edgeSlope);
}
QString PulseModeToCmd(const QString& t) {
    return toCmd(t, pulseMode);
}
QString PulseModeToText(const QString& a) {
    return toText(a, pulseMode);
}
QString SlopeModeToCmd(const QString& t) {
    return toCmd(t, slopeMode);
}
QString SlopeModeToText(const QString& a) {
    return toText(a, slopeMode);
}
QString VideoPolToCmd(const QString& t) {
    return toCmd(t, videoPol);
}
QString VideoPolToText(const QString& a) {
    return toText(a, videoPol);
}
QString VideoSyncToCmd(const QString& t) {
    return toCmd(t, videoSync);
}
QString VideoSyncToText(const QString& a) {
    return toText(a, videoSync);
}
QString DurationWhenToCmd(const QString& t) {
    return toCmd(t, durationWhen);
}
QString DurationWhenToText(const QString& a) {
    return toText(a, durationWhen);
}

// Only blanks are trimmed; a tab or line end stays part of the text.
static QString trimBlanks(const QString& text) {
    qsizetype first = 0, last = text.size();
    // For text made only of blanks, first reaches the end, the second loop does not run and mid()
    // returns an empty string. For "  Y-T " the bounds become 2 and 5, which leaves "Y-T".
    while (first < last && text[first] == QLatin1Char(' '))
        ++first;
    while (last > first && text[last - 1] == QLatin1Char(' '))
        --last;
    return text.mid(first, last - first);
}

// Chosen for a modifiable string, and it writes the trimmed text back to the caller. Constant
// strings and temporaries go to the overload below.
QString TimeFormatToCmd(QString& displayText) {
    displayText = trimBlanks(displayText);
    // as_const selects the const overload; without it this function would call itself endlessly.
    return TimeFormatToCmd(std::as_const(displayText));
}

QString TimeFormatToCmd(const QString& displayText) {
    // Trimmed after the cleaning, so blanks at the ends of the cleaned text can't spoil the match.
    const QString t = trimBlanks(LinkState::CleanCommandText(displayText));
    if (t == QLatin1String("Y-T")) return QStringLiteral("YT");
    if (t == QLatin1String("X-Y")) return QStringLiteral("XY");
    // Covers "Roll", the word TimeFormatToText shows for SCANNING, and also any unknown or empty
    // text.
    return QStringLiteral("SCANNING");
}

QString TimeFormatToText(const QString& answer) {
    return answer == QLatin1String("SCANNING") ? QStringLiteral("Roll") : answer;
}

std::optional<QString> TrigSourceToCmd(const QString& stored) {
    const QString t = LinkState::CleanCommandText(stored);
    if (t == QLatin1String("CH1")) return QStringLiteral("CHANNEL1");
    if (t == QLatin1String("CH2")) return QStringLiteral("CHANNEL2");
    if (t == DisplayText[100]) return QStringLiteral("ACLINE");
    if (t == QLatin1String("EXT")) return QStringLiteral("EXT");
    if (t == QLatin1String("EXT5")) return QStringLiteral("EXT5");
    // Tested before the digital case, which would otherwise turn empty text into a bare DIGITAL.
    // nullopt tells the caller that there is no source to send.
    if (t.isEmpty()) return std::nullopt;
    // Whatever is left counts as a digital channel: the first character is dropped and the rest
    // kept, so "D12" becomes DIGITAL12.
    return QStringLiteral("DIGITAL") + t.mid(1);
}

QString TrigSourceToText(const QString& answer) {
    // Only the mains source has a display word of its own; other answers are shown unchanged.
    return answer == QLatin1String("ACLINE") ? DisplayText[100] : answer;
}

QString VideoStdToCmd(const QString& stored) {
    const QString t = LinkState::CleanCommandText(stored);
    // Only this name differs between display and command, by its slash; other standards are sent
    // as cleaned.
    return t == QLatin1String("PAL/SECAM") ? QStringLiteral("PALSECAM") : t;
}

} // namespace Keywords
