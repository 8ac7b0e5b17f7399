#pragma once
// Rewrites the word texts of the Controller's settings record from the old language's words into the
// new language's, once the display-text tables hold the new language. Numbers with units and other
// texts that read the same in both languages are left alone.
#include "core/Texts.h"

#include <QString>
#include <vector>

namespace SettingWords {

// One word of a field: its English and Chinese text and the DisplayText entry it becomes.
struct Word {
    const char* english;
    const char* chinese;
    int entry;
};
// The words of a field and the entry it takes when none matches (Keep: the text stays).
constexpr int Keep = -1;
struct Rule {
    std::vector<Word> words;
    int otherwise;
};

// Translates one field by a rule; old is the language its words are in (0 Chinese, 1 English).
void translate(QString& field, const Rule& rule, int old);

extern const Rule RunStop, OnOff, ChannelCoupling, Threshold, GroupSize, TriggerType, Sampling, Acquisition,
    DisplayType, Grid, Sweep, Coupling, EdgeSlope, Pulse, Slope, VideoPolarity, VideoSync, PatternCode,
    DurationQualifier, EdgeSource;

// The trigger types in the order the method is compared: EDGE, PULSE, SLOPE, VIDEO, ALTERNATIVE,
// PATTERN, DURATION. Returns the index of the matching one, or -1.
int triggerTypeOf(const QString& method, int old);

// The whole record. S is the Controller's settings record; its arrays are indexed as the record
// names them (LAChannel 0..17 with elements 1..16 in use, AltType 1..2).
template <typename S> void translateSettings(S& s, int newLanguage, int old) {
    if (newLanguage == old || (old != 0 && old != 1)) return;
    translate(s.RunStop, RunStop, old);
    translate(s.CH1Display, OnOff, old);
    translate(s.CH1BWLimit, OnOff, old);
    translate(s.CH1Coupling, ChannelCoupling, old);
    translate(s.CH2Display, OnOff, old);
    translate(s.CH2BWLimit, OnOff, old);
    translate(s.CH2Coupling, ChannelCoupling, old);
    translate(s.LAGroup2, OnOff, old);
    translate(s.LAGroup1, OnOff, old);
    translate(s.LADisplay, OnOff, old);
    for (int i = 1; i <= 16; ++i)
        translate(s.LAChannel[i], OnOff, old);
    translate(s.LAThreshold, Threshold, old);
    translate(s.LAGroup2Size, GroupSize, old);
    translate(s.LAGroup1Size, GroupSize, old);
    translate(s.AltType[1], TriggerType, old);
    translate(s.AltType[2], TriggerType, old);

    static constexpr int typeEntries[] = {93, 94, 96, 95, 97, 98, 99};
    const int type = triggerTypeOf(s.TrigMethod, old);
    if (type >= 0) s.TrigMethod = Lang::DisplayText[static_cast<std::size_t>(typeEntries[type])];
    switch (type) {
    case 0: // EDGE
        translate(s.EdgeSource, EdgeSource, old);
        translate(s.EdgeSlope, EdgeSlope, old);
        translate(s.EdgeSweep, Sweep, old);
        translate(s.EdgeCoupling, Coupling, old);
        break;
    case 1: // PULSE
        translate(s.PulseMode, Pulse, old);
        translate(s.PulseSweep, Sweep, old);
        translate(s.PulseCoupling, Coupling, old);
        break;
    case 2: // SLOPE
        translate(s.SlopeMode, Slope, old);
        translate(s.SlopeSweep, Sweep, old);
        translate(s.SlopeCoupling, Coupling, old);
        break;
    case 3: // VIDEO
        translate(s.VideoPolarity, VideoPolarity, old);
        translate(s.VideoSync, VideoSync, old);
        break;
    case 4: // ALTERNATIVE: each channel by its own, already translated, type
        for (int n = 1; n <= 2; ++n) {
            const QString& t = s.AltType[n];
            if (t == Lang::DisplayText[93]) {
                translate(s.AltEdgeSlope[n], EdgeSlope, old);
                translate(s.AltEdgeCoupling[n], Coupling, old);
            } else if (t == Lang::DisplayText[94]) {
                translate(s.AltPulseMode[n], Pulse, old);
                translate(s.AltPulseCoupling[n], Coupling, old);
            } else if (t == Lang::DisplayText[95]) {
                translate(s.AltVideoPolarity[n], VideoPolarity, old);
                translate(s.AltVideoSync[n], VideoSync, old);
            } else {
                translate(s.AltSlopeMode[n], Slope, old);
                translate(s.AltSlopeCoupling[n], Coupling, old);
            }
        }
        break;
    case 5: // PATTERN
        for (int i = 1; i <= 16; ++i)
            translate(s.PatternCode[i], PatternCode, old);
        translate(s.PatternSweep, Sweep, old);
        break;
    case 6: // DURATION
        translate(s.DurationQualifier, DurationQualifier, old);
        translate(s.DurationSweep, Sweep, old);
        break;
    default:
        break;
    }

    translate(s.SamplingMode, Sampling, old);
    translate(s.Acquisition, Acquisition, old);
    translate(s.DisplayType, DisplayType, old);
    translate(s.Persist, OnOff, old);
    translate(s.Grid, Grid, old);
}

} // namespace SettingWords

// The Controller's record, CtrlSettings.
void TranslateSettingTexts(int newLanguage, int oldLanguage);
