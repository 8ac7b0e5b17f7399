/*
 * Keeps the word slots of a settings record in one interface language. Each Rule lists the text
 * entries a slot may hold, and a slot's text is recognised by comparing it with those entries'
 * words in a given language. translateSettings walks a record at a language switch and writes
 * words from DisplayText, so that table must already be in the new language. holdWordsIn walks a
 * record with an explicit language and does not depend on the table's state. Both go slot by slot,
 * through translate or holdIn, which share the lookup wordOf.
 */
#include "controller/SettingWords.h"

#include "core/Texts.h"

namespace SettingWords {

const Rule RunStop{{86}, 87};
const Rule OnOff{{88}, 89};
const Rule ChannelCoupling{{101, 102}, 105};
const Rule Threshold{{90}, Keep};
const Rule GroupSize{{91}, 92};
const Rule TriggerType{{93, 94, 96, 95}, Keep};
// The order matters: triggerTypeOf returns a position in this list, and the cases in
// translateSettings are those positions. Entry 96 stands before 95, so SLOPE is 2 and VIDEO is 3.
const Rule TriggerMethod{{93, 94, 96, 95, 97, 98, 99}, Keep};
const Rule Sampling{{133}, 134};
const Rule Acquisition{{135, 136}, 137};
const Rule DisplayType{{138}, 139};
const Rule Grid{{140, 141}, 142};
const Rule Sweep{{106, 107}, 108};
const Rule Coupling{{101, 102, 103}, 104};
const Rule EdgeSlope{{109, 110}, 111};
const Rule Pulse{{112, 113, 114, 115, 116}, 117};
const Rule Slope{{124, 125, 126, 127, 128}, 129};
const Rule VideoPolarity{{118}, 119};
const Rule VideoSync{{120, 121, 122}, 123};
const Rule PatternCode{{109, 110}, Keep};
const Rule DurationQualifier{{130, 131}, 132};
const Rule EdgeSource{{100}, Keep};

namespace {

const QString& entryText(int entry) {
    return Lang::DisplayText[static_cast<std::size_t>(entry)];
}

// The entry of the rule's words (its otherwise entry included) whose text in language the field
// is, or Keep.
int wordOf(const QString& field, const Rule& rule, int language) {
    for (int e : rule.words)
        if (field == Lang::SettingWordText(e, language)) return e;
    if (rule.otherwise != Keep && field == Lang::SettingWordText(rule.otherwise, language))
        return rule.otherwise;
    return Keep;
}

} // namespace

// The old language is tried first, so a text that is a word in both languages is read as the old
// one. That loop leaves out the otherwise entry: an OnOff slot holding the old word of 89 falls
// through to the last line and gets entry 89 there, as an empty slot does.
void translate(QString& field, const Rule& rule, int newLanguage, int old) {
    for (int e : rule.words)
        if (field == Lang::SettingWordText(e, old)) {
            field = entryText(e);
            return;
        }
    // A word already in the new language keeps its meaning.
    if (wordOf(field, rule, newLanguage) != Keep) return;
    if (rule.otherwise != Keep) field = entryText(rule.otherwise);
}

void holdIn(QString& field, const Rule& rule, int language) {
    if (language != Lang::Chinese && language != Lang::English) return;
    int e = wordOf(field, rule, language);
    // The other language is 1 - language because the two codes are 0 and 1. The wanted language
    // goes first, so a text already right is not reread as a word of the other.
    if (e == Keep) e = wordOf(field, rule, 1 - language);
    if (e != Keep) field = Lang::SettingWordText(e, language);
}

int triggerTypeOf(const QString& method, int language) {
    const std::vector<int>& types = TriggerMethod.words;
    for (std::size_t i = 0; i < types.size(); ++i)
        if (method == Lang::SettingWordText(types[i], language)) return static_cast<int>(i);
    return -1;
}

void translateSettings(CtrlState::CtrlSettingsRecord& s, int newLanguage, int old) {
    // A call with the same language has to stop here: translate would still overwrite a text it
    // does not know with the rule's otherwise entry.
    if (newLanguage == old || (old != 0 && old != 1)) return;
    const auto t = [&](QString& field, const Rule& rule) { translate(field, rule, newLanguage, old); };
    t(s.RunStop, RunStop);
    t(s.CH1Display, OnOff);
    t(s.CH1BWLimit, OnOff);
    t(s.CH1Coupling, ChannelCoupling);
    t(s.CH2Display, OnOff);
    t(s.CH2BWLimit, OnOff);
    t(s.CH2Coupling, ChannelCoupling);
    t(s.LAGroup2, OnOff);
    t(s.LAGroup1, OnOff);
    t(s.LADisplay, OnOff);
    for (int i = 1; i <= 16; ++i)
        t(s.LAChannel[i], OnOff);
    t(s.LAThreshold, Threshold);
    t(s.LAGroup2Size, GroupSize);
    t(s.LAGroup1Size, GroupSize);
    // Both types are translated before the switch below, because the ALTERNATIVE case compares
    // them with words of the new language.
    t(s.AltType[1], TriggerType);
    t(s.AltType[2], TriggerType);

    // A method already in the new language still has its type's fields translated.
    int type = triggerTypeOf(s.TrigMethod, old);
    if (type < 0) type = triggerTypeOf(s.TrigMethod, newLanguage);
    // The old word of entry 96 is found at position 2, so the slot gets the new text of 96 and
    // case 2 translates the slope fields. A method that is a word of neither language leaves type
    // at -1: its text stays and the switch translates nothing.
    if (type >= 0) s.TrigMethod = entryText(TriggerMethod.words[static_cast<std::size_t>(type)]);
    switch (type) {
    case 0: // EDGE
        t(s.EdgeSource, EdgeSource);
        t(s.EdgeSlope, EdgeSlope);
        t(s.EdgeSweep, Sweep);
        t(s.EdgeCoupling, Coupling);
        break;
    case 1: // PULSE
        t(s.PulseMode, Pulse);
        t(s.PulseSweep, Sweep);
        t(s.PulseCoupling, Coupling);
        break;
    case 2: // SLOPE
        t(s.SlopeMode, Slope);
        t(s.SlopeSweep, Sweep);
        t(s.SlopeCoupling, Coupling);
        break;
    case 3: // VIDEO
        t(s.VideoPolarity, VideoPolarity);
        t(s.VideoSync, VideoSync);
        break;
    case 4: // ALTERNATIVE: each channel by its own, already translated, type
        for (int n = 1; n <= 2; ++n) {
            const QString& altType = s.AltType[n];
            if (altType == entryText(93)) {
                t(s.AltEdgeSlope[n], EdgeSlope);
                t(s.AltEdgeCoupling[n], Coupling);
            } else if (altType == entryText(94)) {
                t(s.AltPulseMode[n], Pulse);
                t(s.AltPulseCoupling[n], Coupling);
            } else if (altType == entryText(95)) {
                t(s.AltVideoPolarity[n], VideoPolarity);
                t(s.AltVideoSync[n], VideoSync);
            } else {
                // This branch also takes a type that is none of the three words above, since
                // TriggerType keeps unknown texts as they are.
                t(s.AltSlopeMode[n], Slope);
                t(s.AltSlopeCoupling[n], Coupling);
            }
        }
        break;
    case 5: // PATTERN
        for (int i = 1; i <= 16; ++i)
            t(s.PatternCode[i], PatternCode);
        t(s.PatternSweep, Sweep);
        break;
    case 6: // DURATION
        t(s.DurationQualifier, DurationQualifier);
        t(s.DurationSweep, Sweep);
        break;
    default:
        break;
    }

    t(s.SamplingMode, Sampling);
    t(s.Acquisition, Acquisition);
    t(s.DisplayType, DisplayType);
    t(s.Persist, OnOff);
    t(s.Grid, Grid);
}

// No current trigger type has to be found first: holdIn leaves unknown texts alone, so running it
// over the slots of types not in use puts no default into them.
void holdWordsIn(CtrlState::CtrlSettingsRecord& s, int language) {
    if (language != Lang::Chinese && language != Lang::English) return;
    const auto h = [&](QString& field, const Rule& rule) { holdIn(field, rule, language); };
    h(s.RunStop, RunStop);
    for (QString* f : {&s.CH1Display, &s.CH1BWLimit, &s.CH1Invert, &s.CH2Display, &s.CH2BWLimit, &s.CH2Invert,
                       &s.LADisplay, &s.LAGroup2, &s.LAGroup1, &s.MathDisplay, &s.FFTDisplay, &s.TimeBaseSpare,
                       &s.AntiAliasing, &s.Persist})
        h(*f, OnOff);
    h(s.CH1Coupling, ChannelCoupling);
    h(s.CH2Coupling, ChannelCoupling);
    for (int i = 1; i <= 16; ++i) {
        h(s.LAChannel[i], OnOff);
        h(s.PatternCode[i], PatternCode);
        // DurationCode shares the PatternCode rule.
        h(s.DurationCode[i], PatternCode);
    }
    h(s.LAThreshold, Threshold);
    h(s.LAGroup2Size, GroupSize);
    h(s.LAGroup1Size, GroupSize);
    h(s.TrigMethod, TriggerMethod);
    h(s.EdgeSource, EdgeSource);
    h(s.EdgeSlope, EdgeSlope);
    for (QString* f : {&s.EdgeSweep, &s.PulseSweep, &s.SlopeSweep, &s.PatternSweep, &s.DurationSweep})
        h(*f, Sweep);
    for (QString* f : {&s.EdgeCoupling, &s.PulseCoupling, &s.SlopeCoupling})
        h(*f, Coupling);
    h(s.PulseMode, Pulse);
    h(s.SlopeMode, Slope);
    h(s.VideoPolarity, VideoPolarity);
    h(s.VideoSync, VideoSync);
    for (int n = 1; n <= 2; ++n) {
        h(s.AltType[n], TriggerType);
        h(s.AltEdgeSlope[n], EdgeSlope);
        h(s.AltEdgeCoupling[n], Coupling);
        h(s.AltPulseMode[n], Pulse);
        h(s.AltPulseCoupling[n], Coupling);
        h(s.AltVideoPolarity[n], VideoPolarity);
        h(s.AltVideoSync[n], VideoSync);
        h(s.AltSlopeMode[n], Slope);
        h(s.AltSlopeCoupling[n], Coupling);
    }
    h(s.DurationQualifier, DurationQualifier);
    h(s.SamplingMode, Sampling);
    h(s.Acquisition, Acquisition);
    h(s.DisplayType, DisplayType);
    h(s.Grid, Grid);
}

} // namespace SettingWords
