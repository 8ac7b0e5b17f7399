#include "app/WindowKinds.h"

#include "app/TextTables.h"
#include "core/Texts.h"
#include "sheet/DocWindows.h"
#include "windows/measure/MeasureWindows.h"
#include "windows/memwave/MemWaveWindows.h"
#include "windows/replay/ReplayWindows.h"
#include "windows/wave/WaveWindows.h"

#include <optional>

namespace {

// A kind's operations with its text table written on every open and language switch (the waveform
// window has a table of its own for the switch, whose refresh label differs).
DocWindowKind withTexts(DocWindowKind k, TextTables::Loader loader, std::optional<TextTables::Loader> onSwitch = {}) {
    auto open = k.open;
    k.open = [open, loader](int index, DocOpen why) -> QWidget* {
        QWidget* w = open ? open(index, why) : nullptr;
        if (w) TextTables::ApplyTexts(w, loader, Lang::UILanguage);
        return w;
    };
    auto retranslate = k.retranslate;
    auto find = k.find;
    const TextTables::Loader switchLoader = onSwitch.value_or(loader);
    k.retranslate = [retranslate, find, switchLoader](int index) {
        if (QWidget* w = find ? find(index) : nullptr) TextTables::ApplyTexts(w, switchLoader, Lang::UILanguage);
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
    DocWindows::registerKind(DocKind::Wave, withTexts(WaveWindows::Kind({}), TextTables::Loader::Wave,
                                                               TextTables::Loader::AllWave));
    DocWindows::registerKind(DocKind::Data, withTexts(MeasureWindows::DataKind(), TextTables::Loader::Data));
    DocWindows::registerKind(DocKind::Record, withTexts(ReplayWindows::Kind(), TextTables::Loader::RecordPlay));
    DocWindows::registerKind(DocKind::MemWave, withTexts(MemWaveWindows::Kind(), TextTables::Loader::MemoryWave));
}
