#pragma once
// The language switch's step that rewrites the word texts of the Controller's settings record from
// the old language's words into the new language's, once the display-text tables hold the new
// language. The rules themselves are the Controller's (controller/SettingWords.h).
#include "controller/SettingWords.h"

// The Controller's record, CtrlSettings.
void TranslateSettingTexts(int newLanguage, int oldLanguage);
