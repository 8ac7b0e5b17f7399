#pragma once
// Shared helpers of the controller tests: language loading, unique slot values, fixtures.
#include "controller/CtrlSettings.h"
#include "controller/CtrlTree.h"
#include "core/Texts.h"

#include <QFile>
#include <QString>

namespace CtrlTest {

inline void useLanguage(int language) {
    Lang::UILanguage = language;
    Lang::LoadMessageText(language);
    Lang::LoadCtrlLabelTable(language);
    Lang::LoadSettingWordTable(language);
}

inline const QString& word(int entry) {
    return Lang::DisplayText[static_cast<std::size_t>(entry)];
}

// Position of a slot by its table name ("AltType(1)"), -1 when unknown.
inline int slotPos(const QString& name) {
    const auto table = CtrlState::Slots();
    for (std::size_t i = 0; i < table.size(); ++i)
        if (name == QLatin1String(table[i].name)) return static_cast<int>(i);
    return -1;
}

// Every slot holds a text of its own ("<pos>"), so a value shown from the wrong slot is caught.
inline CtrlState::CtrlSettingsRecord uniqueRecord() {
    CtrlState::CtrlSettingsRecord r;
    for (int pos = 0; pos < CtrlState::SlotCount; ++pos)
        CtrlState::SlotText(r, pos) = QStringLiteral("<%1>").arg(pos);
    return r;
}

inline QString fixture(const QString& name) {
    QFile f(QStringLiteral(TM_FIXTURES "/controller/") + name);
    if (!f.open(QIODevice::ReadOnly)) return QStringLiteral("missing fixture ") + name;
    return QString::fromUtf8(f.readAll());
}

} // namespace CtrlTest
