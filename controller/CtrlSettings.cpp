/*
 * Keeps the settings record and describes it through a table of 203 slots, so that other code can
 * walk the texts by position without naming the fields. The table is built on first use and then
 * stays unchanged; each slot pairs public facts (name, element, default, stored flag) with a
 * private member pointer that SlotText follows into whichever record it is given. SlotDefault
 * turns a slot's word number or literal into text, and ApplyCtrlDefaults joins the two to fill a
 * record. The order of the calls in buildTable is the slot numbering, so it has to match the
 * record order.
 */
#include "controller/CtrlSettings.h"

#include "core/Texts.h"

#include <vector>

namespace CtrlState {

CtrlSettingsRecord CtrlSettings;
bool CtrlFileModified = false;
QString CtrlFilePath;
QString CtrlSelectedPath;

// The hooks start empty, and calling an empty std::function throws std::bad_function_call, so a
// caller has to test a hook that may not be set yet.
std::function<bool(int, const QString&)> runTransferJob;
std::function<bool()> transferBusy;
std::function<void(const QString&)> activateCtrlItem;

namespace {

using R = CtrlSettingsRecord;

// Where a slot lives in the record: a plain field, an LA array element or an alternation element.
struct Access {
    QString R::*plain = nullptr;
    LaTexts R::*la = nullptr;
    AltTexts R::*alt = nullptr;
    int element = -1;
};

// info and access run in parallel: the same index in both is the slot position.
struct Table {
    std::vector<SlotInfo> info;
    std::vector<Access> access;
    std::vector<QByteArray> names; // keeps the "(k)" names alive
};

// A default is either a DisplayText index or a fixed text. Index 0 is a valid word, so -1 marks
// "no word"; with a null literal as well, the slot has no default at all.
struct Def {
    int word = -1;
    const char* literal = nullptr;
};
constexpr Def W(int word) {
    return {word, nullptr};
}
constexpr Def L(const char* text) {
    return {-1, text};
}
constexpr Def None{};

// Appends the slots one by one in record order. A field added to the record needs its call at the
// matching place here and a new SlotCount, because every later position shifts.
Table buildTable() {
    Table t;
    t.info.reserve(SlotCount);
    t.names.reserve(SlotCount);
    // The name is stored first and its pointer taken from the stored copy, since SlotInfo holds
    // only a const char* and the argument is gone after the call.
    auto push = [&](QByteArray name, int element, Def d, bool stored, Access a) {
        t.names.push_back(std::move(name));
        t.info.push_back({t.names.back().constData(), element, d.word, d.literal, stored});
        t.access.push_back(a);
    };
    auto plain = [&](const char* name, QString R::*m, Def d, bool stored = true) {
        push(name, -1, d, stored, {m, nullptr, nullptr, -1});
    };
    // Elements 0 and 17 exist in the record but have no default and no line in the file.
    auto la = [&](const char* name, LaTexts R::*m, Def d) {
        // All 18 elements get a slot, so an array takes up 18 positions even though two are idle.
        // LAChannel(0) is position 16, LAChannel(1) 17 and LAChannel(17) 33, which puts
        // LAPosition(0) at 34.
        for (int k = 0; k < 18; ++k) {
            const bool used = k >= 1 && k <= 16;
            push(QByteArray(name) + '(' + QByteArray::number(k) + ')', k, used ? d : None, used,
                 {nullptr, m, nullptr, k});
        }
    };
    auto alt = [&](const char* name, AltTexts R::*m, int element, Def d) {
        push(QByteArray(name) + '(' + QByteArray::number(element) + ')', element, d, true,
             {nullptr, nullptr, m, element});
    };
    struct AltField {
        const char* name;
        AltTexts R::*m;
        Def d;
    };
    // One trigger type's fields: all of CH1, then all of CH2.
    auto altBlock = [&](std::initializer_list<AltField> fields) {
        // The element loop has to be the outer one. For the edge block it gives positions 101 to
        // 105 to the five CH1 fields and 106 to 110 to the CH2 fields; swapping the loops would
        // alternate the channels and renumber the slots.
        for (int e = 1; e <= 2; ++e)
            for (const auto& f : fields)
                alt(f.name, f.m, e, f.d);
    };

    // W defaults follow the display language, while L defaults read the same in every language.
    plain("RunStop", &R::RunStop, W(86));
    plain("CH1Display", &R::CH1Display, W(88));
    plain("CH1Scale", &R::CH1Scale, L("1.00V"));
    plain("CH1Offset", &R::CH1Offset, L("0.00mV"));
    plain("CH1Coupling", &R::CH1Coupling, W(101));
    plain("CH1BWLimit", &R::CH1BWLimit, W(89));
    plain("CH1Probe", &R::CH1Probe, L("1X"));
    plain("CH1Invert", &R::CH1Invert, W(89));
    plain("CH2Display", &R::CH2Display, W(89));
    plain("CH2Scale", &R::CH2Scale, L("1.00V"));
    plain("CH2Offset", &R::CH2Offset, L("0.00mV"));
    plain("CH2Coupling", &R::CH2Coupling, W(101));
    plain("CH2BWLimit", &R::CH2BWLimit, W(89));
    plain("CH2Probe", &R::CH2Probe, L("1X"));
    plain("CH2Invert", &R::CH2Invert, W(89));
    plain("LADisplay", &R::LADisplay, W(89));
    la("LAChannel", &R::LAChannel, W(89));
    la("LAPosition", &R::LAPosition, L("0"));
    plain("LAThreshold", &R::LAThreshold, L("TTL"));
    plain("LAGroup2", &R::LAGroup2, W(89));
    plain("LAGroup1", &R::LAGroup1, W(89));
    // The two size slots have a default but are marked as not stored, so they count as positions
    // in the record and not as lines of the control file.
    plain("LAGroup2Size", &R::LAGroup2Size, W(91), false);
    plain("LAGroup1Size", &R::LAGroup1Size, W(91), false);
    // The reverse case: no default, yet stored. New leaves the text as it is, and the control file
    // still holds it.
    plain("MathDisplay", &R::MathDisplay, None);
    plain("FFTDisplay", &R::FFTDisplay, None);
    plain("TimeScale", &R::TimeScale, L("10.00us"));
    alt("AltTimeScale", &R::AltTimeScale, 1, L("10.00us"));
    alt("AltTimeScale", &R::AltTimeScale, 2, L("10.00us"));
    plain("TimeOffset", &R::TimeOffset, L("0.0000s"));
    alt("AltTimeOffset", &R::AltTimeOffset, 1, L("0.0000s"));
    alt("AltTimeOffset", &R::AltTimeOffset, 2, L("0.0000s"));
    plain("TrigHoldoff", &R::TrigHoldoff, L("100ns"));
    plain("MemorySize", &R::MemorySize, L("4000"));
    plain("TimeBaseSpare", &R::TimeBaseSpare, None);
    plain("TimeFormat", &R::TimeFormat, L("Y-T"));
    plain("TrigMethod", &R::TrigMethod, W(93));
    plain("EdgeSlope", &R::EdgeSlope, W(109));
    plain("EdgeSource", &R::EdgeSource, L("CH1"));
    plain("EdgeSweep", &R::EdgeSweep, W(106));
    plain("EdgeCoupling", &R::EdgeCoupling, W(102));
    plain("EdgeSensitivity", &R::EdgeSensitivity, L("0.10div"));
    plain("EdgeLevel", &R::EdgeLevel, L("0.00div"));
    plain("PulseSource", &R::PulseSource, L("CH1"));
    plain("PulseMode", &R::PulseMode, W(112));
    plain("PulseWidth", &R::PulseWidth, L("1us"));
    plain("PulseCoupling", &R::PulseCoupling, W(102));
    plain("PulseSensitivity", &R::PulseSensitivity, L("0.10div"));
    plain("PulseLevel", &R::PulseLevel, L("0.00div"));
    plain("PulseSweep", &R::PulseSweep, W(106));
    plain("VideoSource", &R::VideoSource, L("CH1"));
    plain("VideoPolarity", &R::VideoPolarity, W(118));
    plain("VideoSync", &R::VideoSync, W(121));
    plain("VideoStandard", &R::VideoStandard, L("NTSC"));
    plain("VideoLine", &R::VideoLine, L("1"));
    plain("VideoSensitivity", &R::VideoSensitivity, L("0.10div"));
    plain("VideoLevel", &R::VideoLevel, L("0.00div"));
    plain("SlopeSource", &R::SlopeSource, L("CH1"));
    plain("SlopeMode", &R::SlopeMode, W(124));
    plain("SlopeTime", &R::SlopeTime, L("1us"));
    plain("SlopeWindow", &R::SlopeWindow, L("PA"));
    plain("SlopeLevelA", &R::SlopeLevelA, L("0.00div"));
    plain("SlopeLevelB", &R::SlopeLevelB, L("0.20div"));
    plain("SlopeCoupling", &R::SlopeCoupling, W(102));
    plain("SlopeSensitivity", &R::SlopeSensitivity, L("0.10div"));
    plain("SlopeSweep", &R::SlopeSweep, W(106));
    alt("AltType", &R::AltType, 1, W(93));
    alt("AltType", &R::AltType, 2, W(93));
    altBlock({{"AltEdgeSlope", &R::AltEdgeSlope, W(109)},
              {"AltEdgeCoupling", &R::AltEdgeCoupling, W(102)},
              {"AltEdgeLevel", &R::AltEdgeLevel, L("0.00div")},
              {"AltEdgeSensitivity", &R::AltEdgeSensitivity, L("0.10div")},
              {"AltEdgeHoldoff", &R::AltEdgeHoldoff, L("100ns")}});
    altBlock({{"AltPulseMode", &R::AltPulseMode, W(112)},
              {"AltPulseWidth", &R::AltPulseWidth, L("1us")},
              {"AltPulseCoupling", &R::AltPulseCoupling, W(102)},
              {"AltPulseLevel", &R::AltPulseLevel, L("0.00div")},
              {"AltPulseSensitivity", &R::AltPulseSensitivity, L("0.10div")},
              {"AltPulseHoldoff", &R::AltPulseHoldoff, L("100ns")}});
    altBlock({{"AltVideoPolarity", &R::AltVideoPolarity, W(118)},
              {"AltVideoSync", &R::AltVideoSync, W(121)},
              {"AltVideoStandard", &R::AltVideoStandard, L("NTSC")},
              {"AltVideoLine", &R::AltVideoLine, L("1")},
              {"AltVideoLevel", &R::AltVideoLevel, L("0.00div")},
              {"AltVideoSensitivity", &R::AltVideoSensitivity, L("0.10div")},
              {"AltVideoHoldoff", &R::AltVideoHoldoff, L("100ns")}});
    altBlock({{"AltSlopeMode", &R::AltSlopeMode, W(124)},
              {"AltSlopeTime", &R::AltSlopeTime, L("1us")},
              {"AltSlopeWindow", &R::AltSlopeWindow, L("PA")},
              {"AltSlopeCoupling", &R::AltSlopeCoupling, W(102)},
              {"AltSlopeLevelA", &R::AltSlopeLevelA, L("0.00div")},
              {"AltSlopeLevelB", &R::AltSlopeLevelB, L("0.00div")},
              {"AltSlopeSensitivity", &R::AltSlopeSensitivity, L("0.10div")},
              {"AltSlopeHoldoff", &R::AltSlopeHoldoff, L("100ns")}});
    plain("TriggerSpare", &R::TriggerSpare, L("D0"));
    la("PatternCode", &R::PatternCode, L("H"));
    plain("PatternSweep", &R::PatternSweep, W(106));
    plain("DurationQualifier", &R::DurationQualifier, W(130));
    la("DurationCode", &R::DurationCode, L("H"));
    plain("DurationTime", &R::DurationTime, L("1us"));
    plain("DurationSweep", &R::DurationSweep, W(106));
    plain("DurationSpare", &R::DurationSpare, L("H"));
    plain("SamplingMode", &R::SamplingMode, W(133));
    plain("Acquisition", &R::Acquisition, W(135));
    plain("Averages", &R::Averages, L("16"));
    plain("Intensity", &R::Intensity, L("3%"));
    plain("AntiAliasing", &R::AntiAliasing, W(89));
    plain("DisplayType", &R::DisplayType, W(138));
    plain("Persist", &R::Persist, W(89));
    plain("Grid", &R::Grid, W(140));
    return t;
}

// A function-local static is built at the first call, so the table is ready even when another
// file's static initialiser asks for it. The spans and name pointers handed out stay valid until
// program exit.
const Table& table() {
    static const Table t = buildTable();
    return t;
}

} // namespace

std::span<const SlotInfo> Slots() {
    return table().info;
}

// The result refers into s itself, so assigning to it changes the record, and it lives no longer
// than s. A position outside the table, negative ones included, makes at() throw
// std::out_of_range.
QString& SlotText(CtrlSettingsRecord& s, int pos) {
    const Access& a = table().access.at(static_cast<std::size_t>(pos));
    if (a.plain) return s.*a.plain;
    if (a.la) return (s.*a.la)[static_cast<std::size_t>(a.element)];
    return (s.*a.alt)[static_cast<std::size_t>(a.element)];
}

// The cast selects the overload above, which merely forms a reference and writes nothing; the
// result is const again for the caller. Without the cast this function would call itself forever.
const QString& SlotText(const CtrlSettingsRecord& s, int pos) {
    return SlotText(const_cast<CtrlSettingsRecord&>(s), pos);
}

// The word is looked up at each call, so the result follows a change of language. hasDefault may
// be null; it tells a slot without a default from one whose default text happens to be empty.
QString SlotDefault(int pos, bool* hasDefault) {
    const SlotInfo& info = table().info.at(static_cast<std::size_t>(pos));
    const bool has = info.defaultWord >= 0 || info.defaultLiteral;
    if (hasDefault) *hasDefault = has;
    if (info.defaultWord >= 0) return Lang::DisplayText.at(static_cast<std::size_t>(info.defaultWord));
    return info.defaultLiteral ? QString::fromUtf8(info.defaultLiteral) : QString();
}

void ApplyCtrlDefaults(CtrlSettingsRecord& s) {
    for (int pos = 0; pos < SlotCount; ++pos) {
        bool has = false;
        QString d = SlotDefault(pos, &has);
        // Slots without a default keep their present text, for example MathDisplay or
        // LAChannel(0). Applying the defaults to a used record therefore does not make it equal to
        // a fresh one.
        if (has) SlotText(s, pos) = std::move(d);
    }
}

} // namespace CtrlState
