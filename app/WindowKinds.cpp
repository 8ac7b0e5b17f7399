#include "app/WindowKinds.h"

#include "app/TextTables.h"
#include "core/Texts.h"
#include "sheet/DocWindows.h"
#include "windows/measure/MeasureWindows.h"
#include "windows/memwave/MemWaveWindows.h"
#include "windows/replay/ReplayWindows.h"
#include "windows/wave/WaveWindows.h"

namespace {

// A kind's operations with its text table written on every open and language switch.
DocWindowKind withTexts(DocWindowKind k, TextTables::Loader loader) {
    auto open = k.open;
    k.open = [open, loader](int index, bool fresh) -> QWidget* {
        QWidget* w = open ? open(index, fresh) : nullptr;
        if (w) TextTables::ApplyTexts(w, loader, Lang::UILanguage);
        return w;
    };
    auto retranslate = k.retranslate;
    auto find = k.find;
    k.retranslate = [retranslate, find, loader](int index) {
        if (QWidget* w = find ? find(index) : nullptr) TextTables::ApplyTexts(w, loader, Lang::UILanguage);
        if (retranslate) retranslate(index);
    };
    return k;
}

} // namespace

// Each window kind adds its registration here (one call per kind), wrapping its open and
// retranslate operations with the kind's text table from app/TextTables.
void RegisterDocumentWindowKinds() {
    DocWindows::registerKind(DocKind::Measure,
                             withTexts(MeasureWindows::MeasureKind([](QWidget* dialog) {
                                           TextTables::LoadPassFailText(dialog, Lang::UILanguage);
                                       }),
                                       TextTables::Loader::Measure));
    DocWindows::registerKind(DocKind::Wave, withTexts(WaveWindows::Kind({}), TextTables::Loader::Wave));
    DocWindows::registerKind(DocKind::Data, withTexts(MeasureWindows::DataKind(), TextTables::Loader::Data));
    DocWindows::registerKind(DocKind::Record, withTexts(ReplayWindows::Kind({}), TextTables::Loader::RecordPlay));
    DocWindows::registerKind(DocKind::MemWave, withTexts(MemWaveWindows::Kind(), TextTables::Loader::MemoryWave));
}
