/*
 * Common base of the table windows: it owns the refresh button, the F5 key, the pacing timer and
 * the rules for closing, and helps to lay out rows whose captions change width. Button and key
 * both end in RunRefreshCommand, which drives the window back through showStopFaces,
 * setRefreshEnabled and the pacing calls. The timer only publishes a tick that the waiting command
 * looks for. Layout starts with place, which records the design rectangle that the later fitting
 * steps measure from.
 */
#include "windows/measure/TableWindow.h"

#include "core/Twips.h"

#include "core/Prompts.h"
#include "core/Texts.h"
#include "transfer/Transfer.h"
#include "windows/common/RefreshFlags.h"
#include "windows/common/RefreshPictures.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFileInfo>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QShortcut>
#include <QToolButton>
#include <cmath>

TableWindow::TableWindow(const RefreshKind& kind, int slotCount, QWidget* parent)
    : QWidget(parent), kind(kind), slotCount(slotCount), refreshFaces(RefreshButtonIcon(false)),
      stopFacesIcon(RefreshButtonIcon(true)) {
    // An accepted close also deletes the window, which is what turns the QPointers held elsewhere
    // to null.
    setAttribute(Qt::WA_DeleteOnClose);
    cmdRefresh = flatButton("cmdRefresh", this);
    cmdRefresh->setIcon(refreshFaces);
    cmdRefresh->setIconSize(QSize(22, 22));
    cmdRefresh->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    connect(cmdRefresh, &QToolButton::clicked, this, [this] { cmdRefresh_Click(); });
    cmdRefresh->installEventFilter(this);
    // F5 alone; with Shift, Ctrl or Alt it is another key.
    auto* f5 = new QShortcut(QKeySequence(Qt::Key_F5), this);
    // Works only while the focus is in this window or one of its children, so F5 refreshes just
    // the window being used.
    f5->setContext(Qt::WidgetWithChildrenShortcut);
    connect(f5, &QShortcut::activated, this, [this] { Form_KeyDown(Qt::Key_F5, Qt::NoModifier); });
    SettingLabel = new QLabel(this);
    SettingLabel->setObjectName(QStringLiteral("SettingLabel"));
    Timer2.setInterval(10);
    connect(&Timer2, &QTimer::timeout, this, &TableWindow::Timer2_Timer);
}

int TableWindow::slotIndex() const {
    // A tag outside the slots becomes -1, which makes the refresh command stop before it touches a
    // record.
    return tagIndex >= 0 && tagIndex < slotCount ? tagIndex : -1;
}

int TableWindow::tw(double twips) {
    return TwipsToPixels(twips);
}

double TableWindow::toTwips(int pixels) {
    return PixelsToTwipsExact(pixels);
}

void TableWindow::place(QWidget* w, int left, int top, int width, int height) {
    const QRect design(tw(left), tw(top), tw(width), tw(height));
    w->setGeometry(design);
    // Kept apart from the geometry because flowRow, stretchLabel and fitFrame change the real
    // size; starting from the design each time lets a widget shrink again when its caption gets
    // shorter.
    w->setProperty("designRect", design);
}

// Widens widgets to fit their content and pushes later ones right only where needed. With a gap of
// 4 pixels, a button designed at 10 that needs 70 ends at 80; the next, designed at 65, moves to
// 84, while one designed at 200 stays.
void TableWindow::flowRow(std::initializer_list<QWidget*> row) {
    int right = -1;
    for (QWidget* w : row) {
        const QRect design = w->property("designRect").toRect();
        // A frame keeps its present width, so fitFrame has to run before this. QLabel derives from
        // QFrame and is treated the same way.
        const int width =
            qobject_cast<QFrame*>(w) ? w->width() : std::max(design.width(), w->sizeHint().width());
        const int x = right < 0 ? design.x() : std::max(design.x(), right + tw(60));
        w->setGeometry(x, design.y(), width, design.height());
        right = x + width;
    }
}

void TableWindow::stretchLabel() {
    const QRect design = SettingLabel->property("designRect").toRect();
    SettingLabel->resize(std::max(design.width(), width() - design.x() - tw(100)), design.height());
}

void TableWindow::fitFrame(QWidget* frame) {
    const QRect design = frame->property("designRect").toRect();
    int right = design.width();
    for (QWidget* child : frame->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (!child->isHidden()) right = std::max(right, child->geometry().right() + tw(90));
    frame->resize(right, design.height());
}

QToolButton* TableWindow::flatButton(const char* name, QWidget* parent) {
    auto* b = new QToolButton(parent);
    b->setObjectName(QLatin1String(name));
    b->setAutoRaise(true);
    return b;
}

QFrame* TableWindow::plainFrame(const char* name) {
    auto* f = new QFrame(this);
    f->setObjectName(QLatin1String(name));
    f->setFrameShape(QFrame::StyledPanel);
    return f;
}

void TableWindow::showStopFaces(bool stop) {
    stopFaces = stop;
    cmdRefresh->setIcon(stop ? stopFacesIcon : refreshFaces);
}

void TableWindow::setRefreshEnabled(bool on) {
    cmdRefresh->setEnabled(on);
}

void TableWindow::startPacing(int ms) {
    Timer2.start(ms);
}

void TableWindow::stopPacing() {
    Timer2.stop();
}

void TableWindow::cmdRefresh_Click() {
    // A continuous refresh runs inside this call and handles events while it waits, so the window
    // may be gone when it returns; no member may be used after it.
    TableRefresh::RunRefreshCommand(kind, *this, this);
}

void TableWindow::Timer2_Timer() {
    // The command waits until the tick equals the interval it gave to startPacing, so exactly that
    // number has to be stored: a timer of 500 ms sets 500.
    RefreshFlags::RefreshTick = Timer2.interval();
}

QString TableWindow::askExportFile() {
    // The program's one file dialog keeps its folder and filter choice from use to use.
    QString title, prefix;
    if (Lang::UILanguage == Lang::Chinese) {
        title = QStringLiteral("导出文件");
        prefix = QStringLiteral("微软Excel表格文件 ");
    } else if (Lang::UILanguage == Lang::English) {
        title = QStringLiteral("Export File");
        prefix = QStringLiteral("Microsoft Excel Files ");
    }
    const QString filter = prefix + QStringLiteral("(*.xls);;Text Files (*.txt);;All Files (*.*)");
    return prompts().CommonDialogObj.saveFileName(title, QString(), filter);
}

void TableWindow::Form_KeyDown(int key, Qt::KeyboardModifiers shift) {
    // The shortcut passes no modifier; the test serves callers that hand over a real key state.
    if (key == Qt::Key_F5 && !(shift & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier)))
        cmdRefresh_Click();
}

void TableWindow::cmdRefresh_MouseMove() {
    // Copies the application's override cursor, when there is one, to the button, and drops the
    // copy once the override has ended.
    if (const QCursor* pointer = QApplication::overrideCursor())
        cmdRefresh->setCursor(*pointer);
    else
        cmdRefresh->unsetCursor();
}

bool TableWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == cmdRefresh && (event->type() == QEvent::Enter || event->type() == QEvent::MouseMove))
        cmdRefresh_MouseMove();
    return QWidget::eventFilter(watched, event);
}

bool TableWindow::Form_QueryUnload() const {
    // The loading flag belongs to the kind, so a load in one window also holds back the closing of
    // the others of that kind.
    return !TransferState::TransferBusy && !*kind.loading;
}

void TableWindow::closeEvent(QCloseEvent* event) {
    if (!Form_QueryUnload()) {
        event->ignore();
        return;
    }
    // Form_Unload runs once, even if a further close event arrives before the window is deleted.
    if (!unloaded) Form_Unload();
    unloaded = true;
    event->accept();
}
