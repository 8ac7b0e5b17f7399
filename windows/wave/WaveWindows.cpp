#include "windows/wave/WaveWindows.h"

#include "controller/CtrlSettings.h"
#include "core/Texts.h"
#include "link/LinkState.h"
#include "transfer/Transfer.h"
#include "windows/common/RefreshFlags.h"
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
    WaveForms[static_cast<std::size_t>(index)] = w;
    w->setTag(index);
    const WaveDoc& doc = SheetState::WaveDoc[static_cast<std::size_t>(index)];
    if (why == DocOpen::New) {
        w->setProgressColours(true);
        w->placeChannelBoxes(LinkState::LAShown);
        // A new window offers Math only while the instrument shows it.
        if (CtrlState::CtrlSettings.MathDisplay == Lang::DisplayText[88]) {
            w->ChkCH[2]->setEnabled(true);
        } else {
            w->ChkCH[2]->setEnabled(false);
            w->ChkCH[2]->setChecked(false);
        }
    } else {
        w->setProgressColours(doc.ColorDisplay);
        // Only the layout of a sheet just read follows the state it was saved in; a window opened
        // again shows the logic analyser's box as the program does now, so a ticked box can
        // always be unticked.
        w->placeChannelBoxes(why == DocOpen::Rebuild ? doc.SavedLAShown : LinkState::LAShown);
    }
    if (applyTexts) applyTexts(w);
    DocWindows::addChild(w);
    DocWindows::setCaption(w, doc.Name);
    return w;
}

bool close(int index) {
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
            w->LblRefreshValue->repaint();
        }
    };
    TransferState::waveProgressVisible = [](int index, bool visible) {
        if (frmWave* w = find(index)) w->picRefreshProgress->setVisible(visible);
    };
    DocWindowKind k;
    k.open = [applyTexts](int index, DocOpen why) { return open(index, why, applyTexts); };
    k.find = [](int index) -> QWidget* { return find(index); };
    k.retag = [](int, int to) {
        // The removal closed both windows; when one is still open for slot to, it shows the moved
        // record from its next first tick.
        if (frmWave* w = find(to)) {
            w->setTag(to);
            DocWindows::setCaption(w, SheetState::WaveDoc[static_cast<std::size_t>(to)].Name);
            w->Form_Load();
        }
    };
    k.close = [](int index) { return close(index); };
    k.retranslate = [applyTexts](int index) {
        if (frmWave* w = find(index); w && applyTexts) applyTexts(w);
    };
    // A download writes its record by slot, so nothing may move records under it.
    k.busy = [] { return RefreshFlags::WaveRefreshing; };
    return k;
}

} // namespace WaveWindows
