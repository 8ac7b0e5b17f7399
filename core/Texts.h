#pragma once
// The two shared text tables, always in the current interface language, and that language.
#include <QString>
#include <array>

namespace Lang {

constexpr int Chinese = 0;
constexpr int English = 1;

// 0 Chinese, 1 English.
extern int UILanguage;

// The maker and the model series: the head of the program's files and the Controller tree's root.
inline constexpr char CompanyName[] = "Quorl Technologies,Inc.";
inline constexpr char ModelSeries[] = "QM7200D";

// User messages and message-box titles, indices 0 to 34.
extern std::array<QString, 35> MessageText;
// Controller labels, setting words, default sheet names and measurement names, indices 0 to 162.
extern std::array<QString, 163> DisplayText;

// Loaders: any code other than 0 or 1 leaves the table unchanged.
void LoadMessageText(int language);
void LoadCtrlLabelTable(int language);    // entries 0 to 85, 143, 144
void LoadSettingWordTable(int language);  // entries 86 to 142
void LoadMeasureNameTable(int language);  // entries 145 to 162

// Qt's own texts (the buttons of message boxes, the labels of file dialogs) in the language: 0
// installs Qt's Chinese translations, 1 removes them, any other code changes nothing. False when the
// Chinese translations are wanted but not installed on this machine.
bool LoadQtTranslations(int language);

// The text of setting word entry (86 to 142) in a language, whatever the table holds now; "" for
// any other entry or language.
QString SettingWordText(int entry, int language);

} // namespace Lang
