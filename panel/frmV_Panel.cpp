/*
 * Shows the instrument's screen live beside its keys, as a chain of single-shot timer events. A
 * running step first sends a waiting knob tick, then DrawBulkWave reads into scratch, swaps that
 * into ScreenBuf, converts, composes and asks for a repaint, and at the end frameTimer is armed
 * for the next step. Run and Stop steer the chain through PanelState::PanelRunning. The window may
 * be stopped, closed or deleted while a read waits, so the flags and a QPointer are tested again
 * afterwards. Form_Unload ends the chain and releases the picture.
 */
#include "panel/frmV_Panel.h"

#include "core/Prompts.h"
#include "link/LinkState.h"
#include "panel/KeyPad.h"
#include "panel/PanelScreen.h"
#include "panel/PanelState.h"
#include "windows/common/PictureOutput.h"
#include "windows/common/ZoomScroll.h"

#include <QAbstractButton>
#include <QCloseEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// This buffer and the colours below are created on first use and shared by every frmV_Panel; the
// constructor binds its reference members to them.
std::vector<std::uint8_t>& screenBytes() {
    static std::vector<std::uint8_t> b(PanelScreen::BufferSize, 0);
    return b;
}
std::vector<std::uint32_t>& screenColours() {
    static std::vector<std::uint32_t> c(PanelScreen::BufferSize, 0);
    return c;
}

// Pause before the next attempt when a frame drew nothing.
constexpr int RetryMs = 200;

QToolButton* toolButton(QWidget* parent, const char* name, const char* text) {
    // Tool buttons as wide as their captions, so the tool strip ends before the MENU keys, as the
    // panel's design places them, in either language.
    auto* b = new QToolButton(parent);
    b->setText(QString::fromLatin1(text));
    b->setObjectName(QString::fromLatin1(name));
    // Clicking the button must not take the keyboard focus, so key presses keep going to the
    // dialog.
    b->setFocusPolicy(Qt::NoFocus);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    b->setFixedHeight(22);
    b->setMinimumWidth(44);
    return b;
}

// All lengths are in twips and pass through TwipsToPixels before use.
struct PanelLayout {
    int windowHeight, windowWidth, picHeight, picWidth;
    // left, top of Frame4, MENU, RUN, Vertical, Horizontal, Trigger, ONOFF
    int frames[7][2];
    // VK_F1 to VK_F5 stand in one column: a shared left edge, and one top for each key.
    int fLeft;
    int fTops[5];
};
constexpr const char* frameNames[7] = {"Frame4", "MENU", "RUN", "Vertical", "Horizontal", "Trigger", "ONOFF"};
// Index 0 is the normal size and index 1 the double one. Each frames list follows the order of
// frameNames, so reordering one means reordering the other.
constexpr PanelLayout layouts[2] = {
    {5230, 11530, 3563, 4855,
     {{5880, 960}, {6720, 0}, {9840, 480}, {5880, 1680}, {8280, 1680}, {9840, 1680}, {5160, 840}},
     5250, {1590, 2160, 2790, 3420, 4080}},
    {8745, 14175, 7100, 9660,
     {{10080, 240}, {10920, 120}, {8040, 120}, {11160, 2040}, {10920, 5040}, {12480, 5040}, {10080, 960}},
     10200, {2280, 3450, 4620, 5790, 6960}},
};

} // namespace

// With a null image the whole box is filled black, which is what shows between a zoom click and
// the next frame.
void PanelPicture::paintEvent(QPaintEvent*) {
    QPainter p(this);
    PanelScreen::Paint(p, rect(), image);
}

// Widgets come first, then the state flags, and the 10 ms timer starts last, so the first frame is
// read from the event loop, after construction has finished.
frmV_Panel::frmV_Panel(QWidget* parent)
    : QDialog(parent), ScreenBuf(screenBytes()), ScreenColors(screenColours()) {
    setObjectName(QStringLiteral("frmV_Panel"));
    setWindowTitle(QStringLiteral("Virtual Panel"));
    Frame1 = new QFrame(this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    Frame1->move(TwipsToPixels(150), TwipsToPixels(30));
    auto* tools = new QHBoxLayout(Frame1);
    tools->setContentsMargins(0, 0, 0, 0);
    Frame3 = new QGroupBox(QStringLiteral("Control"), Frame1);
    Frame3->setObjectName(QStringLiteral("Frame3"));
    Frame2 = new QGroupBox(QStringLiteral("Output"), Frame1);
    Frame2->setObjectName(QStringLiteral("Frame2"));
    Display = new QGroupBox(QStringLiteral("Display"), Frame1);
    Display->setObjectName(QStringLiteral("Display"));
    cmdRun = toolButton(Frame3, "cmdRun", "Run");
    cmdStop = toolButton(Frame3, "cmdStop", "Stop");
    cmdExport = toolButton(Frame2, "cmdExport", "Export");
    cmdPrint = toolButton(Frame2, "cmdPrint", "Print");
    cmdPreview = toolButton(Frame2, "cmdPreview", "Preview");
    cmdZoom = toolButton(Display, "cmdZoom", "Zoom");
    for (auto [box, buttons] : {std::pair{Frame3, std::vector<QToolButton*>{cmdRun, cmdStop}},
                                std::pair{Frame2, std::vector<QToolButton*>{cmdExport, cmdPrint, cmdPreview}},
                                std::pair{Display, std::vector<QToolButton*>{cmdZoom}}}) {
        auto* row = new QHBoxLayout(box);
        row->setContentsMargins(4, 2, 4, 2);
        for (QToolButton* b : buttons)
            row->addWidget(b);
        tools->addWidget(box);
    }
    Frame1->adjustSize();
    PanelWavePic = new PanelPicture(this);
    PanelWavePic->setObjectName(QStringLiteral("PanelWavePic"));
    PanelWavePic->move(TwipsToPixels(240), TwipsToPixels(960));
    keys = new KeyPad(this, [](const QString& line) { LinkState::SendCommand(line); });
    // Keeps a knob command from going out in the middle of a screen read.
    keys->busyNow = [this] { return reading; };

    connect(cmdRun, &QToolButton::clicked, this, &frmV_Panel::cmdRun_Click);
    connect(cmdStop, &QToolButton::clicked, this, &frmV_Panel::cmdStop_Click);
    connect(cmdZoom, &QToolButton::clicked, this, &frmV_Panel::cmdZoom_Click);
    connect(cmdExport, &QToolButton::clicked, this, &frmV_Panel::cmdExport_Click);
    connect(cmdPrint, &QToolButton::clicked, this, &frmV_Panel::cmdPrint_Click);
    connect(cmdPreview, &QToolButton::clicked, this, &frmV_Panel::cmdPreview_Click);

    readScreen = [](std::vector<std::uint8_t>& buffer) { return LinkState::GetScreenImage(buffer); };
    colorDisplay = [] { return LinkState::IsColorDisplay(); };

    // Form_Load.
    PanelZoom = 0;
    InitResource();
    PanelState::PanelOpen = true;
    PanelState::PanelRunning = true;
    keys->setLAVisible(LinkState::LAShown);
    PanelState::VPanelShown = true;
    PanelState::VPanelKeys = keys;
    // These two read PanelZoom and PanelRunning, so they follow the lines that set them.
    layoutForZoom();
    showButtons();

    // Single-shot because each step arms the next one itself, once its read is over; the reads
    // therefore set the pace, however slow the link is.
    frameTimer.setSingleShot(true);
    connect(&frameTimer, &QTimer::timeout, this, &frmV_Panel::RunScreenRefresh);
    tDrawBmp.setSingleShot(true);
    tDrawBmp.setInterval(10);
    connect(&tDrawBmp, &QTimer::timeout, this, &frmV_Panel::tDrawBmp_Timer);
    tDrawBmp.start();
}

// Covers deletion without a close. The unload has to happen here, while PanelWavePic still exists;
// the base class deletes the child widgets afterwards.
frmV_Panel::~frmV_Panel() {
    if (!unloaded) Form_Unload();
}

void frmV_Panel::showButtons() {
    cmdRun->setEnabled(!PanelState::PanelRunning);
    cmdStop->setEnabled(PanelState::PanelRunning);
}

// DrawBulkWave calls this before composing each frame, so a zoom click resizes the window only
// when a picture of the new size is about to fill it.
void frmV_Panel::layoutForZoom() {
    const PanelLayout& l = layouts[PanelZoom == 1 ? 1 : 0];
    Frame1->adjustSize(); // its buttons grow to the captions of the language
    resize(TwipsToPixels(l.windowWidth), TwipsToPixels(l.windowHeight));
    for (int i = 0; i < 7; ++i)
        if (QGroupBox* g = keys->group(QString::fromLatin1(frameNames[i])))
            g->move(TwipsToPixels(l.frames[i][0]), TwipsToPixels(l.frames[i][1]));
    for (int i = 0; i < 5; ++i)
        if (QAbstractButton* f = keys->key(QStringLiteral("VK_F%1").arg(i + 1)))
            f->move(TwipsToPixels(l.fLeft), TwipsToPixels(l.fTops[i]));
    PanelWavePic->resize(TwipsToPixels(l.picWidth), TwipsToPixels(l.picHeight));
}

void frmV_Panel::InitResource() {
    // The instrument's screen size, black until the first frame is drawn over it.
    if (PanelWavePic->image.isNull()) {
        PanelWavePic->image = QImage(PanelScreen::Width, PanelScreen::Height, QImage::Format_RGB32);
        PanelWavePic->image.fill(Qt::black);
    }
}

void frmV_Panel::FreeResource() {
    PanelWavePic->image = QImage();
}

void frmV_Panel::tDrawBmp_Timer() {
    tDrawBmp.stop();
    RunScreenRefresh();
}

void frmV_Panel::RunScreenRefresh() {
    if (!PanelState::PanelOpen || unloaded) return;
    // Run clicked while a read waits: the frame under way schedules the next one when it ends.
    if (reading) return;
    // A stopped panel waits for Run and asks nothing, not even whether the link is still there.
    if (!PanelState::PanelRunning) return;
    if (!LinkState::Connected) {
        close();
        return;
    }
    // Turns null if the window is deleted during the calls below; it is tested before any member
    // is used again.
    const QPointer<frmV_Panel> self(this);
    // A knob tick that fell due during the last read goes out first, between two reads.
    keys->runPendingTick();
    if (!self || unloaded || !PanelState::PanelRunning) return;
    const bool drawn = DrawBulkWave();
    if (!self || unloaded) return;
    // The link may have dropped during the read. Closing here also means no further frame is
    // armed.
    if (!LinkState::Connected) {
        close();
        return;
    }
    // The next frame after the events that wait now: no loop of our own, nothing while stopped. A
    // screen that could not be read is asked for again only after a while, not in a busy loop.
    if (PanelState::PanelRunning && PanelState::PanelOpen) frameTimer.start(drawn ? 0 : RetryMs);
}

// The screenReads count rises with every attempt, framesDrawn only when the picture was replaced.
bool frmV_Panel::DrawBulkWave() {
    ++screenReads;
    // After a swap this buffer holds an older frame, so it is zeroed to full size before it is
    // read into.
    scratch.assign(PanelScreen::BufferSize, 0);
    const QPointer<frmV_Panel> self(this);
    reading = true;
    const bool ok = readScreen ? readScreen(scratch) : false;
    // The flag is a member and goes with the window, so it is cleared only while the window
    // exists.
    if (self) reading = false;
    // A stop or an unload during the read discards the bytes, even if the read succeeded.
    if (!self || unloaded || !PanelState::PanelRunning || !PanelState::PanelOpen) return false;
    // A failed or partial read draws nothing: the last good picture stays.
    if (!ok) return false;
    // The screen's kind is asked with every frame: the instrument answering may have changed.
    reading = true;
    const bool colour = colorDisplay ? colorDisplay() : false;
    if (self) reading = false;
    if (!self || unloaded || !PanelState::PanelRunning || !PanelState::PanelOpen) return false;
    colourScreen = colour;
    // Exchanges the storage without copying. It comes after both tests, so only bytes from a
    // successful read get into ScreenBuf.
    ScreenBuf.swap(scratch);
    if (!PanelScreen::Convert(ScreenBuf, ScreenColors, colourScreen)) {
        // Without this stop the chain would be armed again after the message, and the same message
        // would return every 200 ms. Another attempt needs a click on Run.
        cmdStop_Click();
        MsgBox(QStringLiteral("The screen colours cannot be converted: ") +
               QStringLiteral("the library QM7200_Tintshift cannot be loaded."),
               Prompt::Ok, Prompt::Critical);
        return false;
    }
    // Layout and picture take the same PanelZoom together, so the box and its content change size
    // in one step.
    layoutForZoom();
    PanelScreen::ComposeInto(PanelWavePic->image, ScreenColors, PanelZoom);
    PanelWavePic->update();
    ++framesDrawn;
    return true;
}

// If Stop and Run are both clicked during one read, the flag is true again when the read returns
// and its frame is drawn as usual.
void frmV_Panel::cmdRun_Click() {
    PanelState::PanelRunning = true;
    showButtons();
    frameTimer.start(0);
}

// Drops a frame that is already scheduled. A read under way is not interrupted; DrawBulkWave sees
// the flag when it returns.
void frmV_Panel::cmdStop_Click() {
    PanelState::PanelRunning = false;
    frameTimer.stop();
    showButtons();
}

// Only the zoom number changes here; sizes and positions follow with the next frame.
void frmV_Panel::cmdZoom_Click() {
    PanelZoom = PanelZoom == 0 ? 1 : 0;
    PanelWavePic->image = QImage();
    PanelWavePic->update();
}

// The composed picture is handed over, so its size follows the zoom: 640 x 468 pixels at double
// size.
void frmV_Panel::cmdExport_Click() {
    PictureOutput::ExportBitmap(PanelWavePic->image);
}

// Preview and Print use the same Slot::Panel, which Form_Unload releases.
void frmV_Panel::cmdPreview_Click() {
    PictureOutput::PrintPicture(PanelWavePic->image, PictureOutput::Mode::Preview, PictureOutput::Slot::Panel, this);
}

void frmV_Panel::cmdPrint_Click() {
    PictureOutput::PrintPicture(PanelWavePic->image, PictureOutput::Mode::Print, PictureOutput::Slot::Panel, this);
}

void frmV_Panel::Form_KeyDown(int key, Qt::KeyboardModifiers) {
    if (key == Qt::Key_Escape) close();
}

void frmV_Panel::keyPressEvent(QKeyEvent* e) {
    // No key reaches a default button or the dialog's own Escape handling.
    Form_KeyDown(e->key(), e->modifiers());
    e->accept();
}

// The flags go first, so a read still waiting finds them on its return and touches no picture. The
// timers stop next, and only then is the image freed.
void frmV_Panel::Form_Unload() {
    unloaded = true;
    PanelState::PanelRunning = false;
    PanelState::PanelOpen = false;
    frameTimer.stop();
    tDrawBmp.stop();
    FreeResource();
    PictureOutput::ReleasePrintComponent(PictureOutput::Slot::Panel);
    keys->stop();
    PanelState::VPanelShown = false;
    if (PanelState::VPanelKeys == keys) PanelState::VPanelKeys = nullptr;
}

// For a visible dialog the base handler rejects, which calls done; the unloaded flag keeps the
// unload from running again there.
void frmV_Panel::closeEvent(QCloseEvent* e) {
    if (!unloaded) Form_Unload();
    QDialog::closeEvent(e);
}

// Also reached by accept or reject without a close event, so the unload is needed here too.
void frmV_Panel::done(int r) {
    if (!unloaded) Form_Unload();
    QDialog::done(r);
}
