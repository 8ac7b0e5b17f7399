// The pass/fail limits dialog: its first fill, the working copy that only OK commits, OK checking
// the selected item, and the entry of limits as number and unit.
#include "core/Prompts.h"
#include "core/Texts.h"
#include "core/Wait.h"
#include "sheet/SheetState.h"
#include "windows/measure/frmMeasure.h"
#include "windows/measure/frmPassFailed.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>
#include <memory>

namespace {

// The defaults a new measurement document gets.
void newDocumentLimits(MeasureDoc& d) {
    // Limits are held in base units and fractions, not in the units the dialog shows.
    for (int k = 0; k < 18; ++k) {
        MeasureItem& i = d.Items[std::size_t(k)];
        // A fresh item also drops the value, the enabled flag and the verdict an earlier test left
        // in the shared document.
        i = MeasureItem{};
        if (k == 7) {
            // 1 MHz to 2 MHz, in hertz.
            i.Lower = 1e6, i.Upper = 2e6;
        } else if (k >= 8 && k <= 10) {
            // 1 us to 2 us, in seconds.
            i.Lower = 1e-6, i.Upper = 2e-6;
        } else if (k == 11 || k == 12) {
            i.Lower = 1e-4, i.Upper = 2e-4;
        } else if (k == 13 || k == 14) {
            // 5% to 10%, as fractions of one.
            i.Lower = 0.05, i.Upper = 0.1;
        } else if (k == 16 || k == 17) {
            // 40% to 60%, as fractions of one.
            i.Lower = 0.4, i.Upper = 0.6;
        } else {
            // 0.1 V to 0.2 V, which the dialog shows as 100.000mV and 200.000mV.
            i.Lower = 0.1, i.Upper = 0.2;
        }
    }
}

// Chooses a unit as the user does (the list's activation, not a change made by the dialog).
void chooseUnit(QComboBox* list, const QString& unit) {
    const int i = list->findText(unit);
    QVERIFY2(i >= 0, qPrintable(unit));
    list->setCurrentIndex(i);
    // setCurrentIndex does not emit activated, which Qt keeps for a choice by the user, so the
    // helper emits it itself.
    Q_EMIT list->activated(i);
}

// Selects a measurement by its displayed name, which works because init loads the English names.
// Choosing the name that is already current changes no index, so it does not redraw the limits;
// tests that need a redraw call DispLimits or go to another item and back.
void choose(frmPassFailed& d, const QString& name) {
    const int i = d.MTypeCombo->findText(name);
    QVERIFY2(i >= 0, qPrintable(name));
    d.MTypeCombo->setCurrentIndex(i);
}

// Keys arrive one at a time, so the dialog sees each text on the way: "5." is first "5" and then
// "5.". The box must be enabled, since a disabled widget ignores keys; tests therefore click the
// check box first.
void type(QLineEdit* box, const QString& text) {
    box->clear();
    QTest::keyClicks(box, text);
}

} // namespace

// Each test gets a new dialog on document 2 with default limits. Edits land in the dialog's
// working copy, and the tests compare that with the shared document before and after OK. Message
// boxes go to the scripted prompts, which record them instead of waiting for a user.
class PassFailTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The tag names the document to edit and is set before the dialog is shown. The list may not
    // be filled when show returns, so init runs the event loop until all 18 names are there, for
    // at most 5 seconds.
    void init() {
        Lang::UILanguage = Lang::English;
        Lang::LoadMessageText(Lang::English);
        Lang::LoadMeasureNameTable(Lang::English);
        newDocumentLimits(SheetState::MeasureDoc[2]);
        SheetState::DataSheetModified = false;
        setPrompts(&prompts);
        prompts.shown.clear();
        dialog = std::make_unique<frmPassFailed>(nullptr);
        dialog->tag = 2;
        dialog->show();
        QVERIFY(PumpUntil([this] { return dialog->MTypeCombo->count() == 18; }, 5000));
    }
    // The dialog goes first, while the prompts it may call are still installed. Qt Test runs this
    // after a failed test too, so no prompt handler is left behind.
    void cleanup() {
        dialog.reset();
        setPrompts(nullptr);
    }

    void firstFillShowsVppOfANewDocument() {
        frmPassFailed& d = *dialog;
        QCOMPARE(d.MTypeCombo->currentText(), QStringLiteral("Vpp"));
        QVERIFY(!d.EnabledChk->isChecked());
        QCOMPARE(d.UnderNum->text(), QStringLiteral("100.000"));
        QCOMPARE(d.UnderUnit->currentText(), QStringLiteral("mV"));
        QCOMPARE(d.OverNum->text(), QStringLiteral("200.000"));
        QCOMPARE(d.OverUnit->currentText(), QStringLiteral("mV"));
        for (QWidget* w : std::initializer_list<QWidget*>{d.UnderNum, d.UnderUnit, d.UnderPic, d.OverNum,
                                                          d.OverUnit, d.OverPic})
            QVERIFY(!w->isEnabled());
        // The list follows the names, not the window's rows: Vrms before Vtop.
        QCOMPARE(d.MTypeCombo->itemText(5), QStringLiteral("Vrms"));
        // The same two boxes serve each item, so changing the item also changes the family of
        // units: hertz for item 7, percent for item 16.
        choose(d, QStringLiteral("Frequency"));
        QCOMPARE(d.UnderNum->text() + d.UnderUnit->currentText(), QStringLiteral("1.000MHz"));
        choose(d, QStringLiteral("Duty+"));
        QCOMPARE(d.UnderNum->text() + d.UnderUnit->currentText(), QStringLiteral("40.00%"));
    }

    void cancelKeepsOkCommits_data() {
        QTest::addColumn<bool>("ok");
        QTest::newRow("Cancel") << false;
        QTest::newRow("OK") << true;
    }
    // Enables Vmax, visits Vmin and returns. The tick must belong to the item and survive the
    // visit in the working copy; after that only OK may carry it into Items[1] and mark the data
    // sheet as modified.
    void cancelKeepsOkCommits() {
        QFETCH(bool, ok);
        frmPassFailed& d = *dialog;
        choose(d, QStringLiteral("Vmax"));
        d.EnabledChk->click();
        choose(d, QStringLiteral("Vmin"));
        QVERIFY(!d.EnabledChk->isChecked());
        choose(d, QStringLiteral("Vmax"));
        QVERIFY(d.EnabledChk->isChecked());
        QVERIFY(d.UnderNum->isEnabled());
        (ok ? d.OKButton : d.CancelButton)->click();
        QVERIFY(!d.isVisible());
        QCOMPARE(d.DialogOK, ok);
        QCOMPARE(SheetState::MeasureDoc[2].Items[1].Enabled, ok);
        QCOMPARE(SheetState::DataSheetModified, ok);
    }

    // OK looks at the selected item only: when its upper limit lies below the lower one it is
    // raised to it and the dialog stays open, and the next OK commits; an inverted item that is not
    // shown is committed as it is.
    void okChecksTheSelectedItem_data() {
        QTest::addColumn<QString>("inverted");
        QTest::addColumn<QString>("shown");
        QTest::newRow("the shown item") << "Vpp"
                                        << "Vpp";
        QTest::newRow("the last item, shown") << "Duty-"
                                              << "Duty-";
        QTest::newRow("another item") << "Vpp"
                                      << "Vmax";
    }
    // Builds an inverted pair in one item, then presses OK with the same or another item shown.
    // For Duty- the lower limit becomes 0.05 and the upper 0.01.
    void okChecksTheSelectedItem() {
        QFETCH(QString, inverted);
        QFETCH(QString, shown);
        frmPassFailed& d = *dialog;
        choose(d, inverted);
        d.EnabledChk->click();
        const bool percent = inverted.startsWith("Duty");
        type(d.UnderNum, "5");
        chooseUnit(d.UnderUnit, percent ? "%" : "V");
        // The unit is deliberately not chosen after this: choosing it would raise the upper limit
        // to the lower one at once, and OK would have nothing to correct.
        type(d.OverNum, "1");
        // The index is taken now, because the next choice may move the selection to another item.
        const int k = d.selectedItem();
        const double lower = d.working[std::size_t(k)].Lower;
        const double upper = d.working[std::size_t(k)].Upper;
        QVERIFY(upper < lower);
        choose(d, shown);
        d.OKButton->click();
        // The inverted item is not on show, so one OK closes the dialog and both limits reach the
        // document unchanged.
        if (shown != inverted) {
            QVERIFY(d.DialogOK);
            QCOMPARE(SheetState::MeasureDoc[2].Items[std::size_t(k)].Upper, upper);
            QCOMPARE(SheetState::MeasureDoc[2].Items[std::size_t(k)].Lower, lower);
            QVERIFY(SheetState::DataSheetModified);
            return;
        }
        QVERIFY(d.isVisible());
        QVERIFY(!d.DialogOK);
        QCOMPARE(d.MTypeCombo->currentText(), inverted);
        // The first OK only repairs the working copy and shows the result, so the user sees the
        // new limit before it is committed.
        QCOMPARE(d.working[std::size_t(k)].Upper, d.working[std::size_t(k)].Lower);
        QCOMPARE(d.OverNum->text(), d.UnderNum->text());
        QCOMPARE(d.OverUnit->currentText(), d.UnderUnit->currentText());
        QVERIFY(!SheetState::DataSheetModified);
        d.OKButton->click();
        QVERIFY(d.DialogOK);
        // Both limits now equal the lower one: 5% is stored as 0.05, 5 V as 5.
        QCOMPARE(SheetState::MeasureDoc[2].Items[std::size_t(k)].Upper, percent ? 0.05 : 5.0);
        QVERIFY(SheetState::DataSheetModified);
    }

    void limitEntry() {
        frmPassFailed& d = *dialog;
        // A reference, not a copy, so each comparison below sees what the last key or unit choice
        // stored.
        const MeasureItem& vpp = d.working[0];
        d.EnabledChk->click();
        type(d.UnderNum, "5");
        chooseUnit(d.UnderUnit, "mV");
        QCOMPARE(vpp.Lower, 5.0 / 1000);
        chooseUnit(d.UnderUnit, "V");
        // A new unit reads the same digits again instead of converting the value: 5 mV becomes 5 V
        // and the text stays "5".
        QCOMPARE(vpp.Lower, 5.0);
        QCOMPARE(d.UnderNum->text(), QStringLiteral("5"));
        // A lone minus says nothing and changes nothing; -2 then reads.
        type(d.UnderNum, "-");
        QVERIFY(prompts.shown.empty());
        QCOMPARE(vpp.Lower, 5.0);
        QTest::keyClicks(d.UnderNum, "2");
        // The unit is still V, so the "2" after the kept minus completes "-2" and stores -2 V.
        QCOMPARE(vpp.Lower, -2.0);
        // 1 then a: the message, the box empties, the limit keeps what 1 gave.
        type(d.UnderNum, "1");
        QTest::keyClicks(d.UnderNum, "a");
        QCOMPARE(prompts.shown.size(), std::size_t(1));
        QCOMPARE(prompts.shown[0].text, QStringLiteral("Invalid Numeric!"));
        QCOMPARE(prompts.shown[0].icon, Prompt::Critical);
        QVERIFY(d.UnderNum->text().isEmpty());
        // The "1" was stored as soon as it was typed; the refused "1a" and the emptying of the box
        // leave it alone.
        QCOMPARE(vpp.Lower, 1.0);
        // Leaving the box empty keeps the value; switching away and back shows it.
        choose(d, QStringLiteral("Vmax"));
        choose(d, QStringLiteral("Vpp"));
        // The redraw comes from the stored value, hence the full format and not the typed "1".
        QCOMPARE(d.UnderNum->text() + d.UnderUnit->currentText(), QStringLiteral("1.000V"));
        // "5." with a unit is 5 of that unit.
        type(d.UnderNum, "5.");
        QCOMPARE(vpp.Lower, 5.0);
        chooseUnit(d.UnderUnit, "mV");
        QCOMPARE(vpp.Lower, 0.005);
        // Typing an upper limit below the lower one is not corrected; choosing its unit is.
        chooseUnit(d.UnderUnit, "V");
        type(d.OverNum, "1");
        chooseUnit(d.OverUnit, "V");
        QCOMPARE(vpp.Upper, 5.0);
        // The upper box takes the lower box's text as it stands, so it reads "5." and not "5.000".
        QCOMPARE(d.OverNum->text() + d.OverUnit->currentText(), QStringLiteral("5.V"));
        type(d.OverNum, "1");
        QCOMPARE(vpp.Upper, 1.0);
        // A limit beyond the range shows as ???.?; choosing a unit then refuses it.
        d.working[0].Upper = 2e9;
        // The limit was changed behind the dialog's back, so the boxes must be redrawn by hand.
        d.DispLimits();
        QCOMPARE(d.OverNum->text() + d.OverUnit->currentText(), QStringLiteral("???.?V"));
        // The message from "1a" is still recorded and would spoil the count below.
        prompts.shown.clear();
        chooseUnit(d.OverUnit, "kV");
        QCOMPARE(prompts.shown.size(), std::size_t(1));
        QVERIFY(d.OverNum->text().isEmpty());
        // The refused text leaves the stored limit as it was.
        QCOMPARE(vpp.Upper, 2e9);
    }

    void unitsOfTheFamilies() {
        frmPassFailed& d = *dialog;
        // These are set before their items are chosen, so the choice itself draws them.
        d.working[7].Lower = 1500;
        d.working[8].Upper = -0.0000025;
        choose(d, QStringLiteral("Frequency"));
        QCOMPARE(d.UnderNum->text() + d.UnderUnit->currentText(), QStringLiteral("1.500kHz"));
        d.working[7].Lower = -5;
        d.DispLimits();
        QCOMPARE(d.UnderNum->text() + d.UnderUnit->currentText(), QStringLiteral("???.?Hz"));
        choose(d, QStringLiteral("Rise Time"));
        QCOMPARE(d.OverNum->text() + d.OverUnit->currentText(), QStringLiteral("-2.500us"));
        choose(d, QStringLiteral("Duty+"));
        d.EnabledChk->click();
        type(d.UnderNum, "40");
        // Typing alone stores the limit in the unit already shown, here percent: 40 / 100 = 0.4.
        QCOMPARE(d.working[16].Lower, 0.4);
    }

    // The window opens its own dialog here, so the one from init is removed first. The click on
    // the button does not return until that dialog closes, so a timer works the dialog from inside
    // its event loop.
    void openedFromTheWindowRedrawsAfterOk() {
        dialog.reset();
        auto* w = new frmMeasure();
        w->setTag(2);
        w->show();
        QVERIFY(PumpUntil([] { return SheetState::MeasureDoc[2].WindowShown; }, 5000));
        MeasureDoc& doc = SheetState::MeasureDoc[2];
        doc.DataLoaded = true;
        doc.Items[0].Value = QStringLiteral("150mV");
        w->DispMeasure(2);
        // The row has a value but is not enabled, so its verdict column stays empty.
        QVERIFY(w->MeasureView->topLevelItem(0)->text(4).isEmpty());
        bool acted = false;
        QTimer act;
        connect(&act, &QTimer::timeout, this, [&] {
            auto* d = qobject_cast<frmPassFailed*>(QApplication::activeModalWidget());
            // The timer fires every 5 ms: it waits until the modal dialog exists and its list is
            // full, and then acts only once.
            if (acted || !d || d->MTypeCombo->count() != 18) return;
            acted = true;
            QCOMPARE(d->windowTitle(), QStringLiteral("Pass & Fail Setting [") + w->windowTitle() + "]");
            d->EnabledChk->click();
            d->OKButton->click();
        });
        act.start(5);
        w->cmdPassFailed->click();
        QVERIFY(acted);
        // 150 mV lies between the default 100 mV and 200 mV, so the window shows Pass without
        // another call to DispMeasure.
        QCOMPARE(w->MeasureView->topLevelItem(0)->text(4), QStringLiteral("Pass"));
        QCOMPARE(w->MeasureView->topLevelItem(0)->text(2), QStringLiteral("100.000mV"));
        delete w;
    }

private:
    // Declared before the dialog, so it is destroyed after it.
    ScriptedPrompts prompts;
    std::unique_ptr<frmPassFailed> dialog;
};

// Supplies main with the application object that widgets need. The moc include below it is
// required because the Q_OBJECT class is defined in this source file.
QTEST_MAIN(PassFailTest)
#include "passfail_qtest.moc"
