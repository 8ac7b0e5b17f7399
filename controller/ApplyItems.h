#pragma once
// What the OK's appliers share: the answer checks, the stored-text rules, the source scales, and
// the item table each applier hands to the OK. Each group's applier lives in its own file
// (ApplyFrame, ApplyTimeBase, ApplyTrigger, ApplyAlternation, ApplyAcquireDisplay); the OK walks
// their tables in that order and runs the first item whose key matches CtrlItemKey.
#include "controller/CtrlApply.h"
#include "controller/CtrlEditing.h"

#include <QString>
#include <functional>
#include <optional>
#include <vector>

namespace CtrlState::Apply {

const QString& W(int entry);

// What an item's OK came to: applied, the entry refused (the editor stays open), or nothing chosen.
enum class Branch { Done, Reject, Leave };

using Applier = std::function<Branch(ApplyRun&, const CtrlEditor&)>;

struct Item {
    QString key;
    Applier apply;
    // Set for a family of items under one key prefix: whether the rest of the key is one of them.
    bool (*acceptsRest)(const QString& rest) = nullptr;
};
using Items = std::vector<Item>;

// A list item: nothing applies without a choice.
Applier listItem(std::function<Branch(ApplyRun&, const QString&)> apply);

// The tables, in the language in force.
Items frameItems();
Items timeBaseItems();
Items triggerItems();
Items alternationItems();
Items acquireDisplayItems();

// --- answer checks ---
bool numberOk(const QString& a);
bool onOffOk(const QString& a);
// A word answer counts when it maps to a word other than the fallback, or is the fallback's own
// keyword; an unknown answer is no setting.
bool wordOk(const QString& a, QString (*toText)(const QString&), const char* fallbackAnswer);
bool positionOk(const QString& a);
bool lineOk(const QString& a);
std::optional<QString> timeText(const QString& answer);

// --- stored texts: each writes the field only for a usable answer ---
struct SourceScale {
    QString scale, offset;
    bool laSource = false;
};
void storeWord(ApplyRun& r, QString& field, const QString& a, QString (*toText)(const QString&),
               const char* fallback);
void storeLevel(ApplyRun& r, QString& field, const QString& a, const SourceScale& sc);
void storeSensitivity(ApplyRun& r, QString& field, const QString& a);
void storeTime(ApplyRun& r, QString& field, const QString& a);
void storeThreshold(ApplyRun& r, QString& field, const QString& a);
void storeText(ApplyRun& r, QString& field, const QString& a);
void storePattern(ApplyRun& r, LaTexts& codes, const QString& a);

// For CH1/CH2 the scale and the offset are asked; fixed scales for the external inputs; the
// AC-line word (withAcLine) has scale "0"; any other source is a logic-analyser channel when
// laSources, else has no scale.
SourceScale sourceScale(ApplyRun& r, const QString& source, bool withAcLine, bool laSources);

// --- entries and names ---
// The entry of a number item clamped to +-limit, or a rejection with message 9.
std::optional<double> entryNumber(const CtrlEditor& e, float limit);
QString timeCmd(double n);
// n of "Dn" for 0..15, -1 otherwise.
int channelNumber(const QString& name);
QString dn(int n);
// The LA channel or group name of the selected item's path.
QString laName(const QString& path);

// --- alternation ---
struct AltTypeInfo {
    int type; // 93..96, 0 for none
    QString keyword;
};
AltTypeInfo altType(int n);
QString altSource(int n);

// --- the re-reads, through the OK's own run ---
void timeBaseReread(ApplyRun& r);
void triggerMethodReread(ApplyRun& r);

} // namespace CtrlState::Apply
