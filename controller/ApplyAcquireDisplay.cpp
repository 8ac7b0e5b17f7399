// The OK of the Acquire and Display groups' items.
#include "controller/ApplyItems.h"

#include "controller/CtrlTree.h"
#include "core/Clock.h"
#include "link/Keywords.h"
#include "link/SettingConversions.h"

namespace CtrlState::Apply {

using namespace Keywords;

namespace {

// The record and the tree node take what the instrument reports after the change, not the choice
// itself; the 50 ms pause comes before the query.
Branch samplingMode(ApplyRun& r, const QString& c) {
    auto& s = CtrlSettings;
    r.send(QStringLiteral(":ACQUIRE:MODE ") + SampModeToCmd(c));
    Pause(50);
    storeWord(r, s.SamplingMode, r.query(QStringLiteral(":ACQUIRE:MODE?")), &SampModeToText, "EQUAL_TIME");
    r.node(7, 3, W(73), s.SamplingMode);
    return Branch::Done;
}

// There is no read-back here: the choice itself is stored and shown, and row 7, cell 2 is rebuilt
// only once the record holds it.
Branch acquisition(ApplyRun& r, const QString& c) {
    r.send(QStringLiteral(":ACQUIRE:TYPE ") + AcqTypeToCmd(c));
    r.put(CtrlSettings.Acquisition, c);
    r.node(7, 2, W(75), c);
    r.rebuild(7, 2);
    return Branch::Done;
}

// Works like samplingMode, but asks back without a pause.
Branch displayType(ApplyRun& r, const QString& c) {
    auto& s = CtrlSettings;
    r.send(QStringLiteral(":DISPLAY:TYPE ") + DispTypeToCmd(c));
    storeWord(r, s.DisplayType, r.query(QStringLiteral(":DISPLAY:TYPE?")), &DispTypeToText, "DOTS");
    r.node(8, 2, W(80), s.DisplayType);
    return Branch::Done;
}

// An item whose choice is sent and stored as it stands, with no read-back.
struct Plain {
    int label;
    QString* field;
    int row, cell;
    // Must end in a space, since the argument is appended directly.
    const char* head;
    // Null sends the choice unchanged: with Averages, a choice of 16 goes out as
    // ":ACQUIRE:AVERAGES 16".
    QString (*toCmd)(const QString&);
};

} // namespace

Items acquireDisplayItems() {
    auto& s = CtrlSettings;
    // The handler copies p, because the Plain passed in is a temporary that is gone before the
    // handler runs.
    const auto plain = [](const Plain& p) {
        return listItem([p](ApplyRun& r, const QString& c) {
            r.send(QString::fromLatin1(p.head) + (p.toCmd ? p.toCmd(c) : c));
            r.put(*p.field, c);
            r.node(p.row, p.cell, W(p.label), c);
            return Branch::Done;
        });
    };
    // Each key is the group's text followed directly by the item's.
    const QString& acquire = W(72);
    const QString& display = W(79);
    return {
        {acquire + W(73), listItem(&samplingMode)},
        {acquire + W(75), listItem(&acquisition)},
        {acquire + W(76), plain({76, &s.Averages, 7, 5, ":ACQUIRE:AVERAGES ", nullptr})},
        {display + W(80), listItem(&displayType)},
        {display + W(81), plain({81, &s.Persist, 8, 3, ":DISPLAY:PERSIST ", &OnOffToCmd})},
        {display + W(82), plain({82, &s.Grid, 8, 5, ":DISPLAY:GRID ", &GridToCmd})},
    };
}

} // namespace CtrlState::Apply
