#include "windows/memwave/MemWaveWindows.h"

#include "sheet/Documents.h"
#include "sheet/SheetState.h"
#include "windows/memwave/frmOpenWaveform.h"
#include "windows/memwave/frmPrgressSave.h"

#include <QPointer>
#include <array>

namespace MemWaveWindows {

namespace {

std::array<QPointer<frmOpenWaveform>, SheetLimits::MemWaveSlots> MemWaveForms;

bool valid(int index) {
    return index >= 0 && index < SheetLimits::MemWaveSlots;
}

} // namespace

frmOpenWaveform* find(int index) {
    if (!valid(index)) return nullptr;
    frmOpenWaveform* w = MemWaveForms[size_t(index)];
    // A window on its way out (closed, deletion pending) is no longer the slot's window.
    return w && !w->isUnloaded() ? w : nullptr;
}

frmOpenWaveform* open(int index, bool) {
    if (!valid(index)) return nullptr;
    if (frmOpenWaveform* w = find(index)) return w;
    auto* w = new frmOpenWaveform(index);
    w->setAttribute(Qt::WA_DeleteOnClose);
    MemWaveForms[size_t(index)] = w;
    DocWindows::addChild(w);
    return w;
}

bool close(int index) {
    frmOpenWaveform* w = find(index);
    if (!w) return true;
    if (w->exporting()) return false;
    QWidget* frame = w->parentWidget();
    const bool closed = frame ? frame->close() : w->close();
    if (closed) MemWaveForms[size_t(index)] = nullptr;
    return closed;
}

bool busy() {
    return MemWaveState::CsvSaving;
}

DocWindowKind Kind() {
    DocWindowKind k;
    k.open = [](int index, DocOpen why) -> QWidget* { return open(index, why == DocOpen::New); };
    k.find = [](int index) -> QWidget* { return find(index); };
    // A removal moved the record of from down to to: its window goes with it and loads itself again
    // for it, in its place on the screen.
    k.retag = [](int from, int to) {
        if (!valid(from) || !valid(to) || from == to) return;
        frmOpenWaveform* w = find(from);
        MemWaveForms[size_t(from)] = nullptr;
        if (!w) return;
        MemWaveForms[size_t(to)] = w;
        w->setIndex(to);
        DocWindows::setCaption(w, Documents::caption(DocKind::MemWave, to));
        w->Form_Load();
    };
    k.close = [](int index) { return close(index); };
    k.retranslate = [](int) {};
    k.busy = [] { return busy(); };
    return k;
}

} // namespace MemWaveWindows
