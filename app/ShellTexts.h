#pragma once
// Naming of control arrays, and the text loaders of the open document windows.
#include <QString>
#include <functional>

namespace ShellTexts {

// The objectName of member index of a control array ("NewOption" 2 is "NewOption_2").
QString arrayName(const QString& base, int index);

// Rewrites the texts of every document window that has been shown (its record's WindowShown), in
// the current language, through its kind's retranslate in the registry (sheet/DocWindows.h).
// Any code but 0 and 1 changes nothing.
void LoadAllDocumentTexts(int language);

// Registered by the document kinds that renew more than their control texts on a switch (the words
// of the measurement table, the replay status line); each runs after the control texts.
void addDocumentWordsLoader(std::function<void(int language)> loader);

} // namespace ShellTexts
