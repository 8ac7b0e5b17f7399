/*
 * Passes a language change on to the open document windows and then to the registered word
 * loaders, which run in the order they were added.
 */
#include "app/ShellTexts.h"

#include "sheet/DocWindows.h"
#include "sheet/Documents.h"

#include <vector>

namespace ShellTexts {

namespace {
// A static inside the function exists from its first use, so loaders can be registered even during
// static initialisation.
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
    // Each kind rewrites its own windows, and only those that have been shown.
    for (int k = 0; k < DocKindCount; ++k) {
        const auto kind = static_cast<DocKind>(k);
        const DocWindowKind& ops = DocWindows::kind(kind);
        // A kind without a retranslate function is skipped.
        if (!ops.retranslate) continue;
        // The record must be marked shown and its window must still be found; either alone is not
        // enough.
        for (int i = 0; i < Documents::count(kind); ++i)
            if (Documents::windowShown(kind, i) && DocWindows::find(kind, i)) ops.retranslate(i);
    }
    for (const auto& loader : wordsLoaders())
        loader(language);
}

} // namespace ShellTexts
