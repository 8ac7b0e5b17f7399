// The real message boxes and file dialogs: who owns them, and Qt's own texts in the interface
// language.
#include "app/LanguageSwitch.h"
#include "core/Prompts.h"
#include "core/Texts.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QLabel>
#include <QMainWindow>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

// Opens real modal dialogs and checks their parent widget, then reads Qt's own button and label
// texts under both interface languages. A modal dialog blocks its caller, so ownerOf watches from
// a timer that keeps firing in the dialog's nested event loop, notes the parent and rejects the
// dialog to let the caller go on. The prompts object, the main window and the language are shared
// by the whole process; init and cleanup, which QTest runs around each test function, put the
// prompts and the language back.
class PromptsTest : public QObject {
    Q_OBJECT

    // Runs show (which opens one modal dialog) and returns the owner of the dialog it opened, which
    // is then cancelled.
    static QWidget* ownerOf(const std::function<void()>& show) {
        // Remembers a dialog that is already open, such as the one asking, so that the poll does
        // not take it for the new one.
        QWidget* before = QApplication::activeModalWidget();
        QWidget* owner = nullptr;
        bool seen = false;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            QWidget* top = QApplication::activeModalWidget();
            if (seen || !top || top == before) return;
            // Set before reject, so later ticks leave the recorded owner alone.
            seen = true;
            owner = top->parentWidget();
            if (auto* d = qobject_cast<QDialog*>(top)) d->reject();
        });
        // Has to start before show, which does not return until the dialog is closed.
        poll.start(10);
        show();
        // The -1 pointer means no dialog appeared, as distinct from nullptr for a dialog without a
        // parent. It may only be compared, never dereferenced.
        return seen ? owner : reinterpret_cast<QWidget*>(-1);
    }

private Q_SLOTS:
    void init() { setPrompts(nullptr); }
    void cleanup() {
        int english = Lang::English;
        ApplyLanguage(english);
    }

    void everyDialogIsOwnedByTheDialogOnTopOrTheMainWindow() {
        QMainWindow main;
        setMainWindow(&main);
        main.show();
        QVERIFY(QTest::qWaitForWindowExposed(&main));
        const std::function<void()> opens[] = {
            [] { MsgBox(QStringLiteral("Saved?"), Prompt::YesNoCancel); },
            [] {
                prompts().CommonDialogObj.openFileName(QStringLiteral("Open"), QString(),
                                                       QStringLiteral("Control Files (*.rmt)"));
            },
            [] {
                prompts().CommonDialogObj.saveFileName(QStringLiteral("Save"), QString(),
                                                       QStringLiteral("Control Files (*.rmt)"));
            },
        };
        for (const auto& open : opens) {
            // Asked by a dialog: that dialog owns it.
            QDialog dialog(&main);
            QWidget* owner = nullptr;
            // The zero timer fires once dialog.exec is running its event loop, so dialog is the
            // active modal widget when open is called. Without the accept, exec would never
            // return.
            QTimer::singleShot(0, &dialog, [&] {
                owner = ownerOf(open);
                dialog.accept();
            });
            dialog.exec();
            QCOMPARE(owner, &dialog);
            // Right after that dialog has closed no window is active; the main window owns it.
            QCOMPARE(ownerOf(open), &main);
        }
        // main is a local variable, so its pointer must be withdrawn before it is destroyed.
        setMainWindow(nullptr);
    }

    void qtButtonsAndFileDialogLabelsFollowTheLanguage() {
        // Builds new widgets at each call, so the texts come from the language in force at that
        // moment.
        const auto texts = [] {
            QMessageBox box;
            box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
            QFileDialog files;
            // The label is a child widget of Qt's own file dialog, so the platform's native one
            // must not be used.
            files.setOption(QFileDialog::DontUseNativeDialog);
            auto* lookIn = files.findChild<QLabel*>(QStringLiteral("lookInLabel"));
            // Should the label be missing, "no label" would be the same in both languages and fail
            // the comparison below.
            return QStringList{box.button(QMessageBox::Yes)->text(), box.button(QMessageBox::Cancel)->text(),
                               lookIn ? lookIn->text() : QStringLiteral("no label")};
        };
        const QStringList english = texts();
        QCOMPARE(english.value(0), QStringLiteral("&Yes"));
        int language = Lang::Chinese;
        ApplyLanguage(language);
        ApplyLanguage(language); // chosen twice, still taken away by one switch back
        const QStringList chinese = texts();
        for (int i = 0; i < english.size(); ++i) {
            QVERIFY2(chinese[i] != english[i], qPrintable(chinese[i]));
            // Being different is not enough: each text must hold at least one character from the
            // CJK ideograph block.
            QVERIFY2(chinese[i].contains(QRegularExpression(QStringLiteral("[\\x{4e00}-\\x{9fff}]"))),
                     qPrintable(chinese[i]));
        }
        language = Lang::English;
        ApplyLanguage(language);
        QCOMPARE(texts(), english);
    }
};

// Supplies main with a QApplication. The moc output is included below because the Q_OBJECT class
// is defined in a .cpp file.
QTEST_MAIN(PromptsTest)
#include "prompts_qtest.moc"
