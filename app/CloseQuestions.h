#pragma once
// The questions the main window asks before it closes: save a modified data sheet, then save a
// modified control file. Kept apart from the window so the order and the answers can be tested.
#include <QString>
#include <functional>
#include <vector>

struct SaveQuestion {
    std::function<bool()> modified; // the unsaved-changes flag, read before asking and after saving
    int messageIndex;               // MessageText entry of the question
    std::function<QString()> path;  // shown behind the question when not empty
    std::function<void()> save;     // the save command of the document's pane
};

// Asks each question whose document is modified, in order, and returns true when the program must
// stay open: the user answered Cancel, or answered Yes and the document is still modified after the
// save (its dialog was cancelled or the save failed), so closing would lose the changes.
bool AskSaveBeforeClose(const std::vector<SaveQuestion>& questions);
