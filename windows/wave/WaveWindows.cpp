/*
 * Keeps one waveform window per record slot and supplies the functions through which the registry
 * opens, finds, closes and retranslates it. Lookups go through find, which checks the slot and
 * passes over windows that have already unloaded. Opening builds a frmWave, binds it to its slot
 * and sets it up from the record before it becomes a child window. Kind also installs the hooks
 * that carry download progress into the window of the slot concerned.
 */
#include "windows/wave/WaveWindows.h"

#include "controller/CtrlSettings.h"
#include "core/Texts.h"
#include "link/LinkState.h"
#include "transfer/Transfer.h"
#include "windows/common/RefreshFlags.h"
#include "windows/wave/ChannelBoxes.h"
#include "windows/wave/frmWave.h"

#include <QCheckBox>
#include <QFrame>
#include <QLabel>

namespace WaveWindows {

std::array<QPointer<frmWave>, SheetLimits::WaveSlots> WaveForms;

namespace {

bool validSlot(int index) {
    return index >= 0 && index < SheetLimits::WaveSlots;
}

QWidget* open(int index, DocOpen why, const std::function<void(QWidget*)>& applyTexts) {
    if (!validSlot(index)) return nullptr;
    if (frmWave* w = find(index)) {
        DocWindows::activate(w);
        return w;
    }
    auto* w = new frmWave();
    // The slot may still point at an unloaded window. It is simply replaced, as that window
    // finishes its own close.
    WaveForms[static_cast<std::size_t>(index)] = w;
    // The window's timer does nothing until the tag names a record.
    w->setTag(index);
    const WaveDoc& doc = SheetState::WaveDoc[static_cast<std::size_t>(index)];
    // A new record starts in colour, whatever ColorDisplay holds.
    w->setProgressColours(why == DocOpen::New || doc.ColorDisplay);
    const ChannelBoxes::OpenLayout layout = ChannelBoxes::LayoutOnOpen(
        why, LinkState::LAShown, doc.SavedLAShown, CtrlState::CtrlSettings.MathDisplay == Lang::DisplayText[88]);
    w->placeChannelBoxes(layout.laRow);
    if (layout.touchMath) {
        w->ChkCH[2]->setEnabled(layout.mathEnabled);
        if (!layout.mathEnabled) w->ChkCH[2]->setChecked(false);
    }
    if (applyTexts) applyTexts(w);
    DocWindows::addChild(w);
    DocWindows::setCaption(w, doc.Name);
    return w;
}

bool close(int index) {
    // A QPointer, because closeWindow may destroy the window. The result is true when it is gone
    // or unloaded and false when it refused to close.
    const QPointer<frmWave> w = find(index);
    if (!w) return true;
    DocWindows::closeWindow(w);
    return !w || w->unloaded();
}

} // namespace

frmWave* find(int index) {
    if (!validSlot(index)) return nullptr;
    frmWave* w = WaveForms[static_cast<std::size_t>(index)];
    return w && !w->unloaded() ? w : nullptr;
}

void PlaceLABoxes(bool shown) {
    for (int i = 0; i < SheetState::WaveCount && i < SheetLimits::WaveSlots; ++i)
        if (frmWave* w = find(i); w && SheetState::WaveDoc[static_cast<std::size_t>(i)].WindowShown)
            w->placeChannelBoxes(shown);
}

DocWindowKind Kind(std::function<void(QWidget*)> applyTexts) {
    TransferState::waveProgressText = [](int index, const QString& text) {
        if (frmWave* w = find(index)) {
            w->LblRefreshValue->setText(text);
            // repaint paints at once instead of waiting for the event loop.
            w->LblRefreshValue->repaint();
        }
    };
    TransferState::waveProgressVisible = [](int index, bool visible) {
        if (frmWave* w = find(index)) w->picRefreshProgress->setVisible(visible);
    };
    DocWindowKind k;
    k.open = [applyTexts](int index, DocOpen why) { return open(index, why, applyTexts); };
    k.find = [](int index) -> QWidget* { return find(index); };
    // The removal has closed the window of slot to before it moves a record there, and opens that
    // slot's window afresh; a waveform window never moves between slots.
    k.retag = [](int, int) {};
    k.close = [](int index) { return close(index); };
    k.retranslate = [applyTexts](int index) {
        if (frmWave* w = find(index); w && applyTexts) applyTexts(w);
    };
    // A download writes its record by slot, so nothing may move records under it.
    k.busy = [] { return RefreshFlags::WaveRefreshing; };
    return k;
}

} // namespace WaveWindows
