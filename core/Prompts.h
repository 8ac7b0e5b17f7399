#pragma once
// Every message box and file dialog goes through here: the program shows real ones, tests install
// ScriptedPrompts with the answers they want. A file dialog that returns an empty name is a cancel.
#include <QString>
#include <QStringList>
#include <deque>
#include <vector>

namespace Prompt {
enum Buttons { Ok, OkCancel, YesNo, YesNoCancel, RetryCancel };
enum Icon { NoIcon, Information, Exclamation, Question, Critical };
enum Answer { AnswerOk, AnswerCancel, AnswerYes, AnswerNo, AnswerRetry };
} // namespace Prompt

class Prompts {
public:
    virtual ~Prompts() = default;
    // An empty title means the application title.
    virtual Prompt::Answer message(const QString& text, Prompt::Buttons buttons, Prompt::Icon icon,
                                   const QString& title) = 0;
    // filter in Qt form ("Data Sheet (*.tmd);;All Files (*)"); returns the chosen path or "".
    virtual QString openFileName(const QString& caption, const QString& dir, const QString& filter) = 0;
    virtual QString saveFileName(const QString& caption, const QString& dir, const QString& filter) = 0;
};

// The application title under which message boxes without a title appear.
QString AppTitle();

class QWidget;
// The owner of every modal dialog the program opens: the modal dialog open on top, when there is
// one (the dialog whose action asks), else the main window. The active window plays no part: it is
// empty right after another dialog closes, which would put the next one in the middle of the
// screen, away from the program.
QWidget* DialogOwner();
// The main window registers itself here when it loads; it is forgotten when it is destroyed.
void setMainWindow(QWidget* mainWindow);

Prompts& prompts();
// nullptr restores the real dialogs. The caller keeps ownership.
void setPrompts(Prompts* p);

// Shorthand: MsgBox(text, buttons, icon, title).
Prompt::Answer MsgBox(const QString& text, Prompt::Buttons buttons = Prompt::Ok,
                      Prompt::Icon icon = Prompt::NoIcon, const QString& title = QString());

// For tests: answers are taken in order (when none is left, message boxes answer their first
// button and file dialogs cancel); every message shown is recorded.
class ScriptedPrompts : public Prompts {
public:
    struct Shown {
        QString text, title;
        Prompt::Buttons buttons;
        Prompt::Icon icon;
    };
    Prompt::Answer message(const QString& text, Prompt::Buttons buttons, Prompt::Icon icon,
                           const QString& title) override;
    QString openFileName(const QString& caption, const QString& dir, const QString& filter) override;
    QString saveFileName(const QString& caption, const QString& dir, const QString& filter) override;

    std::deque<Prompt::Answer> answers;
    std::deque<QString> fileNames;
    std::vector<Shown> shown;
    QStringList fileCaptions;
};
