/*
 * Shows one record replay window and connects its widgets to the replay logic in
 * Replay::Transport. User actions and timer ticks go to the Transport, which changes the record
 * and the plain Controls in ctl; showControls then copies ctl to the buttons, the slider and the
 * real timers, so it has to follow calls that change ctl. Frames and status texts are drawn into
 * images that ReplayPicture paints. The first drawing waits for Timer1, which lets the opener set
 * the tag and place the window beforehand. Form_Resize lays the strips out and also serves as the
 * general redraw.
 */
#include "windows/replay/frmRecordPlay.h"

#include "core/Numbers.h"
#include "core/Prompts.h"
#include "core/Texts.h"
#include "link/LinkState.h"
#include "link/ValueFormat.h"
#include "sheet/DocWindows.h"
#include "sheet/SheetState.h"
#include "windows/common/PictureOutput.h"
#include "windows/common/ZoomScroll.h"
#include "windows/replay/RecordFile.h"
#include "windows/replay/ReplayDrawing.h"
#include "windows/replay/ReplayIcons.h"

#include <QCloseEvent>
#include <QFrame>
#include <QLabel>
#include <QPaintEvent>
#include <QPainter>
#include <QRegion>
#include <QSlider>
#include <QToolButton>
#include <map>

namespace {

// Each picture is made once for the program: the transport shows them anew on every frame.
const QIcon& imageIcon(int n) {
    static std::map<int, QIcon> icons;
    auto it = icons.find(n);
    if (it == icons.end()) it = icons.emplace(n, QIcon(QPixmap::fromImage(ReplayIcons::TransportPicture(n)))).first;
    // The reference stays good while the map grows, since std::map does not move its elements.
    return it->second;
}

QIcon toolIcon(char kind) {
    return QIcon(QPixmap::fromImage(ReplayIcons::ToolPicture(kind)));
}

QIcon symbolIcon(const QString& text) {
    return QIcon(QPixmap::fromImage(ReplayIcons::SymbolPicture(text)));
}

// The parent owns the button and deletes it.
QToolButton* flatButton(QWidget* parent, const char* name, const QIcon& icon) {
    auto* b = new QToolButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setAutoRaise(true);
    b->setIcon(icon);
    b->setFixedSize(26, 24);
    return b;
}

int twips(int t) {
    return TwipsToPixels(t);
}

// A language other than 0 and 1 gets an empty hint.
QString hintText() {
    if (Lang::UILanguage == 1) return QStringLiteral("Please open the waveform record file.");
    if (Lang::UILanguage == 0) return QStringLiteral("请打开波形录制文件。");
    return {};
}

} // namespace

// The image can be smaller than the widget, for example between a resize and the next drawing. The
// part it does not cover takes the colour of the parent, and a null image leaves the whole area to
// that colour.
void ReplayPicture::paintEvent(QPaintEvent* e) {
    QPainter p(this);
    const QWidget* behind = parentWidget() ? parentWidget() : this;
    for (const QRect& r : QRegion(e->rect()).subtracted(QRegion(image.rect())))
        p.fillRect(r, behind->palette().color(behind->backgroundRole()));
    p.drawImage(0, 0, image);
}

// Builds the widgets and their connections, then attaches the window to its scratch record. The
// lambdas look replay up when they run, so they keep working after setTag has replaced the
// Transport.
frmRecordPlay::frmRecordPlay(QWidget* parent) : QWidget(parent), scratch(std::make_unique<RecordDoc>()) {
    setObjectName(QStringLiteral("frmRecordPlay"));
    setAttribute(Qt::WA_DeleteOnClose);
    setMinimumSize(420, 240);
    resize(620, 460);

    FrameTool = new QFrame(this);
    FrameTool->setObjectName(QStringLiteral("FrameTool"));
    cmdRun = flatButton(FrameTool, "cmdRun", toolIcon('O'));
    FlatBttn1 = flatButton(FrameTool, "FlatBttn1", toolIcon('B'));
    FlatBttn2 = flatButton(FrameTool, "FlatBttn2", toolIcon('P'));
    FlatBttn3 = flatButton(FrameTool, "FlatBttn3", toolIcon('V'));
    FlatBttn4 = flatButton(FrameTool, "FlatBttn4", toolIcon('C'));
    FlatBttn5 = flatButton(FrameTool, "FlatBttn5", toolIcon('M'));
    int x = 4;
    for (QToolButton* b : {cmdRun, FlatBttn1, FlatBttn2, FlatBttn3, FlatBttn4, FlatBttn5}) {
        b->move(x, 2);
        x += 30;
    }
    FrameTool->setFixedHeight(28);

    RecordBackPic = new QFrame(this);
    RecordBackPic->setObjectName(QStringLiteral("RecordBackPic"));
    RecordBackPic->setAutoFillBackground(true);
    RecordWavePic = new ReplayPicture(RecordBackPic);
    RecordWavePic->setObjectName(QStringLiteral("RecordWavePic"));

    SliderFrame = new QSlider(Qt::Horizontal, this);
    SliderFrame->setObjectName(QStringLiteral("SliderFrame"));
    SliderFrame->setRange(1, 1000);
    SliderFrame->setValue(1);
    SliderFrame->setEnabled(false);

    OptratePic = new QFrame(this);
    OptratePic->setObjectName(QStringLiteral("OptratePic"));
    OptratePic->setFixedHeight(30);
    // Only entries 3 to 6 are drawn as text; buttons 0 to 2 start with image list pictures, and
    // button 7 gets its loop picture from showControls.
    const char* transportSymbols[] = {"", "", "", "|<", ">|", ">>", "<<", ""};
    for (int i = 0; i < 8; ++i) {
        const QString name = QStringLiteral("AresBtnPlay_%1").arg(i);
        auto* b = flatButton(OptratePic, name.toLatin1().constData(),
                             i < 3 ? imageIcon(i == 0 ? Replay::ReplayUp : i == 1 ? Replay::PauseUp : Replay::StopUp)
                                   : symbolIcon(QString::fromLatin1(transportSymbols[i])));
        b->move(4 + 30 * i, 3);
        AresBtnPlay[std::size_t(i)] = b;
        connect(b, &QToolButton::clicked, this, [this, i] {
            replay->clicked(i);
            showControls();
        });
    }
    PicTime = new QFrame(OptratePic);
    PicTime->setObjectName(QStringLiteral("PicTime"));
    PicTime->setFixedSize(170, 28);
    AresBtnSub = flatButton(PicTime, "AresBtnSub", symbolIcon(QStringLiteral("-")));
    AresBtnAdd = flatButton(PicTime, "AresBtnAdd", symbolIcon(QStringLiteral("+")));
    AresBtnDefaultTime = flatButton(PicTime, "AresBtnDefaultTime", symbolIcon(QStringLiteral("D")));
    lblTimeInterval = new QLabel(PicTime);
    lblTimeInterval->setObjectName(QStringLiteral("lblTimeInterval"));
    AresBtnSub->move(0, 2);
    lblTimeInterval->setGeometry(28, 2, 80, 24);
    lblTimeInterval->setAlignment(Qt::AlignCenter);
    AresBtnAdd->move(110, 2);
    AresBtnDefaultTime->move(140, 2);

    PicMsg = new ReplayPicture(this);
    PicMsg->setObjectName(QStringLiteral("PicMsg"));
    PicMsg->setFixedHeight(28);

    connect(cmdRun, &QToolButton::clicked, this, &frmRecordPlay::cmdRun_Click);
    connect(FlatBttn1, &QToolButton::clicked, this, &frmRecordPlay::FlatBttn1_Click);
    connect(FlatBttn2, &QToolButton::clicked, this, &frmRecordPlay::FlatBttn2_Click);
    connect(FlatBttn3, &QToolButton::clicked, this, &frmRecordPlay::FlatBttn3_Click);
    connect(FlatBttn4, &QToolButton::clicked, this, &frmRecordPlay::FlatBttn4_Click);
    connect(FlatBttn5, &QToolButton::clicked, this, &frmRecordPlay::FlatBttn5_Click);

    connect(SliderFrame, &QSlider::valueChanged, this, [this](int v) {
        // A change made by showControls comes from ctl and must not be fed back into the
        // Transport.
        if (syncing) return;
        // No showControls during a drag: sliderScroll leaves ctl.sliderValue at the old frame, and
        // copying it back would pull the handle out of the user's hand.
        if (SliderFrame->isSliderDown()) return replay->sliderScroll(v);
        replay->setSlider(v);
        showControls();
    });
    connect(SliderFrame, &QSlider::sliderPressed, this, [this] {
        replay->sliderPressed();
        showControls();
    });
    connect(SliderFrame, &QSlider::sliderReleased, this, [this] {
        // The final value goes in first, which draws its frame; only then may a replay that the
        // press paused go on. If the handle was left on the last frame of a single replay,
        // ReplayStart begins again at frame 1.
        replay->setSlider(SliderFrame->value());
        replay->sliderReleased();
        showControls();
    });

    // Uses pressed and released instead of clicked, because holding the button repeats the step
    // through TimerSpeed.
    connect(AresBtnAdd, &QToolButton::pressed, this, [this] {
        replay->intervalPressed(true);
        showControls();
    });
    connect(AresBtnSub, &QToolButton::pressed, this, [this] {
        replay->intervalPressed(false);
        showControls();
    });
    for (QToolButton* b : {AresBtnAdd, AresBtnSub})
        connect(b, &QToolButton::released, this, [this] {
            replay->intervalReleased();
            showControls();
        });
    // Needs no showControls, since the default interval changes the record and its label but
    // nothing in ctl.
    connect(AresBtnDefaultTime, &QToolButton::clicked, this, [this] { replay->defaultInterval(); });

    Timer1.setSingleShot(true);
    connect(&Timer1, &QTimer::timeout, this, &frmRecordPlay::Timer1_Timer);
    connect(&TimerInterval, &QTimer::timeout, this, &frmRecordPlay::TimerInterval_Timer);
    TimerSpeed.setInterval(100);
    connect(&TimerSpeed, &QTimer::timeout, this, [this] {
        replay->intervalTick();
        lblTimeInterval->repaint();
    });

    // Gives the window a Transport before any event can reach it; -1 selects the scratch record
    // until the opener sets a real slot.
    setTag(-1);
    Form_Load();
}

// A window deleted without a close event still gets its unloading here; after a normal close the
// flag keeps it from running twice.
frmRecordPlay::~frmRecordPlay() {
    if (!isUnloaded) Form_Unload();
}

// A tag outside the slots gives the window's own scratch record, so callers always get a valid
// reference.
RecordDoc& frmRecordPlay::record() {
    if (tag >= 0 && tag < SheetLimits::RecordSlots)
        return SheetState::RecordDoc[std::size_t(tag)];
    return *scratch;
}

// The Transport holds a reference to its record, so a new slot needs a new Transport with its
// callbacks set again. A drag or a held interval button is forgotten with the old one, while ctl
// is kept.
void frmRecordPlay::setTag(int index) {
    tag = index;
    replay = std::make_unique<Replay::Transport>(record(), ctl);
    replay->draw = [this] { drawFrame(); };
    replay->showStatus = [this] { DispMsg(); };
    replay->showInterval = [this] { showIntervalText(); };
}

// Puts the first render off to the event loop, after the opener's remaining calls. It also runs
// when a window moves to another slot, so that the window is set up anew from that record.
void frmRecordPlay::Form_Load() {
    Timer1.setInterval(1);
    Timer1.start();
    FirstRenderPending = true;
    TimerSpeed.stop();
    TimerInterval.stop();
    isUnloaded = false;
}

// Needs the tag to be set already, because the hint is stored in the record's StatusText. Buttons
// 0 and 7 keep their state here.
void frmRecordPlay::setUpNewDocument() {
    ctl.sliderMaximum = 1000;
    ctl.sliderMinimum = 1;
    ctl.sliderValue = 1;
    ctl.sliderEnabled = false;
    ctl.loopPictures = {Replay::LoopMode, Replay::LoopMode, Replay::LoopMode};
    for (int i = 1; i <= 6; ++i)
        ctl.playEnabled[std::size_t(i)] = false;
    showIntervalText();
    showHint();
    showControls();
}

void frmRecordPlay::showIntervalText() {
    lblTimeInterval->setText(FormatTime4(Num::numberText(record().ReplayInterval)));
}

void frmRecordPlay::showHint() {
    RecordDoc& r = record();
    r.StatusText = hintText();
    // At least 1 x 1, because a QImage without width or height is null and cannot be painted on.
    PicMsg->image = QImage(std::max(PicMsg->width(), 1), std::max(PicMsg->height(), 1), QImage::Format_RGB32);
    ReplayDrawing::DrawStatusStrip(PicMsg->image, r.StatusText, 0, 0, false);
    PicMsg->update();
}

void frmRecordPlay::DispMsg() {
    RecordDoc& r = record();
    const QSize size(std::max(PicMsg->width(), 1), std::max(PicMsg->height(), 1));
    // The image is reused while the size is the same, as this runs several times for one replayed
    // frame.
    if (PicMsg->image.size() != size) PicMsg->image = QImage(size, QImage::Format_RGB32);
    ReplayDrawing::DrawReplayStatus(PicMsg->image, r);
    PicMsg->update();
}

void frmRecordPlay::retranslate() {
    const RecordDoc& r = record();
    // The first render is still to come and will write the text in the new language itself.
    if (FirstRenderPending) return;
    if (!r.ReplayStarted && !r.FileLoaded)
        showHint();
    else
        DispMsg();
}

// Draws the current frame at the size of the picture widget, making a new image only when that
// size changed.
void frmRecordPlay::drawFrame() {
    QSize size = RecordWavePic->size();
    if (size.width() < 1 || size.height() < 1) size = QSize(1, 1);
    if (RecordWavePic->image.size() != size) RecordWavePic->image = QImage(size, QImage::Format_RGB32);
    ReplayDrawing::DrawRecordFrame(RecordWavePic->image, record());
    RecordWavePic->update();
}

void frmRecordPlay::showControls() {
    // The widgets follow the plain picture of the controls; their own signals stay quiet meanwhile.
    syncing = true;
    // The range goes before the value, since QSlider limits a value to its present range. Setting
    // the range can itself change the value and emit valueChanged, which is why syncing is already
    // on.
    SliderFrame->setRange(ctl.sliderMinimum, std::max(ctl.sliderMinimum, ctl.sliderMaximum));
    SliderFrame->setValue(ctl.sliderValue);
    SliderFrame->setEnabled(ctl.sliderEnabled);
    syncing = false;
    for (int i = 0; i < 8; ++i)
        AresBtnPlay[std::size_t(i)]->setEnabled(ctl.playEnabled[std::size_t(i)]);
    // A button takes a picture only when its picture changes: a new one repaints and re-lays it.
    auto showPicture = [this](std::size_t button, int picture) {
        if (shownPictures[button] == picture) return;
        shownPictures[button] = picture;
        AresBtnPlay[button]->setIcon(imageIcon(picture));
    };
    for (std::size_t i = 0; i < 3; ++i)
        showPicture(i, ctl.statePicture[i]);
    // The window has a single loop button, so only the first of the three loop pictures is shown.
    showPicture(7, ctl.loopPictures[0]);
    for (QToolButton* b : {AresBtnSub, AresBtnAdd, AresBtnDefaultTime})
        b->setEnabled(ctl.intervalButtonsEnabled);
    if (ctl.timerOn) {
        // Starting a running QTimer begins its wait again, so it is restarted only for a new
        // interval; otherwise each call from here would delay the next frame.
        if (TimerInterval.interval() != ctl.timerMs || !TimerInterval.isActive()) TimerInterval.start(ctl.timerMs);
    } else {
        TimerInterval.stop();
    }
    if (ctl.speedTimerOn && !TimerSpeed.isActive()) TimerSpeed.start();
    if (!ctl.speedTimerOn) TimerSpeed.stop();
}

// Stacks the tool strip, picture, slider, transport and status strip from top to bottom, then
// draws whatever the record's state calls for at the new size.
void frmRecordPlay::Form_Resize() {
    if (isMinimized()) return;
    const int W = width(), H = height();
    const int left = twips(20);
    const int w = std::max(W - twips(145), 1);
    FrameTool->setGeometry(left, 0, w, FrameTool->height());
    const int backTop = FrameTool->y() + FrameTool->height();
    // The picture area takes the height the strips leave, but at least 26: the trace picture is 25
    // lower than its frame and so keeps 1 pixel.
    const int backHeight =
        std::max(H - FrameTool->height() - SliderFrame->sizeHint().height() - OptratePic->height() -
                     PicMsg->height() - twips(370),
                 26);
    RecordBackPic->setGeometry(left, backTop, w, backHeight);
    RecordWavePic->setGeometry(0, 0, RecordBackPic->width(), std::max(RecordBackPic->height() - 25, 1));
    SliderFrame->setGeometry(left, backTop + backHeight + twips(40), w, SliderFrame->sizeHint().height());
    OptratePic->setGeometry(left, SliderFrame->y() + SliderFrame->height(), w, OptratePic->height());
    // Kept at the right edge, but never left of 250, because the last transport button ends at 4 +
    // 30 x 7 + 26 = 240. A strip 600 wide puts it at 430, one 400 wide at 250.
    PicTime->move(std::max(OptratePic->width() - PicTime->width(), 250), 1);
    PicMsg->setGeometry(left, OptratePic->y() + OptratePic->height(), w, PicMsg->height());
    // Before the first render the widgets are only placed; Timer1_Timer calls this again to draw.
    if (FirstRenderPending) return;
    const RecordDoc& r = record();
    if (r.ReplayStarted) {
        drawFrame();
        DispMsg();
    } else {
        QSize size = RecordWavePic->size();
        RecordWavePic->image = QImage(size.expandedTo(QSize(1, 1)), QImage::Format_RGB32);
        // A new QImage has undefined pixels, so it is filled before the screen is drawn on it.
        RecordWavePic->image.fill(ReplayDrawing::Background(r.ColorDisplay));
        ReplayDrawing::DrawRecordScreen(RecordWavePic->image, r.ColorDisplay);
        RecordWavePic->update();
        if (!r.FileLoaded) showHint();
    }
}

void frmRecordPlay::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    Form_Resize();
}

void frmRecordPlay::Timer1_Timer() {
    if (!FirstRenderPending) return;
    // Cleared first, because Form_Resize at the end draws nothing while it is set.
    FirstRenderPending = false;
    Timer1.stop();
    RecordDoc& r = record();
    r.WindowShown = true;
    QPalette pal = RecordBackPic->palette();
    pal.setColor(QPalette::Window, QColor::fromRgb(ReplayDrawing::Background(r.ColorDisplay)));
    RecordBackPic->setPalette(pal);
    // Brings the record and ctl into order before the label and the widgets are filled from them.
    replay->firstRender();
    showIntervalText();
    if (!r.ReplayStarted && !r.FileLoaded) showHint();
    showControls();
    Form_Resize();
}

void frmRecordPlay::TimerInterval_Timer() {
    replay->tick();
    // The tick may have paused a single replay at its end; this is where the real timer then
    // stops.
    showControls();
}

void frmRecordPlay::cmdRun_Click() {
    // The dialog texts are English for any language other than 0, unlike the hint.
    const bool english = Lang::UILanguage != 0;
    const QString title = english ? QStringLiteral("Open Record Files") : QStringLiteral("打开波形录制文件");
    const QString filter = (english ? QStringLiteral("Record Files ") : QStringLiteral("录制文件 ")) +
                           QStringLiteral("(*.rcd)");
    const QString path = prompts().CommonDialogObj.openFileName(title, QString(), filter);
    if (path.isEmpty()) return;
    // A ZeroRow that is not above 0 is replaced by 25.
    auto loaded = RecordFile::loadRecordFile(path, LinkState::ZeroRow > 0 ? LinkState::ZeroRow : 25, record().Channel);
    // A file that cannot be read shows the system's own error text; the other failures take theirs
    // from the message table. Both return before apply, so the record is replaced only after a
    // good load.
    if (loaded.failure == RecordFile::Failure::CannotRead) {
        MsgBox(loaded.systemError, Prompt::Ok, Prompt::Critical);
        return;
    }
    if (loaded.failure != RecordFile::Failure::None) {
        MsgBox(Lang::MessageText[std::size_t(RecordFile::messageEntry(loaded.failure))], Prompt::Ok);
        return;
    }
    // The window may have been closed while the dialog was open.
    if (isUnloaded) return;
    RecordDoc& r = record();
    // Has to come before fileLoaded, which sets the slider from the new frame count and starts the
    // replay.
    RecordFile::apply(std::move(loaded.content), path, r);
    DocWindows::setCaption(this, r.Name + QStringLiteral("  (") + r.FilePath + QLatin1Char(')'));
    replay->fileLoaded();
    showControls();
    SheetState::DataSheetModified = true;
}

// The Transport only clears the flag in ctl; showControls is what stops the running timer. The
// sheet writer comes through here too, by way of SheetState.
void frmRecordPlay::RecordReplayPause() {
    replay->RecordReplayPause();
    showControls();
}

void frmRecordPlay::FlatBttn1_Click() {
    if (record().ReplayStatus == Replay::Playing) RecordReplayPause();
    // Exports the image as it stands on the screen, so its size is that of the window's picture,
    // unlike the fixed size used for printing.
    PictureOutput::ExportBitmap(RecordWavePic->image);
}

void frmRecordPlay::printOrPreview(bool print) {
    RecordDoc& r = record();
    // Without a started replay there is no frame to print.
    if (!r.ReplayStarted) return;
    if (r.ReplayStatus == Replay::Playing) RecordReplayPause();
    // A separate picture of fixed size makes the printout independent of the window's size; the
    // current frame is drawn into it anew.
    QImage picture(700, 500, QImage::Format_RGB32);
    ReplayDrawing::DrawRecordFrame(picture, r);
    PictureOutput::PrintPicture(picture, print ? PictureOutput::Mode::Print : PictureOutput::Mode::Preview,
                                PictureOutput::Slot::Record, this);
    Form_Resize();
}

void frmRecordPlay::FlatBttn2_Click() {
    printOrPreview(true);
}

void frmRecordPlay::FlatBttn3_Click() {
    printOrPreview(false);
}

void frmRecordPlay::FlatBttn4_Click() {
    RecordDoc& r = record();
    // Choosing the look already in use must not mark the sheet as modified.
    if (r.ColorDisplay) return;
    r.ColorDisplay = true;
    SheetState::DataSheetModified = true;
    QPalette pal = RecordBackPic->palette();
    pal.setColor(QPalette::Window, Qt::black);
    RecordBackPic->setPalette(pal);
    // Redraws in the new look, either the current frame or, when no replay was started, the empty
    // screen.
    Form_Resize();
}

void frmRecordPlay::FlatBttn5_Click() {
    RecordDoc& r = record();
    // As with the colour button, no change means no modified sheet.
    if (!r.ColorDisplay) return;
    r.ColorDisplay = false;
    SheetState::DataSheetModified = true;
    QPalette pal = RecordBackPic->palette();
    pal.setColor(QPalette::Window, Qt::white);
    RecordBackPic->setPalette(pal);
    Form_Resize();
}

void frmRecordPlay::Form_Unload() {
    // Set first, because ReplayWindows::find stops returning the window from here on.
    isUnloaded = true;
    PictureOutput::ReleasePrintComponent(PictureOutput::Slot::Record);
    TimerInterval.stop();
    TimerSpeed.stop();
    Timer1.stop();
    RecordDoc& r = record();
    r.WindowShown = false;
    // Leaves the record paused, so it does not stay marked as playing without a window to drive
    // it. The pause still draws the status strip, which works from the destructor too, as the
    // child widgets exist until the QWidget base is destroyed.
    if (r.ReplayStatus == Replay::Playing) {
        replay->RecordReplayPause();
    }
}

void frmRecordPlay::closeEvent(QCloseEvent* e) {
    if (!isUnloaded) Form_Unload();
    // An accepted close also deletes the window, because WA_DeleteOnClose is set.
    e->accept();
}
