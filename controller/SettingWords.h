#pragma once
// The words the setting slots of CtrlSettings hold (ON, OFF, trigger types, couplings ...), the
// same word in either language, and the two ways a record's words follow the interface language:
// a language switch translates them, a control file's words are taken in either language and
// held in the current one. Numbers with units and texts that read the same in both languages are
// left alone.
#include "controller/CtrlSettings.h"

#include <QString>
#include <vector>

namespace SettingWords {

// The words a field holds, as DisplayText entries, and the entry it takes at a switch when its
// text is a word of neither language (Keep: the text stays).
constexpr int Keep = -1;
struct Rule {
    std::vector<int> words;
    int otherwise;
};

extern const Rule RunStop, OnOff, ChannelCoupling, Threshold, GroupSize, TriggerType, TriggerMethod,
    Sampling, Acquisition, DisplayType, Grid, Sweep, Coupling, EdgeSlope, Pulse, Slope, VideoPolarity,
    VideoSync, PatternCode, DurationQualifier, EdgeSource;

// One field at a switch from old to newLanguage, with DisplayText already in newLanguage: a word of
// old becomes that word of the new language, a word already in the new language stays, and any
// other text (the empty one too) takes the rule's otherwise entry.
void translate(QString& field, const Rule& rule, int newLanguage, int old);
// One field read from a file: a word of either language becomes that word of language; any other
// text stays as it is.
void holdIn(QString& field, const Rule& rule, int language);

// The trigger types in the order the method is compared: EDGE, PULSE, SLOPE, VIDEO, ALTERNATIVE,
// PATTERN, DURATION. The index of the one whose word of language the method is, or -1.
int triggerTypeOf(const QString& method, int language);

// The language switch of a whole record: the general fields, then the fields of the current trigger
// type only (whose method may be a word of either language), then acquisition and display. The
// same language, or an old language other than 0 and 1, changes nothing.
void translateSettings(CtrlState::CtrlSettingsRecord& s, int newLanguage, int old);

// Every word slot of a record, in every trigger type, held in language (0 or 1; any other code
// changes nothing).
void holdWordsIn(CtrlState::CtrlSettingsRecord& s, int language);

} // namespace SettingWords
