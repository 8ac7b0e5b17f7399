#pragma once
// A list of the four most recently used files, newest first, kept in one section of the settings
// store under the keys "RecentFile1" to "RecentFile4". The captions are the menu's copy in memory:
// a new path is compared with them (exactly, case-sensitive), as the menu shows them.
#include <QString>
#include <QStringList>
#include <array>
#include <functional>

class RecentFileList {
public:
    static constexpr int Size = 4;

    explicit RecentFileList(QString section);

    const QString& section() const { return m_section; }

    // Puts path at the head of the stored list (the store only; the captions change on refresh).
    void addEntry(const QString& path);
    // Reads the stored list into the captions and calls changed.
    void refresh();
    // addEntry, then refresh.
    void addFile(const QString& path);

    // What the menu shows: the submenu is enabled while "RecentFile1" holds a path; item i shows
    // caption(i) when visible(i). As designed, item 0 is visible with an empty caption at start.
    bool enabled() const { return m_enabled; }
    const QString& caption(int i) const { return m_captions.at(i); }
    bool visible(int i) const { return m_visible.at(i); }
    // The paths shown, newest first.
    QStringList files() const;

    // Called after every refresh so a menu can show the list.
    std::function<void()> changed;

private:
    QString m_section;
    bool m_enabled = false;
    std::array<QString, Size> m_captions;
    std::array<bool, Size> m_visible{true, false, false, false};
};

namespace SheetState {
// The recent data sheets, section "Recent Sheet_QM7200D".
RecentFileList& RecentSheets();
} // namespace SheetState

// The recent-sheet routines of the sheet commands.
void AddRecentSheetEntry(const QString& path);
void RefreshRecentSheetMenu();
void AddRecentSheetFile(const QString& path);
