// The control file on arbitrary bytes, opened as the program opens it: read from disk over the
// defaults the program holds, in either interface language, with its words held in that
// language. A refused file changes nothing, and slots the file does not reach keep their defaults;
// no slot may hold a control character. Whatever is accepted builds the Controller tree, a few of
// its items are activated by their real paths (no instrument answers, so nothing is applied), and
// the record saves to a file that reads back to the same record and bytes.
#include "FuzzSupport.h"

#include "controller/CtrlCommands.h"
#include "controller/CtrlEditing.h"
#include "controller/CtrlFile.h"
#include "controller/CtrlTree.h"
#include "controller/SettingWords.h"
#include "core/Texts.h"
#include "link/LinkState.h"

#include <cstdint>

namespace {

using Fuzz::check;
using CtrlState::CtrlSettings;
using CtrlState::CtrlSettingsRecord;

void loadLanguage(int language) {
    Lang::UILanguage = language;
    Lang::LoadMessageText(language);
    Lang::LoadCtrlLabelTable(language);
    Lang::LoadSettingWordTable(language);
}

void noControls(const CtrlSettingsRecord& record) {
    for (int pos = 0; pos < CtrlState::SlotCount; ++pos)
        for (QChar c : CtrlState::SlotText(record, pos))
            check(c.unicode() >= 0x20 && c.unicode() != 0x7F, "no slot holds a control character");
}

// Equal records, or the run stops naming the first slot that differs.
void checkSame(const CtrlSettingsRecord& a, const CtrlSettingsRecord& b, const char* what) {
    if (a == b) return;
    for (int pos = 0; pos < CtrlState::SlotCount; ++pos)
        if (CtrlState::SlotText(a, pos) != CtrlState::SlotText(b, pos)) {
            std::fprintf(stderr, "slot %d (%s): \"%s\" against \"%s\"\n", pos, CtrlState::Slots()[size_t(pos)].name,
                         qPrintable(CtrlState::SlotText(a, pos)), qPrintable(CtrlState::SlotText(b, pos)));
            break;
        }
    Fuzz::fail(what);
}

// Double-clicks items of the tree, chosen by the input, by the paths the pane would give them.
void activateItems(const std::uint8_t* data, std::size_t size) {
    const auto& tree = CtrlState::CurrentCtrlTree();
    check(!tree.empty(), "the tree has a root");
    int shown = 0;
    CtrlState::showCtrlDialog = [&shown](CtrlState::CtrlEditor& e) {
        ++shown;
        check(e.selected >= -1 && e.selected < e.choices.size(), "the editor's choice is in its list");
        check(e.selected < 0 || e.choices[e.selected] == e.choice(), "the editor shows its choice");
        const CtrlSettingsRecord before = CtrlSettings;
        CtrlState::CmdOK(e);
        checkSame(CtrlSettings, before, "OK without an instrument applies nothing");
    };
    CtrlState::showCtrlDialogAdjust = [](CtrlState::AdjustEditor& a) {
        check(a.option == 0 || a.option == 1, "the adjust dialog has a known option");
    };
    for (std::size_t k = 0; k < 4 && k < size; ++k) {
        const int index = int((data[size - 1 - k] * 131u + k * 17u) % tree.size());
        const QString path = CtrlState::CtrlNodePath({CtrlState::CtrlRootNode.generation, index});
        check(!path.isEmpty(), "an item of the tree has a path");
        shown = 0;
        CtrlState::CtrlSelectedPath = path;
        CtrlState::PraseCtrlListImpl(path);
        check(CtrlState::CtrlSelectedPath.isEmpty(), "the clicked path is emptied");
        check(shown <= 1, "one activation opens at most one editor");
    }
    CtrlState::showCtrlDialog = nullptr;
    CtrlState::showCtrlDialogAdjust = nullptr;
}

// One opening of the file with the program in one interface language.
void openIn(int language, const QString& path, const QByteArray& bytes, const std::uint8_t* data, std::size_t size) {
    const QString saved = Fuzz::scratchPath(QStringLiteral("saved.rmt"));
    loadLanguage(language);
    LinkState::ResetLinkState();

    CtrlSettingsRecord defaults;
    CtrlState::ApplyCtrlDefaults(defaults);
    CtrlSettings = defaults;
    CtrlSettingsRecord decoded = defaults;
    const auto result = CtrlFile::Decode(bytes, CtrlFile::HeaderText(), decoded);
    const bool opened = CtrlState::ReadControllerFile(path);
    check(opened == (result.status == CtrlFile::DecodeStatus::Ok), "the file read agrees with the bytes");
    if (!opened) {
        checkSame(CtrlSettings, defaults, "a refused file changes nothing");
        return;
    }
    check(result.valuesRead >= 0 && result.valuesRead <= CtrlFile::StoredSlots, "no more values than slots");
    // The slots past the file's last value, and those no file holds, keep their defaults.
    const auto table = CtrlState::Slots();
    int stored = 0;
    for (int pos = 0; pos < CtrlState::SlotCount; ++pos) {
        const bool reached = table[size_t(pos)].stored && stored++ < result.valuesRead;
        if (!reached) check(CtrlState::SlotText(CtrlSettings, pos) == CtrlState::SlotText(defaults, pos),
                            "a slot the file does not reach keeps its default");
    }
    noControls(CtrlSettings);
    // The words are held in the interface language, and holding them again changes nothing.
    SettingWords::holdWordsIn(decoded, language);
    checkSame(CtrlSettings, decoded, "the words are held in the interface language");
    CtrlSettingsRecord other = decoded;
    SettingWords::holdWordsIn(other, 1 - language);
    SettingWords::holdWordsIn(other, language);
    checkSame(other, decoded, "words held in the other language come back");

    CtrlState::BuildCtrlTree();
    activateItems(data, size);
    checkSame(CtrlSettings, decoded, "activations without an instrument change nothing");

    // A value read without quotes may hold a double quote, which no saved value can: the save
    // leaves it out, and what remains may be a word that the reading holds in the language.
    CtrlSettingsRecord before = CtrlSettings;
    for (int pos = 0; pos < CtrlState::SlotCount; ++pos)
        if (table[size_t(pos)].stored) CtrlState::SlotText(before, pos).remove(QLatin1Char('"'));
    SettingWords::holdWordsIn(before, language);
    check(CtrlState::WriteControllerFile(saved), "the record saves");
    CtrlSettings = defaults;
    check(CtrlState::ReadControllerFile(saved), "the saved file opens");
    checkSame(CtrlSettings, before, "the saved file reads back to the same record");
    // Saved once more, the file is a fixed point: it reads to the record that saves to its bytes.
    const QByteArray again = CtrlFile::Encode(CtrlSettings, CtrlFile::HeaderText());
    CtrlSettingsRecord third = defaults;
    check(CtrlFile::Decode(again, CtrlFile::HeaderText(), third).status == CtrlFile::DecodeStatus::Ok,
          "a saved file decodes");
    SettingWords::holdWordsIn(third, language);
    checkSame(third, CtrlSettings, "a file saved twice reads to the same record");
    check(CtrlFile::Encode(third, CtrlFile::HeaderText()) == again, "a file saved twice has the same bytes");
}

} // namespace

TM_FUZZ_MAX_LEN(std::size_t(CtrlFile::MaxFileBytes) + 1)

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > std::size_t(CtrlFile::MaxFileBytes) + 1) return 0;
    Fuzz::ensureApp();
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const QString path = Fuzz::scratchPath(QStringLiteral("fuzz.rmt"));
    check(Fuzz::writeFile(path, bytes), "the file is written");
    for (int language : {0, 1})
        openIn(language, path, bytes, data, size);
    return 0;
}
