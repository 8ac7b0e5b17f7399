/*
 * Runs the dialog that edits one record's measurement limits. The constructor builds and wires the
 * widgets, then Form_Load starts a one-shot timer; when it fires, the record's items are copied
 * into working and the measurement list is filled, so tag has to be set before the event loop runs
 * again. Choosing a measurement shows its switch and limits, and edits go through checkEntry into
 * working. LimitsShown and LimitsSettled keep the dialog's own writes to the boxes from being
 * taken for typing. The record changes only when OK copies working back whole.
 */
#include "windows/measure/frmPassFailed.h"

#include "core/Prompts.h"
#include "core/Texts.h"
#include "sheet/SheetState.h"
#include "windows/measure/LimitEntry.h"
#include "windows/measure/TableWindow.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>

using namespace Measure;

namespace {

// A yellow double chevron on a dark blue disc, 20 x 20: pointing right for the lower limit (the
// value must lie above it), left for the upper one.
QPixmap limitSign(bool right) {
    QPixmap pix(20, 20);
    pix.fill(Qt::transparent);
    QPainter p(&pix);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 128));
    p.drawEllipse(QRectF(0.5, 0.5, 19, 19));
    p.setPen(QPen(QColor(255, 255, 0), 2));
    // For the right-pointing sign the strokes start at x = 5 and 10 with tips at 9 and 14; for the
    // left-pointing one they start at 15 and 10 with tips at 11 and 6.
    for (int dx : {0, 5}) {
        const int x = right ? 5 + dx : 15 - dx;
        const int tip = right ? x + 4 : x - 4;
        p.drawLine(x, 5, tip, 10);
        p.drawLine(tip, 10, x, 15);
    }
    return pix;
}

// Positions count from the widget's parent, so boxes inside a frame move with that frame.
void place(QWidget* w, int left, int top, int width, int height) {
    w->setGeometry(TableWindow::tw(left), TableWindow::tw(top), TableWindow::tw(width),
                   TableWindow::tw(height));
}

// The parent owns the new widget and deletes it, so the dialog needs no clean-up of its own.
template <typename T> T* make(QWidget* parent, const char* name) {
    auto* w = new T(parent);
    w->setObjectName(QLatin1String(name));
    return w;
}

} // namespace

frmPassFailed::frmPassFailed(QWidget* owner, const std::function<void(QWidget*)>& texts) : QDialog(owner) {
    setObjectName(QStringLiteral("frmPassFailed"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    setFixedSize(TableWindow::tw(5235), TableWindow::tw(4140));

    Frame1 = make<QGroupBox>(this, "Frame1");
    place(Frame1, 180, 60, 4845, 3525);
    Frame2 = make<QGroupBox>(Frame1, "Frame2");
    place(Frame2, 720, 300, 3435, 1155);
    MTypeCombo = make<QComboBox>(Frame2, "MTypeCombo");
    place(MTypeCombo, 510, 480, 1425, 315);
    EnabledChk = make<QCheckBox>(Frame2, "EnabledChk");
    place(EnabledChk, 2010, 480, 1185, 315);
    Frame3 = make<QGroupBox>(Frame1, "Frame3");
    place(Frame3, 720, 1500, 3435, 1845);
    Frame4 = make<QGroupBox>(Frame3, "Frame4");
    place(Frame4, 240, 240, 2985, 705);
    UnderPic = make<QLabel>(Frame4, "UnderPic");
    place(UnderPic, 270, 240, 300, 300);
    UnderPic->setPixmap(limitSign(true));
    UnderNum = make<QLineEdit>(Frame4, "UnderNum");
    place(UnderNum, 720, 240, 1095, 315);
    UnderUnit = make<QComboBox>(Frame4, "UnderUnit");
    place(UnderUnit, 1860, 240, 855, 315);
    Frame5 = make<QGroupBox>(Frame3, "Frame5");
    place(Frame5, 240, 960, 2985, 705);
    OverPic = make<QLabel>(Frame5, "OverPic");
    place(OverPic, 270, 240, 300, 300);
    OverPic->setPixmap(limitSign(false));
    OverNum = make<QLineEdit>(Frame5, "OverNum");
    place(OverNum, 720, 240, 1095, 315);
    OverUnit = make<QComboBox>(Frame5, "OverUnit");
    place(OverUnit, 1860, 240, 855, 315);
    OKButton = make<QPushButton>(this, "OKButton");
    place(OKButton, 540, 3690, 1215, 375);
    CancelButton = make<QPushButton>(this, "CancelButton");
    place(CancelButton, 3420, 3690, 1215, 375);
    // Neither button answers Enter.
    for (QPushButton* b : {OKButton, CancelButton}) {
        b->setAutoDefault(false);
        b->setDefault(false);
    }

    // These captions must be set before Form_Load runs, because its texts callback may replace
    // them.
    Frame1->setTitle(QStringLiteral("Pass | Fail Settings"));
    Frame2->setTitle(QStringLiteral("Select Measure Type"));
    EnabledChk->setText(QStringLiteral("Enabled"));
    Frame3->setTitle(QStringLiteral("Pass Range Settings"));
    Frame4->setTitle(QStringLiteral("Under Limit Setting"));
    Frame5->setTitle(QStringLiteral("Over Limit Setting"));
    OKButton->setText(QStringLiteral("OK"));
    CancelButton->setText(QStringLiteral("Cancel"));

    // This signal also fires when the program changes the index, so filling the list in
    // Timer1_Timer already runs the handler.
    connect(MTypeCombo, &QComboBox::currentIndexChanged, this, [this] { MTypeCombo_Click(); });
    // clicked does not fire on setChecked, so ShowEnabledFlag can set the box without writing
    // anything back.
    connect(EnabledChk, &QCheckBox::clicked, this, [this] { EnabledChk_Click(); });
    // textChanged fires for program writes too; checkEntry sorts those out by its two flags.
    connect(UnderNum, &QLineEdit::textChanged, this, [this] { UnderNum_Change(); });
    connect(OverNum, &QLineEdit::textChanged, this, [this] { OverNum_Change(); });
    // Only the user's choice counts as a click on a unit list.
    connect(UnderUnit, &QComboBox::activated, this, [this] { UnderUnit_Click(); });
    connect(OverUnit, &QComboBox::activated, this, [this] { OverUnit_Click(); });
    connect(OKButton, &QPushButton::clicked, this, [this] { OKButton_Click(); });
    connect(CancelButton, &QPushButton::clicked, this, [this] { CancelButton_Click(); });
    // The timer cannot fire inside the constructor, which leaves the opener time to set tag.
    Timer1.setSingleShot(true);
    Timer1.setInterval(1);
    connect(&Timer1, &QTimer::timeout, this, &frmPassFailed::Timer1_Timer);
    Form_Load(texts);
}

void frmPassFailed::Form_Load(const std::function<void(QWidget*)>& texts) {
    DialogOK = false;
    Timer1.start();
    LimitsShown = false;
    LimitsSettled = true;
    if (texts) texts(this);
}

void frmPassFailed::Timer1_Timer() {
    Timer1.stop();
    // With a tag outside the documents the working copy keeps its default items. The list is still
    // filled, but OK then ends as a rejection.
    if (tag >= 0 && tag < int(SheetState::MeasureDoc.size()))
        working = SheetState::MeasureDoc[std::size_t(tag)].Items;
    for (const ListEntry& e : DialogList)
        MTypeCombo->addItem(NameText(e.nameEntry));
    MTypeCombo->setCurrentIndex(0);
    ShowEnabledFlag();
    DispLimits();
}

// Finds the item by the displayed text, not by the row number. Should two entries show the same
// name, the first one in DialogList is taken.
int frmPassFailed::selectedItem() const {
    const QString chosen = MTypeCombo->currentText();
    if (MTypeCombo->currentIndex() < 0) return -1;
    for (const ListEntry& e : DialogList)
        if (NameText(e.nameEntry) == chosen) return e.item;
    return -1;
}

void frmPassFailed::MTypeCombo_Click() {
    ShowEnabledFlag();
    DispLimits();
}

// Writes to the working copy only, so Cancel still drops the change.
void frmPassFailed::SaveEnabledFlag() {
    if (const int k = selectedItem(); k >= 0) working[std::size_t(k)].Enabled = EnabledChk->isChecked();
}

void frmPassFailed::ShowEnabledFlag() {
    if (const int k = selectedItem(); k >= 0) EnabledChk->setChecked(working[std::size_t(k)].Enabled);
}

void frmPassFailed::EnabledChk_Click() {
    SaveEnabledFlag();
    DispLimits();
}

void frmPassFailed::fillUnits(Family family) {
    const QStringList units = UnitList(family);
    for (QComboBox* list : {OverUnit, UnderUnit}) {
        list->clear();
        list->addItems(units);
        // Adding entries to an empty list selects the first one; this takes the choice back,
        // leaving the unit to be set together with the number.
        list->setCurrentIndex(-1);
    }
}

void frmPassFailed::FillVoltUnits() {
    fillUnits(Family::Volt);
}
void frmPassFailed::FillFreqUnits() {
    fillUnits(Family::Frequency);
}
void frmPassFailed::FillTimeUnits() {
    fillUnits(Family::Time);
}
void frmPassFailed::FillPercentUnits() {
    fillUnits(Family::Percent);
}

// Shows the selected item's limits and greys them out when its test is off. LimitsShown is down
// meanwhile, because filling a box can fire its change handler, which would read the half-written
// pair of number and unit back into the item.
void frmPassFailed::DispLimits() {
    LimitsShown = false;
    if (const int k = selectedItem(); k >= 0) {
        const MeasureItem& item = working[std::size_t(k)];
        const Family family = FamilyOf(k);
        switch (family) {
        case Family::Volt:
            FillVoltUnits();
            break;
        case Family::Frequency:
            FillFreqUnits();
            break;
        case Family::Time:
            FillTimeUnits();
            break;
        case Family::Percent:
            FillPercentUnits();
            break;
        }
        LimitWriter(*UnderNum, *UnderUnit).write(family, item.Lower);
        LimitWriter(*OverNum, *OverUnit).write(family, item.Upper);
        for (QWidget* w :
             std::initializer_list<QWidget*>{UnderNum, UnderUnit, UnderPic, OverNum, OverUnit, OverPic})
            w->setEnabled(item.Enabled);
    }
    LimitsShown = true;
}

namespace {
// Turns a box and its unit into a limit. Text that is not a number to write back gives 0, so
// checkEntry tests the action first and leaves the stored limit alone in that case.
double entryLimit(Family family, const QLineEdit* box, const QComboBox* unit) {
    const EntryCheck c = CheckEntry(box->text());
    return c.action == EntryAction::WriteBack ? LimitFromEntry(family, c.number, unit->currentIndex()) : 0;
}
} // namespace

// Stores the lower limit even when it now exceeds the upper one; the pair is put in order later,
// by OK or by a choice in the upper unit list.
void frmPassFailed::SetUnderNum() {
    LimitsSettled = false;
    if (const int k = selectedItem(); k >= 0)
        working[std::size_t(k)].Lower = entryLimit(FamilyOf(k), UnderNum, UnderUnit);
    LimitsSettled = true;
}

void frmPassFailed::SetOverNum() {
    if (const int k = selectedItem(); k >= 0)
        working[std::size_t(k)].Upper = entryLimit(FamilyOf(k), OverNum, OverUnit);
}

// Raises an upper limit that lies below the lower one: with 2 below and 1 above, both become 2,
// and the lower box's text and unit are copied across.
void frmPassFailed::SetOverNumLimit() {
    // The text is copied before the unit. Without this flag the change handler would store the new
    // number with the old unit in between.
    LimitsSettled = false;
    if (const int k = selectedItem(); k >= 0) {
        MeasureItem& item = working[std::size_t(k)];
        if (item.Upper < item.Lower) {
            item.Upper = item.Lower;
            OverNum->setText(UnderNum->text());
            OverUnit->setCurrentIndex(UnderUnit->currentIndex());
        }
    }
    LimitsSettled = true;
}

// Returns true when the entry was looked at, even if it was empty or invalid, and false when the
// dialog itself is writing the boxes.
bool frmPassFailed::checkEntry(QLineEdit* box, bool lower) {
    if (!LimitsShown || !LimitsSettled) return false;
    const EntryCheck c = CheckEntry(box->text());
    if (c.action == EntryAction::WriteBack) {
        if (lower)
            SetUnderNum();
        else
            SetOverNum();
    } else if (c.action == EntryAction::Invalid) {
        MsgBox(Lang::MessageText[24], Prompt::Ok, Prompt::Critical);
        box->clear(); // its change handler finds the box empty and keeps the limit
    }
    return true;
}

void frmPassFailed::UnderNum_Change() {
    checkEntry(UnderNum, true);
}

void frmPassFailed::UnderUnit_Click() {
    checkEntry(UnderNum, true);
}

// Typing does not pull the upper limit up. On the way to 12 with a lower limit of 10 the box reads
// 1 for a moment, and a correction there would overwrite the entry.
void frmPassFailed::OverNum_Change() {
    checkEntry(OverNum, false);
}

void frmPassFailed::OverUnit_Click() {
    if (checkEntry(OverNum, false)) SetOverNumLimit();
}

void frmPassFailed::OKButton_Click() {
    // Only the selected item is checked; the others are committed as they are.
    const int k = selectedItem();
    // A reversed pair is corrected and shown, and the dialog stays open, so the user sees the new
    // limit and has to press OK again.
    if (k >= 0 && working[std::size_t(k)].Upper < working[std::size_t(k)].Lower) {
        SetOverNumLimit();
        DispLimits();
        return;
    }
    // The slot is checked again because the index is used for writing here; without a record
    // DialogOK stays false.
    if (tag < 0 || tag >= int(SheetState::MeasureDoc.size())) return reject();
    SheetState::MeasureDoc[std::size_t(tag)].Items = working;
    SheetState::DataSheetModified = true;
    // Set before accept, so that whoever is told of the closing already finds it true.
    DialogOK = true;
    accept();
}

void frmPassFailed::CancelButton_Click() {
    reject();
}

void frmPassFailed::reject() {
    QDialog::reject();
}

// QDialog would close on Esc and look for a default button on Enter. Accepting the keys here stops
// both, so Enter after typing a limit does not end the dialog.
void frmPassFailed::keyPressEvent(QKeyEvent* event) {
    // Enter and Esc press no button.
    switch (event->key()) {
    case Qt::Key_Escape:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        event->accept();
        return;
    default:
        QDialog::keyPressEvent(event);
    }
}
