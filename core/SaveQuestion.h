#pragma once
// The one save question of the program, asked before a modified document (data sheet or control
// file) is closed, replaced or the program ends.
#include <QString>
#include <functional>
#include <vector>

struct SaveQuestion {
    std::function<bool()> modified; // the unsaved-changes flag, read before asking and after saving
    int messageIndex;               // MessageText entry of the question
    std::function<QString()> path;  // shown behind the question when not empty
    std::function<void()> save;     // the save command of the document's pane
};

// Asks the question when the document is modified. Returns true when the caller may go on: nothing
// was modified, the user answered No, or answered Yes and the save left nothing modified. Cancel, or
// Yes followed by a cancelled or failed save, returns false, so the changes are kept.
bool AskSaveQuestion(const SaveQuestion& question);

// Asks each question in order and returns true when the program must stay open (some answer
// returned false above).
bool AskSaveBeforeClose(const std::vector<SaveQuestion>& questions);
