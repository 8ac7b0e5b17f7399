#pragma once
#include <QString>

// Applying an interface language to the whole program, and translating the stored setting words
// when the language changes.

// Sets the help file and the Language checks, reloads the text tables and rewrites the texts of the
// main window, its panes and every shown document window. Any code but 0 and 1 changes no text.
void ApplyLanguage(int& language);

// The help file of a language, next to the program.
QString HelpFileFor(int language);
