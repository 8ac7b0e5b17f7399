#include "app/ShellTexts.h"

#include "app/AppState.h"
#include "app/TextTables.h"
#include "app/frmMain.h"

#include <QMdiArea>
#include <QMdiSubWindow>

#include <vector>

namespace ShellTexts {

namespace {
std::vector<std::function<void(int)>>& wordsLoaders() {
    static std::vector<std::function<void(int)>> loaders;
    return loaders;
}
} // namespace

void addDocumentWordsLoader(std::function<void(int language)> loader) {
    if (loader) wordsLoaders().push_back(std::move(loader));
}

QString arrayName(const QString& base, int index) {
    return base + QLatin1Char('_') + QString::number(index);
}

void LoadAllDocumentTexts(int language) {
    if (language != 0 && language != 1) return;
    if (frmMain* m = AppState::fMainForm) {
        for (QMdiSubWindow* sub : m->mdiArea->subWindowList()) {
            QWidget* w = sub->widget();
            if (!w) continue;
            const QString kind = w->objectName();
            using L = TextTables::Loader;
            const L loader = kind == QLatin1String("frmWave")           ? L::AllWave
                             : kind == QLatin1String("frmData")         ? L::Data
                             : kind == QLatin1String("frmMeasure")      ? L::Measure
                             : kind == QLatin1String("frmRecordPlay")   ? L::RecordPlay
                             : kind == QLatin1String("frmOpenWaveform") ? L::MemoryWave
                                                                        : L::MainMenu;
            if (loader != L::MainMenu) TextTables::ApplyTexts(w, loader, language);
        }
    }
    for (const auto& loader : wordsLoaders())
        loader(language);
}

} // namespace ShellTexts
