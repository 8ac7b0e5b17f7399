/*
 * Routes message boxes and file dialogs through one replaceable Prompts object, the one `current`
 * points to. MsgBox forwards to it, and CommonDialog adds a remembered folder and filter around
 * its owner's file questions. WidgetPrompts opens Qt dialogs, or answers at once without opening
 * any when the unattended flag is set. ScriptedPrompts records what it is asked and replies from
 * queues filled beforehand.
 */
#include "core/Prompts.h"

#include "core/Wait.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPointer>
#include <algorithm>
#include <cstdio>

QString AppTitle() { return QStringLiteral("TraceMonde for QM7200D Series"); }

namespace {

// A QPointer becomes null when the window is destroyed, so a later DialogOwner() returns nullptr,
// and a box then opens without a parent, instead of using a dangling pointer.
QPointer<QWidget> mainWindow;

} // namespace

QWidget* DialogOwner() {
    // An open modal dialog comes first, so that a box raised from it belongs to that dialog and
    // not to the main window behind it.
    if (QWidget* modal = QApplication::activeModalWidget()) return modal;
    return mainWindow.data();
}

void setMainWindow(QWidget* w) {
    mainWindow = w;
}

namespace {

bool unattended = false;

// The answer of a box closed without a choice.
Prompt::Answer dismissed(Prompt::Buttons b) {
    // Picks the answer that declines, where the buttons offer one: YesNo has no Cancel and gives
    // No, while Ok has nothing else to give.
    switch (b) {
    case Prompt::Ok: return Prompt::AnswerOk;
    case Prompt::YesNo: return Prompt::AnswerNo;
    default: return Prompt::AnswerCancel;
    }
}

class WidgetPrompts : public Prompts {
public:
    Prompt::Answer message(const QString& text, Prompt::Buttons buttons, Prompt::Icon icon,
                           const QString& title) override {
        // Returns before any widget is made, since exec() would wait for a user who is not there.
        if (unattended) {
            std::fprintf(stderr, "%s: %s\n", qUtf8Printable(title.isEmpty() ? AppTitle() : title),
                         qUtf8Printable(text));
            return dismissed(buttons);
        }
        QMessageBox box(DialogOwner());
        box.setWindowTitle(title.isEmpty() ? AppTitle() : title);
        box.setText(text);
        switch (icon) {
        case Prompt::Information: box.setIcon(QMessageBox::Information); break;
        case Prompt::Exclamation: box.setIcon(QMessageBox::Warning); break;
        case Prompt::Question: box.setIcon(QMessageBox::Question); break;
        case Prompt::Critical: box.setIcon(QMessageBox::Critical); break;
        case Prompt::NoIcon: break;
        }
        switch (buttons) {
        case Prompt::Ok: box.setStandardButtons(QMessageBox::Ok); break;
        case Prompt::OkCancel: box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel); break;
        case Prompt::YesNo: box.setStandardButtons(QMessageBox::Yes | QMessageBox::No); break;
        case Prompt::YesNoCancel:
            box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
            break;
        case Prompt::RetryCancel: box.setStandardButtons(QMessageBox::Retry | QMessageBox::Cancel); break;
        }
        // A question inside a job or a connect is asked under the ordinary pointer.
        int pressed = QMessageBox::NoButton;
        WithoutBusyPointer([&] { pressed = box.exec(); });
        switch (pressed) {
        case QMessageBox::Ok: return Prompt::AnswerOk;
        case QMessageBox::Yes: return Prompt::AnswerYes;
        case QMessageBox::No: return Prompt::AnswerNo;
        case QMessageBox::Retry: return Prompt::AnswerRetry;
        // Cancel arrives here too, as does any result not named above. A box with Ok alone cannot
        // report Cancel, so it answers Ok.
        default: return buttons == Prompt::Ok ? Prompt::AnswerOk : Prompt::AnswerCancel;
        }
    }
protected:
    QString askOpenFileName(const QString& caption, const QString& folder, const QString& filter,
                            int& filterIndex) override {
        return ask(false, caption, folder, filter, filterIndex);
    }
    QString askSaveFileName(const QString& caption, const QString& folder, const QString& filter,
                            int& filterIndex) override {
        return ask(true, caption, folder, filter, filterIndex);
    }

private:
    static QString ask(bool save, const QString& caption, const QString& folder, const QString& filter,
                       int& filterIndex) {
        // An empty name is also what a cancelled dialog gives, so callers need no separate case.
        if (unattended) return {};
        const QStringList filters = filter.split(QStringLiteral(";;"));
        // The index may come from an earlier dialog with more filters; 3 against a list of two
        // falls back to the first.
        QString selected = filters.value(filterIndex, filters.value(0));
        QString name;
        WithoutBusyPointer([&] {
            name = save ? QFileDialog::getSaveFileName(DialogOwner(), caption, folder, filter, &selected)
                        : QFileDialog::getOpenFileName(DialogOwner(), caption, folder, filter, &selected);
        });
        // The index changes only when a file was chosen. indexOf gives -1 for a filter not in the
        // list, which max turns into 0.
        if (!name.isEmpty()) filterIndex = std::max(0, int(filters.indexOf(selected)));
        return name;
    }
};

WidgetPrompts widgetPrompts;
// Not owned: an object given to setPrompts must outlive its use here. Passing nullptr brings the
// widgets back.
Prompts* current = &widgetPrompts;

// The button that goes ahead, used when a script has no answer left; for YesNo this is Yes, where
// dismissed() gives No.
Prompt::Answer firstButton(Prompt::Buttons b) {
    switch (b) {
    case Prompt::YesNo:
    case Prompt::YesNoCancel: return Prompt::AnswerYes;
    case Prompt::RetryCancel: return Prompt::AnswerRetry;
    default: return Prompt::AnswerOk;
    }
}

} // namespace

Prompts& prompts() { return *current; }
void setPrompts(Prompts* p) { current = p ? p : &widgetPrompts; }
void setUnattended(bool on) { unattended = on; }

Prompt::Answer MsgBox(const QString& text, Prompt::Buttons buttons, Prompt::Icon icon, const QString& title) {
    return current->message(text, buttons, icon, title);
}

Prompt::Answer ScriptedPrompts::message(const QString& text, Prompt::Buttons buttons, Prompt::Icon icon,
                                        const QString& title) {
    shown.push_back({text, title.isEmpty() ? AppTitle() : title, buttons, icon});
    if (answers.empty())
        return firstButton(buttons);
    // Queued answers are handed out in order and not checked against the buttons shown.
    const Prompt::Answer a = answers.front();
    answers.pop_front();
    return a;
}

// A given dir serves this call only; afterwards the chosen file's folder is remembered. Opening
// with "/a" and picking "/b/x.csv" leaves lastFolder at "/b". ask gets a copy of the filter index,
// so a cancelled dialog changes neither remembered value.
template <typename Ask> QString CommonDialog::remembering(const QString& dir, Ask ask) {
    const QString folder = dir.isEmpty() ? lastFolder : dir;
    int filter = lastFilter;
    const QString name = ask(folder, filter);
    if (name.isEmpty()) return name;
    lastFolder = QFileInfo(name).absolutePath();
    lastFilter = filter;
    return name;
}

QString CommonDialog::openFileName(const QString& caption, const QString& dir, const QString& filter) {
    return remembering(dir, [&](const QString& folder, int& index) {
        return owner.askOpenFileName(caption, folder, filter, index);
    });
}

QString CommonDialog::saveFileName(const QString& caption, const QString& dir, const QString& filter) {
    return remembering(dir, [&](const QString& folder, int& index) {
        return owner.askSaveFileName(caption, folder, filter, index);
    });
}

QString ScriptedPrompts::askOpenFileName(const QString& caption, const QString& folder, const QString& filter,
                                         int& filterIndex) {
    fileCaptions << caption;
    fileFolders << folder;
    // An index beyond this dialog's filters offers its first one.
    const int count = int(filter.split(QStringLiteral(";;")).size());
    if (filterIndex < 0 || filterIndex >= count) filterIndex = 0;
    // Records the index as offered, after the correction above and before a scripted choice
    // replaces it.
    offeredFilters.push_back(filterIndex);
    if (fileNames.empty())
        return {};
    const QString f = fileNames.front();
    fileNames.pop_front();
    // A filter choice is used up only together with a file name; a cancelled dialog leaves both
    // queues as they are.
    if (!filterChoices.empty()) {
        filterIndex = filterChoices.front();
        filterChoices.pop_front();
    }
    return f;
}

QString ScriptedPrompts::askSaveFileName(const QString& caption, const QString& folder, const QString& filter,
                                         int& filterIndex) {
    // Open and save questions share the same queues and records, so scripted names must be queued
    // in the order of the calls, whichever kind they are.
    return askOpenFileName(caption, folder, filter, filterIndex);
}
