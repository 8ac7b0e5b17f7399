/*
 * Runs one waveform window: it builds the controls, draws the record its tag selects and downloads
 * fresh data for it. Size, zoom and display changes lead to Form_Resize, which sizes the picture,
 * rescales the cursors and redraws. The first timer tick copies the record into the controls;
 * later ticks keep the channel boxes in step with the controller settings. Refreshing runs inside
 * cmdRefresh_Click, once or in refreshLoop, and events can arrive meanwhile, even a close. The
 * refresh flags and refreshDepth settle that case: the window unloads first and goes away once the
 * handler has unwound.
 */
#include "windows/wave/frmWave.h"

#include "windows/wave/ChannelBoxes.h"

#include "controller/CtrlSettings.h"
#include "core/Prompts.h"
#include "core/SettingsStore.h"
#include "core/Texts.h"
#include "core/Wait.h"
#include "link/LinkState.h"
#include "sheet/SheetState.h"
#include "transfer/Transfer.h"
#include "windows/common/FlatButton.h"
#include "windows/common/PictureOutput.h"
#include "windows/common/RefreshFlags.h"
#include "windows/common/RefreshPictures.h"
#include "windows/common/ZoomScroll.h"
#include "windows/wave/ChannelBoxes.h"
#include "windows/wave/WaveDrawing.h"
#include "windows/wave/WaveRefresh.h"
#include "windows/wave/WaveWindows.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QPainter>
#include <QRadioButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QToolButton>

using namespace RefreshFlags;

namespace {

// Design positions in twips inside their container: left, top, width, height.
void place(QWidget* w, int left, int top, int width, int height) {
    w->setGeometry(TwipsToPixels(left), TwipsToPixels(top), TwipsToPixels(width), TwipsToPixels(height));
}

// The parent owns the new control and deletes it, so the raw pointers kept by the window need no
// delete.
template <typename T> T* named(QWidget* parent, const char* name) {
    T* w = new T(parent);
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

QString arrayName(const char* base, int index) {
    return QString::fromLatin1(base) + QLatin1Char('_') + QString::number(index);
}

// Changes one role in a copy of the widget's palette, so its other colours stay as they were.
void setColour(QWidget* w, QPalette::ColorRole role, const QColor& c) {
    QPalette p = w->palette();
    p.setColor(role, c);
    w->setPalette(p);
}

// Gives doc() something to refer to when the tag is out of range. The one static record is shared
// by all such windows, so handlers test the tag before they write.
WaveDoc& noRecord() {
    // A window without its tag yet draws nothing of a record.
    static WaveDoc empty;
    return empty;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// WavePicture

WavePicture::WavePicture(QWidget* parent) : QWidget(parent) {
    // Without tracking, Qt reports moves only while a button is down, and the pointer could not
    // change shape when it merely hovers over a cursor line.
    setMouseTracking(true);
    // Qt no longer erases the background, so paintEvent has to cover the whole widget itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void WavePicture::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // The black fill covers what the image does not, including the time before the first drawing,
    // when the image is still null.
    p.fillRect(rect(), Qt::black);
    p.drawImage(0, 0, image);
}

void WavePicture::mousePressEvent(QMouseEvent* e) {
    Q_EMIT pressed(e->position());
}
void WavePicture::mouseMoveEvent(QMouseEvent* e) {
    Q_EMIT moved(e->position());
}
void WavePicture::mouseReleaseEvent(QMouseEvent* e) {
    Q_EMIT released(e->position());
}

// ---------------------------------------------------------------------------------------------
// frmWave: controls and lifecycle

frmWave::frmWave(QWidget* parent) : QWidget(parent) {
    // The order matters: buildControls uses the icons, the zoom box and scroll frame take controls
    // it has made, and Form_Load fills the zoom box. The zoom callback may come before scrollFrame
    // exists, which Form_Resize allows for.
    setObjectName(QStringLiteral("frmWave"));
    refreshIcon = RefreshButtonIcon(false);
    stopIcon = RefreshButtonIcon(true);
    buildControls();
    zoomBox = std::make_unique<ZoomBox>(ZoomCombo, view.ZoomFactor, [this] { Form_Resize(); });
    scrollFrame = std::make_unique<ScrollFrame>(this, BackPic, WavePic, HScroll, VScroll, picRefreshProgress);
    connect(&Timer1, &QTimer::timeout, this, &frmWave::Timer1_Timer);
    // One tick for each start: refreshLoop arms the timer again only after a download has ended.
    Timer2.setSingleShot(true);
    Timer2.setInterval(10);
    connect(&Timer2, &QTimer::timeout, this, &frmWave::Timer2_Timer);
    resize(sizeHint());
    Form_Load();
}

QSize frmWave::sizeHint() const {
    // The left column and the design picture (5715 x 4995 twips) with its frame.
    return {TwipsToPixels(1100 + 5715 + 60), TwipsToPixels(6500)};
}

// A window destroyed without a close event, for example together with its parent, still has to
// give up its flags, timers and print component.
frmWave::~frmWave() {
    if (!isUnloaded) Form_Unload();
}

// Creates each control inside its group box, so the twips passed to place count from that box and
// not from the window. A tick set before its connect runs no handler; one set after it does.
void frmWave::buildControls() {
    QFont small = font();
    small.setPointSizeF(8);
    setFont(small);

    cmdRefresh = named<FlatButton>(this, "cmdRefresh");
    place(cmdRefresh, 0, 30, 1080, 390);
    cmdRefresh->setIcon(refreshIcon);
    cmdRefresh->setText(QStringLiteral("Refresh"));
    cmdRefresh->installEventFilter(this);
    connect(cmdRefresh, &QToolButton::clicked, this, &frmWave::cmdRefresh_Click);

    Frame1 = named<QGroupBox>(this, "Frame1");
    place(Frame1, 0, 470, 1065, 1455);
    Frame4 = named<QGroupBox>(Frame1, "Frame4");
    place(Frame4, 60, 200, 945, 1185);
    const char* captions[] = {"CH1", "CH2", "Math", "LA"};
    for (int i = 0; i < 4; ++i) {
        ChkCH[i] = new QCheckBox(QString::fromLatin1(captions[i]), Frame4);
        ChkCH[i]->setObjectName(arrayName("ChkCH", i));
        // The four rows start at 180, 420, 660 and 900 twips. placeChannelBoxes moves them later
        // when the LA box is hidden.
        place(ChkCH[i], 60, 180 + 240 * i, 825, 195 + 30);
        connect(ChkCH[i], &QCheckBox::toggled, this, [this, i] { ChkCH_Click(i); });
    }

    Frame2_0 = named<QGroupBox>(this, "Frame2_0");
    place(Frame2_0, 0, 1980, 1065, 2175);
    Frame6 = named<QGroupBox>(Frame2_0, "Frame6");
    place(Frame6, 60, 240, 945, 915);
    ZoomCombo = named<QComboBox>(Frame6, "ZoomCombo");
    place(ZoomCombo, 0, 240, 945, 315);
    BestFitChk = named<QCheckBox>(Frame6, "BestFitChk");
    place(BestFitChk, 60, 540, 885, 345);
    BestFitChk->setChecked(true);
    connect(BestFitChk, &QCheckBox::toggled, this, &frmWave::BestFitChk_Click);
    Frame3 = named<QGroupBox>(Frame2_0, "Frame3");
    place(Frame3, 60, 1080, 945, 765);
    for (int i = 0; i < 2; ++i) {
        OptionColor[i] = new QRadioButton(Frame3);
        OptionColor[i]->setObjectName(arrayName("OptionColor", i));
        // Choosing one option switches the other off, which gives two toggles. Only the one that
        // turns on is passed on, so a choice is handled once.
        connect(OptionColor[i], &QRadioButton::toggled, this, [this](bool on) {
            if (on) OptionColor_Click();
        });
    }
    place(OptionColor[0], 60, 180, 855, 225 + 30);
    place(OptionColor[1], 60, 450, 855, 285);
    // This already reaches OptionColor_Click, which returns because the window has no tag yet. The
    // progress labels it could recolour do not exist at this point.
    OptionColor[0]->setChecked(true);
    GridCheck = named<QCheckBox>(Frame2_0, "GridCheck");
    place(GridCheck, 120, 1770, 825, 375);
    GridCheck->setChecked(true);
    connect(GridCheck, &QCheckBox::toggled, this, &frmWave::GridCheck_Click);

    Frame2_2 = named<QGroupBox>(this, "Frame2_2");
    place(Frame2_2, 0, 4170, 1065, 945);
    ChkCursorX = named<QCheckBox>(Frame2_2, "ChkCursorX");
    place(ChkCursorX, 45, 210, 975, 315);
    ChkCursorY = named<QCheckBox>(Frame2_2, "ChkCursorY");
    place(ChkCursorY, 45, 570, 975, 315);
    connect(ChkCursorX, &QCheckBox::toggled, this, &frmWave::ChkCursor_Click);
    connect(ChkCursorY, &QCheckBox::toggled, this, &frmWave::ChkCursor_Click);

    Frame2_1 = named<QGroupBox>(this, "Frame2_1");
    place(Frame2_1, 0, 5130, 1065, 1305);
    cmdExport = named<FlatButton>(Frame2_1, "cmdExport");
    cmdPrint = named<FlatButton>(Frame2_1, "cmdPrint");
    cmdPreview = named<FlatButton>(Frame2_1, "cmdPreview");
    const int tops[] = {240, 570, 900};
    QToolButton* outputs[] = {cmdExport, cmdPrint, cmdPreview};
    for (int i = 0; i < 3; ++i)
        place(outputs[i], 60, tops[i], 945, 300);
    connect(cmdExport, &QToolButton::clicked, this, &frmWave::cmdExport_Click);
    connect(cmdPrint, &QToolButton::clicked, this, &frmWave::cmdPrint_Click);
    connect(cmdPreview, &QToolButton::clicked, this, &frmWave::cmdPreview_Click);

    BackPic = named<QWidget>(this, "BackPic");
    // The palette's window colour is painted only with this set; redraw changes that colour
    // between black and white.
    BackPic->setAutoFillBackground(true);
    setColour(BackPic, QPalette::Window, Qt::black);
    WavePic = named<WavePicture>(BackPic, "WavePic");
    WavePic->resize(381, 333); // the design size, from which the first layout scales the cursors
    connect(WavePic, &WavePicture::pressed, this, &frmWave::WavePic_MouseDown);
    connect(WavePic, &WavePicture::moved, this, &frmWave::WavePic_MouseMove);
    connect(WavePic, &WavePicture::released, this, &frmWave::WavePic_MouseUp);

    picRefreshProgress = named<QFrame>(BackPic, "picRefreshProgress");
    picRefreshProgress->setAutoFillBackground(true);
    picRefreshProgress->resize(TwipsToPixels(2025), TwipsToPixels(285));
    LblRefreshText = named<QLabel>(picRefreshProgress, "LblRefreshText");
    place(LblRefreshText, 30, 0, 1305, 285);
    QFont textFont(QStringLiteral("Arial"));
    textFont.setPointSizeF(9.75);
    textFont.setBold(true);
    LblRefreshText->setFont(textFont);
    LblRefreshValue = named<QLabel>(picRefreshProgress, "LblRefreshValue");
    place(LblRefreshValue, 1200, -61, 795, 315);
    QFont valueFont(QStringLiteral("Arial"));
    valueFont.setPointSizeF(14.25);
    valueFont.setBold(true);
    LblRefreshValue->setFont(valueFont);
    setProgressColours(true);

    HScroll = new QScrollBar(Qt::Horizontal, this);
    HScroll->setObjectName(QStringLiteral("HScroll"));
    VScroll = new QScrollBar(Qt::Vertical, this);
    VScroll->setObjectName(QStringLiteral("VScroll"));
}

// Looks the record up by tag at each call and returns a reference, so whatever is written through
// it lands in the sheet itself.
WaveDoc& frmWave::doc() const {
    if (tag < 0 || tag >= static_cast<int>(SheetState::WaveDoc.size())) return noRecord();
    return SheetState::WaveDoc[static_cast<std::size_t>(tag)];
}

// Puts the view back to its starting state and leaves the drawing to the first tick of Timer1,
// because the tag is set only after the constructor has returned.
void frmWave::Form_Load() {
    // A download of another window may be under way: its flag stays as it is, so that window still
    // cannot be closed under its own refresh.
    FirstDrawPending = true;
    Timer1.setInterval(1);
    Timer1.start();
    // The cursor boxes keep their state; everything else of the view starts afresh.
    const bool showX = view.ShowCursorX, showY = view.ShowCursorY;
    view = WaveView{};
    view.ShowCursorX = showX;
    view.ShowCursorY = showY;
    zoomBox->fill({QStringLiteral("50%"), QStringLiteral("75%"), QStringLiteral("100%"), QStringLiteral("125%"),
                   QStringLiteral("150%"), QStringLiteral("200%"), QStringLiteral("250%"), QStringLiteral("300%"),
                   QStringLiteral("400%"), QStringLiteral("500%")},
                  4);
    // The cursors are set once more after the zoom box is filled, since a layout run by its
    // callback would have rescaled them.
    const WaveView defaults;
    view.CursorX1 = defaults.CursorX1;
    view.CursorX2 = defaults.CursorX2;
    view.CursorY1 = defaults.CursorY1;
    view.CursorY2 = defaults.CursorY2;
    view.LowerCursorX1 = defaults.LowerCursorX1;
    view.LowerCursorX2 = defaults.LowerCursorX2;
    view.LowerCursorY1 = defaults.LowerCursorY1;
    view.LowerCursorY2 = defaults.LowerCursorY2;
    picRefreshProgress->hide();
    // The next layout scales the cursors from this size to the new one, so it has to be recorded
    // together with the starting cursor values.
    view.PrevPicWidth = static_cast<float>(WavePic->width());
    view.PrevPicHeight = static_cast<std::int16_t>(WavePic->height());
}

// The first tick after the tag is set loads the record into the controls and draws. After that the
// timer slows from 1 ms to 500 ms and serves only to follow the controller settings.
void frmWave::Timer1_Timer() {
    if (tag < 0) return; // not bound to a record yet
    if (FirstDrawPending) {
        Timer1.setInterval(500);
        // Cleared before the controls are set, because Form_Resize neither applies the zoom nor
        // draws while it is true.
        FirstDrawPending = false;
        // Setting the boxes below runs their click handlers, which mark the sheet as modified.
        // Opening a window is no change, so the old value is put back at the end.
        const bool modified = SheetState::DataSheetModified;
        WaveDoc& d = doc();
        d.WindowShown = true;
        // Copied first, because each setChecked below runs ChkCH_Click, which writes the record's
        // flags.
        const std::array<bool, 4> flags{d.ShowCH1, d.ShowCH2, d.ShowMath, d.ShowLA};
        for (int i = 0; i < 4; ++i)
            if (flags[i]) {
                ChkCH[i]->setEnabled(true);
                ChkCH[i]->setChecked(true);
            }
        BestFitChk->setChecked(d.BestFit);
        // A box that already has the right tick sends no signal, so the combo is set here and not
        // left to BestFitChk_Click.
        ZoomCombo->setEnabled(!d.BestFit);
        GridCheck->setChecked(d.GridOn);
        OptionColor[d.ColorDisplay ? 0 : 1]->setChecked(true);
        ChkCursorX->setChecked(view.ShowCursorX);
        ChkCursorY->setChecked(view.ShowCursorY);
        Form_Resize();
        SheetState::DataSheetModified = modified;
    }
    SyncChannelBoxes();
}

// Refuses a close during a transfer or a download. Between two downloads of an automatic refresh
// both flags can be false, and the close goes through while refreshLoop is still on the stack;
// closeEvent handles that case.
bool frmWave::Form_QueryUnload() const {
    return !TransferState::TransferBusy && !WaveRefreshing;
}

// Gives up what the window holds in the rest of the program. It runs once, either from closeEvent
// or from the destructor, and also stops an automatic refresh that belongs to another waveform
// window.
void frmWave::Form_Unload() {
    // Set first: refreshLoop ends on it, find passes over the window from now on, and the
    // destructor does not unload a second time.
    isUnloaded = true;
    PictureOutput::ReleasePrintComponent(PictureOutput::Slot::Wave);
    if (tag >= 0) doc().WindowShown = false;
    if (WaveAutoRefresh) {
        WaveAutoRefresh = false;
        // find no longer returns this window once isUnloaded is set, so its own case is tested by
        // tag.
        frmWave* running = tag == RefreshingWindow ? this : WaveWindows::find(RefreshingWindow);
        if (running) running->showStopPictures(false);
        if (RefreshingWindow >= 0 && RefreshingWindow < static_cast<int>(SheetState::WaveDoc.size()))
            SheetState::WaveDoc[static_cast<std::size_t>(RefreshingWindow)].AutoRefreshOn = false;
    }
    Timer1.stop();
    Timer2.stop();
    // With this false, cmdRefresh_Click skips finishRefresh when it unwinds.
    WaveRefreshActive = false;
}

void frmWave::closeEvent(QCloseEvent* e) {
    // The second close, sent by cmdRefresh_Click after a postponed one, ends here without
    // unloading again.
    if (isUnloaded) {
        e->accept();
        return;
    }
    if (!Form_QueryUnload()) {
        e->ignore();
        return;
    }
    Form_Unload();
    if (refreshDepth > 0) {
        // The refresh handler of this window is still on the stack: the window is closed for the
        // user now and goes away when that handler has unwound.
        closePending = true;
        e->ignore();
        if (auto* frame = qobject_cast<QMdiSubWindow*>(parentWidget()))
            frame->hide();
        else
            hide();
        return;
    }
    e->accept();
}

bool frmWave::Form_KeyDown(int key, Qt::KeyboardModifiers shift) {
    // F5 counts only without Shift, Ctrl or Alt. Other keys return false and go on to the base
    // class.
    if (key != Qt::Key_F5 || (shift & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier)))
        return false;
    cmdRefresh_Click();
    return true;
}

void frmWave::keyPressEvent(QKeyEvent* e) {
    if (!Form_KeyDown(e->key(), e->modifiers())) QWidget::keyPressEvent(e);
}

// Only looks at the button's events and does not consume them, so the button still reacts as
// usual.
bool frmWave::eventFilter(QObject* watched, QEvent* e) {
    if (watched == cmdRefresh && (e->type() == QEvent::MouseMove || e->type() == QEvent::Enter))
        followAppPointer();
    return QWidget::eventFilter(watched, e);
}

void frmWave::followAppPointer() {
    // The button shows the pointer the rest of the program shows (the busy pointer of a job).
    if (const QCursor* c = QGuiApplication::overrideCursor())
        cmdRefresh->setCursor(*c);
    else
        cmdRefresh->unsetCursor();
}

// ---------------------------------------------------------------------------------------------
// Layout and drawing

void frmWave::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    Form_Resize();
}

// Does the whole layout in a fixed order: zoom, picture size, progress box, cursors, drawing. The
// cursors must come after the picture has its new size, and the drawing after both.
void frmWave::Form_Resize() {
    // A resize or zoom callback during construction can arrive before the scroll frame exists.
    if (!scrollFrame) return;
    scrollFrame->beginLayout(1100, 100);
    // A reference, so a fitted zoom is stored in the view and remains in force when best fit is
    // switched off.
    double& z = view.ZoomFactor;
    if (!FirstDrawPending) {
        if (doc().BestFit) {
            z = scrollFrame->fitZoom();
            ZoomCombo->setEnabled(false);
            zoomBox->showZoom(z);
            scrollFrame->sizePicture(z);
        } else {
            scrollFrame->sizePicture(z);
            scrollFrame->planScrollBars();
        }
    }
    scrollFrame->placeProgress(z);
    RescaleCursors(view, WavePic->size());
    if (!FirstDrawPending) redraw();
}

void frmWave::ZoomCombo_Commit(const QString& text) {
    zoomBox->commit(text);
}

void frmWave::redraw() {
    // The frame around the picture takes the picture's background: white in black and white.
    const QColor back = doc().ColorDisplay ? QColor(0, 0, 0) : QColor(255, 255, 255);
    if (BackPic->palette().color(QPalette::Window) != back) setColour(BackPic, QPalette::Window, back);
    // The view must carry the current size, language words and analyser state before
    // DrawWavePicture reads them. The image is drawn here, and paintEvent only copies it.
    view.PictureSize = WavePic->size();
    TakeProgramState(view);
    DrawWavePicture(WavePic->image, doc(), view);
    WavePic->update();
}

// ---------------------------------------------------------------------------------------------
// Display options and channel boxes

void frmWave::BestFitChk_Click() {
    if (tag < 0) return;
    const bool on = BestFitChk->isChecked();
    doc().BestFit = on;
    ZoomCombo->setEnabled(!on);
    // Switching best fit off runs no layout, so the picture keeps the last fitted zoom until the
    // next one.
    if (on) Form_Resize();
    SheetState::DataSheetModified = true;
}

void frmWave::GridCheck_Click() {
    if (tag < 0) return;
    doc().GridOn = GridCheck->isChecked();
    SheetState::DataSheetModified = true;
    Form_Resize();
}

void frmWave::OptionColor_Click() {
    if (tag < 0) return;
    WaveDoc& d = doc();
    const bool old = d.ColorDisplay;
    // Both buttons are read because they exclude each other: colour means the first is on and the
    // second off.
    d.ColorDisplay = OptionColor[0]->isChecked() && !OptionColor[1]->isChecked();
    if (d.ColorDisplay != old) setProgressColours(d.ColorDisplay);
    SheetState::DataSheetModified = true;
    Form_Resize();
}

void frmWave::setProgressColours(bool colour) {
    setColour(picRefreshProgress, QPalette::Window, colour ? QColor(0, 0, 0) : QColor(255, 255, 255));
    setColour(LblRefreshText, QPalette::WindowText, colour ? QColor(255, 255, 192) : QColor(0, 0, 0));
    setColour(LblRefreshValue, QPalette::WindowText, colour ? QColor(0, 255, 255) : QColor(0, 0, 0));
    picRefreshProgress->update();
    LblRefreshText->update();
    LblRefreshValue->update();
}

// Spreads the boxes in twips. With LA shown the step is 240, giving 180, 420 and 660 with LA at
// 900. Without it the step is 360, giving 180, 540 and 900, so Math takes the place of LA, apart
// from pixel rounding.
void frmWave::placeChannelBoxes(bool laShown) {
    const int top = PixelsToTwips(ChkCH[0]->y());
    const int step = laShown ? 240 : 360;
    ChkCH[1]->move(ChkCH[1]->x(), TwipsToPixels(top + step));
    ChkCH[2]->move(ChkCH[2]->x(), TwipsToPixels(top + 2 * step));
    if (laShown) {
        // Showing the box does not enable it; that is left to SyncChannelBoxes.
        ChkCH[3]->show();
    } else {
        ChkCH[3]->hide();
        ChkCH[3]->setEnabled(false);
    }
}

namespace {
// Returns a reference into the record, so callers can both read and set the flag. Any index other
// than 0 to 2 means LA, so the caller checks the range.
bool& showFlag(WaveDoc& d, int i) {
    switch (i) {
    case 0:
        return d.ShowCH1;
    case 1:
        return d.ShowCH2;
    case 2:
        return d.ShowMath;
    default:
        return d.ShowLA;
    }
}
} // namespace

void frmWave::ChkCH_Click(int i) {
    if (i < 0 || i > 3 || tag < 0) return;
    bool& flag = showFlag(doc(), i);
    const bool now = ChkCH[i]->isChecked();
    // The signal comes after the tick has changed, so the rule is given the opposite of it as the
    // state before the click.
    ChannelBoxes::Box box{ChkCH[i]->isEnabled(), !now, flag};
    ChannelBoxes::SetChecked(box, now, TransferState::TransferBusy);
    flag = box.shown;
    // When the rule decides otherwise, the box is set back. That toggles it again and runs this
    // handler a second time with the corrected tick.
    if (box.checked != now) ChkCH[i]->setChecked(box.checked);
}

// Collects the state of all four boxes, lets ChannelBoxes::Sync decide on them together and writes
// the result back. A channel counts as on when its setting equals the current language's word for
// ON.
void frmWave::SyncChannelBoxes() {
    const QString& on = Lang::DisplayText[88];
    const auto& s = CtrlState::CtrlSettings;
    WaveDoc& d = doc();
    ChannelBoxes::Boxes boxes;
    for (int i = 0; i < 4; ++i)
        boxes[std::size_t(i)] = {ChkCH[i]->isEnabled(), ChkCH[i]->isChecked(), showFlag(d, i)};
    boxes = ChannelBoxes::Sync(boxes, {s.CH1Display == on, s.CH2Display == on, s.MathDisplay == on, s.LADisplay == on},
                               TransferState::TransferBusy);
    for (int i = 0; i < 4; ++i) {
        const ChannelBoxes::Box& b = boxes[std::size_t(i)];
        ChkCH[i]->setEnabled(b.enabled);
        // The ticks and flags come from the rules in one piece; the box's own handler stays out.
        const QSignalBlocker quiet(ChkCH[i]);
        ChkCH[i]->setChecked(b.checked);
        showFlag(d, i) = b.shown;
    }
}

// ---------------------------------------------------------------------------------------------
// Cursors

void frmWave::ChkCursor_Click() {
    view.ShowCursorX = ChkCursorX->isChecked();
    view.ShowCursorY = ChkCursorY->isChecked();
    Form_Resize();
}

void frmWave::WavePic_MouseDown(QPointF pos) {
    CursorMouseDown(view, doc(), pos);
}

void frmWave::WavePic_MouseMove(QPointF pos) {
    const CursorMoveResult r = CursorMouseMove(view, doc(), pos);
    // Plain hovering changes only the pointer shape; the picture is drawn again only when
    // CursorMouseMove asks for it.
    if (r.redraw && !FirstDrawPending) redraw();
    switch (r.shape) {
    case PointerShape::SizeWE:
        WavePic->setCursor(Qt::SizeHorCursor);
        break;
    case PointerShape::SizeNS:
        WavePic->setCursor(Qt::SizeVerCursor);
        break;
    default:
        WavePic->unsetCursor();
        break;
    }
}

// The release position is not used: a dragged cursor stays where the last move put it.
void frmWave::WavePic_MouseUp(QPointF) {
    CursorMouseUp(view);
}

// ---------------------------------------------------------------------------------------------
// Refresh

void frmWave::showStopPictures(bool stop) {
    cmdRefresh->setIcon(stop ? stopIcon : refreshIcon);
}

// Downloads the record of this window and draws it. Returns false without starting a transfer when
// there is no tag or no channel is shown, and also when the window closed during the job.
bool frmWave::LoadData() {
    WaveDoc& d = doc();
    if (tag < 0 || !(d.ShowCH1 || d.ShowCH2 || d.ShowMath || d.ShowLA)) return false;
    // The window can be destroyed while the job runs, so both the callback and the code after it
    // test this pointer before touching a member.
    const QPointer<frmWave> self(this);
    const int index = tag;
    const bool ok = TransferState::RunTransferJob(
        TransferState::TransferWaveWindow, TransferState::CaptionFor(TransferState::TransferWaveWindow), index,
        [self, index] {
            if (!self) return;
            self->picRefreshProgress->show();
            TransferState::WaveProgress = 1;
            TransferState::ShowWaveProgress(index);
        });
    if (!self || isUnloaded) return false;
    // The record is fetched again after the job instead of using the reference taken before it.
    if (WaveRefresh::TakeDownloadResult(doc(), ok)) SheetState::DataSheetModified = true;
    followAppPointer();
    Form_Resize();
    return ok;
}

void frmWave::Timer2_Timer() {
    RefreshTick = Timer2.interval();
    // refreshLoop waits for this flag; the tick itself starts no download.
    timer2Ticked = true;
}

// Starts a refresh or stops a running one. A click during an automatic refresh arrives nested
// inside refreshLoop: it clears WaveAutoRefresh, finds AutoRefreshOn set, starts nothing and calls
// finishRefresh. The loop below then sees the cleared flag and returns to the outer call.
void frmWave::cmdRefresh_Click() {
    if (DataAutoRefresh || MeasureAutoRefresh || isUnloaded || tag < 0) return;
    if (WaveAutoRefresh) WaveAutoRefresh = false;
    WaveRefreshActive = true;
    const QPointer<frmWave> self(this);
    // Counts the calls on the stack, 2 for a stopping click inside a running loop. closeEvent must
    // not let the window go while it is above zero.
    ++refreshDepth;
    if (!doc().AutoRefreshOn) {
        RefreshingWindow = static_cast<std::int16_t>(tag);
        if (TransferState::InstrumentBusy()) {
            // a job, a connect or a Controller item talks to the instrument: nothing starts
        } else if (!LinkState::Connected) {
            MsgBox(Lang::MessageText[7], Prompt::Ok, Prompt::Exclamation);
        } else if (WaveRefresh::IsSingleMode(Settings::RefreshType)) {
            // Stays disabled during a single download, so a second click cannot start another;
            // finishRefresh enables it again.
            cmdRefresh->setEnabled(false);
            // While this is true the window refuses to close, and the registry is told that
            // records must not move.
            WaveRefreshing = true;
            LoadData();
            WaveRefreshing = false;
        } else {
            refreshLoop();
        }
    }
    // If the window was destroyed meanwhile, no member may be touched, not even refreshDepth.
    if (!self) return;
    if (WaveRefreshActive && !isUnloaded) finishRefresh();
    // Only the outermost call carries out a postponed close. The window is already unloaded, so
    // closeEvent accepts it.
    if (--refreshDepth == 0 && closePending) {
        closePending = false;
        if (auto* frame = qobject_cast<QMdiSubWindow*>(parentWidget()))
            frame->close();
        else
            close();
    }
}

// Downloads once straight away and then after each pause, until ended reports true. The results of
// LoadData are not looked at here, so a failed download does not by itself stop the loop.
void frmWave::refreshLoop() {
    const QPointer<frmWave> self(this);
    auto armTimer2 = [this] {
        // A tick left over from the previous round would end the next wait at once.
        timer2Ticked = false;
        Timer2.setInterval(WaveRefresh::PacingInterval(Settings::RefreshInterval));
        Timer2.start();
    };
    showStopPictures(true);
    doc().AutoRefreshOn = true;
    WaveAutoRefresh = true;
    WaveRefreshing = true;
    LoadData();
    WaveRefreshing = false;
    if (!self || isUnloaded) return;
    // The window went away, or the refresh can no longer go on.
    const auto ended = [&] {
        // The pointer is tested first, because the tests after it read members of a window that
        // may be gone.
        return !self || isUnloaded || !WaveAutoRefresh || !LinkState::Connected || TransferState::TransferBusy;
    };
    // The interval setting changed under the armed pacing timer.
    const auto intervalChanged = [&] {
        return Timer2.isActive() && Timer2.interval() != WaveRefresh::PacingInterval(Settings::RefreshInterval);
    };
    armTimer2();
    for (;;) {
        // Blocks on the event queue until the pacing timer ticks or something ends the refresh; a
        // changed interval re-arms the timer with the new one.
        PumpUntil([&] { return ended() || timer2Ticked || intervalChanged(); }, -1);
        if (ended()) return;
        // Neither ended nor ticked leaves only a changed interval. The new one is counted in full
        // from here, whatever part of the old one has passed.
        if (!timer2Ticked) {
            armTimer2();
            continue;
        }
        RefreshTick = 0;
        timer2Ticked = false;
        Timer2.stop();
        WaveRefreshing = true;
        LoadData();
        WaveRefreshing = false;
        if (!self || isUnloaded) return;
        // Armed after the download, so the pause is added to it: a 3 second download with a 5
        // second pause repeats about every 8 seconds.
        armTimer2();
    }
}

// Brings the button, the record and the flags back to rest. It can run twice for one refresh, from
// the stopping click and from the outer call, and the second run changes nothing more.
void frmWave::finishRefresh() {
    showStopPictures(false);
    doc().AutoRefreshOn = false;
    WaveAutoRefresh = false;
    Timer2.stop();
    cmdRefresh->setEnabled(true);
}

// ---------------------------------------------------------------------------------------------
// Output

void frmWave::cmdExport_Click() {
    // Exports the image as last drawn, at the zoom, colours and cursors of the screen.
    PictureOutput::ExportBitmap(WavePic->image);
}

void frmWave::printOrPreview(bool preview) {
    // Drawn for the page at zoom 2 in an image of its own, with the cursors on the same grid places
    // as on screen; the window itself is not touched.
    WaveView page = ViewAtZoom(view, 2.0);
    page.PictureSize = WavePictureSize(2.0);
    // Taken again for the page, because the copied view still holds the language words of the last
    // screen drawing.
    TakeProgramState(page);
    QImage picture;
    DrawWavePicture(picture, doc(), page);
    // Form_Unload releases the print component of this same slot when the window closes.
    PictureOutput::PrintPicture(picture, preview ? PictureOutput::Mode::Preview : PictureOutput::Mode::Print,
                                PictureOutput::Slot::Wave, this);
}

void frmWave::cmdPreview_Click() {
    printOrPreview(true);
}

void frmWave::cmdPrint_Click() {
    printOrPreview(false);
}
