/*
 * Maps button names to command lines from one constant table and turns a held knob key into a
 * stream of lines whose step grows with the time it is held. For a click key commandOf alone gives
 * the line. A knob key goes through press, then tick for each timer event, then release, with the
 * command and the tick count kept in KnobRepeat between the calls. Sending and timing are left to
 * two callbacks that the owner sets.
 */
#include "panel/VirtualKeys.h"

#include <algorithm>
#include <array>

namespace VirtualKeys {

namespace {

using E = Event;
// The horizontal position keys are crossed against their names, as the instrument expects.
constexpr std::array<Key, 42> keys{{
    {"VK_Menu_Off", true, E::Click, ":MNUOFF", false, "ON/OFF", "ON/OFF"},
    {"VK_Run", true, E::Click, ":RUN", false, "RUN/STOP", "RUN"},
    {"VK_Auto", true, E::Click, ":AUTO", false, "AUTO", "AUTO"},
    {"VK_Measure", true, E::Click, ":MEASURE", false, "MENU", "Measure"},
    {"VK_Acquire", true, E::Click, ":ACQUIRE", false, "MENU", "Acquire"},
    {"VK_Storage", true, E::Click, ":STORAGE", false, "MENU", "Storage"},
    {"VK_Cursor", true, E::Click, ":CURSOR", false, "MENU", "Cursor"},
    {"VK_Display", true, E::Click, ":DISPLAY", false, "MENU", "Display"},
    {"VK_Utility", true, E::Click, ":UTILITY", false, "MENU", "Utility"},
    {"VK_F1", true, E::Click, ":F1", false, "F", "F1"},
    {"VK_F2", true, E::Click, ":F2", false, "F", "F2"},
    {"VK_F3", true, E::Click, ":F3", false, "F", "F3"},
    {"VK_F4", true, E::Click, ":F4", false, "F", "F4"},
    {"VK_F5", true, E::Click, ":F5", false, "F", "F5"},
    {"VK_F_F", false, E::Click, ":FUNCTION", false, "FUNCTION", "F"},
    {"VK_F_INC", false, E::Knob, ":+FUNCTION", false, "FUNCTION", "+"},
    {"VK_F_DEC", false, E::Knob, ":-FUNCTION", false, "FUNCTION", "-"},
    {"VK_CH1", true, E::Click, ":CHANNEL1", false, "Vertical", "CH1"},
    {"VK_CH2", true, E::Click, ":CHANNEL2", false, "Vertical", "CH2"},
    {"VK_Math", true, E::Click, ":MATH", false, "Vertical", "MATH"},
    {"VK_Ref", true, E::Click, ":REF", false, "Vertical", "REF"},
    {"VK_La", true, E::Click, ":LA", false, "Vertical", "LA"},
    {"VK_CH_Off", true, E::Click, ":OFF", false, "Vertical", "OFF"},
    {"VK_V_Inc", false, E::Click, ":V_SCALE_INC", false, "Vertical", "V+"},
    {"VK_V_Dec", false, E::Click, ":V_SCALE_DEC", false, "Vertical", "V-"},
    {"VK_P_V", false, E::Click, ":PROMPT_V", false, "Vertical", "V?"},
    {"VK_V_Pos_Inc", false, E::Knob, ":V_POS_INC", false, "Vertical", "P+"},
    {"VK_V_Pos_Dec", false, E::Knob, ":V_POS_DEC", false, "Vertical", "P-"},
    {"VK_P_V_P", false, E::Click, ":PROMPT_V_POS", false, "Vertical", "P?"},
    {"VK_TimeMenu", true, E::Click, ":MNUTIME", false, "Horizontal", "MENU"},
    {"VK_H_Inc", false, E::Click, ":H_SCALE_INC", false, "Horizontal", "H+"},
    {"VK_H_Dec", false, E::Click, ":H_SCALE_DEC", false, "Horizontal", "H-"},
    {"VK_P_H", false, E::Click, ":PROMPT_H", false, "Horizontal", "H?"},
    {"VK_H_Pos_Inc", false, E::Knob, ":H_POS_DEC", false, "Horizontal", "P+"},
    {"VK_H_Pos_Dec", false, E::Knob, ":H_POS_INC", false, "Horizontal", "P-"},
    {"VK_P_H_P", false, E::Click, ":PROMPT_H_POS", false, "Horizontal", "P?"},
    {"VK_Trig_Menu", true, E::Click, ":MNUTRIG", false, "Trigger", "MENU"},
    {"VK_Trig_50", true, E::Click, ":TRIG%50", false, "Trigger", "50%"},
    {"VK_Trig_Force", true, E::Click, ":FORCETRIG", true, "Trigger", "FORCE"},
    {"VK_Trig_Lvl_Inc", false, E::Knob, ":TRIG_LVL_INC", false, "Trigger", "L+"},
    {"VK_Trig_Lvl_Dec", false, E::Knob, ":TRIG_LVL_DEC", false, "Trigger", "L-"},
    {"VK_P_L", false, E::Click, ":PROMPT_TRIG_LVL", false, "Trigger", "L?"},
}};

} // namespace

std::span<const Key> Table() {
    return keys;
}

// Exact, case-sensitive linear search; an unknown name gives null, which the caller has to test.
// The pointer refers to the constant table and stays valid for the whole run.
const Key* find(const QString& name) {
    for (const Key& k : keys)
        if (name == QLatin1String(k.name)) return &k;
    return nullptr;
}

// The word brings its own colon: VK_Run gives ":KEY:RUN", while VK_Trig_Force gives ":FORCETRIG"
// without the prefix.
QString commandOf(const Key& key) {
    return key.command ? QString::fromLatin1(key.word) : QStringLiteral(":KEY") + QString::fromLatin1(key.word);
}

// Tested from the largest threshold down, so the first match wins: counts 1 to 5 give 0, 6 to 10
// give 2, 11 to 15 give 5, 16 to 20 give 10, 21 to 50 give 20, and 51 onwards 50. At 200 ms a tick
// the top step comes after about ten seconds.
int stepForCount(int count) {
    if (count >= 51) return 50;
    if (count >= 21) return 20;
    if (count >= 16) return 10;
    if (count >= 11) return 5;
    if (count >= 6) return 2;
    return 0;
}

// The first line goes out before the timer starts, so even a short tap sends one. Resetting the
// count makes a new hold begin at the smallest step again.
void KnobRepeat::press(const Key& key) {
    KeyRepeatCmd = commandOf(key);
    KeyRepeatCount = 0;
    if (send) send(KeyRepeatCmd + QStringLiteral(" 0"));
    if (timer) timer(true);
}

void KnobRepeat::tick() {
    // The cap keeps a very long hold from overflowing the count; the step has not changed since
    // 51.
    KeyRepeatCount = std::min(KeyRepeatCount + 1, 60000);
    if (send) send(KeyRepeatCmd + QLatin1Char(' ') + QString::number(stepForCount(KeyRepeatCount)));
}

void KnobRepeat::release() {
    if (timer) timer(false);
}

} // namespace VirtualKeys
