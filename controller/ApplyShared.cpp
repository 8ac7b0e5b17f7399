// The answer checks, stored-text rules and names that every group's applier uses.
#include "controller/ApplyItems.h"

#include "core/Numbers.h"
#include "core/Prompts.h"
#include "core/Texts.h"
#include "link/Keywords.h"
#include "link/ReplyParse.h"
#include "link/SettingConversions.h"
#include "link/ValueFormat.h"

namespace CtrlState::Apply {

using namespace Keywords;

// The index is not checked, so callers must pass an existing entry. The result refers to the table
// itself and follows the language loaded there.
const QString& W(int entry) {
    return Lang::DisplayText[static_cast<std::size_t>(entry)];
}

bool numberOk(const QString& a) {
    return Num::toNumber(a.trimmed()).has_value();
}

// Compared without trimming, so an answer with a stray blank or line end is refused.
bool onOffOk(const QString& a) {
    return a == QLatin1String("ON") || a == QLatin1String("OFF") || a == QLatin1String("1") ||
           a == QLatin1String("0");
}

bool wordOk(const QString& a, QString (*toText)(const QString&), const char* fallbackAnswer) {
    if (a.isEmpty()) return false;
    // A control character is no keyword, so converting it reveals the word the converter gives for
    // unknown text.
    const QString fallback = toText(QStringLiteral("\x01"));
    const QString t = toText(a);
    if (t.isEmpty()) return false;
    // A result equal to the fallback is ambiguous. With GND as the fallback's keyword, the answer
    // GND passes, while an unknown XYZ that converts to the same word does not. With a null
    // keyword the fallback word is never accepted.
    return t != fallback || (fallbackAnswer && a == QLatin1String(fallbackAnswer));
}

bool positionOk(const QString& a) {
    const auto v = Num::toNumber(a.trimmed());
    // 7 passes; 16 is out of range, and 7.0 is refused for its point although its value is whole.
    return v && *v >= 0 && *v <= 15 && *v == static_cast<int>(*v) && !a.contains(QLatin1Char('.'));
}

bool lineOk(const QString& a) {
    const auto v = Num::toNumber(a.trimmed());
    // The cast compares the value with its whole part, so 312 passes and 312.5 does not. The range
    // is tested first, which keeps the cast within what an int can hold.
    return v && *v >= 1 && *v <= 625 && *v == static_cast<int>(*v);
}

namespace {

// The division text of a level answer: the answer in volts, with the source channel's offset
// added back as the level commands subtract it, divided by the scale.
std::optional<QString> levelText(const QString& answer, const QString& scale, const QString& offset) {
    if (!numberOk(answer)) return std::nullopt;
    // With an answer of 0.5 V, an offset of 1 V and a scale of 0.5 V, the sum is 1.5 V and the
    // text stands for 3 divisions.
    const double v = Num::leadingNumber(answer) + Num::leadingNumber(offset);
    return FormatDivisions(Num::numberText(v), scale);
}

std::optional<QString> sensitivityText(const QString& answer) {
    if (!numberOk(answer)) return std::nullopt;
    // Two decimals are always written, so 0.5 becomes 0.50div.
    return Num::formatNumber(Num::leadingNumber(answer), u"#0.00") + QStringLiteral("div");
}

double clampTo(double n, float limit) {
    // The comparison is made in float to match the limit's type, but a value in range is returned
    // as the original double and loses no precision.
    const float f = static_cast<float>(n);
    if (f > limit) return static_cast<double>(limit);
    if (f < -limit) return -static_cast<double>(limit);
    return n;
}

} // namespace

// Wraps an applier so that it never sees an empty choice. The function is moved into the returned
// closure, which keeps it alive for as long as the item table holds it.
Applier listItem(std::function<Branch(ApplyRun&, const QString&)> apply) {
    return [apply = std::move(apply)](ApplyRun& r, const CtrlEditor& e) {
        const QString c = e.choice();
        return c.isEmpty() ? Branch::Leave : apply(r, c);
    };
}

std::optional<QString> timeText(const QString& answer) {
    if (!numberOk(answer)) return std::nullopt;
    return FormatTime(answer);
}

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
    // The converted text counts only if it equals the answer, as a fixed word does, or if a number
    // follows the answer's first five characters.
    if (t && (a == *t || (a.size() > 5 && numberOk(a.mid(5))))) r.put(field, *t);
}

void storeText(ApplyRun& r, QString& field, const QString& a) {
    // Trimming serves the blank test only; the text is stored as it came.
    if (!a.trimmed().isEmpty()) r.put(field, a);
}

void storePattern(ApplyRun& r, LaTexts& codes, const QString& a) {
    if (!parsePatternReply || a.isEmpty()) return;
    // Parsed into a copy, so a reply that fails halfway leaves the codes untouched. On success
    // slots 1 to 16 are written one by one and slot 0 is left alone.
    LaTexts parsed = codes;
    if (!parsePatternReply(a, parsed)) return;
    for (int k = 1; k <= 16; ++k)
        r.put(codes[static_cast<std::size_t>(k)], parsed[static_cast<std::size_t>(k)]);
}

// The tests run in order and the first match decides. The external inputs get a fixed scale and an
// empty offset; a source that matches nothing keeps an empty scale.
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

std::optional<double> entryNumber(const CtrlEditor& e, float limit) {
    // The message is shown here, so callers need only return a rejection.
    if (!IsNumberText(e.input)) {
        MsgBox(Lang::MessageText[9], Prompt::Ok, Prompt::Exclamation);
        return std::nullopt;
    }
    // Text that passes the check above but still cannot be converted counts as 0.
    return clampTo(Num::toNumber(e.input.trimmed()).value_or(0), limit);
}

QString timeCmd(double n) {
    return TimeToCmdText(n).toUpper();
}

int channelNumber(const QString& name) {
    if (!name.startsWith(QLatin1Char('D'))) return -1;
    bool ok = false;
    const int n = name.mid(1).trimmed().toInt(&ok);
    // D7 gives 7, while D16 and Dx give -1; callers test for a negative result before using it as
    // an index.
    return ok && n >= 0 && n <= 15 ? n : -1;
}

QString dn(int n) {
    return QStringLiteral("D%1").arg(n);
}

QString laName(const QString& path) {
    QString rest = path;
    // Drops the first three parts of the path, each ending in a backslash; a shorter path gives an
    // empty name.
    for (int i = 0; i < 3; ++i) {
        const auto at = rest.indexOf(QLatin1Char('\\'));
        if (at < 0) return {};
        rest = rest.mid(at + 1);
    }
    const int p = static_cast<int>(rest.indexOf(QLatin1Char('['))) + 1;
    if (p < 2) return {};
    // Keeps what stands before the bracket, less one separating character. For D7 [ON] the bracket
    // is at index 3, p is 4 and the first two characters, D7, remain. No bracket, or one at the
    // very start, has already given an empty name.
    return rest.left(p - 2).trimmed();
}

AltTypeInfo altType(int n) {
    // The stored type is compared with the display words in force, so it must be held in the same
    // language; otherwise no word matches and the type is 0 with an empty keyword.
    const QString& t = CtrlSettings.AltType[static_cast<std::size_t>(n)];
    for (int w = 93; w <= 96; ++w)
        if (t == W(w)) return {w, TrigModeToCmd(W(w))};
    return {0, {}};
}

QString altSource(int n) {
    return QStringLiteral(":TRIGGER:ALTERNATION:SOURCE CHANNEL%1").arg(n);
}

} // namespace CtrlState::Apply
