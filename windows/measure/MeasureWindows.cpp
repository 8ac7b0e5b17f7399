/*
 * Keeps one guarded pointer per record slot for the measurement and data windows and packs the
 * operations on them into DocWindowKind callbacks. Opening a slot brings its existing window to
 * the front or creates one, so a slot has at most one window in its array. When a record moves to
 * another slot, retagging moves the window with it, which keeps array index, window tag and record
 * index equal.
 */
#include "windows/measure/MeasureWindows.h"

#include "sheet/SheetState.h"
#include "windows/common/RefreshFlags.h"
#include "windows/measure/TableRefresh.h"
#include "windows/measure/frmData.h"
#include "windows/measure/frmMeasure.h"

#include <QPointer>
#include <array>

namespace MeasureWindows {

namespace {

// A QPointer turns null when its window is destroyed, so a closed window frees its slot without
// any code here.
std::array<QPointer<frmMeasure>, SheetLimits::MeasureSlots> MeasureForms;
std::array<QPointer<frmData>, SheetLimits::DataSlots> DataForms;

// Gives null both for an index outside the array and for an empty slot, so callers need a single
// test.
template <typename Form, std::size_t N> Form* formAt(const std::array<QPointer<Form>, N>& forms, int index) {
    return index >= 0 && index < int(N) ? forms[std::size_t(index)].data() : nullptr;
}

// The tag is set first, so the window already knows its slot when addChild receives it.
template <typename Form, typename Records> void showNew(Form* w, int index, const Records& records) {
    w->setTag(index);
    DocWindows::addChild(w);
    DocWindows::setCaption(w, records[std::size_t(index)].Name);
}

// After a removal moved the record of from into to: the window of from shows to from now on and
// loads itself again for it.
template <typename Form, std::size_t N, typename Records>
void retagForm(std::array<QPointer<Form>, N>& forms, int from, int to, const Records& records) {
    if (from < 0 || from >= int(N) || to < 0 || to >= int(N) || from == to) return;
    Form* w = forms[std::size_t(from)].data();
    forms[std::size_t(from)] = nullptr;
    // The window that showed the overwritten record closes. If record 3 moves to 2, slot 3 is
    // emptied, the old window of 2 closes and the window of 3 takes slot 2.
    if (Form* old = forms[std::size_t(to)].data(); old && old != w) old->close();
    // Done even when w is null, so the target slot does not go on pointing at the window of the
    // overwritten record.
    forms[std::size_t(to)] = w;
    if (!w) return;
    w->setTag(to);
    DocWindows::setCaption(w, records[std::size_t(to)].Name);
    w->Form_Load();
}

template <typename Form, std::size_t N> bool closeForm(std::array<QPointer<Form>, N>& forms, int index) {
    Form* w = formAt(forms, index);
    if (!w) return true;
    // A window inside a parent is closed through that parent, so no empty frame is left behind.
    // The result is false when the close is refused; a slot without a window counts as closed.
    QWidget* frame = w->parentWidget() ? w->parentWidget() : w;
    return frame->close();
}

} // namespace

frmMeasure* MeasureForm(int index) {
    return formAt(MeasureForms, index);
}

frmData* DataForm(int index) {
    return formAt(DataForms, index);
}

DocWindowKind MeasureKind(std::function<void(QWidget*)> passFailTexts) {
    // A static member, shared by all measurement windows, so MeasureKind has to run before a
    // limits dialog needs its texts.
    frmMeasure::passFailTexts = std::move(passFailTexts);
    DocWindowKind k;
    k.open = [](int index, DocOpen) -> QWidget* {
        if (index < 0 || index >= int(MeasureForms.size())) return nullptr;
        if (frmMeasure* w = MeasureForm(index)) {
            DocWindows::activate(w);
            return w;
        }
        auto* w = new frmMeasure();
        // Stored before showNew, so that a lookup during the adding already finds this window.
        MeasureForms[std::size_t(index)] = w;
        showNew(w, index, SheetState::MeasureDoc);
        return w;
    };
    k.find = [](int index) -> QWidget* { return MeasureForm(index); };
    k.retag = [](int from, int to) { retagForm(MeasureForms, from, to, SheetState::MeasureDoc); };
    k.close = [](int index) { return closeForm(MeasureForms, index); };
    // A language switch redraws every shown window, loaded or not, so the stored verdicts follow.
    k.retranslate = [](int index) {
        if (frmMeasure* w = MeasureForm(index)) {
            w->DispMeasure(index);
            w->Form_Resize(); // the buttons fit their new captions
        }
    };
    // Busy while a single load runs and also between the loads of a continuous refresh.
    k.busy = [] { return TableRefresh::MeasureRefreshing || RefreshFlags::MeasureAutoRefresh; };
    return k;
}

DocWindowKind DataKind() {
    DocWindowKind k;
    k.open = [](int index, DocOpen) -> QWidget* {
        if (index < 0 || index >= int(DataForms.size())) return nullptr;
        if (frmData* w = DataForm(index)) {
            DocWindows::activate(w);
            return w;
        }
        auto* w = new frmData();
        DataForms[std::size_t(index)] = w;
        showNew(w, index, SheetState::DataDoc);
        w->applySheetLayout();
        return w;
    };
    k.find = [](int index) -> QWidget* { return DataForm(index); };
    k.retag = [](int from, int to) { retagForm(DataForms, from, to, SheetState::DataDoc); };
    k.close = [](int index) { return closeForm(DataForms, index); };
    k.retranslate = [](int index) {
        if (frmData* w = DataForm(index)) w->Form_Resize();
    };
    k.busy = [] { return TableRefresh::DataRefreshing || RefreshFlags::DataAutoRefresh; };
    return k;
}

} // namespace MeasureWindows
