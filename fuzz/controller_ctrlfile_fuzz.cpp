// The control-file reader on arbitrary bytes. No slot it fills may hold a control character,
// whatever it accepts must write back to a file that reads again to the same record and bytes, and
// its words, held in either language, keep their meaning.
#include "controller/CtrlFile.h"
#include "controller/SettingWords.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArrayView bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const QString header = CtrlFile::HeaderText();
    CtrlState::CtrlSettingsRecord record;
    const auto result = CtrlFile::Decode(bytes, header, record);
    if (result.status != CtrlFile::DecodeStatus::Ok) {
        if (!(record == CtrlState::CtrlSettingsRecord{})) std::abort();
        return 0;
    }
    if (result.valuesRead < 0 || result.valuesRead > CtrlFile::StoredSlots) std::abort();
    for (int pos = 0; pos < CtrlState::SlotCount; ++pos)
        for (QChar c : CtrlState::SlotText(record, pos))
            if (c.unicode() < 0x20 || c.unicode() == 0x7F) std::abort();
    // Words held in one language and then the other come back as they were; other texts stay.
    CtrlState::CtrlSettingsRecord chinese = record;
    SettingWords::holdWordsIn(chinese, 0);
    CtrlState::CtrlSettingsRecord back = chinese;
    SettingWords::holdWordsIn(back, 1);
    SettingWords::holdWordsIn(back, 0);
    if (!(back == chinese)) std::abort();
    const QByteArray written = CtrlFile::Encode(record, header);
    CtrlState::CtrlSettingsRecord again;
    if (CtrlFile::Decode(written, header, again).status != CtrlFile::DecodeStatus::Ok) std::abort();
    if (CtrlFile::Encode(again, header) != written) std::abort();
    return 0;
}
