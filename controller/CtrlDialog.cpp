/*
 * Builds the two modal dialogs for editing an instrument setting and ties them to plain-data
 * models, held by reference, that must stay alive while the dialogs are open. In the item editor a
 * user action copies the widgets into the model, runs a CtrlState handler on it and then redraws
 * the widgets from it. The adjust dialog works on its shown Volt/Div text instead and copies that
 * to its model after stepping. InstallCtrlEditing has to run before the hooks it sets can open
 * either dialog.
 */
#include "controller/CtrlDialog.h"

#include "core/Prompts.h"
#include "core/Twips.h"

#include "controller/CtrlActions.h"
#include "core/Clock.h"
#include "core/Texts.h"

#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QToolButton>
#include <algorithm>
#include <cmath>

namespace {

// A QPointer turns null when its dialog is destroyed, so no destructor has to clear it and
// current() cannot return a dangling pointer.
QPointer<CtrlDialog> openEditor;
QPointer<CtrlDialogAdjust> openAdjust;

int toPixels(const QWidget*, int t) {
    return TwipsToPixels(t);
}

// A tool window with a close box and no title text, in the middle of the screen. An empty title
// would show the program's name instead, so the title is one blank.
void frameDialog(QDialog* d, int widthTwips, int heightTwips) {
    d->setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    d->setWindowTitle(QStringLiteral(" "));
    d->setWindowModality(Qt::ApplicationModal);
    // The size is fixed before the move, since the centring below uses width() and height().
    d->setFixedSize(toPixels(d, widthTwips), toPixels(d, heightTwips));
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        d->move(area.center() - QPoint(d->width() / 2, d->height() / 2));
    }
}

// Qt makes push buttons inside a QDialog auto-default, which would let Enter in the number box
// click one of them, so both flags are turned off.
QPushButton* plainButton(QWidget* parent, const QString& name, const QString& text) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(name);
    // No default button: Enter applies only from the list.
    b->setAutoDefault(false);
    b->setDefault(false);
    return b;
}

QIcon arrowPicture(bool up, bool pressed) {
    QImage image(19, 11, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setPen(Qt::NoPen);
    p.setBrush(pressed ? QColor(0, 0, 128) : QColor(0, 0, 0));
    const QPointF up3[] = {{9.5, 1}, {2, 10}, {17, 10}};
    const QPointF down3[] = {{9.5, 10}, {2, 1}, {17, 1}};
    p.drawPolygon(up ? up3 : down3, 3);
    // The painter lets go of the image before the pixmap is made from it.
    p.end();
    return QIcon(QPixmap::fromImage(image));
}

} // namespace

// --- CtrlDialog ---

CtrlDialog* CtrlDialog::current() {
    return openEditor;
}

int CtrlDialog::twips(int t) const {
    return toPixels(this, t);
}

CtrlDialog::CtrlDialog(CtrlState::CtrlEditor& m, QWidget* owner) : QDialog(owner), model(m) {
    setObjectName(QStringLiteral("CtrlDialog"));
    frameDialog(this, 3180, 1320);
    Frame = new QGroupBox(this);
    Frame->setObjectName(QStringLiteral("Frame"));
    Frame->setGeometry(twips(60), 0, twips(3075), twips(1275));
    Combo = new QComboBox(Frame);
    Combo->setObjectName(QStringLiteral("Combo"));
    Combo->setEditable(false);
    cmdOK = plainButton(Frame, QStringLiteral("cmdOK"), QStringLiteral("OK"));
    cmdOK->setGeometry(twips(1890), twips(270), twips(825), twips(315));
    cmdCancel = plainButton(Frame, QStringLiteral("cmdCancel"), QStringLiteral("Cancel"));
    cmdCancel->setGeometry(twips(1890), twips(690), twips(825), twips(315));
    inputTxt = new QLineEdit(Frame);
    inputTxt->setObjectName(QStringLiteral("inputTxt"));
    for (int i = 0; i < 5; ++i)
        cmdEnter[i] = plainButton(Frame, QStringLiteral("cmdEnter_%1").arg(i),
                                  QString::fromLatin1(CtrlState::UnitCaptions[i]));
    setTabOrder(Combo, cmdOK);
    setTabOrder(cmdOK, cmdCancel);
    setTabOrder(cmdCancel, inputTxt);
    // Continues the chain from inputTxt through the unit buttons. The first has no cmdEnter before
    // it, and the cast gives both branches of the ?: one type.
    for (int i = 0; i < 5; ++i)
        setTabOrder(i == 0 ? static_cast<QWidget*>(inputTxt) : cmdEnter[i - 1], cmdEnter[i]);
    SetButtonCaption();

    connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
    for (int i = 0; i < 5; ++i)
        connect(cmdEnter[i], &QPushButton::clicked, this, [this, i] { cmdEnter_Click(i); });
    // Combo_Click works on the model alone, so the choice goes there first. The typed text is
    // saved as well, because mirror would otherwise put the older model.input back into the box.
    connect(Combo, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (showing) return;
        model.selected = index;
        takeInput();
        CtrlState::Combo_Click(model);
        mirror(model);
    });
    // Lets eventFilter see the list's keys before the list does.
    Combo->installEventFilter(this);
    mirror(model);
    openEditor = this;
}

// Any language other than these two keeps the captions already on the buttons.
void CtrlDialog::SetButtonCaption() {
    if (Lang::UILanguage == Lang::English) {
        cmdOK->setText(QStringLiteral("OK"));
        cmdCancel->setText(QStringLiteral("Cancel"));
    } else if (Lang::UILanguage == Lang::Chinese) {
        cmdOK->setText(QString::fromUtf8("确定"));
        cmdCancel->setText(QString::fromUtf8("取消"));
    }
}

// Copies the model to the widgets. showing silences the currentIndexChanged handler meanwhile:
// clear() alone reports index -1, which would overwrite model.selected before it is used below, as
// m is that same model in the calls here.
void CtrlDialog::mirror(const CtrlState::CtrlEditor& m) {
    showing = true;
    Frame->setTitle(m.caption);
    // The list is refilled only when its entries differ in number or text, since it can be long
    // (memory offsets run to a million). The count is compared first, so the loop meets lists of
    // equal length only.
    if (Combo->count() != m.choices.size() || [&] {
            for (int i = 0; i < m.choices.size(); ++i)
                if (Combo->itemText(i) != m.choices[i]) return true;
            return false;
        }()) {
        Combo->clear();
        Combo->addItems(m.choices);
    }
    // Set after the refill, because addItems on an empty list selects entry 0; -1 leaves nothing
    // selected.
    Combo->setCurrentIndex(m.selected);
    Combo->setGeometry(twips(300), twips(m.comboTop), twips(1335), twips(315));
    Combo->setVisible(m.comboVisible);
    inputTxt->setText(m.input);
    inputTxt->setGeometry(twips(300), twips(m.inputTop), twips(1335), twips(285));
    inputTxt->setVisible(m.inputVisible);
    inputTxt->setEnabled(m.inputEnabled);
    // The first four unit buttons stand 360 twips apart; the fifth, mV, starts at the first one's
    // left edge and is wider, 345 against 255.
    static constexpr int lefts[5] = {270, 630, 990, 1350, 270};
    for (int i = 0; i < 5; ++i) {
        cmdEnter[i]->setGeometry(twips(lefts[i]), twips(m.unitTop[i]), twips(i == 4 ? 345 : 255), twips(255));
        cmdEnter[i]->setVisible(m.unitVisible[i]);
        cmdEnter[i]->setEnabled(m.unitEnabled[i]);
    }
    showing = false;
}

void CtrlDialog::takeInput() {
    model.input = inputTxt->text();
}

// The shared path of OK and the unit buttons. action is a plain function pointer, so the lambdas
// passed in cannot capture and get what they need through the model and the index.
void CtrlDialog::run(CtrlState::EditorOutcome (*action)(CtrlState::CtrlEditor&, int), int index) {
    takeInput();
    model.selected = Combo->currentIndex();
    // The OK talks to the instrument and may let events in; the dialog may be closed meanwhile.
    QPointer<CtrlDialog> self(this);
    const CtrlState::EditorOutcome outcome = action(model, index);
    // Once the dialog is deleted, model and the widgets belong to a dead object and must not be
    // touched. A dialog that was merely closed still passes this test.
    if (!self) return;
    mirror(model);
    if (outcome == CtrlState::EditorOutcome::Close) accept();
}

// OK has no index of its own; the 0 only fills the parameter.
void CtrlDialog::cmdOK_Click() {
    run([](CtrlState::CtrlEditor& e, int) { return CtrlState::CmdOK(e); }, 0);
}

void CtrlDialog::cmdEnter_Click(int index) {
    run([](CtrlState::CtrlEditor& e, int i) { return CtrlState::CmdEnter(e, i); }, index);
}

bool CtrlDialog::Combo_KeyPress(int key) {
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        cmdOK_Click();
        return true;
    }
    if (key == Qt::Key_Escape) {
        reject();
        return true;
    }
    return false;
}

// Returning true stops the key here, so neither the list nor QDialog's own Enter and Esc handling
// acts on it a second time. The type test also makes the cast to QKeyEvent valid.
bool CtrlDialog::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Combo && event->type() == QEvent::KeyPress &&
        Combo_KeyPress(static_cast<QKeyEvent*>(event)->key()))
        return true;
    return QDialog::eventFilter(watched, event);
}

// --- CtrlDialogAdjust ---

CtrlDialogAdjust* CtrlDialogAdjust::current() {
    return openAdjust;
}

int CtrlDialogAdjust::twips(int t) const {
    return toPixels(this, t);
}

CtrlDialogAdjust::CtrlDialogAdjust(CtrlState::AdjustEditor& m, QWidget* owner) : QDialog(owner), model(m) {
    setObjectName(QStringLiteral("CtrlDialogAdjust"));
    frameDialog(this, 3180, 1350);
    FrameAdjust = new QGroupBox(this);
    FrameAdjust->setObjectName(QStringLiteral("FrameAdjust"));
    FrameAdjust->setGeometry(twips(60), twips(30), twips(3075), twips(1245));
    FrameAdjust->setTitle(m.caption);
    cmdAdjustOK = plainButton(FrameAdjust, QStringLiteral("cmdAdjustOK"), QStringLiteral("OK"));
    cmdAdjustOK->setGeometry(twips(2070), twips(330), twips(825), twips(315));
    // Fine is created before Coarse and so comes first in the default tab order, which follows
    // creation.
    OptVoltDiv[1] = new QRadioButton(QStringLiteral("Fine"), FrameAdjust);
    OptVoltDiv[1]->setObjectName(QStringLiteral("OptVoltDiv_1"));
    OptVoltDiv[1]->setGeometry(twips(1140), twips(300), twips(855), twips(225));
    OptVoltDiv[0] = new QRadioButton(QStringLiteral("Coarse"), FrameAdjust);
    OptVoltDiv[0]->setObjectName(QStringLiteral("OptVoltDiv_0"));
    OptVoltDiv[0]->setGeometry(twips(180), twips(300), twips(915), twips(225));
    txtDispValue = new QLineEdit(FrameAdjust);
    txtDispValue->setObjectName(QStringLiteral("txtDispValue"));
    txtDispValue->setReadOnly(true);
    txtDispValue->setGeometry(twips(210), twips(690), twips(1245), twips(315));
    cmdCancelAdjust = plainButton(FrameAdjust, QStringLiteral("cmdCancelAdjust"), QStringLiteral("Cancel"));
    cmdCancelAdjust->setGeometry(twips(2070), twips(780), twips(825), twips(315));
    const auto arrow = [this](const char* name, bool up, int top) {
        auto* b = new QToolButton(FrameAdjust);
        b->setObjectName(QString::fromLatin1(name));
        QIcon icon = arrowPicture(up, false);
        icon.addPixmap(arrowPicture(up, true).pixmap(19, 11), QIcon::Active, QIcon::On);
        b->setIcon(icon);
        b->setIconSize(QSize(19, 11));
        b->setGeometry(twips(1500), twips(top), twips(285), twips(165));
        return b;
    };
    DotAddRainBtn = arrow("DotAddRainBtn", true, 690);
    DotSubRainBtn = arrow("DotSubRainBtn", false, 870);
    // With the hook unset, the captions given above stay.
    if (CtrlState::loadCtrlAdjustText) CtrlState::loadCtrlAdjustText(this, Lang::UILanguage);

    // Done before the toggled handlers are connected, so showing the model's option does not call
    // OptVoltDiv_Click. An option of -1 checks neither button.
    if (m.option == 0 || m.option == 1) OptVoltDiv[m.option]->setChecked(true);
    txtDispValue->setText(m.value);
    // Switching options fires toggled for both buttons, off for the old and on for the new; only
    // the on is handled.
    for (int i = 0; i < 2; ++i)
        connect(OptVoltDiv[i], &QRadioButton::toggled, this, [this, i](bool on) {
            if (!on) return;
            model.option = i;
            CtrlState::OptVoltDiv_Click(i);
        });
    connect(DotAddRainBtn, &QToolButton::pressed, this, &CtrlDialogAdjust::DotAddRainBtn_MouseDown);
    connect(DotSubRainBtn, &QToolButton::pressed, this, &CtrlDialogAdjust::DotSubRainBtn_MouseDown);
    connect(DotAddRainBtn, &QToolButton::released, this, &CtrlDialogAdjust::DotAddRainBtn_MouseUp);
    connect(DotSubRainBtn, &QToolButton::released, this, &CtrlDialogAdjust::DotSubRainBtn_MouseUp);
    // Ticks every 50 ms, a quarter of the 200 ms repeat. The clock, not the number of ticks,
    // decides how many steps are due, so a late tick catches up.
    Timer1.setInterval(CtrlState::HoldStepper::RepeatMs / 4);
    connect(&Timer1, &QTimer::timeout, this, [this] { Timer1_Timer(); });
    connect(cmdAdjustOK, &QPushButton::clicked, this, &CtrlDialogAdjust::cmdAdjustOK_Click);
    connect(cmdCancelAdjust, &QPushButton::clicked, this, &CtrlDialogAdjust::cmdCancelAdjust_Click);
    // Closing the dialog while an arrow is held stops the timer. After cmdAdjustOK_Click, which
    // has already released, this does nothing.
    connect(this, &QDialog::finished, this, [this] { release(); });
    openAdjust = this;
}

// Each of the count steps starts from the text the one before it left. The mode is read anew per
// call, so a switch between Coarse and Fine counts from the next step. With count 0 the text stays
// and only the model is refreshed.
void CtrlDialogAdjust::step(int count, int direction) {
    const QString& probe =
        CtrlState::AdjustTarget == 0 ? CtrlState::CtrlSettings.CH1Probe : CtrlState::CtrlSettings.CH2Probe;
    const int mode = CtrlState::AdjustTarget == 0 ? CtrlState::CH1VoltDivStep : CtrlState::CH2VoltDivStep;
    for (int i = 0; i < count; ++i)
        txtDispValue->setText(CtrlState::StepShownVoltDiv(txtDispValue->text(), probe, mode, direction));
    model.value = txtDispValue->text();
}

void CtrlDialogAdjust::press(int direction) {
    step(stepper.press(direction, appClock().nowMs()), direction);
    Timer1.start();
}

// The direction is read first because the stepper forgets it on release. A button held for 450 ms
// makes 3 steps, one at the press and those due at 200 and 400 ms, whether the timer or this
// method delivers them.
void CtrlDialogAdjust::release() {
    if (!stepper.held()) return;
    const int direction = stepper.direction();
    const int due = stepper.release(appClock().nowMs());
    Timer1.stop();
    // The steps that fell due before the release.
    step(due, direction);
}

void CtrlDialogAdjust::DotAddRainBtn_MouseDown() {
    press(1);
}
void CtrlDialogAdjust::DotAddRainBtn_MouseUp() {
    release();
}
void CtrlDialogAdjust::DotSubRainBtn_MouseDown() {
    press(-1);
}
void CtrlDialogAdjust::DotSubRainBtn_MouseUp() {
    release();
}

// Releasing first brings in the steps still due, so the value sent is the last one shown. The
// dialog may be deleted while CmdAdjustOK runs, hence the check before accept().
void CtrlDialogAdjust::cmdAdjustOK_Click() {
    release();
    model.value = txtDispValue->text();
    QPointer<CtrlDialogAdjust> self(this);
    CtrlState::CmdAdjustOK(model);
    if (self) accept();
}

void CtrlDialogAdjust::cmdCancelAdjust_Click() {
    reject();
}

// At 0.5 V/div one step is 0.5 * 40000 = 20000 microvolts. From 1990000 with a 2 V limit, a step
// up gives 2010000 and is held at 2000000. abs keeps the clamp's bounds in order for a negative
// limit. The sum stays a double until clamped, so it cannot overflow on the way; the limit must
// lie within about 2147 V for the result to fit 32 bits.
std::int32_t CtrlDialogAdjust::SetCHOffset(float limit, float voltsPerDiv, std::int32_t position,
                                           std::int16_t direction) {
    const double moved = double(position) + std::nearbyint(double(voltsPerDiv) * direction * 40000.0);
    const double most = std::abs(double(limit)) * 1000000.0;
    return std::int32_t(std::clamp(moved, -most, most));
}

void CtrlDialogAdjust::Timer1_Timer() {
    step(stepper.due(appClock().nowMs()), stepper.direction());
}

// --- wiring ---

namespace CtrlState {

void InstallCtrlEditing() {
    activateCtrlItem = [](const QString& path) { PraseCtrlListImpl(path); };
    // reject() ends the dialog's exec(), so the hook below that opened it resumes and deletes it.
    ctrlListUnloading = [] {
        if (CtrlDialog* d = CtrlDialog::current()) d->reject();
        if (CtrlDialogAdjust* d = CtrlDialogAdjust::current()) d->reject();
    };
    // exec() blocks until the editor closes. The dialog can be destroyed meanwhile, for instance
    // along with its owner, so the pointer is tested before deleteLater.
    showCtrlDialog = [](CtrlEditor& e) {
        QPointer<CtrlDialog> d = new CtrlDialog(e, DialogOwner());
        d->exec();
        if (d) d->deleteLater();
    };
    showCtrlDialogAdjust = [](AdjustEditor& a) {
        QPointer<CtrlDialogAdjust> d = new CtrlDialogAdjust(a, DialogOwner());
        d->exec();
        if (d) d->deleteLater();
    };
}

} // namespace CtrlState
