#include "windows/replay/ReplayWindows.h"

#include "sheet/Documents.h"
#include "windows/replay/frmRecordPlay.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <algorithm>

namespace ReplayWindows {

std::array<QPointer<frmRecordPlay>, SheetLimits::RecordSlots> RecordForms;

namespace {

bool validSlot(int index) {
    return index >= 0 && index < SheetLimits::RecordSlots;
}

QWidget* open(int index, bool fresh) {
    if (!validSlot(index)) return nullptr;
    if (frmRecordPlay* w = find(index)) {
        DocWindows::activate(w);
        return w;
    }
    auto* w = new frmRecordPlay();
    DocWindows::setCaption(w, Documents::caption(DocKind::Record, index));
    w->setTag(index);
    RecordForms[std::size_t(index)] = w;
    if (fresh) w->setUpNewDocument();
    // Room for a screen of the instrument's proportions beside the strips.
    if (QMdiSubWindow* frame = DocWindows::addChild(w)) {
        const QSize room = DocWindows::mdiArea() ? DocWindows::mdiArea()->viewport()->size() : QSize(680, 560);
        frame->resize(std::min(680, std::max(room.width() - frame->x(), 420)),
                      std::min(560, std::max(room.height() - frame->y(), 300)));
    }
    return w;
}

bool close(int index) {
    const QPointer<frmRecordPlay> w = find(index);
    if (!w) return true;
    DocWindows::closeWindow(w);
    return !w || w->unloaded();
}

} // namespace

frmRecordPlay* find(int index) {
    if (!validSlot(index)) return nullptr;
    frmRecordPlay* w = RecordForms[std::size_t(index)];
    return w && !w->unloaded() ? w : nullptr;
}

DocWindowKind Kind() {
    SheetState::RecordReplayPause = [](int index) {
        if (frmRecordPlay* w = find(index))
            w->RecordReplayPause();
        else if (validSlot(index))
            SheetState::RecordDoc[std::size_t(index)].ReplayStatus = 1;
    };
    DocWindowKind k;
    k.open = [](int index, DocOpen why) { return open(index, why == DocOpen::New); };
    k.find = [](int index) -> QWidget* { return find(index); };
    // A removal moved the record of from down to to: its window goes with it and loads itself again
    // for it (a new first render), in its place on the screen.
    k.retag = [](int from, int to) {
        if (!validSlot(from) || !validSlot(to) || from == to) return;
        frmRecordPlay* w = find(from);
        RecordForms[std::size_t(from)] = nullptr;
        if (!w) return;
        RecordForms[std::size_t(to)] = w;
        w->setTag(to);
        DocWindows::setCaption(w, Documents::caption(DocKind::Record, to));
        w->Form_Load();
    };
    k.close = [](int index) { return close(index); };
    k.retranslate = [](int index) {
        if (frmRecordPlay* w = find(index)) w->retranslate();
    };
    // Replays are timer-driven and hold no record across a wait.
    k.busy = [] { return false; };
    return k;
}

} // namespace ReplayWindows
