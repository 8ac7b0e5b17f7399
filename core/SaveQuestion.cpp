/*
 * Puts a modified document's save question through MsgBox and judges a Yes by reading the modified
 * flag again, since save itself returns nothing.
 */
#include "core/SaveQuestion.h"

#include "core/Prompts.h"
#include "core/Texts.h"

bool AskSaveQuestion(const SaveQuestion& q) {
    if (!q.modified || !q.modified()) return true;
    const QString text =
        Lang::MessageText.at(static_cast<std::size_t>(q.messageIndex)) + (q.path ? q.path() : QString());
    switch (MsgBox(text, Prompt::YesNoCancel, Prompt::NoIcon)) {
    case Prompt::AnswerYes:
        if (q.save) q.save();
        return !q.modified();
    case Prompt::AnswerCancel:
        return false;
    default:
        return true;
    }
}

bool AskSaveBeforeClose(const std::vector<SaveQuestion>& questions) {
    bool stayOpen = false;
    // A Cancel does not end the loop: later documents are still asked about and may be saved.
    for (const SaveQuestion& q : questions)
        if (!AskSaveQuestion(q)) stayOpen = true;
    return stayOpen;
}
