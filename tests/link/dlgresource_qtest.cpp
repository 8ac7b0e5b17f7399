// The resource chooser: what OK, a double-click and Cancel leave behind, and its captions.
#include "core/Texts.h"
#include "link/DlgResource.h"
#include "link/LinkState.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTimer>

class DlgResourceTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The name is preset to "old" so the comparison proves that OK overwrites it: with two entries
    // listed and none current, the stored name becomes empty and the dialog still reports OK.
    void okWithoutSelectionChoosesTheEmptyName() {
        LinkState::VisaResourceName = QStringLiteral("old");
        DlgResource dlg;
        dlg.cmbResource->addItems({QStringLiteral("A::INSTR"), QStringLiteral("B::INSTR")});
        dlg.OKButton->click();
        QVERIFY(dlg.GetOkCancel());
        QCOMPARE(LinkState::VisaResourceName, QString());
    }

    void doubleClickOnTheSecondEntryChoosesIt() {
        const QStringList names{QStringLiteral("USB0::0x1::0x2::A::INSTR"),
                                QStringLiteral("ASRL/dev/pts/3::INSTR")};
        // The chooser runs modally; the double-click comes from inside its loop.
        QTimer::singleShot(0, [] {
            // The test holds no pointer to the dialog, so it finds it as the active modal widget.
            // A failing check in here returns from the lambda only, not from the test.
            auto* dlg = qobject_cast<DlgResource*>(QApplication::activeModalWidget());
            QVERIFY(dlg);
            QCOMPARE(dlg->cmbResource->count(), 2);
            auto* item = dlg->cmbResource->item(1);
            dlg->cmbResource->setCurrentItem(item);
            Q_EMIT dlg->cmbResource->itemDoubleClicked(item);
        });
        // Blocks until the dialog closes, which is why the double-click had to be queued
        // beforehand.
        QVERIFY(RunResourceChooser(names));
        QCOMPARE(LinkState::VisaResourceName, names[1]);
    }

    void cancelAfterAnEarlierOkReportsFalse() {
        LinkState::VisaResourceName = QStringLiteral("kept");
        DlgResource dlg;
        dlg.cmbResource->addItem(QStringLiteral("A::INSTR"));
        dlg.cmbResource->setCurrentRow(0);
        dlg.OKButton->click();
        QVERIFY(dlg.GetOkCancel());
        QCOMPARE(LinkState::VisaResourceName, QStringLiteral("A::INSTR"));
        // The same dialog is pressed twice: Cancel must clear the flag that OK set, yet the name
        // OK stored stays.
        dlg.CancelButton->click();
        QVERIFY(!dlg.GetOkCancel());
        QCOMPARE(LinkState::VisaResourceName, QStringLiteral("A::INSTR"));
    }

    void captionsFollowTheLanguage() {
        DlgResource dlg;
        dlg.LoadDlgResource(Lang::English);
        QCOMPARE(dlg.windowTitle(), QStringLiteral("Resource "));
        QCOMPARE(dlg.lstRsource->text(), QStringLiteral("Choose a resource"));
        dlg.LoadDlgResource(Lang::Chinese);
        QCOMPARE(dlg.OKButton->text(), QStringLiteral("确定"));
        QCOMPARE(dlg.CancelButton->text(), QStringLiteral("取消"));
        // Chinese was loaded just before, so this holds whether 7 leaves the captions alone or
        // selects Chinese.
        dlg.LoadDlgResource(7);
        QCOMPARE(dlg.OKButton->text(), QStringLiteral("确定"));
    }
};

QTEST_MAIN(DlgResourceTest)
#include "dlgresource_qtest.moc"
