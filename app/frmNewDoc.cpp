/*
 * Builds the two modal dialogs that ask which kind of document to create or open, one radio button
 * per kind. The shared base class lays out the choices; each derived constructor then runs its own
 * Form_Load, which greys the file kinds that must wait, preselects a usable one and loads the
 * texts for the interface language. The answer leaves through AppState: OK stores the chosen kind
 * and sets DialogOK, while Cancel touches neither.
 */
#include "app/frmNewDoc.h"

#include "app/AppState.h"
#include "app/ShellTexts.h"
#include "app/TextTables.h"
#include "controller/CtrlCommands.h"
#include "core/Texts.h"
#include "sheet/Documents.h"

#include <QApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QVBoxLayout>

namespace {

// The small picture beside each choice: the main window's toolbar picture of the same kind (Data
// Browser, Add New Waveform, Measure, Data, Record, Memory Waveform).
QLabel* kindPicture(int kind, QWidget* parent) {
    // The order follows the New dialog's choices, since the option's index picks the picture; the
    // modulo below wraps an index past 6 to the start.
    static const QStyle::StandardPixmap icons[] = {QStyle::SP_FileDialogDetailedView,
                                                   QStyle::SP_ComputerIcon,
                                                   QStyle::SP_MediaSeekForward,
                                                   QStyle::SP_FileDialogInfoView,
                                                   QStyle::SP_FileDialogContentsView,
                                                   QStyle::SP_MediaPlay,
                                                   QStyle::SP_DriveHDIcon};
    auto* pic = new QLabel(parent);
    pic->setPixmap(QApplication::style()->standardIcon(icons[kind % 7]).pixmap(16, 16));
    return pic;
}

} // namespace

DocKindDialog::DocKindDialog(const QString& objectName, const QString& caption, const QStringList& kinds,
                             int columns, QWidget* parent)
    : QDialog(parent) {
    setObjectName(objectName);
    setWindowTitle(caption);
    setModal(true);
    // Closing only hides the dialog, so its creator keeps ownership and may still use the object
    // afterwards.
    setAttribute(Qt::WA_DeleteOnClose, false);

    Frame1 = new QGroupBox(QStringLiteral("File Type"), this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    auto* grid = new QGridLayout(Frame1);
    // Cells fill row by row: with 2 columns, index 5 lands in row 2, column 1, and index 6 alone
    // in row 3. The column count must not be zero.
    for (int i = 0; i < kinds.size(); ++i) {
        auto* opt = new QRadioButton(kinds.at(i), Frame1);
        opt->setObjectName(ShellTexts::arrayName(QStringLiteral("NewOption"), i));
        NewOption.push_back(opt);
        auto* cell = new QHBoxLayout;
        cell->addWidget(kindPicture(i, Frame1));
        cell->addWidget(opt, 1);
        grid->addLayout(cell, i / columns, i % columns);
    }

    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdCancel = new QPushButton(QStringLiteral("Cancel"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    // No default button: Enter does not close the dialog; Esc is Cancel (QDialog's own).
    for (QPushButton* b : {cmdOK, cmdCancel}) {
        // Push buttons inside a QDialog are auto-default from the start, so clearing the default
        // flag alone would still let Enter press one.
        b->setAutoDefault(false);
        b->setDefault(false);
    }
    connect(cmdOK, &QPushButton::clicked, this, &DocKindDialog::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &DocKindDialog::cmdCancel_Click);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Frame1);
    layout->addLayout(buttons);
}

void DocKindDialog::cmdOK_Click() {
    // With every choice greyed (Open while a job runs) OK starts nothing.
    for (std::size_t i = 0; i < NewOption.size(); ++i)
        if (NewOption[i]->isChecked() && NewOption[i]->isEnabled()) {
            // Kinds count from 1 in list order, so Data Sheet is 1, Controller 2 and, in the New
            // dialog, Memory Wave 7. Reordering the list changes these numbers.
            AppState::DocKind = static_cast<std::int16_t>(i + 1);
            AppState::DialogOK = true;
            break;
        }
    // Runs even when no choice matched, so an accepted result does not by itself mean that DocKind
    // was set.
    accept();
}

void DocKindDialog::cmdCancel_Click() {
    reject();
}

frmNewDoc::frmNewDoc(QWidget* parent)
    : DocKindDialog(QStringLiteral("frmNewDoc"), QStringLiteral("New Document"),
                    {QStringLiteral("Data Sheet"), QStringLiteral("Controller"), QStringLiteral("Wave"),
                     QStringLiteral("Measure"), QStringLiteral("Wave Data"), QStringLiteral("Record"),
                     QStringLiteral("Memory Wave")},
                    2, parent) {
    Form_Load();
}

bool SheetCommandsWait() {
    return Documents::busy();
}

bool CtrlFileCommandsWait() {
    return CtrlState::LinkBusy();
}

// Needs at least two choices, with Data Sheet first and Controller second. The busy states are
// read once, so a job that ends later does not re-enable a choice in this dialog.
void DocKindDialog::offerFiles() {
    NewOption[0]->setEnabled(!SheetCommandsWait());
    NewOption[1]->setEnabled(!CtrlFileCommandsWait());
    // Checks the first enabled choice. With both file kinds greyed, the New dialog falls to Wave,
    // while the Open dialog has nothing left to check.
    for (QRadioButton* option : NewOption)
        if (option->isEnabled()) {
            option->setChecked(true);
            break;
        }
}

void frmNewDoc::Form_Load() {
    offerFiles();
    TextTables::LoadNewDocText(this, Lang::UILanguage);
}

frmOpenDoc::frmOpenDoc(QWidget* parent)
    : DocKindDialog(QStringLiteral("frmOpenDoc"), QStringLiteral("Open Document"),
                    {QStringLiteral("Data Sheet"), QStringLiteral("Controller")}, 2, parent) {
    Form_Load();
}

void frmOpenDoc::Form_Load() {
    // Cleared before the dialog shows, so an earlier dialog's OK cannot pass for this one's after
    // Cancel.
    AppState::DialogOK = false;
    offerFiles();
    TextTables::LoadOpenDocText(this, Lang::UILanguage);
}
