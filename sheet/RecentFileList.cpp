/*
 * Keeps a recent-files list in the settings store and a copy of it for the menu. addEntry changes
 * only the store but looks for duplicates in the copy, so refresh must follow each change before
 * the next addEntry; addFile does both in that order.
 */
#include "sheet/RecentFileList.h"

#include "core/SettingsStore.h"

#include <utility>

namespace {
QString key(int n) {
    return QStringLiteral("RecentFile") + QString::number(n);
}
} // namespace

RecentFileList::RecentFileList(QString section) : m_section(std::move(section)) {}

void RecentFileList::addEntry(const QString& path) {
    int found = -1;
    for (int i = 0; i < Size; ++i) {
        if (m_captions[i] == path) {
            found = i;
            break;
        }
    }
    if (found >= 0) {
        // The entries above the old place move down one; the old place is overwritten.
        for (int k = found + 1; k >= 2; --k)
            Settings::SaveSetting(m_section, key(k), Settings::GetSetting(m_section, key(k - 1)));
    } else {
        // A new path pushes everything down one, and a full list loses its fourth entry. Empty
        // entries are not copied.
        for (int k = Size - 1; k >= 1; --k) {
            const QString v = Settings::GetSetting(m_section, key(k));
            if (!v.isEmpty()) Settings::SaveSetting(m_section, key(k + 1), v);
        }
    }
    Settings::SaveSetting(m_section, key(1), path);
}

void RecentFileList::refresh() {
    m_enabled = !Settings::GetSetting(m_section, key(1)).isEmpty();
    if (m_enabled) {
        const auto entries = Settings::GetAllSettings(m_section);
        for (int i = 0; i < int(entries.size()) && i < Size; ++i) {
            m_visible[0] = true;
            m_captions[i] = entries[i].second;
            m_visible[i] = true;
        }
    }
    if (changed) changed();
}

void RecentFileList::addFile(const QString& path) {
    addEntry(path);
    refresh();
}

QStringList RecentFileList::files() const {
    QStringList out;
    for (int i = 0; i < Size; ++i) {
        // The caption test is needed because item 0 starts out visible without a path.
        if (m_visible[i] && !m_captions[i].isEmpty()) out << m_captions[i];
    }
    return out;
}

namespace SheetState {
RecentFileList& RecentSheets() {
    static RecentFileList list(QStringLiteral("Recent Sheet_QM7200D"));
    return list;
}
} // namespace SheetState

void AddRecentSheetEntry(const QString& path) {
    SheetState::RecentSheets().addEntry(path);
}
void RefreshRecentSheetMenu() {
    SheetState::RecentSheets().refresh();
}
void AddRecentSheetFile(const QString& path) {
    SheetState::RecentSheets().addFile(path);
}
