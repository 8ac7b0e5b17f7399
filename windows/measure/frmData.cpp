/*
 * Shows the samples held in one DataDoc slot as a table and fills that slot by running a transfer
 * job for the selected source. The tag that names the slot is still unset during construction, so
 * work on the record waits for Timer1's first tick. That tick shows the record and restores its
 * source; later ones, every 500 ms, keep the options in step with the controller settings.
 * LoadData moves a finished job's results from TransferState into the record, and DispData draws
 * from the record.
 */
#include "windows/measure/frmData.h"

#include "controller/CtrlSettings.h"
#include "core/Texts.h"
#include "sheet/DataTextExport.h"
#include "sheet/SheetState.h"
#include "transfer/Transfer.h"
#include "transfer/frmPrgress.h"
#include "windows/measure/DataTableModel.h"

#include <QApplication>
#include <QButtonGroup>
#include <QHeaderView>
#include <QLabel>
#include <QPointer>
#include <QRadioButton>
#include <QTableView>
#include <QToolButton>

namespace {
// The index is also the place in OptionCH, the button's id and the job's offset from
// TransferDataCH1, so the order must hold. The texts are stored as the record's Source and
// compared on the first tick; a renamed entry would not match an older Source.
const std::array<const char*, 3> SourceNames{"CH1", "CH2", "LA"};
}

frmData::frmData(QWidget* parent)
    : TableWindow(TableRefresh::DataKind(), int(SheetState::DataDoc.size()), parent) {
    setObjectName(QStringLiteral("frmData"));
    openSize = QSize(tw(8400), tw(8400));
    resize(tw(5835), tw(5730));
    place(cmdRefresh, 90, 30, 1065, 390);
    Frame1 = plainFrame("Frame1");
    place(Frame1, 1290, 0, 2115, 405);
    options = new QButtonGroup(this);
    for (int i = 0; i < 3; ++i) {
        auto* b = new QRadioButton(QLatin1String(SourceNames[std::size_t(i)]), Frame1);
        b->setObjectName(QStringLiteral("OptionCH_%1").arg(i));
        options->addButton(b, i);
        OptionCH[std::size_t(i)] = b;
    }
    place(OptionCH[0], 120, 90, 645, 285);
    place(OptionCH[1], 810, 90, 645, 285);
    place(OptionCH[2], 1500, 90, 555, 285);
    // idClicked reports clicks but not setChecked, which is why selectOption calls OptionCH_Click
    // itself.
    connect(options, &QButtonGroup::idClicked, this, &frmData::OptionCH_Click);
    Frame2 = plainFrame("Frame2");
    place(Frame2, 3540, 0, 1125, 405);
    cmdExport = flatButton("cmdExport", Frame2);
    place(cmdExport, 120, 60, 870, 300);
    place(SettingLabel, 120, 510, 5325, 300);
    model = new DataTableModel(this);
    MeasureView = new QTableView(this);
    MeasureView->setObjectName(QStringLiteral("MeasureView"));
    // A list in report form: whole rows, no grid, no row header. Rows of one fixed height keep a
    // reset of 17000 rows from laying each one out.
    MeasureView->setShowGrid(false);
    MeasureView->setSelectionBehavior(QAbstractItemView::SelectRows);
    MeasureView->setWordWrap(false);
    MeasureView->setCornerButtonEnabled(false);
    MeasureView->verticalHeader()->hide();
    MeasureView->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    MeasureView->verticalHeader()->setDefaultSectionSize(MeasureView->fontMetrics().height() + 4);
    MeasureView->horizontalHeader()->setHighlightSections(false);
    MeasureView->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    MeasureView->horizontalHeader()->setStretchLastSection(false);
    MeasureView->setModel(model);
    connect(cmdExport, &QToolButton::clicked, this, [this] { cmdExport_Click(); });
    connect(&Timer1, &QTimer::timeout, this, &frmData::Timer1_Timer);
    Form_Load();
}

// This cannot move to the base destructor, where the override is gone and Form_Unload is pure
// virtual.
frmData::~frmData() {
    if (!unloaded) Form_Unload();
}

// The 1 ms timer fires only once control is back in the event loop, so the creator can still set
// the tag after the constructor returns.
void frmData::Form_Load() {
    TableRefresh::DataRefreshing = false;
    Form_Resize();
    firstTick = true;
    Timer1.start(1);
    Form_Resize();
}

// The new place goes into designRect too, since flowRow starts from the design places and would
// put CH2 back on the next resize. With CH1 at 120 twips, CH2 moves from 810 to about 1020, give
// or take the pixel rounding.
void frmData::applySheetLayout() {
    const int left = static_cast<int>(toTwips(OptionCH[0]->property("designRect").toRect().x()));
    QRect design = OptionCH[1]->property("designRect").toRect();
    design.moveLeft(tw(left + 900));
    OptionCH[1]->setProperty("designRect", design);
    OptionCH[1]->setGeometry(design);
    OptionCH[2]->hide();
    OptionCH[2]->setEnabled(false);
}

void frmData::resizeEvent(QResizeEvent* event) {
    TableWindow::resizeEvent(event);
    Form_Resize();
}

// Works from the inside out: the buttons settle the widths of their frames, and only then can the
// top row place the frames. At 5835 by 5730 twips the table gets 5635 by 4730; a window under 200
// wide or 1000 high would make its size negative, so it keeps its last geometry.
void frmData::Form_Resize() {
    flowRow({OptionCH[0], OptionCH[1], OptionCH[2]});
    fitFrame(Frame1);
    flowRow({cmdExport});
    fitFrame(Frame2);
    flowRow({cmdRefresh, Frame1, Frame2});
    stretchLabel();
    const double w = toTwips(width()), h = toTwips(height());
    if (w >= 200 && h >= 1000) MeasureView->setGeometry(tw(100), tw(900), tw(w - 200), tw(h - 1000));
    setColumnWidths(false);
}

// Splits the width 1:2:2 after keeping back 600 twips: a table of 5635 leaves 5035, so 1007, 2014
// and 2014. A table narrower than 600 keeps its columns.
void frmData::setColumnWidths(bool whole) {
    double inner = toTwips(MeasureView->width()) - 600;
    if (whole) inner = std::round(inner);
    const float first = static_cast<float>(inner / 5);
    if (first < 0) return;
    const float other = static_cast<float>(2 * (inner / 5));
    MeasureView->setColumnWidth(0, tw(first));
    MeasureView->setColumnWidth(1, tw(other));
    MeasureView->setColumnWidth(2, tw(other));
}

bool& frmData::autoRefreshOn(int slot) {
    return SheetState::DataDoc[std::size_t(slot)].AutoRefreshOn;
}

void frmData::StartDispData() {
    SettingLabel->clear();
    setColumnWidths(true);
    model->showNumbers(1000);
}

void frmData::DispData() {
    setColumnWidths(true);
    const int index = slotIndex();
    if (index < 0) return;
    const DataDoc& doc = SheetState::DataDoc[std::size_t(index)];
    SettingLabel->setText(doc.Label);
    model->showSamples(doc.Time, doc.Volt, doc.Count);
}

void frmData::ShowData() {
    const int index = slotIndex();
    if (index >= 0 && SheetState::DataDoc[std::size_t(index)].DataLoaded)
        DispData();
    else
        StartDispData();
    Form_Resize();
}

// While the group is open, checking one button leaves the others as they are, so turn an option on
// only when no other is checked. Clearing one does not touch the record's Source.
void frmData::selectOption(int i, bool on) {
    QRadioButton* b = OptionCH[std::size_t(i)];
    if (b->isChecked() == on) return;
    options->setExclusive(false);
    b->setChecked(on);
    options->setExclusive(true);
    // A selection made here counts like the user's click.
    if (on) OptionCH_Click(i);
}

void frmData::OptionCH_Click(int) {
    const int index = slotIndex();
    if (index < 0) return;
    for (int i = 0; i < 3; ++i)
        if (OptionCH[std::size_t(i)]->isChecked()) {
            SheetState::DataDoc[std::size_t(index)].Source = QLatin1String(SourceNames[std::size_t(i)]);
            return;
        }
}

void frmData::Timer1_Timer() {
    if (firstTick) {
        Timer1.setInterval(500);
        const int index = slotIndex();
        if (index >= 0) SheetState::DataDoc[std::size_t(index)].WindowShown = true;
        ShowData();
        firstTick = false;
        // Restored before the settings are looked at, so that a stored CH2 is found checked below
        // and not replaced by the default CH1, which would also overwrite Source.
        if (index >= 0) {
            const QString& source = SheetState::DataDoc[std::size_t(index)].Source;
            for (int i = 0; i < 3; ++i)
                if (source == QLatin1String(SourceNames[std::size_t(i)])) selectOption(i, true);
        }
    }
    const QString& on = Lang::DisplayText[88];
    const std::array<bool, 3> shown{CtrlState::CtrlSettings.CH1Display == on,
                                    CtrlState::CtrlSettings.CH2Display == on,
                                    CtrlState::CtrlSettings.LADisplay == on};
    if (shown[0] && shown[1] && shown[2]) {
        for (QRadioButton* b : OptionCH)
            b->setEnabled(true);
        if (!options->checkedButton()) selectOption(0, true);
        return;
    }
    // A shown source is selected only if neither of the other two is. If CH2 is checked but only
    // CH1 is now shown, CH1 is passed over while CH2 still holds the selection, CH2 is then
    // cleared, and CH1 is selected on the next tick.
    for (int i = 0; i < 3; ++i) {
        QRadioButton* b = OptionCH[std::size_t(i)];
        if (shown[std::size_t(i)]) {
            b->setEnabled(true);
            const bool otherSelected = OptionCH[std::size_t((i + 1) % 3)]->isChecked() ||
                                       OptionCH[std::size_t((i + 2) % 3)]->isChecked();
            if (!otherSelected) selectOption(i, true);
        } else {
            b->setEnabled(false);
            selectOption(i, false);
        }
    }
}

void frmData::LoadData() {
    int job = 0;
    // Relies on the three job numbers following each other and on none being 0, which here means
    // no selection.
    for (int i = 0; i < 3 && !job; ++i)
        if (OptionCH[std::size_t(i)]->isChecked()) job = TransferState::TransferDataCH1 + i;
    if (std::none_of(OptionCH.begin(), OptionCH.end(), [](QRadioButton* b) { return b->isEnabled(); }))
        return;
    // Between two option checks none may be selected: no job can then say which source it read.
    if (job == 0) return;
    // The window may be gone when the job returns, so no member is touched until self is checked.
    QPointer<frmData> self(this);
    const bool ok = TransferState::RunTransferJob(job, TransferState::CaptionFor(job), 0, [] {
        // The data table's progress starts at 1.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* window = qobject_cast<frmPrgress*>(w)) window->progress().setValue(1);
    });
    if (!self) return;
    const int index = slotIndex();
    // A failed job leaves the record, its table and the sheet's modified flag as they were.
    if (ok && index >= 0) {
        DataDoc& doc = SheetState::DataDoc[std::size_t(index)];
        doc.DataLoaded = true;
        SheetState::DataSheetModified = true;
        doc.Count = std::clamp(TransferState::DataPointCount, 0, DataDoc::MaxCount);
        doc.Label = TransferState::TransferLabel;
        doc.Volt = TransferState::VoltStr;
        doc.Time = TransferState::TimeStr;
        DispData();
    }
    // An override cursor still in force after the job is copied to the button; otherwise the
    // button inherits its cursor again.
    if (QApplication::overrideCursor())
        cmdRefresh->setCursor(*QApplication::overrideCursor());
    else
        cmdRefresh->unsetCursor();
    Form_Resize();
}

void frmData::cmdExport_Click() {
    const QString file = askExportFile();
    if (file.isEmpty()) return;
    ExportDataText(file, slotIndex());
}

void frmData::Form_Unload() {
    unloaded = true;
    if (const int index = slotIndex(); index >= 0)
        SheetState::DataDoc[std::size_t(index)].WindowShown = false;
    // The refreshing window may be another one than this, so that slot's flag is passed on, or
    // null when the number names no slot, as with -1.
    const int refreshing = TableRefresh::DataRefreshingWindow;
    const bool inSheet = refreshing >= 0 && refreshing < int(SheetState::DataDoc.size());
    TableRefresh::CloseOfKind(kind, inSheet ? &SheetState::DataDoc[std::size_t(refreshing)].AutoRefreshOn
                                            : nullptr);
}
