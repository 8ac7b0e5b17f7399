#include "core/Prompts.h"

#include "core/Wait.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QPointer>

QString AppTitle() { return QStringLiteral("TraceMonde for QM7200D Series"); }

namespace {

QPointer<QWidget> mainWindow;

} // namespace

QWidget* DialogOwner() {
    if (QWidget* modal = QApplication::activeModalWidget()) return modal;
    return mainWindow.data();
}

void setMainWindow(QWidget* w) {
    mainWindow = w;
}

namespace {

class WidgetPrompts : public Prompts {
public:
    Prompt::Answer message(const QString& text, Prompt::Buttons buttons, Prompt::Icon icon,
                           const QString& title) override {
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
        LiftBusyPointer(); // a question inside a job or a connect is asked under the ordinary pointer
        switch (box.exec()) {
        case QMessageBox::Ok: return Prompt::AnswerOk;
        case QMessageBox::Yes: return Prompt::AnswerYes;
        case QMessageBox::No: return Prompt::AnswerNo;
        case QMessageBox::Retry: return Prompt::AnswerRetry;
        default: return buttons == Prompt::Ok ? Prompt::AnswerOk : Prompt::AnswerCancel;
        }
    }
    QString openFileName(const QString& caption, const QString& dir, const QString& filter) override {
        LiftBusyPointer();
        return QFileDialog::getOpenFileName(DialogOwner(), caption, dir, filter);
    }
    QString saveFileName(const QString& caption, const QString& dir, const QString& filter) override {
        LiftBusyPointer();
        return QFileDialog::getSaveFileName(DialogOwner(), caption, dir, filter);
    }
};

WidgetPrompts widgetPrompts;
Prompts* current = &widgetPrompts;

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

Prompt::Answer MsgBox(const QString& text, Prompt::Buttons buttons, Prompt::Icon icon, const QString& title) {
    return current->message(text, buttons, icon, title);
}

Prompt::Answer ScriptedPrompts::message(const QString& text, Prompt::Buttons buttons, Prompt::Icon icon,
                                        const QString& title) {
    shown.push_back({text, title.isEmpty() ? AppTitle() : title, buttons, icon});
    if (answers.empty())
        return firstButton(buttons);
    const Prompt::Answer a = answers.front();
    answers.pop_front();
    return a;
}

QString ScriptedPrompts::openFileName(const QString& caption, const QString&, const QString&) {
    fileCaptions << caption;
    if (fileNames.empty())
        return {};
    const QString f = fileNames.front();
    fileNames.pop_front();
    return f;
}

QString ScriptedPrompts::saveFileName(const QString& caption, const QString& dir, const QString& filter) {
    return openFileName(caption, dir, filter);
}
