// The item editor and the adjust dialog on screen: the keys, the unit buttons, the threshold
// presets, the captions by language and press-and-hold stepping on the virtual clock.
#include "CtrlTestUtil.h"
#include "app/TextTables.h"
#include "controller/CtrlDialog.h"
#include "core/Clock.h"
#include "core/Prompts.h"
#include "link/LinkState.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

using namespace CtrlTest;

// Each slot fills an editor state, opens the real dialog on it, sends key or mouse events and
// reads back the widgets, the result and the state. Dialogs open with show(), not exec(), so the
// slot keeps control and can look at the dialog between events. Qt Test calls init before and
// cleanup after every slot, which keeps the global language, key and hooks of one slot out of the
// next.
class CtrlDialogTest : public QObject {
    Q_OBJECT

    ScriptedPrompts prompts;
    VirtualClock clock;

    // A list item: the reset layout with a few choices.
    static CtrlState::CtrlEditor listEditor() {
        CtrlState::CtrlEditor e;
        CtrlState::ResetCtrlEditor(e);
        e.caption = QStringLiteral("Coupling");
        e.choices = {QStringLiteral("DC"), QStringLiteral("AC")};
        e.selected = 0;
        return e;
    }

private Q_SLOTS:
    void init() {
        useLanguage(1);
        LinkState::ResetLinkState(); // not connected: an OK finds no instrument and closes
        prompts = ScriptedPrompts();
        setPrompts(&prompts);
        setAppClock(&clock);
        // Put back because thresholdPresetsFollowTheChoice leaves the threshold item's key here.
        CtrlState::CtrlItemKey = QStringLiteral(" ");
    }
    void cleanup() {
        setPrompts(nullptr);
        setAppClock(nullptr);
        // Set by captionsByLanguage, and cleared here even when a check there fails and returns
        // early.
        CtrlState::loadCtrlAdjustText = nullptr;
    }

    void enterInTheListAppliesEscCancels() {
        CtrlState::CtrlEditor e = listEditor();
        CtrlDialog d(e, nullptr);
        d.show();
        d.Combo->setFocus();
        QTest::keyClick(d.Combo, Qt::Key_Return);
        QCOMPARE(d.result(), int(QDialog::Accepted));

        CtrlState::CtrlEditor e2 = listEditor();
        CtrlDialog d2(e2, nullptr);
        d2.show();
        QTest::keyClick(d2.Combo, Qt::Key_Escape);
        QCOMPARE(d2.result(), int(QDialog::Rejected));
        QVERIFY(!d2.isVisible());
    }

    // Return in the box must neither accept nor close, unlike Return in the list, while Escape
    // still rejects.
    void enterInTheBoxDoesNothing() {
        CtrlState::CtrlEditor e;
        CtrlState::ResetCtrlEditor(e);
        e.comboVisible = false;
        e.inputVisible = true;
        e.input = QStringLiteral("1");
        CtrlDialog d(e, nullptr);
        d.show();
        d.inputTxt->setFocus();
        QTest::keyClick(d.inputTxt, Qt::Key_Return);
        QVERIFY(d.isVisible());
        QTest::keyClick(d.inputTxt, Qt::Key_Escape);
        QVERIFY(!d.isVisible());
        QCOMPARE(d.result(), int(QDialog::Rejected));
    }

    void unitButtonRefusesANonNumber() {
        CtrlState::CtrlEditor e;
        CtrlState::ResetCtrlEditor(e);
        e.comboVisible = false;
        e.inputVisible = true;
        e.unitVisible = {true, true, true, true, false};
        CtrlDialog d(e, nullptr);
        d.show();
        d.inputTxt->setText(QStringLiteral("abc"));
        QTest::mouseClick(d.cmdEnter[1], Qt::LeftButton);
        QVERIFY(d.isVisible());
        QCOMPARE(d.inputTxt->text(), QStringLiteral("abc"));
        QCOMPARE(int(prompts.shown.size()), 1);
        QCOMPARE(prompts.shown[0].text, Lang::MessageText[9]);
        QCOMPARE(prompts.shown[0].icon, Prompt::Exclamation);
        // A number is scaled into the box before it is applied.
        d.inputTxt->setText(QStringLiteral("2"));
        QTest::mouseClick(d.cmdEnter[1], Qt::LeftButton);
        // Button 1 stands for a factor of 1e-6: 2 becomes 2e-6. The dialog writes to the caller's
        // editor, so the result is read from e; comparing numbers leaves the text format free.
        QCOMPARE(e.input.toDouble(), 2e-6);
        QVERIFY(!d.isVisible());
    }

    void thresholdPresetsFollowTheChoice() {
        // The key tells the dialog which item it edits; it is made from words of the loaded
        // language, so init must have run first.
        CtrlState::CtrlItemKey = word(14) + word(18);
        CtrlState::CtrlEditor e;
        CtrlState::ResetCtrlEditor(e);
        e.choices = {QStringLiteral("TTL"), QStringLiteral("ECL"), QStringLiteral("CMOS"), word(90)};
        e.inputVisible = true;
        CtrlState::SetComboText(e, word(90));
        CtrlDialog d(e, nullptr);
        d.show();
        QVERIFY(d.inputTxt->isEnabled());
        // A preset fills in its own voltage, -1.3 for ECL, and locks the box and the first four
        // unit buttons; button 4 stays usable.
        d.Combo->setCurrentIndex(1);
        QCOMPARE(d.inputTxt->text(), QStringLiteral("-1.3"));
        QVERIFY(!d.inputTxt->isEnabled());
        for (int i = 0; i < 4; ++i)
            QVERIFY(!d.cmdEnter[i]->isEnabled());
        QVERIFY(d.cmdEnter[4]->isEnabled());
        // Back on the user entry the box opens again with 1.0, not with the preset's -1.3.
        d.Combo->setCurrentIndex(3);
        QCOMPARE(d.inputTxt->text(), QStringLiteral("1.0"));
        QVERIFY(d.inputTxt->isEnabled());
        QVERIFY(d.cmdEnter[0]->isEnabled());
    }

    void captionsByLanguage() {
        useLanguage(0);
        CtrlState::CtrlEditor e = listEditor();
        CtrlDialog d(e, nullptr);
        QCOMPARE(d.cmdOK->text(), QString::fromUtf8("确定"));
        QCOMPARE(d.cmdCancel->text(), QString::fromUtf8("取消"));
        QCOMPARE(d.Frame->title(), QStringLiteral("Coupling"));
        // A default or auto-default OK could be pressed by Return in the text box, which
        // enterInTheBoxDoesNothing rules out.
        QVERIFY(!d.cmdOK->isDefault() && !d.cmdOK->autoDefault());

        // The adjust dialog gets its captions through this hook, so it has to be in place before
        // the dialog is built.
        CtrlState::loadCtrlAdjustText = [](QWidget* w, int l) { TextTables::LoadCtrlAdjustText(w, l); };
        CtrlState::AdjustEditor a;
        CtrlDialogAdjust adjust(a, nullptr);
        QCOMPARE(adjust.OptVoltDiv[0]->text(), QString::fromUtf8("粗调"));
        QCOMPARE(adjust.OptVoltDiv[1]->text(), QString::fromUtf8("微调"));
        QCOMPARE(adjust.cmdAdjustOK->text(), QString::fromUtf8("确定"));
        QCOMPARE(adjust.cmdCancelAdjust->text(), QString::fromUtf8("取消"));
        QVERIFY(!adjust.OptVoltDiv[0]->isChecked() && !adjust.OptVoltDiv[1]->isChecked());
        // Neither dialog has a title: not even the program's name, which an empty one would show.
        for (QDialog* dialog : std::initializer_list<QDialog*>{&d, &adjust}) {
            QVERIFY(!dialog->windowTitle().isEmpty());
            QVERIFY(dialog->windowTitle().trimmed().isEmpty());
        }
    }

    // Offsets move by steps of 0.04 division and stay within the channel's limit.
    void setChannelOffset() {
        // The limit and the scale are in volts, the position and the result in whole microvolts.
        // At 0.5 V per division a step is 0.04 * 0.5 V = 20000 uV, so one step up from 100 gives
        // 20100.
        const struct {
            float limit, voltsPerDiv;
            std::int32_t position;
            std::int16_t direction;
            std::int32_t want;
        } cases[] = {
            {2.0f, 1.0f, 0, 1, 40000},               // 0.04 V up
            {2.0f, 1.0f, 0, -3, -120000},            // three steps down
            {2.0f, 0.5f, 100, 1, 20100},             // from where it stands
            {2.0f, 1.0f, 1990000, 1, 2000000},       // held at +2 V
            {2.0f, 1.0f, -1990000, -1, -2000000},    // held at -2 V
            {40.0f, 0.002f, 0, 1, 80},               // 2 mV/div: 80 uV a step
            {2.0f, 0.0000125f, 0, 1, 0},             // half a microvolt rounds to the even 0
            {2.0f, 0.0000375f, 0, 1, 2},             // one and a half rounds to the even 2
        };
        for (const auto& c : cases)
            QCOMPARE(CtrlDialogAdjust::SetCHOffset(c.limit, c.voltsPerDiv, c.position, c.direction), c.want);
    }

    void holdingStepsOnTheClock() {
        // Target 0 is channel 1, and step 1 goes with option 1, the fine adjustment.
        CtrlState::AdjustTarget = 0;
        CtrlState::CH1VoltDivStep = 1;
        CtrlState::CtrlSettings.CH1Probe = QStringLiteral("1X");
        CtrlState::AdjustEditor a;
        a.option = 1;
        a.value = QStringLiteral("1.00V");
        CtrlDialogAdjust d(a, nullptr);
        d.show();
        QVERIFY(d.OptVoltDiv[1]->isChecked());
        // A press steps at once, before any time has passed: 1.00V to 1.02V.
        d.press(1);
        QCOMPARE(d.txtDispValue->text(), QStringLiteral("1.02V"));
        clock.now += 900;
        // The timer is called by hand, once, for 900 ms of holding. Four more steps of 0.02 V come
        // out of it and the release, 1.02V to 1.10V, so steps follow the elapsed time and not the
        // number of timer calls.
        d.Timer1_Timer();
        d.release();
        QCOMPARE(d.txtDispValue->text(), QStringLiteral("1.10V"));
        // A quick press and release: one step.
        d.press(-1);
        // 150 ms is too short for holding to add a step, so only the press counts: 1.10V to 1.08V.
        clock.now += 150;
        d.release();
        QCOMPARE(d.txtDispValue->text(), QStringLiteral("1.08V"));
        // Cancel keeps the record.
        const QString scale = CtrlState::CtrlSettings.CH1Scale;
        QTest::mouseClick(d.cmdCancelAdjust, Qt::LeftButton);
        QCOMPARE(CtrlState::CtrlSettings.CH1Scale, scale);
        QVERIFY(!d.isVisible());
        // The option changes the channel's mode for later openings.
        CtrlState::AdjustEditor b;
        CtrlDialogAdjust d2(b, nullptr);
        // The mode is written as soon as the option changes, with no OK pressed.
        d2.OptVoltDiv[0]->setChecked(true);
        QCOMPARE(CtrlState::CH1VoltDivStep, 0);
    }
};

QTEST_MAIN(CtrlDialogTest)
#include "ctrldialog_qtest.moc"
