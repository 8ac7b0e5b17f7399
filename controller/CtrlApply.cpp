// The item editor's OK: the identification probe, then the item that CtrlItemKey names, applied
// through one run that stores only answers that came. What each group's items do lives in the
// Apply*.cpp files beside this one.
#include "controller/CtrlApply.h"

#include "controller/ApplyItems.h"
#include "controller/CtrlTree.h"
#include "core/Numbers.h"
#include "core/Prompts.h"
#include "core/Texts.h"
#include "link/LinkState.h"
#include "link/ReplyParse.h"

#include <algorithm>

namespace CtrlState {

using Apply::Branch;

namespace {

// The first item of the groups' tables, in their order, whose key is the editor's.
Branch dispatch(ApplyRun& r, const CtrlEditor& e) {
    const QString& key = CtrlItemKey;
    for (Apply::Items (*table)() : {&Apply::frameItems, &Apply::timeBaseItems, &Apply::triggerItems,
                                    &Apply::alternationItems, &Apply::acquireDisplayItems})
        for (const Apply::Item& item : table()) {
            const bool match = item.acceptsRest
                                   ? key.startsWith(item.key) && item.acceptsRest(key.mid(item.key.size()))
                                   : key == item.key;
            if (match) return item.apply(r, e);
        }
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
    if (std::none_of(fields.begin(), fields.end(), [&](const auto& f) { return f.first == &field; }))
        fields.emplace_back(&field, field);
    field = value;
}

bool ApplyRun::changedAnything() const {
    return std::any_of(fields.begin(), fields.end(), [](const auto& f) { return *f.first != f.second; });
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
    const Branch b = dispatch(r, e);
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

} // namespace CtrlState
