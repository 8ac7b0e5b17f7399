/*
 * Passes the one shared settings record to the Controller's translation rules.
 */
#include "app/TranslateSettings.h"

void TranslateSettingTexts(int newLanguage, int oldLanguage) {
    SettingWords::translateSettings(CtrlState::CtrlSettings, newLanguage, oldLanguage);
}
