// Item activation on arbitrary item paths (their values come from control files): the split keeps
// within the path, an editor opens with a choice inside its list, and the clicked path is emptied.
// No instrument is connected, so the actions and value lists meet silence.
#include "FuzzSupport.h"

#include "controller/CtrlEditing.h"
#include "core/Clock.h"
#include "core/Prompts.h"
#include "core/Texts.h"
#include "link/LinkState.h"

#include <cstdint>
#include <cstdlib>

constexpr std::size_t MaxInput = 2048;

TM_FUZZ_MAX_LEN(MaxInput)

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static VirtualClock clock;
    static ScriptedPrompts prompts;
    static bool ready = false;
    if (!ready) {
        setAppClock(&clock);
        setPrompts(&prompts);
        for (int language : {0, 1}) {
            Lang::LoadMessageText(language);
            Lang::LoadCtrlLabelTable(language);
            Lang::LoadSettingWordTable(language);
        }
        ready = true;
    }
    if (size < 1 || size > MaxInput) return 0;
    const int language = data[0] & 1;
    Lang::UILanguage = language;
    Lang::LoadCtrlLabelTable(language);
    Lang::LoadSettingWordTable(language);
    const QString path = QString::fromUtf8(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));

    const CtrlState::CtrlPathParts p = CtrlState::SplitCtrlPath(path);
    for (const QString* part : {&p.group, &p.second, &p.value})
        if (!path.contains(*part)) std::abort();
    if (p.third != QLatin1String(" ") && !path.contains(p.third)) std::abort();

    LinkState::ResetLinkState();
    CtrlState::CtrlSettings = {};
    CtrlState::ApplyCtrlDefaults(CtrlState::CtrlSettings);
    prompts.shown.clear();
    int shown = 0;
    CtrlState::showCtrlDialog = [&shown](CtrlState::CtrlEditor& e) {
        ++shown;
        if (e.selected < -1 || e.selected >= e.choices.size()) std::abort();
        if (e.selected >= 0 && e.choices[e.selected] != e.choice()) std::abort();
        // OK without an instrument applies nothing.
        const CtrlState::CtrlSettingsRecord before = CtrlState::CtrlSettings;
        CtrlState::CmdOK(e);
        if (!(CtrlState::CtrlSettings == before)) std::abort();
    };
    CtrlState::showCtrlDialogAdjust = [](CtrlState::AdjustEditor& a) {
        if (a.option != 0 && a.option != 1) std::abort();
    };
    CtrlState::CtrlSelectedPath = path;
    CtrlState::PraseCtrlListImpl(path);
    if (!CtrlState::CtrlSelectedPath.isEmpty()) std::abort();
    if (shown > 1) std::abort();
    CtrlState::showCtrlDialog = nullptr;
    CtrlState::showCtrlDialogAdjust = nullptr;
    return 0;
}
