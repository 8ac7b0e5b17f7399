/*
 * Goes through the save questions one by one and gathers the answers into a single stay-open
 * result.
 */
#include "app/CloseQuestions.h"

#include "core/Prompts.h"
#include "core/Texts.h"

bool AskSaveBeforeClose(const std::vector<SaveQuestion>& questions) {
    bool stayOpen = false;
    for (const SaveQuestion& q : questions) {
        // A question without a modified callback counts as unmodified, so the callback can be
        // called unchecked below.
        if (!q.modified || !q.modified()) continue;
        const QString text =
            Lang::MessageText.at(static_cast<std::size_t>(q.messageIndex)) + (q.path ? q.path() : QString());
        switch (MsgBox(text, Prompt::YesNoCancel, Prompt::NoIcon)) {
        case Prompt::AnswerYes:
            if (q.save) q.save();
            if (q.modified()) stayOpen = true;
            break;
        case Prompt::AnswerCancel:
            // Cancel does not end the loop: later modified documents are still asked about and can
            // still be saved.
            stayOpen = true;
            break;
        default:
            break;
        }
    }
    return stayOpen;
}
