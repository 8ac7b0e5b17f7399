/*
 * Shows one memory-waveform record in a window: it loads a .wfm file into the record, draws it,
 * lets scales and traces be changed by button or mouse, and prints or exports the result. The
 * record lives in SheetState and is reached through doc(), while zoom, cursors and drag state
 * belong to the window. A change of scale goes into the record, then through recompute for the
 * derived display data, then through DrawScrGrid, DrawOSC and DrawCursors into one image that
 * paintEvent copies to the screen. Nothing is drawn until Timer1_Timer clears FirstRenderPending.
 * Message boxes, printing and the CSV export run events, so the code after them must expect
 * changed state.
 */
#include "windows/memwave/frmOpenWaveform.h"

#include "core/NativeLibs.h"
#include "core/Prompts.h"
#include "core/SafeWrite.h"
#include "core/Texts.h"
#include "core/Wait.h"
#include "link/SettingConversions.h"
#include "sheet/DocWindows.h"
#include "sheet/SheetState.h"
#include "windows/common/FlatButton.h"
#include "windows/common/PictureOutput.h"
#include "windows/common/ZoomScroll.h"
#include "windows/memwave/MemWaveCsv.h"
#include "windows/memwave/MemWavePipeline.h"
#include "windows/memwave/MemWaveScales.h"
#include "windows/memwave/WfmFile.h"
#include "windows/memwave/frmPrgressSave.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <cmath>
#include <utility>

namespace {

// Positions of the design, in twips.
void place(QWidget* w, int left, int top, int width, int height) {
    w->setGeometry(TwipsToPixels(left), TwipsToPixels(top), TwipsToPixels(width), TwipsToPixels(height));
}
// Only the left edge is given in twips; the top stays at its present pixel value, so a rearranged
// row keeps its height in the frame.
void moveLeft(QWidget* w, int leftTwips) {
    w->move(TwipsToPixels(leftTwips), w->y());
}
void setWidthTwips(QWidget* w, int widthTwips) {
    w->resize(TwipsToPixels(widthTwips), w->height());
}

// A control of the design, named and placed (twips: left, top, width, height).
struct Twips {
    int left, top, width, height;
};

// The parent owns the new widget, so nothing here is deleted by hand. The position counts from the
// parent's corner: a control inside a frame moves with that frame.
template <typename T> T* named(QWidget* parent, const char* name, Twips g) {
    auto* w = new T(parent);
    w->setObjectName(QString::fromLatin1(name));
    place(w, g.left, g.top, g.width, g.height);
    return w;
}

// Buttons, check boxes, option buttons and labels with their caption.
template <typename T> T* texted(QWidget* parent, const char* name, const QString& text, Twips g) {
    auto* w = named<T>(parent, name, g);
    w->setText(text);
    return w;
}

QGroupBox* frame(QWidget* parent, const char* name, const QString& title, Twips g) {
    auto* f = named<QGroupBox>(parent, name, g);
    f->setTitle(title);
    return f;
}

QLineEdit* readout(QWidget* parent, const char* name, bool locked, Twips g) {
    auto* e = named<QLineEdit>(parent, name, g);
    e->setReadOnly(locked);
    return e;
}

// Rounds to the nearest whole number, where a plain cast would cut off the fraction. In the
// default rounding mode halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
int nearest(double v) {
    return int(std::nearbyint(v));
}

} // namespace

// ---------------------------------------------------------------------------------------------
// MemoryWavePicture

MemoryWavePicture::MemoryWavePicture(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("MemoryWavePic"));
    // Moves are reported with no button held as well, which lets the pointer shape change when the
    // mouse merely passes over a trace or cursor.
    setMouseTracking(true);
    // Tells Qt not to erase the widget before painting, so paintEvent has to cover every pixel
    // itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void MemoryWavePicture::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // The image is drawn unscaled from the corner. When it is missing or smaller than the widget,
    // as between a resize and the next redraw, this fill covers the rest.
    p.fillRect(rect(), Qt::black);
    p.drawImage(0, 0, image);
}

void MemoryWavePicture::mousePressEvent(QMouseEvent* e) {
    Q_EMIT pressed(e->position().x(), e->position().y());
}
void MemoryWavePicture::mouseMoveEvent(QMouseEvent* e) {
    Q_EMIT moved(e->position().x(), e->position().y());
}
void MemoryWavePicture::mouseReleaseEvent(QMouseEvent* e) {
    Q_EMIT released(e->position().x(), e->position().y());
}

// ---------------------------------------------------------------------------------------------
// frmOpenWaveform

frmOpenWaveform::frmOpenWaveform(int index, QWidget* parent) : QWidget(parent), tag(index) {
    setObjectName(QStringLiteral("frmOpenWaveform"));
    // The design's controls fit a small dialog font.
    QFont small = font();
    small.setPixelSize(11);
    setFont(small);
    buildControls();
    resize(sizeHint());
    // Timer1 fires once for the first render; Timer2 keeps the default repeating mode, which a
    // held spin button relies on.
    Timer1.setSingleShot(true);
    connect(&Timer1, &QTimer::timeout, this, &frmOpenWaveform::Timer1_Timer);
    connect(&Timer2, &QTimer::timeout, this, &frmOpenWaveform::Timer2_Timer);
    // Must come after buildControls: it uses zoomBox and the size of MemoryWavePic.
    Form_Load();
}

// A window that was closed has already run Form_Unload; the unloaded flag makes this second call
// do nothing.
frmOpenWaveform::~frmOpenWaveform() {
    Form_Unload();
}

QSize frmOpenWaveform::sizeHint() const {
    // 1300 twips is the left edge of BackPic, and 935 is the top Form_Resize gives it below
    // framRefresh (90 + 795 + 50). The other 720 by 520 pixels are room for the picture and its
    // scroll bars.
    return {TwipsToPixels(1300) + 720, TwipsToPixels(935) + 520};
}

// The clamp keeps the index inside the slot array whatever tag holds: -1 gives slot 0. The
// reference is to the shared record, not a copy, so every write through it is seen by other users
// of that slot.
MemWaveDoc& frmOpenWaveform::doc() {
    return SheetState::MemWaveDoc[size_t(std::clamp(tag, 0, SheetLimits::MemWaveSlots - 1))];
}

const QImage& frmOpenWaveform::picture() const {
    return MemoryWavePic->image;
}

void frmOpenWaveform::buildControls() {
    Frame1 = frame(this, "Frame1", QStringLiteral("Open"), {30, 90, 1245, 855});
    FlatBttn1 = texted<FlatButton>(Frame1, "FlatBttn1", QStringLiteral(" File"), {120, 300, 1005, 435});

    Frame2_0 = frame(this, "Frame2_0", QStringLiteral("Display"), {30, 960, 1245, 2145});
    GridCheck = texted<QCheckBox>(Frame2_0, "GridCheck", QStringLiteral("Grid"), {120, 300, 1005, 285});
    Frame3 = frame(Frame2_0, "Frame3", QString(), {90, 660, 1065, 735});
    OptionColor_0 = texted<QRadioButton>(Frame3, "OptionColor_0", QStringLiteral("Color"), {90, 180, 900, 240});
    OptionColor_1 = texted<QRadioButton>(Frame3, "OptionColor_1", QStringLiteral("B&W"), {90, 450, 900, 240});
    Frame6 = frame(Frame2_0, "Frame6", QStringLiteral("Zoom"), {90, 1440, 1065, 615});
    ZoomCombo = named<QComboBox>(Frame6, "ZoomCombo", {90, 240, 885, 315});
    // Stays disabled until Timer1_Timer has done the first render.
    ZoomCombo->setEnabled(false);

    Frame2_2 = frame(this, "Frame2_2", QStringLiteral("Cursor"), {30, 3120, 1245, 885});
    ChkCursorX = texted<QCheckBox>(Frame2_2, "ChkCursorX", QStringLiteral("CursorX"), {120, 270, 1005, 255});
    ChkCursorY = texted<QCheckBox>(Frame2_2, "ChkCursorY", QStringLiteral("CursorY"), {120, 555, 1005, 255});

    Frame2_1 = frame(this, "Frame2_1", QStringLiteral("Output"), {30, 4080, 1245, 1695});
    cmdPreview = texted<FlatButton>(Frame2_1, "cmdPreview", QStringLiteral("     Preview"), {120, 270, 1005, 315});
    cmdPrint = texted<FlatButton>(Frame2_1, "cmdPrint", QStringLiteral("       Print"), {120, 630, 1005, 315});
    FlatBttn3 = texted<FlatButton>(Frame2_1, "FlatBttn3", QStringLiteral("CSV"), {120, 990, 1005, 315});
    FlatBttn4 = texted<FlatButton>(Frame2_1, "FlatBttn4", QStringLiteral("       Bitmap"), {120, 1350, 1005, 315});

    framRefresh = frame(this, "framRefresh", QString(), {1290, 90, 10815, 795});
    framVoltDiv = frame(framRefresh, "framVoltDiv", QString(), {90, 120, 4785, 555});
    lblCH1 = texted<QLabel>(framVoltDiv, "lblCH1", QStringLiteral("CH1"), {150, 240, 705, 255});
    txtCH1Div = readout(framVoltDiv, "txtCH1Div", true, {540, 180, 1035, 285});
    abtnCH1DivDec = texted<QPushButton>(framVoltDiv, "abtnCH1DivDec", QStringLiteral("-"), {1620, 180, 285, 300});
    abtnCH1DivInc = texted<QPushButton>(framVoltDiv, "abtnCH1DivInc", QStringLiteral("+"), {1950, 180, 285, 300});
    lblCH2 = texted<QLabel>(framVoltDiv, "lblCH2", QStringLiteral("CH2"), {2490, 240, 705, 255});
    txtCH2Div = readout(framVoltDiv, "txtCH2Div", true, {2880, 180, 1035, 285});
    abtnCH2DivDec = texted<QPushButton>(framVoltDiv, "abtnCH2DivDec", QStringLiteral("-"), {3960, 180, 285, 300});
    abtnCH2DivInc = texted<QPushButton>(framVoltDiv, "abtnCH2DivInc", QStringLiteral("+"), {4290, 180, 285, 300});

    framTimeDiv = frame(framRefresh, "framTimeDiv", QString(), {4920, 120, 2895, 555});
    Label4 = texted<QLabel>(framTimeDiv, "Label4", QStringLiteral("Time/Div"), {120, 240, 705, 255});
    txtTimeDiv = readout(framTimeDiv, "txtTimeDiv", false, {930, 180, 1125, 285});
    abtnTimeDivDec = texted<QPushButton>(framTimeDiv, "abtnTimeDivDec", QStringLiteral("-"), {2100, 180, 285, 315});
    abtnTimeDivInc = texted<QPushButton>(framTimeDiv, "abtnTimeDivInc", QStringLiteral("+"), {2430, 180, 285, 300});
    Reset = texted<QPushButton>(framRefresh, "Reset", QStringLiteral("Reset"), {9780, 240, 675, 375});

    // A child of the form, not of framRefresh, although it lies on top of it: 6210 to 11025 twips
    // falls within 1290 to 12105. Its position therefore counts from the form's corner, and it is
    // raised so that framRefresh can't cover it.
    framAltTimeDiv = frame(this, "framAltTimeDiv", QString(), {6210, 210, 4815, 555});
    Label5 = texted<QLabel>(framAltTimeDiv, "Label5", QStringLiteral("CH1"), {120, 240, 705, 255});
    txtCH1TimeDiv = readout(framAltTimeDiv, "txtCH1TimeDiv", true, {510, 180, 1125, 285});
    abtnCH1TimeDivDec = texted<QPushButton>(framAltTimeDiv, "abtnCH1TimeDivDec", QStringLiteral("-"), {1680, 180, 285, 315});
    abtnCH1TimeDivInc = texted<QPushButton>(framAltTimeDiv, "abtnCH1TimeDivInc", QStringLiteral("+"), {2010, 180, 285, 300});
    Label3 = texted<QLabel>(framAltTimeDiv, "Label3", QStringLiteral("CH2"), {2460, 240, 705, 255});
    txtCH2TimeDiv = readout(framAltTimeDiv, "txtCH2TimeDiv", true, {2850, 180, 1125, 285});
    abtnCH2TimeDivDec = texted<QPushButton>(framAltTimeDiv, "abtnCH2TimeDivDec", QStringLiteral("-"), {4020, 180, 285, 315});
    abtnCH2TimeDivInc = texted<QPushButton>(framAltTimeDiv, "abtnCH2TimeDivInc", QStringLiteral("+"), {4350, 180, 285, 300});
    framAltTimeDiv->hide();
    framAltTimeDiv->raise();

    BackPic = named<QWidget>(this, "BackPic", {1300, 100, 5145, 4575});
    BackPic->setAutoFillBackground(true);
    MemoryWavePic = new MemoryWavePicture(BackPic);
    MemoryWavePic->resize(TwipsToPixels(5145), TwipsToPixels(4575));
    // The layout places the bars; 255 twips is their thickness.
    HScroll = named<QScrollBar>(this, "HScroll", {0, 0, 1000, 255});
    HScroll->setOrientation(Qt::Horizontal);
    VScroll = named<QScrollBar>(this, "VScroll", {0, 0, 255, 1000});
    VScroll->setOrientation(Qt::Vertical);
    progressBox = new QWidget(BackPic); // the viewer shows no refresh progress
    progressBox->resize(1, 1);
    progressBox->hide();
    // A non-null scrollFrame is what Form_Resize takes as the sign that the controls exist, so the
    // picture and the bars have to be created before it.
    scrollFrame = new ScrollFrame(this, BackPic, MemoryWavePic, HScroll, VScroll, progressBox, this);
    zoomBox = new ZoomBox(ZoomCombo, ZoomFactor, [this] { Form_Resize(); }, this);

    // Every hidden row starts empty, as a new document shows it.
    for (QWidget* w : std::initializer_list<QWidget*>{lblCH1, txtCH1Div, abtnCH1DivDec, abtnCH1DivInc, lblCH2,
                                                      txtCH2Div, abtnCH2DivDec, abtnCH2DivInc, Label4, txtTimeDiv,
                                                      abtnTimeDivDec, abtnTimeDivInc})
        w->hide();

    connect(FlatBttn1, &QToolButton::clicked, this, &frmOpenWaveform::OpenWaveformFile);
    connect(FlatBttn3, &QToolButton::clicked, this, &frmOpenWaveform::ExportCsv);
    connect(FlatBttn4, &QToolButton::clicked, this, &frmOpenWaveform::ExportBitmap);
    connect(cmdPreview, &QToolButton::clicked, this, &frmOpenWaveform::cmdPreview_Click);
    connect(cmdPrint, &QToolButton::clicked, this, &frmOpenWaveform::cmdPrint_Click);
    connect(Reset, &QPushButton::clicked, this, &frmOpenWaveform::Reset_Click);
    // Value changes made by code run the handlers as a click would.
    connect(GridCheck, &QCheckBox::toggled, this, &frmOpenWaveform::GridCheck_Click);
    connect(ChkCursorX, &QCheckBox::toggled, this, &frmOpenWaveform::ChkCursorX_Click);
    connect(ChkCursorY, &QCheckBox::toggled, this, &frmOpenWaveform::ChkCursorY_Click);
    // A change of choice toggles both radio buttons, one off and one on. Acting only on the one
    // switched on gives a single redraw.
    connect(OptionColor_0, &QRadioButton::toggled, this, [this](bool on) {
        if (on) OptionColor_Click(0);
    });
    connect(OptionColor_1, &QRadioButton::toggled, this, [this](bool on) {
        if (on) OptionColor_Click(1);
    });
    const struct {
        QPushButton* b;
        SpinCode code;
        std::int16_t step;
    } spins[] = {{abtnCH1DivDec, SpinCH1Div, -1},         {abtnCH1DivInc, SpinCH1Div, 1},
                 {abtnCH2DivDec, SpinCH2Div, -1},         {abtnCH2DivInc, SpinCH2Div, 1},
                 {abtnTimeDivDec, SpinTimeDiv, -1},       {abtnTimeDivInc, SpinTimeDiv, 1},
                 {abtnCH1TimeDivDec, SpinCH1TimeDiv, -1}, {abtnCH1TimeDivInc, SpinCH1TimeDiv, 1},
                 {abtnCH2TimeDivDec, SpinCH2TimeDiv, -1}, {abtnCH2TimeDivInc, SpinCH2TimeDiv, 1}};
    // Pressed and released are used instead of clicked, so that holding a button repeats the step.
    // The code and step are copied into the lambda because the table is gone once this method
    // returns.
    for (const auto& s : spins) {
        const SpinCode code = s.code;
        const std::int16_t step = s.step;
        connect(s.b, &QPushButton::pressed, this, [this, code, step] { SpinPress(code, step); });
        connect(s.b, &QPushButton::released, this, &frmOpenWaveform::SpinRelease);
    }
    connect(MemoryWavePic, &MemoryWavePicture::pressed, this, &frmOpenWaveform::MemoryWavePic_MouseDown);
    connect(MemoryWavePic, &MemoryWavePicture::moved, this, &frmOpenWaveform::MemoryWavePic_MouseMove);
    connect(MemoryWavePic, &MemoryWavePicture::released, this, &frmOpenWaveform::MemoryWavePic_MouseUp);
}

// Places the cursors on a grid of 12 by 8 divisions, 300 by 200 units, that starts 25 from the
// picture's edge. X1 is 300 / 12 + 25 = 50, X2 is 295, Y1 is 55 and Y3 is 162.5. Y4 is a 16-bit
// integer, unlike the others: 18 * 200 / 16 + 29 = 254. Form_Resize later scales them with the
// picture.
void frmOpenWaveform::CursorInit() {
    cursors.X1 = 300.0 / 12 + 25;
    cursors.X2 = 11 * 300.0 / 12 + 25 - 5;
    cursors.Y1 = 200.0 / 8 + 25 + 5;
    cursors.Y2 = 7 * 200.0 / 8 + 25 + 39;
    cursors.X3 = 2 * 300.0 / 12 + 25 - 1;
    cursors.X4 = 10 * 300.0 / 12 + 25 - 5;
    cursors.Y3 = 11 * 200.0 / 16 + 25;
    cursors.Y4 = std::int16_t(18 * 200 / 16 + 25 + 4);
}

void frmOpenWaveform::Form_Load() {
    // Set before anything else, so that a Form_Resize during set-up only moves the picture to the
    // corner and leaves the drawing to Timer1_Timer.
    FirstRenderPending = true;
    // The 1 ms timer puts the first render off until the event loop runs, after the constructor
    // has returned.
    Timer1.start(1);
    ZoomFactor = 1.0;
    zoomBox->fill({QStringLiteral("100%"), QStringLiteral("200%"), QStringLiteral("300%")}, 1);
    CursorInit();
    // The size that the positions from CursorInit refer to. Form_Resize scales from it, so the two
    // must be set together.
    PicLastWidth = float(MemoryWavePic->width());
    PicLastHeight = std::int16_t(MemoryWavePic->height());
    drag.DragCH1 = drag.DragCH2 = false;
}

void frmOpenWaveform::Timer1_Timer() {
    Timer1.stop();
    if (!FirstRenderPending) return;
    // Has to be cleared before the Form_Resize below, which would otherwise neither lay out nor
    // draw.
    FirstRenderPending = false;
    // Kept here and put back at the end: showing a record for the first time does not count as a
    // change to the data sheet.
    const bool modified = SheetState::DataSheetModified;
    MemWaveDoc& d = doc();
    d.WindowShown = true;
    // An empty slot has no samples to compute from; it still gets its settings and an empty grid.
    if (d.DataLoaded) {
        ArrangeMemWaveScales();
        recompute(MemWavePipeline::All);
    }
    ZoomCombo->setEnabled(true);
    {
        // The boxes take the record's settings without running their handlers, which would only
        // copy the same values back and draw the picture once for each box: it is drawn once below.
        const QSignalBlocker grid(GridCheck), colour(OptionColor_0), mono(OptionColor_1), x(ChkCursorX),
            y(ChkCursorY);
        GridCheck->setChecked(d.GridOn);
        (d.ColorDisplay ? OptionColor_0 : OptionColor_1)->setChecked(true);
        ChkCursorX->setChecked(cursors.XShown);
        ChkCursorY->setChecked(cursors.YShown);
    }
    Form_Resize();
    SheetState::DataSheetModified = modified;
}

void frmOpenWaveform::resizeEvent(QResizeEvent*) {
    Form_Resize();
}

// Lays out the picture and its bars, carries the cursors over to the new size and redraws
// everything. It serves window resizes, zoom changes, a newly opened file and the return from
// printing.
void frmOpenWaveform::Form_Resize() {
    if (!scrollFrame) return;
    if (!FirstRenderPending) {
        const MemWaveDoc& d = doc();
        const bool any = d.CH1Present || d.CH2Present || d.LAPresent;
        // With a channel present the picture starts 50 twips below framRefresh, at about 90 + 795
        // + 50 = 935; with none, the row of scales is empty and the picture moves up to 100.
        const int top = any ? PixelsToTwips(framRefresh->y() + framRefresh->height()) + 50 : 100;
        scrollFrame->beginLayout(1300, top);
        scrollFrame->sizePicture(ZoomFactor);
        scrollFrame->planScrollBars();
    } else {
        MemoryWavePic->move(0, 0);
    }
    // The cursors keep their place on the grid when the picture changes size.
    const double w = MemoryWavePic->width(), h = MemoryWavePic->height();
    // Each position is scaled by its distance from the 25-pixel margin, which itself does not
    // grow. If the width doubles from 343 to 686, a cursor at 50 goes to 25 + 25 * 2 = 75. The
    // test for zero avoids a division by zero.
    if (PicLastWidth != 0) {
        for (double* x : {&cursors.X1, &cursors.X2, &cursors.X3, &cursors.X4}) *x = 25 + (*x - 25) / PicLastWidth * w;
    }
    if (PicLastHeight != 0) {
        for (double* y : {&cursors.Y1, &cursors.Y2, &cursors.Y3}) *y = 25 + (*y - 25) / PicLastHeight * h;
        // Done apart from the loop because Y4 is a 16-bit integer; it is rounded at each change of
        // size, whereas the others keep their fractions.
        cursors.Y4 = std::int16_t(nearest(25 + (cursors.Y4 - 25) / double(PicLastHeight) * h));
    }
    // Recorded after the scaling, so the next call starts from the size the cursors now fit. A
    // second call at the same size scales by 1 and moves nothing.
    PicLastHeight = std::int16_t(nearest(h));
    PicLastWidth = float(w);
    if (!FirstRenderPending) {
        DrawScrGrid();
        DrawOSC();
        DrawCursors();
    }
}

void frmOpenWaveform::ZoomCombo_Commit(const QString& text) {
    zoomBox->commit(text);
}

// Gives the picture an image of the widget's size, at least 1 by 1 so that it is never null. A new
// image starts black and loses what was drawn, so after a change of size all three drawing steps
// are needed.
void frmOpenWaveform::ensurePictureImage() {
    const QSize size = MemoryWavePic->size();
    if (MemoryWavePic->image.size() != size || MemoryWavePic->image.isNull()) {
        MemoryWavePic->image = QImage(size.expandedTo(QSize(1, 1)), QImage::Format_RGB32);
        MemoryWavePic->image.fill(Qt::black);
    }
}

void frmOpenWaveform::DrawScrGrid() {
    ensurePictureImage();
    MemWaveDraw::DrawScrGrid(MemoryWavePic->image, doc(), ZoomFactor);
    // A new style sheet restyles the frame and everything in it: set it only when the mode changes,
    // not at every redraw.
    const int colour = doc().ColorDisplay ? 1 : 0;
    if (colour != backgroundShown) {
        BackPic->setStyleSheet(colour ? QStringLiteral("background: black") : QStringLiteral("background: white"));
        backgroundShown = colour;
    }
    MemoryWavePic->update();
}

void frmOpenWaveform::DrawOSC() {
    ensurePictureImage();
    MemWaveDraw::DrawOSC(MemoryWavePic->image, doc(), ZoomFactor);
    MemoryWavePic->update();
}

void frmOpenWaveform::DrawCursors() {
    ensurePictureImage();
    MemWaveDraw::DrawCursors(MemoryWavePic->image, doc(), cursors, ZoomFactor);
    MemoryWavePic->update();
}

// Grid, traces and cursors go into the same image, so the order decides what lies on top. Before
// the first render the call does nothing, so handlers need no check of their own.
void frmOpenWaveform::RedrawMemoryWave() {
    if (FirstRenderPending) return;
    DrawScrGrid();
    DrawOSC();
    DrawCursors();
}

// Refreshes the part of the derived display data that the selector names. False means it was not
// refreshed; callers may still redraw and then show the earlier data.
bool frmOpenWaveform::recompute(std::uint8_t which) {
    if (MemWavePipeline::RecomputeDisplay(doc(), which)) {
        // A success arms the message again, so a later failure is reported once more.
        libraryFailed = false;
        return true;
    }
    // A missing library leaves the screen as it was; the user learns why once, not at every move
    // of a drag or tick of a spin button (noted before the box opens: its event loop runs the ticks).
    if (!std::exchange(libraryFailed, true)) MsgBox(NativeLibs::lastError(), Prompt::Ok, Prompt::Critical);
    return false;
}

void frmOpenWaveform::GridCheck_Click() {
    doc().GridOn = GridCheck->isChecked();
    SheetState::DataSheetModified = true;
    RedrawMemoryWave();
}

// The index is not needed: when a radio button reports being switched on, Qt has already switched
// its neighbour off, so the state of OptionColor_0 alone decides.
void frmOpenWaveform::OptionColor_Click(int) {
    doc().ColorDisplay = OptionColor_0->isChecked();
    SheetState::DataSheetModified = true;
    RedrawMemoryWave();
}

// Cursor visibility belongs to the window and not to the record, so DataSheetModified is left
// alone, unlike for the grid and colour.
void frmOpenWaveform::ChkCursorX_Click() {
    cursors.XShown = ChkCursorX->isChecked();
    RedrawMemoryWave();
}

void frmOpenWaveform::ChkCursorY_Click() {
    cursors.YShown = ChkCursorY->isChecked();
    RedrawMemoryWave();
}

// Puts back the display settings saved when the file was loaded. The scales have to be shown and
// the data recomputed before the redraw; zoom and cursors, which the window holds, stay as they
// are.
void frmOpenWaveform::Reset_Click() {
    SheetState::DataSheetModified = true;
    Wfm::RestoreLoadedSettings(doc());
    ArrangeMemWaveScales();
    recompute(MemWavePipeline::All);
    RedrawMemoryWave();
}

// Moves, fills and shows the scale controls to suit the record. Positions come in twips, and a
// value that is not set leaves its control where it is.
void frmOpenWaveform::ArrangeMemWaveScales() {
    const MemWaveDoc& d = doc();
    const MemWaveScales::Arrangement a = MemWaveScales::ArrangeMemWaveScales(d);
    framAltTimeDiv->setVisible(a.alternation);
    framTimeDiv->setVisible(!a.alternation);
    if (a.voltFrameWidth) setWidthTwips(framVoltDiv, *a.voltFrameWidth);
    auto row = [](const MemWaveScales::Row& r, QWidget* label, QWidget* box, QWidget* dec, QWidget* inc) {
        moveLeft(label, r.label);
        moveLeft(box, r.box);
        moveLeft(dec, r.dec);
        moveLeft(inc, r.inc);
    };
    if (a.ch1Row) row(*a.ch1Row, lblCH1, txtCH1Div, abtnCH1DivDec, abtnCH1DivInc);
    if (a.ch2Row) row(*a.ch2Row, lblCH2, txtCH2Div, abtnCH2DivDec, abtnCH2DivInc);
    if (a.refreshWidth) setWidthTwips(framRefresh, *a.refreshWidth);
    // The same field serves two coordinate systems: framTimeDiv counts from the corner of
    // framRefresh, framAltTimeDiv from that of the form.
    if (a.timeFrameLeft) moveLeft(a.alternation ? framAltTimeDiv : framTimeDiv, *a.timeFrameLeft);
    if (a.resetLeft) moveLeft(Reset, *a.resetLeft);

    const MemWaveScales::Readouts r = MemWaveScales::ShowMemWaveScales(d);
    // A hidden box is also emptied, so no reading of an earlier waveform stays in it.
    auto show = [](bool on, QLineEdit* box, const QString& text, std::initializer_list<QWidget*> others) {
        box->setText(on ? text : QString());
        box->setVisible(on);
        for (QWidget* w : others) w->setVisible(on);
    };
    show(r.ch1Shown, txtCH1Div, r.ch1, {abtnCH1DivDec, abtnCH1DivInc, lblCH1});
    show(r.ch2Shown, txtCH2Div, r.ch2, {abtnCH2DivDec, abtnCH2DivInc, lblCH2});
    // With alternation each channel has its own time scale. These boxes only need their text,
    // since they appear and vanish with framAltTimeDiv; the single time row is left alone.
    if (r.altTimesFilled) {
        txtCH1TimeDiv->setText(r.ch1Time);
        txtCH2TimeDiv->setText(r.ch2Time);
    } else {
        show(r.timeShown, txtTimeDiv, r.time, {abtnTimeDivDec, abtnTimeDivInc, Label4});
    }
}

void frmOpenWaveform::OpenWaveformFile() {
    // A cancelled or refused open keeps the waveform shown and its samples.
    const bool english = Lang::UILanguage == Lang::English;
    const QString title = english ? QStringLiteral("Open Waveform Files") : QStringLiteral("打开波形文件");
    const QString label = english ? QStringLiteral("Waveform Files ") : QStringLiteral("波形文件 ");
    const QString path =
        prompts().CommonDialogObj.openFileName(title, QString(), label + QStringLiteral("(*.wfm)"));
    if (path.isEmpty()) return;
    Wfm::ReadResult r = Wfm::readWfmFile(path);
    // Has to come before the table lookup: messageIndex gives -1 for None, which is no valid
    // index. A file with a bad format, for example, shows entry 27.
    if (r.error != Wfm::Error::None) {
        MsgBox(Lang::MessageText[size_t(Wfm::messageIndex(r.error))], Prompt::Ok);
        return;
    }
    MemWaveDoc& d = doc();
    const bool split = r.contents.header.alternation();
    // Runs before applyWfm, while d.SplitScreen still describes the waveform shown so far; split
    // is the mode of the new file.
    MemWaveDraw::RescaleCursorsY(cursors, split, d.SplitScreen);
    // The contents are moved from here, so r.contents must not be read after this line, which is
    // why split was taken earlier.
    Wfm::applyWfm(d, std::move(r.contents), path);
    if (d.DataLoaded) DocWindows::setCaption(this, d.Name + QStringLiteral("  (") + d.FilePath + QStringLiteral(")"));
    SheetState::DataSheetModified = true;
    ArrangeMemWaveScales();
    recompute(MemWavePipeline::All);
    // A full layout rather than a mere redraw: the first channel to appear brings up the row of
    // scales, and the picture has to move down below it.
    Form_Resize();
}

// Takes the first step at once and repeats every 200 ms while the button is held. A button held
// for 500 ms steps at the press and at about 200 and 400 ms, three steps in all. The press itself
// does not recompute; the ticks and the release do.
void frmOpenWaveform::SpinPress(SpinCode code, std::int16_t step) {
    SheetState::DataSheetModified = true;
    spinCode = code;
    spinStep = step;
    applySpinStep(true);
    Timer2.start(200);
}

void frmOpenWaveform::applySpinStep(bool firstStep) {
    // Indexed by spinCode, so the order of the boxes must follow the values of SpinCode.
    QLineEdit* boxes[] = {txtCH1Div, txtCH2Div, txtTimeDiv, txtCH1TimeDiv, txtCH2TimeDiv};
    boxes[spinCode]->setText(MemWaveScales::StepSpin(doc(), spinCode, spinStep, firstStep));
}

void frmOpenWaveform::Timer2_Timer() {
    if (spinStep == 0) {
        Timer2.stop();
        return;
    }
    applySpinStep(false);
    if (!recompute(MemWaveScales::SpinSelector(spinCode))) {
        // The failure's message box may have taken the button's release: the repeat ends here
        // rather than stepping the scale unseen.
        spinStep = 0;
        Timer2.stop();
    }
    RedrawMemoryWave();
}

void frmOpenWaveform::SpinRelease() {
    // The repeat is ended before recompute, which may open a message box whose event loop would
    // otherwise run further ticks.
    spinStep = 0;
    Timer2.stop();
    recompute(MemWaveScales::SpinSelector(spinCode));
    RedrawMemoryWave();
}

// Unchanged keeps the cursor shape set last, so a mouse move that decides nothing causes no
// flicker.
void frmOpenWaveform::setPointer(MemWaveMouse::Pointer p) {
    using MemWaveMouse::Pointer;
    switch (p) {
    case Pointer::Unchanged:
        return;
    case Pointer::Arrow:
        MemoryWavePic->setCursor(Qt::ArrowCursor);
        return;
    case Pointer::SizeWE:
        MemoryWavePic->setCursor(Qt::SizeHorCursor);
        return;
    case Pointer::SizeNS:
        MemoryWavePic->setCursor(Qt::SizeVerCursor);
        return;
    case Pointer::OverTrace:
        MemoryWavePic->setCursor(Qt::OpenHandCursor);
        return;
    case Pointer::DraggingTrace:
        MemoryWavePic->setCursor(Qt::ClosedHandCursor);
        return;
    }
}

// Starts a drag if a cursor or trace is hit; drag carries that choice to the moves that follow,
// until the release.
void frmOpenWaveform::MemoryWavePic_MouseDown(double x, double y) {
    setPointer(MemWaveMouse::MouseDown(doc(), cursors, drag, x, y, ZoomFactor));
}

void frmOpenWaveform::MemoryWavePic_MouseMove(double x, double y) {
    // Called for moves without a button too, so the result says what is needed: a negative
    // recompute means that no data changed. The recompute goes before the redraw, so that the
    // picture shows the new data.
    const MemWaveMouse::MoveResult r = MemWaveMouse::MouseMove(doc(), cursors, drag, x, y, ZoomFactor);
    if (r.modified) SheetState::DataSheetModified = true;
    if (r.recompute >= 0) recompute(std::uint8_t(r.recompute));
    if (r.redraw) RedrawMemoryWave();
    setPointer(r.pointer);
}

void frmOpenWaveform::MemoryWavePic_MouseUp(double, double) {
    MemWaveMouse::MouseUp(drag);
}

void frmOpenWaveform::ExportBitmap() {
    // Takes the image as it stands, at the current zoom and with the cursors shown.
    PictureOutput::ExportBitmap(MemoryWavePic->image);
}

// Draws the picture at zoom 2, hands a copy to the print code, then returns to the user's zoom.
// ZoomFactor itself is changed because the drawing methods read it.
void frmOpenWaveform::printOrPreview(bool print) {
    const double kept = ZoomFactor;
    ZoomFactor = 2;
    MemoryWavePic->resize(MemWaveDraw::pictureSize(ZoomFactor));
    ensurePictureImage();
    if (!FirstRenderPending) {
        DrawScrGrid();
        DrawOSC();
        DrawCursors();
    }
    // QImage shares its pixels until one side is written to, so drawing into the picture later
    // leaves this page as it was.
    const QImage page = MemoryWavePic->image;
    const QPointer<frmOpenWaveform> self(this);
    PictureOutput::PrintPicture(page, print ? PictureOutput::Mode::Print : PictureOutput::Mode::Preview,
                                PictureOutput::Slot::MemWave, this);
    // The window may have been destroyed while the print or preview window ran; no member may be
    // touched then.
    if (!self) return;
    ZoomFactor = kept;
    Form_Resize();
}

void frmOpenWaveform::cmdPreview_Click() {
    printOrPreview(false);
}

void frmOpenWaveform::cmdPrint_Click() {
    printOrPreview(true);
}

void frmOpenWaveform::ExportCsv() {
    // Events are handled during an export, so a second request could arrive before the first has
    // finished.
    if (csvRunning) return;
    const bool english = Lang::UILanguage == Lang::English;
    const QString title = english ? QStringLiteral("Save To CSV file") : QStringLiteral("保存到CSV文件");
    const QString label = english ? QStringLiteral("CSV Files ") : QStringLiteral("CSV文件 ");
    const MemWaveCsv::PlanResult plan = MemWaveCsv::MakePlan(doc());
    if (!plan.anyChannel) {
        MsgBox(Lang::MessageText[28], Prompt::Ok);
        return;
    }
    const QString path =
        prompts().CommonDialogObj.saveFileName(title, QString(), label + QStringLiteral("(*.csv)"));
    if (path.isEmpty()) return;
    // A rate or an as-loaded scale of 0 gives no rows to count: the export ends there, silently.
    if (!plan.plan) return;
    // Paints at once, without waiting for the event loop, so the area the file dialog covered is
    // restored before the long export begins.
    repaint();

    // Written beside the target and renamed over it, so a failed export leaves no partial file.
    SafeFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        MsgBox(Lang::MessageText[25] + QStringLiteral("\n") + file.errorString(), Prompt::Ok, Prompt::Critical);
        return;
    }
    const QPointer<frmOpenWaveform> self(this);
    auto* progress = new frmPrgressSave(window());
    progress->show();
    progress->setProgress(0);
    MemWaveState::CsvSaving = true;
    csvRunning = true;
    // The export reads the record while events run: nothing of this window may change it meanwhile.
    setEnabled(false);
    const bool written = MemWaveCsv::WriteCsv(
        *plan.plan, doc(), file, [progress](int percent) { progress->setProgress(percent); }, [] { PumpEvents(); });
    // The commit is tried only when every row was written; any failure on the way leads to
    // discard, and an existing file of that name stays as it was.
    const bool committed = written && file.commit();
    if (!committed) file.discard();
    // The shared flag is cleared before the check of self, so it does not stay set if the window
    // has gone meanwhile. What follows the check uses members.
    MemWaveState::CsvSaving = false;
    delete progress;
    if (!self) return;
    csvRunning = false;
    setEnabled(true);
    if (!committed)
        MsgBox(Lang::MessageText[25] + QStringLiteral("\n") + file.errorString(), Prompt::Ok, Prompt::Critical);
}

void frmOpenWaveform::closeEvent(QCloseEvent* event) {
    // A close is refused during an export, which is still running further up the call stack and
    // will use this window again.
    if (csvRunning) {
        event->ignore();
        return;
    }
    Form_Unload();
    event->accept();
}

// Runs once, from the close or from the destructor, whichever comes first. The timers are stopped
// so that no tick reaches a window that has been given up.
void frmOpenWaveform::Form_Unload() {
    if (unloaded) return;
    unloaded = true;
    Timer1.stop();
    Timer2.stop();
    // The preview kept for the memory waveform windows goes with any of them.
    PictureOutput::ReleasePrintComponent(PictureOutput::Slot::MemWave);
    // Tests tag itself because doc() clamps it: a window with tag -1 would otherwise clear the
    // flag of slot 0.
    if (tag >= 0 && tag < SheetLimits::MemWaveSlots) doc().WindowShown = false;
}
