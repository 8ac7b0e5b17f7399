// The item editor's OK: the identification probe, then the item that CtrlItemKey names, applied
// through one run that keeps what it replaced, so a link lost on the way takes it all back. What
// each group's items do lives in the Apply*.cpp files beside this one.
#include "controller/CtrlApply.h"

#include "controller/ApplyItems.h"
#include "controller/CtrlTree.h"
#include "core/Numbers.h"
#include "core/Prompts.h"
#include "core/Texts.h"
#include "link/LinkState.h"
#include "link/ReplyParse.h"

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
    bool seen = false;
    for (const FieldWrite& w : fields)
        seen = seen || w.field == &field;
    if (!seen) fields.push_back({&field, field, value});
    for (FieldWrite& w : fields)
        if (w.field == &field) w.now = value;
    field = value;
}

void ApplyRun::node(int row, int cell, const QString& label, const QString& value) {
    const QString text = ItemText(label, value);
    NodeWrite w{row, cell, CtrlNodeText(row, cell, CellOwner::ByLabel), text};
    // A shared cell resolves by label; read the old text of the item this text goes to.
    if (const CtrlNodeRef ref = ResolveCtrlNode(row, cell, CellOwner::ByLabel, &text); CtrlNodeValid(ref))
        w.old = CurrentCtrlTree()[static_cast<std::size_t>(ref.index)].text;
    nodes.push_back(w);
    SetCtrlNodeText(row, cell, text);
}

void ApplyRun::rebuild(int row, int cell) {
    SaveCtrlTreeExpandState();
    BuildCtrlTree();
    RestoreCtrlTreeExpandState();
    SelectCtrlNode(row, cell, CellOwner::First);
    rebuilt = true;
}

bool ApplyRun::lost() const {
    return !LinkState::Connected || silent;
}

void ApplyRun::rollback() {
    // Only what this run wrote and nobody changed since goes back.
    for (auto it = fields.rbegin(); it != fields.rend(); ++it)
        if (*it->field == it->now) *it->field = it->old;
    if (rebuilt) {
        SaveCtrlTreeExpandState();
        BuildCtrlTree();
        RestoreCtrlTreeExpandState();
        return;
    }
    for (auto it = nodes.rbegin(); it != nodes.rend(); ++it) {
        const CtrlNodeRef ref = ResolveCtrlNode(it->row, it->cell, CellOwner::ByLabel, &it->now);
        if (CtrlNodeValid(ref) && CurrentCtrlTree()[static_cast<std::size_t>(ref.index)].text == it->now)
            SetCtrlNodeText(it->row, it->cell, it->old);
    }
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
    if (r.lost()) {
        r.rollback();
        r.reportLost();
        return EditorOutcome::Close;
    }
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
