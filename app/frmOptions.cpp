/*
 * Builds a modal three-page dialog in code, fills it from an OptionsView and, on OK, turns the
 * controls back into an OptionsView to be applied. The constructor creates the controls, connects
 * them and ends with Form_Load, which scans for USB instruments before it loads the values.
 * usbFound carries that scan's result from Form_Load to cmdOK_Click, so the device list shown and
 * the one applied are the same. The tab bar holds no pages itself: tbsOptions_Click shows the page
 * whose index matches the tab, whether the change came from a click or from Ctrl+Tab in
 * eventFilter.
 */
#include "app/frmOptions.h"

#include "app/AppState.h"
#include "app/ShellTexts.h"
#include "app/TextTables.h"
#include "core/Texts.h"
#include "link/LinkState.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QVBoxLayout>

namespace {

// Callers pass the parent widget as the last argument; that parent owns the new object and deletes
// it, so nothing here frees it.
template <typename W, typename... Args> W* named(const QString& name, Args&&... args) {
    auto* w = new W(std::forward<Args>(args)...);
    w->setObjectName(name);
    return w;
}

QComboBox* pickList(const QString& name, QWidget* parent) {
    auto* c = named<QComboBox>(name, parent);
    c->setEditable(false); // pick only: no value outside the list can be typed
    return c;
}

// The field gets stretch 1 and takes the spare width. The row is returned without a parent, so the
// caller must add it to a layout, which then owns it.
QHBoxLayout* labelled(QLabel* label, QWidget* field, QWidget* after = nullptr) {
    auto* row = new QHBoxLayout;
    row->addWidget(label);
    row->addWidget(field, 1);
    if (after) row->addWidget(after);
    return row;
}

} // namespace

frmOptions::frmOptions(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmOptions"));
    setWindowTitle(QStringLiteral("Options"));
    setModal(true);

    tbsOptions = named<QTabBar>(QStringLiteral("tbsOptions"), this);
    // The order of the tabs must match the indexes of picOptions, because tbsOptions_Click
    // compares the two numbers directly.
    tbsOptions->addTab(QStringLiteral("General"));
    tbsOptions->addTab(QStringLiteral("Refresh"));
    tbsOptions->addTab(QStringLiteral("Communication Setting"));
    for (int i = 0; i < 3; ++i)
        picOptions[i] = named<QWidget>(ShellTexts::arrayName(QStringLiteral("picOptions"), i), this);

    // General page.
    fraSample2 =
        named<QGroupBox>(QStringLiteral("fraSample2"), QStringLiteral("IO Selection"), picOptions[0]);
    // Both radio buttons have fraSample2 as parent, which makes them exclusive: checking one
    // clears the other.
    PortSelectOption0 = named<QRadioButton>(ShellTexts::arrayName(QStringLiteral("PortSelectOption"), 0),
                                            QStringLiteral("USB"), fraSample2);
    PortSelectOption2 = named<QRadioButton>(ShellTexts::arrayName(QStringLiteral("PortSelectOption"), 2),
                                            QStringLiteral("RS232"), fraSample2);
    auto* io = new QVBoxLayout(fraSample2);
    io->addWidget(PortSelectOption0);
    io->addWidget(PortSelectOption2);
    fraSample1 =
        named<QGroupBox>(QStringLiteral("fraSample1"), QStringLiteral("Startup Option"), picOptions[0]);
    CtrlStartLoadChk = named<QCheckBox>(QStringLiteral("CtrlStartLoadChk"),
                                        QStringLiteral("Recent Control File Load"), fraSample1);
    SheetStartLoadChk = named<QCheckBox>(QStringLiteral("SheetStartLoadChk"),
                                         QStringLiteral("Recent Data Sheet File Load"), fraSample1);
    HardwareCheck = named<QCheckBox>(QStringLiteral("HardwareCheck"),
                                     QStringLiteral("Startup Hardware Check"), fraSample1);
    auto* startup = new QVBoxLayout(fraSample1);
    startup->addWidget(CtrlStartLoadChk);
    startup->addWidget(SheetStartLoadChk);
    startup->addWidget(HardwareCheck);
    labCurDevice =
        named<QLabel>(QStringLiteral("labCurDevice"), QStringLiteral("Current Device:"), picOptions[0]);
    auto* general = new QGridLayout(picOptions[0]);
    general->addWidget(fraSample2, 0, 0);
    general->addWidget(fraSample1, 0, 1);
    general->addWidget(labCurDevice, 1, 0, 1, 2);

    // Refresh page.
    Frame4 = named<QGroupBox>(QStringLiteral("Frame4"), QStringLiteral("Time Setting"), picOptions[1]);
    IntervalCombo = pickList(QStringLiteral("IntervalCombo"), Frame4);
    Label4 = named<QLabel>(QStringLiteral("Label4"), QStringLiteral("Interval"), Frame4);
    Label5 = named<QLabel>(QStringLiteral("Label5"), QStringLiteral("s"), Frame4);
    auto* time = new QVBoxLayout(Frame4);
    time->addLayout(labelled(Label4, IntervalCombo, Label5));
    Frame3 = named<QGroupBox>(QStringLiteral("Frame3"), QStringLiteral("Refresh"), picOptions[1]);
    // Index 0 is Single and index 1 is Auto; Form_Load, viewFromControls and OptRefreshType_Click
    // all rely on these positions.
    OptRefreshType[0] = named<QRadioButton>(ShellTexts::arrayName(QStringLiteral("OptRefreshType"), 0),
                                            QStringLiteral("Single"), Frame3);
    OptRefreshType[1] = named<QRadioButton>(ShellTexts::arrayName(QStringLiteral("OptRefreshType"), 1),
                                            QStringLiteral("Auto"), Frame3);
    auto* refresh = new QVBoxLayout(Frame3);
    for (int i = 0; i < 2; ++i) {
        refresh->addWidget(OptRefreshType[i]);
        // clicked comes only from the user, not from setChecked, so Form_Load has to set the state
        // of IntervalCombo itself.
        connect(OptRefreshType[i], &QRadioButton::clicked, this, [this, i] { OptRefreshType_Click(i); });
    }
    auto* refreshPage = new QHBoxLayout(picOptions[1]);
    refreshPage->addWidget(Frame3);
    refreshPage->addWidget(Frame4);

    // Communication page.
    Frame2 = named<QGroupBox>(QStringLiteral("Frame2"), QStringLiteral("RS232 Setting"), picOptions[2]);
    Label2 = named<QLabel>(QStringLiteral("Label2"), QStringLiteral("RS232 Port"), Frame2);
    PortCombo = pickList(QStringLiteral("PortCombo"), Frame2);
    Label3 = named<QLabel>(QStringLiteral("Label3"), QStringLiteral("Baud Rate"), Frame2);
    BaudCombo = pickList(QStringLiteral("BaudCombo"), Frame2);
    auto* rs232 = new QVBoxLayout(Frame2);
    rs232->addLayout(labelled(Label2, PortCombo));
    rs232->addLayout(labelled(Label3, BaudCombo));
    Frame5 = named<QGroupBox>(QStringLiteral("Frame5"), QStringLiteral("USB"), picOptions[2]);
    Label6 = named<QLabel>(QStringLiteral("Label6"), QStringLiteral("Device"), Frame5);
    DeviceCombo = pickList(QStringLiteral("DeviceCombo"), Frame5);
    auto* usb = new QVBoxLayout(Frame5);
    usb->addLayout(labelled(Label6, DeviceCombo));
    Frame1 = named<QGroupBox>(QStringLiteral("Frame1"), QStringLiteral("GPIB Setting"), picOptions[2]);
    Label1 = named<QLabel>(QStringLiteral("Label1"), QStringLiteral("Address"), Frame1);
    GPIB_AddrCombo = pickList(QStringLiteral("GPIB_AddrCombo"), Frame1);
    auto* gpib = new QVBoxLayout(Frame1);
    gpib->addLayout(labelled(Label1, GPIB_AddrCombo));
    auto* comm = new QGridLayout(picOptions[2]);
    // Frame2 spans both rows on the left, with Frame5 above Frame1 on the right.
    comm->addWidget(Frame2, 0, 0, 2, 1);
    comm->addWidget(Frame5, 0, 1);
    comm->addWidget(Frame1, 1, 1);

    cmdOK = named<QPushButton>(QStringLiteral("cmdOK"), QStringLiteral("OK"), this);
    cmdCancel = named<QPushButton>(QStringLiteral("cmdCancel"), QStringLiteral("Cancel"), this);
    // No default button; Esc is Cancel (QDialog's reject).
    for (QPushButton* b : {cmdOK, cmdCancel}) {
        // Push buttons inside a QDialog are auto-default unless told otherwise, and Enter would
        // then press one of them.
        b->setAutoDefault(false);
        b->setDefault(false);
    }
    connect(cmdOK, &QPushButton::clicked, this, &frmOptions::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmOptions::cmdCancel_Click);
    // Connected only now because adding the first tab already emits currentChanged, and the
    // handler uses each picOptions entry, which did not exist at that point.
    connect(tbsOptions, &QTabBar::currentChanged, this, [this] { tbsOptions_Click(); });

    // The three pages share one place; only the selected one is in view.
    auto* pages = new QGridLayout;
    for (QWidget* p : picOptions)
        pages->addWidget(p, 0, 0);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tbsOptions);
    layout->addLayout(pages, 1);
    layout->addLayout(buttons);

    // Ctrl+Tab is seen before any control gets it.
    installEventFilter(this);
    // The search is recursive but covers only the widgets that exist now; a control created after
    // this loop would need the filter installed separately.
    for (QWidget* w : findChildren<QWidget*>())
        w->installEventFilter(this);

    // Comes last because it writes to the controls created above.
    Form_Load();
}

// In the VISA pattern, "?" stands for one character and "*" repeats it, so the names matched start
// with USB and end with INSTR.
QStringList frmOptions::ScanUsbInstruments() {
    // Fills the shared ResourceList from slot 0, as the connect's own search does.
    return LinkState::FindResources(QStringLiteral("USB?*INSTR"));
}

// Can be run again on the same dialog: it rescans, and each list is cleared before it is filled.
// The scan has to come first, since loadOptions is given its names.
void frmOptions::Form_Load() {
    usbFound = ScanUsbInstruments();
    const OptionsView v = Options::loadOptions(usbFound, Lang::UILanguage);

    HardwareCheck->setChecked(v.hardwareCheck);
    SheetStartLoadChk->setChecked(v.sheetStartLoad);
    CtrlStartLoadChk->setChecked(v.ctrlStartLoad);
    (v.rs232 ? PortSelectOption2 : PortSelectOption0)->setChecked(true);

    // The index is set after the items are in, because a combo box makes the first item added to
    // an empty list current by itself.
    PortCombo->clear();
    PortCombo->addItems(Options::portEntries());
    PortCombo->setCurrentIndex(v.portIndex);
    BaudCombo->clear();
    BaudCombo->addItems(Options::baudEntries());
    BaudCombo->setCurrentIndex(v.baudIndex);
    GPIB_AddrCombo->clear();
    GPIB_AddrCombo->addItems(Options::gpibEntries());
    GPIB_AddrCombo->setCurrentIndex(v.gpibIndex);
    DeviceCombo->clear();
    DeviceCombo->addItems(v.deviceEntries);
    DeviceCombo->setCurrentIndex(v.deviceIndex);

    OptRefreshType[v.autoRefresh ? 1 : 0]->setChecked(true);
    // Set directly, as checking the radio button from code does not reach OptRefreshType_Click.
    IntervalCombo->setEnabled(v.autoRefresh);
    IntervalCombo->clear();
    IntervalCombo->addItems(Options::intervalEntries());
    IntervalCombo->setCurrentIndex(v.intervalIndex);

    tbsOptions->setCurrentIndex(0);
    // Called explicitly because setCurrentIndex emits nothing when tab 0 is already current, as it
    // is on the first load, and the pages would otherwise all stay visible.
    tbsOptions_Click();
    TextTables::LoadOptionsText(this, Lang::UILanguage, LinkState::VisaResourceName);
}

// The reverse of the filling in Form_Load. Lists are reported by position, and a combo box with no
// selection gives -1. The device entries are copied along with deviceIndex, so that the index can
// be resolved against the list the user saw.
OptionsView frmOptions::viewFromControls() const {
    OptionsView v;
    v.hardwareCheck = HardwareCheck->isChecked();
    v.sheetStartLoad = SheetStartLoadChk->isChecked();
    v.ctrlStartLoad = CtrlStartLoadChk->isChecked();
    // One button decides the link type: rs232 is false whenever RS232 is not checked, which means
    // USB.
    v.rs232 = PortSelectOption2->isChecked();
    v.portIndex = PortCombo->currentIndex();
    v.baudIndex = BaudCombo->currentIndex();
    v.gpibIndex = GPIB_AddrCombo->currentIndex();
    for (int i = 0; i < DeviceCombo->count(); ++i)
        v.deviceEntries << DeviceCombo->itemText(i);
    v.deviceIndex = DeviceCombo->currentIndex();
    v.autoRefresh = OptRefreshType[1]->isChecked();
    v.intervalIndex = IntervalCombo->currentIndex();
    return v;
}

// Passes the names from the last Form_Load instead of scanning again, so they still belong to the
// device list on display. DialogOK is set before accept(), whose signals may already lead to code
// that reads it.
void frmOptions::cmdOK_Click() {
    Options::applyOptions(viewFromControls(), usbFound);
    AppState::DialogOK = true;
    accept();
}

// Drops the edits simply by not calling applyOptions, and leaves DialogOK as it was. The scan made
// by Form_Load is not undone.
void frmOptions::cmdCancel_Click() {
    reject();
}

// The interval can be changed only in Auto. In Single the combo box is greyed but keeps its
// selection, which viewFromControls still reads.
void frmOptions::OptRefreshType_Click(int index) {
    IntervalCombo->setEnabled(index == 1);
}

// Exactly the page with the tab's index is shown and enabled; with no current tab the index is -1
// and all pages are hidden.
void frmOptions::tbsOptions_Click() {
    const int selected = tbsOptions->currentIndex();
    for (int i = 0; i < static_cast<int>(picOptions.size()); ++i) {
        picOptions[i]->setVisible(i == selected);
        picOptions[i]->setEnabled(i == selected);
    }
}

// Returning true consumes the key, so the focused control never sees it; everything else goes on
// to QDialog.
bool frmOptions::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const auto* k = static_cast<QKeyEvent*>(event);
        const bool ctrl = k->modifiers() & Qt::ControlModifier;
        const bool shift = k->modifiers() & Qt::ShiftModifier;
        // Qt usually reports Shift+Tab as Key_Backtab, so both keys are accepted and either
        // Backtab or Shift means backwards.
        if (ctrl && (k->key() == Qt::Key_Tab || k->key() == Qt::Key_Backtab)) {
            const int n = tbsOptions->count();
            // Going back is done by adding n - 1, which keeps the sum from turning negative. With
            // three tabs, back from 0 gives (0 + 2) % 3 = 2, and forward from 2 gives (2 + 1) % 3
            // = 0.
            const int step = (shift || k->key() == Qt::Key_Backtab) ? n - 1 : 1;
            // Changing the index emits currentChanged, and that switches the page.
            tbsOptions->setCurrentIndex((tbsOptions->currentIndex() + step) % n);
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}
