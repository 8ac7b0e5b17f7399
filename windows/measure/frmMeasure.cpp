/*
 * Shows the measured values of one MeasureDoc slot in a fixed set of rows, each judged against its
 * limits, and fills the slot from a transfer job for the selected channel. The creator's tag picks
 * the slot, so the first display waits for Timer1's first tick; every tick also matches the two
 * options to the controller settings. LoadMeasure copies the results into the record, and
 * DispMeasure evaluates and draws from there. Display and export both lend the hidden txtValue and
 * combUnit to a LimitWriter.
 */
#include "windows/measure/frmMeasure.h"

#include "controller/CtrlSettings.h"
#include "core/Texts.h"
#include "core/Wait.h"
#include "sheet/DocWindows.h"
#include "sheet/SheetState.h"
#include "transfer/Transfer.h"
#include "windows/measure/RowPictures.h"
#include "windows/measure/frmPassFailed.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QPointer>
#include <QRadioButton>
#include <QToolButton>
#include <QTreeWidget>
#include <algorithm>
#include <array>

using namespace Measure;

std::function<void(QWidget*)> frmMeasure::passFailTexts;

frmMeasure::frmMeasure(QWidget* parent)
    : TableWindow(TableRefresh::MeasureKind(), int(SheetState::MeasureDoc.size()), parent) {
    setObjectName(QStringLiteral("frmMeasure"));
    openSize = QSize(tw(10800), tw(8400));
    resize(tw(5640), tw(5190));
    place(cmdRefresh, 60, 30, 1065, 390);
    Frame1 = plainFrame("Frame1");
    place(Frame1, 1260, 0, 1515, 405);
    options = new QButtonGroup(this);
    for (int i = 0; i < 2; ++i) {
        OptionCH[std::size_t(i)] =
            new QRadioButton(i == 0 ? QStringLiteral("CH1") : QStringLiteral("CH2"), Frame1);
        OptionCH[std::size_t(i)]->setObjectName(QStringLiteral("OptionCH_%1").arg(i));
        options->addButton(OptionCH[std::size_t(i)], i);
    }
    place(OptionCH[0], 120, 90, 645, 285);
    place(OptionCH[1], 780, 90, 645, 285);
    Frame2 = plainFrame("Frame2");
    place(Frame2, 2820, 0, 2415, 405);
    cmdPassFailed = flatButton("cmdPassFailed", Frame2);
    place(cmdPassFailed, 90, 60, 1245, 300);
    cmdExport = flatButton("cmdExport", Frame2);
    place(cmdExport, 1440, 60, 870, 300);
    place(SettingLabel, 90, 480, 5160, 315);
    MeasureView = new QTreeWidget(this);
    MeasureView->setObjectName(QStringLiteral("MeasureView"));
    MeasureView->setColumnCount(5);
    MeasureView->setHeaderLabels({QStringLiteral("Type"), QStringLiteral("Value"),
                                  QStringLiteral("Under Limit"), QStringLiteral("Over Limit"),
                                  QStringLiteral("Pass&Fail")});
    MeasureView->setRootIsDecorated(false);
    MeasureView->setIconSize(QSize(56, 20));
    MeasureView->header()->setStretchLastSection(false);
    txtValue = new QLineEdit(this);
    txtValue->setObjectName(QStringLiteral("txtValue"));
    txtValue->hide();
    combUnit = new QComboBox(this);
    combUnit->setObjectName(QStringLiteral("combUnit"));
    combUnit->hide();
    // Has to follow the table's font and icon size, which the probe copies. The 10800 design twips
    // are the least width; long type names can only widen it.
    openSize.setWidth(std::max(openSize.width(), widthShowingEveryType()));
    connect(cmdExport, &QToolButton::clicked, this, [this] { cmdExport_Click(); });
    connect(cmdPassFailed, &QToolButton::clicked, this, [this] { cmdPassFailed_Click(); });
    connect(&Timer1, &QTimer::timeout, this, &frmMeasure::Timer1_Timer);
    Form_Load();
}

frmMeasure::~frmMeasure() {
    if (!unloaded) Form_Unload();
}

// combUnit gets its units before a LimitWriter can borrow it. The first tick needs the event loop,
// so the creator can still set the tag after construction.
void frmMeasure::Form_Load() {
    TableRefresh::MeasureRefreshing = false;
    FillScratchUnits(*combUnit);
    Form_Resize();
    firstTick = true;
    Timer1.start(1);
    setColumnWidths();
}

void frmMeasure::resizeEvent(QResizeEvent* event) {
    TableWindow::resizeEvent(event);
    Form_Resize();
}

// The buttons size their frames first, and the top row then places the grown frames. At 5640 by
// 5190 twips the table gets 5440 by 4190; a window only 990 high would make its height negative,
// so the table stays as it was.
void frmMeasure::Form_Resize() {
    flowRow({OptionCH[0], OptionCH[1]});
    fitFrame(Frame1);
    flowRow({cmdPassFailed, cmdExport});
    fitFrame(Frame2);
    flowRow({cmdRefresh, Frame1, Frame2});
    stretchLabel();
    const double w = toTwips(width()), h = toTwips(height());
    if (w >= 200 && h >= 1000) MeasureView->setGeometry(tw(100), tw(900), tw(w - 200), tw(h - 1000));
    setColumnWidths();
}

// Five equal columns after 200 twips are kept back: a table of 5440 gives 1048 each. Below 200 the
// result is negative and the widths stay.
void frmMeasure::setColumnWidths() {
    const float column = static_cast<float>((toTwips(MeasureView->width()) - 200) / 5);
    if (column < 0) return;
    for (int c = 0; c < 5; ++c)
        MeasureView->setColumnWidth(c, tw(column));
}

namespace {
// A table like the window's own, to measure how wide its first column's contents are.
struct TypeColumnProbe : QTreeWidget {
    using QTreeWidget::sizeHintForColumn;
};
} // namespace

int frmMeasure::widthShowingEveryType() {
    // The rows as the table shows them in either language, measured on a probe: every column gets
    // the room the widest type needs in the first one, picture included.
    TypeColumnProbe probe;
    probe.setFont(MeasureView->font());
    probe.setRootIsDecorated(false);
    probe.setIconSize(MeasureView->iconSize());
    // A copy, not a reference: the loop loads the names of both languages, and the texts in use
    // are put back from here afterwards.
    const auto shown = Lang::DisplayText;
    for (const int language : {Lang::English, Lang::Chinese}) {
        Lang::LoadMeasureNameTable(language);
        for (const Row& row : Rows) {
            auto* item = new QTreeWidgetItem(&probe);
            item->setText(0, NameText(row.nameEntry));
            item->setIcon(0, QIcon(QPixmap(probe.iconSize())));
        }
    }
    Lang::DisplayText = shown;
    const int column = probe.sizeHintForColumn(0) + 2 * probe.frameWidth();
    // The layout in reverse: 200 twips are the margins between window and table, another 200 what
    // setColumnWidths keeps back. A column of 150 pixels thus asks for 750 pixels plus those 400
    // twips.
    return 5 * column + tw(400);
}

bool& frmMeasure::autoRefreshOn(int slot) {
    return SheetState::MeasureDoc[std::size_t(slot)].AutoRefreshOn;
}

namespace {
// The row pictures never change: each is made once for the program and shared by every window.
const QIcon& rowIcon(int picture) {
    // Local to the function, so that no pixmap is made before a window asks for one; a null icon
    // marks a picture not made yet.
    static std::array<QIcon, 19> icons;
    QIcon& icon = icons[std::size_t(std::clamp(picture, 0, 18))];
    if (icon.isNull()) icon = QIcon(QPixmap::fromImage(RowPicture(picture)));
    return icon;
}
} // namespace

// The 18 rows are made once and kept: a refresh only rewrites their texts.
QTreeWidgetItem* frmMeasure::rowLine(int i) {
    // True on the first call, with 0 lines against 18. Lines are added in the order of Rows, so
    // callers use the same i for both; clear deletes the old lines, so keep no pointer to one
    // across a rebuild.
    if (MeasureView->topLevelItemCount() != int(Rows.size())) {
        MeasureView->clear();
        for (const Row& row : Rows) {
            auto* line = new QTreeWidgetItem(MeasureView);
            line->setIcon(0, rowIcon(row.picture));
        }
    }
    return MeasureView->topLevelItem(i);
}

// Shows the names alone for a slot without data and leaves SettingLabel as it is. The empty
// QVariant takes away the red of an earlier verdict.
void frmMeasure::StartDispMeasure() {
    setColumnWidths();
    for (int i = 0; i < int(Rows.size()); ++i) {
        QTreeWidgetItem* line = rowLine(i);
        line->setText(0, NameText(Rows[std::size_t(i)].nameEntry));
        for (int c = 1; c < 5; ++c)
            line->setText(c, QString());
        line->setData(4, Qt::ForegroundRole, QVariant());
    }
}

void frmMeasure::DispMeasure(int index) {
    if (index < 0 || index >= int(SheetState::MeasureDoc.size())) return;
    MeasureDoc& doc = SheetState::MeasureDoc[std::size_t(index)];
    const VerdictTexts verdicts = VerdictsFor(Lang::UILanguage);
    SettingLabel->setText(doc.Label);
    setColumnWidths();
    LimitWriter writer(*txtValue, *combUnit);
    for (int i = 0; i < int(Rows.size()); ++i) {
        const Row& row = Rows[std::size_t(i)];
        QTreeWidgetItem* line = rowLine(i);
        line->setText(0, NameText(row.nameEntry));
        // Rows fixes the order on screen and row.item the place in the record, so a table row must
        // not be used as an index into Items.
        MeasureItem& item = doc.Items[std::size_t(row.item)];
        line->setText(1, item.Value);
        const RowCells cells = EvaluateItem(item, FamilyOf(row.item), verdicts, writer);
        line->setText(2, cells.tested ? cells.lower : QString());
        line->setText(3, cells.tested ? cells.upper : QString());
        line->setText(4, cells.tested ? cells.verdict : QString());
        // Verdicts are compared as texts in the current language, so both sides have to come from
        // the same VerdictsFor result. Rows that pass or are not tested lose any earlier red.
        if (cells.tested && cells.verdict != verdicts.pass)
            line->setForeground(4, QColor(200, 0, 0));
        else
            line->setData(4, Qt::ForegroundRole, QVariant());
    }
}

void frmMeasure::ShowMeasure() {
    const int index = slotIndex();
    if (index >= 0 && SheetState::MeasureDoc[std::size_t(index)].DataLoaded)
        DispMeasure(index);
    else
        StartDispMeasure();
    Form_Resize();
}

void frmMeasure::selectOption(int i, bool on) {
    QRadioButton* b = OptionCH[std::size_t(i)];
    if (b->isChecked() == on) return;
    // An exclusive group will not let its checked button go; clearing one needs the group open.
    options->setExclusive(false);
    // With the group open the other button stays checked, so the caller has to clear it, as
    // Timer1_Timer does.
    b->setChecked(on);
    options->setExclusive(true);
}

void frmMeasure::Timer1_Timer() {
    const QString& on = Lang::DisplayText[88];
    const bool ch1 = CtrlState::CtrlSettings.CH1Display == on;
    const bool ch2 = CtrlState::CtrlSettings.CH2Display == on;
    if (ch1 && ch2) {
        OptionCH[0]->setEnabled(true);
        OptionCH[1]->setEnabled(true);
        if (!OptionCH[0]->isChecked() && !OptionCH[1]->isChecked()) selectOption(0, true);
    } else {
        // CH1 is settled first because CH2's choice looks at it. With only CH1 on and CH2 checked,
        // both are checked for a moment until CH2 is cleared; with only CH2 on, CH1 is cleared and
        // CH2 then selected; with neither, both end up clear.
        OptionCH[0]->setEnabled(ch1);
        selectOption(0, ch1);
        OptionCH[1]->setEnabled(ch2);
        if (ch2) {
            if (!OptionCH[0]->isChecked()) selectOption(1, true);
        } else {
            selectOption(1, false);
        }
    }
    // The 1 ms start-up interval becomes the steady 500 ms here, and the record, reachable now
    // that the creator could set the tag, is marked and shown once.
    if (firstTick) {
        Timer1.setInterval(500);
        firstTick = false;
        if (const int index = slotIndex(); index >= 0)
            SheetState::MeasureDoc[std::size_t(index)].WindowShown = true;
        ShowMeasure();
    }
}

void frmMeasure::LoadMeasure() {
    int job = 0;
    if (OptionCH[0]->isChecked())
        job = TransferState::TransferMeasureCH1;
    else if (OptionCH[1]->isChecked())
        job = TransferState::TransferMeasureCH2;
    if (!OptionCH[0]->isEnabled() && !OptionCH[1]->isEnabled()) return;
    // Between two option checks none may be selected: no job can then say which channel it read.
    if (job == 0) return;
    // The job may outlast the window, so members are touched only after self is checked.
    QPointer<frmMeasure> self(this);
    const bool ok = TransferState::RunTransferJob(job, TransferState::CaptionFor(job));
    if (!self) return;
    const int index = slotIndex();
    // A job that failed before its label was read leaves the record, its display and the sheet's
    // modified flag as they were; one that failed later brings its values, the unreadable ones
    // marked as such (the job has said that a value could not be read).
    if ((ok || TransferState::TransferResultsTaken) && index >= 0) {
        MeasureDoc& doc = SheetState::MeasureDoc[std::size_t(index)];
        doc.DataLoaded = true;
        SheetState::DataSheetModified = true;
        // Only Value is replaced; the rest of each item, which EvaluateItem judges by, outlives a
        // new download.
        for (int k = 0; k < MeasureDoc::ItemCount; ++k)
            doc.Items[std::size_t(k)].Value = TransferState::MeasureResults[std::size_t(k)].Value;
        doc.Label = TransferState::TransferLabel;
        DispMeasure(index);
    }
    cmdRefresh->setCursor(Qt::ArrowCursor);
    // Handling events here may close the window, hence the second check of self before the layout.
    PumpEvents();
    if (!self) return;
    Form_Resize();
}

// The slot is the caller's choice and need not be the tag, but the writer borrows this window's
// hidden controls.
void frmMeasure::ExportMeasureFileProc(const QString& file, int index) {
    LimitWriter writer(*txtValue, *combUnit);
    ExportMeasureFile(file, index, writer);
}

void frmMeasure::cmdExport_Click() {
    const QString file = askExportFile();
    if (file.isEmpty()) return;
    ExportMeasureFileProc(file, slotIndex());
}

void frmMeasure::cmdPassFailed_Click() {
    const int index = slotIndex();
    if (index < 0) return;
    QWidget* owner = DocWindows::mdiArea() ? DocWindows::mdiArea()->window() : window();
    // Made anew for every opening, so it starts from its design state; guarded, as its modal loop
    // lets the program close windows.
    QPointer<frmPassFailed> dialog = new frmPassFailed(owner, passFailTexts);
    dialog->tag = index;
    const QString caption = windowTitle();
    dialog->setWindowTitle(Lang::UILanguage != Lang::Chinese
                               ? QStringLiteral("Pass & Fail Setting [") + caption + QLatin1Char(']')
                               : QStringLiteral("通过&失败设置 [") + caption + QLatin1Char(']'));
    QPointer<frmMeasure> self(this);
    // Only OK's commit accepts the dialog.
    const bool committed = dialog->exec() == QDialog::Accepted;
    // If the dialog was already destroyed with its owner, the pointer is null and the delete does
    // nothing.
    delete dialog.data();
    if (!self || !committed) return;
    if (SheetState::MeasureDoc[std::size_t(index)].DataLoaded)
        DispMeasure(index);
    else
        StartDispMeasure();
}

void frmMeasure::Form_Unload() {
    unloaded = true;
    if (const int index = slotIndex(); index >= 0)
        SheetState::MeasureDoc[std::size_t(index)].WindowShown = false;
    // The refresh may belong to another window of the kind, so the flag passed on is that slot's;
    // a number outside the sheet, such as -1, gives null.
    const int refreshing = TableRefresh::MeasureRefreshingWindow;
    const bool inSheet = refreshing >= 0 && refreshing < int(SheetState::MeasureDoc.size());
    TableRefresh::CloseOfKind(kind, inSheet ? &SheetState::MeasureDoc[std::size_t(refreshing)].AutoRefreshOn
                                            : nullptr);
}
