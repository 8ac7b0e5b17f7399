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

class Prompts;

// The program's one file dialog, which keeps its folder and its filter choice between uses, also by
// other windows: an empty dir starts in the folder of the last choice, and the filter chosen last
// (by its place in the list) is chosen again. filter in Qt form ("Data Sheet (*.tmd);;All Files
// (*)"); each returns the chosen path or "".
class CommonDialog {
public:
    explicit CommonDialog(Prompts& shownBy) : owner(shownBy) {}
    // A copy takes over what the other dialog keeps and stays with its own prompts.
    CommonDialog(const CommonDialog&) = delete;
    CommonDialog& operator=(const CommonDialog& other) {
        lastFolder = other.lastFolder;
        lastFilter = other.lastFilter;
        return *this;
    }
    QString openFileName(const QString& caption, const QString& dir, const QString& filter);
    QString saveFileName(const QString& caption, const QString& dir, const QString& filter);

    // What it keeps: the folder of its last choice, the place of its last filter.
    QString lastFolder;
    int lastFilter = 0;

private:
    template <typename Ask> QString remembering(const QString& dir, Ask ask);
    Prompts& owner;
};

class Prompts {
public:
    virtual ~Prompts() = default;
    // An empty title means the application title.
    virtual Prompt::Answer message(const QString& text, Prompt::Buttons buttons, Prompt::Icon icon,
                                   const QString& title) = 0;
    // Every file dialog of the program: prompts().CommonDialogObj.openFileName(...).
    CommonDialog CommonDialogObj{*this};

protected:
    friend class CommonDialog;
    // One file dialog shown in folder with the filters, filterIndex (0-based) chosen; on a choice
    // filterIndex is set to the filter the user took.
    virtual QString askOpenFileName(const QString& caption, const QString& folder, const QString& filter,
                                    int& filterIndex) = 0;
    virtual QString askSaveFileName(const QString& caption, const QString& folder, const QString& filter,
                                    int& filterIndex) = 0;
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

// While the program ends with nobody there to answer (a signal to quit, the end of the desktop
// session), the real dialogs are not shown: a message goes to standard error and is taken as
// dismissed (Ok, else No or Cancel), and a file dialog as cancelled, so no box holds the exit.
void setUnattended(bool on);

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
    std::deque<Prompt::Answer> answers;
    std::deque<QString> fileNames;
    // The filter the user takes with each file name (0-based); none left keeps the offered one.
    std::deque<int> filterChoices;
    std::vector<Shown> shown;
    QStringList fileCaptions;
    // The folder each file dialog started in and the filter it offered.
    QStringList fileFolders;
    std::vector<int> offeredFilters;

protected:
    QString askOpenFileName(const QString& caption, const QString& folder, const QString& filter,
                            int& filterIndex) override;
    QString askSaveFileName(const QString& caption, const QString& folder, const QString& filter,
                            int& filterIndex) override;
};
