#include "transfer/frmPrgress.h"

#include "core/Twips.h"

#include "core/Clock.h"
#include "core/Numbers.h"
#include "core/SettingsStore.h"
#include "core/Wait.h"
#include "link/LinkState.h"
#include "sheet/DocWindows.h"
#include "transfer/Transfer.h"
#include "transfer/TransferJobs.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QMdiArea>
#include <QPainter>
#include <QPointer>
#include <QScreen>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

using namespace TransferState;

namespace {
const QString Section = QStringLiteral("Settings_QM7200D");

// A stored position as a 16-bit number; a text that is no number falls back to the default.
int storedPosition(const QString& key, int fallback) {
    const QString text = Settings::GetSetting(Section, key, QString::number(fallback));
    const auto v = Num::toNumber(text);
    if (!v) return fallback;
    return Num::roundToInt16(*v).value_or(fallback);
}
} // namespace

PlainProgressBar::PlainProgressBar(QWidget* parent) : QWidget(parent) {
    // Every pixel is painted below: nothing under the bar needs painting first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void PlainProgressBar::setRange(int minimum, int maximum) {
    low = minimum;
    high = std::max(minimum, maximum);
    shown = std::clamp(shown, low, high);
    update();
}

void PlainProgressBar::setValue(int value) {
    // A value outside the range is refused, as a progress bar refuses it.
    if (value < low || value > high || value == shown) return;
    const QRect inner = rect().adjusted(1, 1, -1, -1);
    const int before = doneWidth(shown, low, high, inner.width());
    shown = value;
    const int after = doneWidth(shown, low, high, inner.width());
    // Only the columns that change colour are painted: the window system then never has to
    // finish showing the last step before this one is drawn.
    if (after != before)
        repaint(QRect(inner.left() + std::min(before, after), inner.top(), std::abs(after - before), inner.height()));
}

QSize PlainProgressBar::sizeHint() const {
    return {160, std::max(16, fontMetrics().height() + 6)};
}

int PlainProgressBar::doneWidth(int value, int minimum, int maximum, int innerWidth) {
    if (maximum <= minimum || innerWidth <= 0) return 0;
    const double part = double(std::clamp(value, minimum, maximum) - minimum) / double(maximum - minimum);
    return static_cast<int>(std::lround(part * innerWidth));
}

// A sunken frame, the part done in the highlight colour and the rest in the base colour: a few
// rectangle fills, where the style's bar strokes gradients and rounded outlines at every step.
void PlainProgressBar::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const QPalette& pal = palette();
    const QRect all = rect();
    if (all.width() < 2 || all.height() < 2) {
        p.fillRect(all, pal.color(QPalette::Base));
        return;
    }
    p.fillRect(QRect(all.left(), all.top(), all.width(), 1), pal.color(QPalette::Dark));
    p.fillRect(QRect(all.left(), all.top(), 1, all.height()), pal.color(QPalette::Dark));
    p.fillRect(QRect(all.left(), all.bottom(), all.width(), 1), pal.color(QPalette::Light));
    p.fillRect(QRect(all.right(), all.top() + 1, 1, all.height() - 1), pal.color(QPalette::Light));
    const QRect inner = all.adjusted(1, 1, -1, -1);
    const int done = doneWidth(value(), minimum(), maximum(), inner.width());
    if (done > 0) p.fillRect(QRect(inner.left(), inner.top(), done, inner.height()), pal.color(QPalette::Highlight));
    if (done < inner.width())
        p.fillRect(QRect(inner.left() + done, inner.top(), inner.width() - done, inner.height()),
                   pal.color(QPalette::Base));
}

int frmPrgress::twipsToPixels(int twips) {
    return TwipsToPixels(twips);
}
int frmPrgress::pixelsToTwips(int pixels) {
    return PixelsToTwips(pixels);
}

frmPrgress::frmPrgress(QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::WindowDoesNotAcceptFocus), bar(this) {
    setObjectName(QStringLiteral("frmPrgress"));
    // Owned by the main window, it stays above it: a tool window is the kind the window system is
    // told the owner of (a plain top-level child is not, and one click on the main window would
    // bury it). It never takes the keyboard, so the window that started a continuous refresh keeps
    // F5 and can always stop it.
    setAttribute(Qt::WA_ShowWithoutActivating);
    setWindowTitle(QStringLiteral("Progress"));
    setAttribute(Qt::WA_DeleteOnClose);
    ProgressBar1 = new PlainProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setRange(0, 100);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(ProgressBar1);
    resize(320, 48);
    connect(&bar, &TransferProgress::valueChanged, this, &frmPrgress::showBar);
    connect(&bar, &TransferProgress::repaintRequested, this, &frmPrgress::showBar);
    pendingPaint.setSingleShot(true);
    connect(&pendingPaint, &QTimer::timeout, this, &frmPrgress::showBar);
    Timer1.setSingleShot(true);
    Timer1.setInterval(100);
    connect(&Timer1, &QTimer::timeout, this, &frmPrgress::Timer1_Timer);
    Form_Load();
}

frmPrgress::~frmPrgress() {
    if (!unloaded) Form_Unload();
}

void frmPrgress::Form_Load() {
    int left = storedPosition(QStringLiteral("ProgressLeft"), 500);
    int top = storedPosition(QStringLiteral("ProgressTop"), 800);
    int screenW = 0, screenH = 0;
    if (const QScreen* s = QGuiApplication::primaryScreen()) {
        screenW = pixelsToTwips(s->geometry().width());
        screenH = pixelsToTwips(s->geometry().height());
    }
    const int w = pixelsToTwips(frameGeometry().width());
    const int h = pixelsToTwips(frameGeometry().height());
    if (left > screenW || left < -w) left = 400;
    if (top > screenH || top < -h) top = 600;
    move(twipsToPixels(left), twipsToPixels(top));
    repaint();
    bar.setTimer2Enabled(false);
    Timer1.start();
    bar.setValue(0);
    TransferBusy = true;
}

// A job steps the bar far faster than a screen shows frames: the bar is brought up to the job's
// value and repainted at most once a frame, and a step inside a frame is shown at the frame's end.
// A value already painted is not painted again: each step asks twice (its value, then a repaint).
void frmPrgress::showBar() {
    if (static_cast<int>(bar.value()) == paintedValue && ProgressBar1->value() == paintedValue) {
        pendingPaint.stop();
        return;
    }
    const QScreen* s = screen();
    const double rate = s && s->refreshRate() > 0 ? s->refreshRate() : 60.0;
    const qint64 frameMs = std::max<qint64>(1, std::llround(1000.0 / rate));
    if (lastPaint.isValid() && lastPaint.elapsed() < frameMs) {
        if (!pendingPaint.isActive()) pendingPaint.start(static_cast<int>(frameMs - lastPaint.elapsed()));
        return;
    }
    pendingPaint.stop();
    lastPaint.start();
    const int v = static_cast<int>(bar.value());
    paintedValue = v;
    if (ProgressBar1->value() != v)
        ProgressBar1->setValue(v); // repaints the bar itself when it moves
    else
        ProgressBar1->repaint();
}

void frmPrgress::Timer1_Timer() {
    Timer1.stop();
    bool ok = false;
    {
        const BusyPointerScope busy; // one busy pointer for the whole job, not one per call
        ok = TransferJobs::Dispatch(TransferType, bar);
        repaint();
        Pause(200);
    }
    TransferSucceeded = ok;
    TransferDone = true;
    TransferBusy = false;
    close();
}

void frmPrgress::closeEvent(QCloseEvent* event) {
    if (TransferBusy) {
        event->ignore();
        return;
    }
    Form_Unload();
    event->accept();
}

void frmPrgress::Form_Unload() {
    unloaded = true;
    QApplication::restoreOverrideCursor();
    Settings::SaveSetting(Section, QStringLiteral("ProgressLeft"), QString::number(pixelsToTwips(x())));
    Settings::SaveSetting(Section, QStringLiteral("ProgressTop"), QString::number(pixelsToTwips(y())));
}

namespace TransferState {

bool RunTransferJob(int type, const QString& caption, int docIndex, const std::function<void()>& afterShow) {
    // Inside another command's wait every command of the job would be dropped.
    if (TransferBusy || LinkState::CommandUnderWay()) return false;
    QMdiArea* area = DocWindows::mdiArea();
    QPointer<frmPrgress> window = new frmPrgress(area ? area->window() : nullptr);
    if (!caption.isEmpty()) window->setWindowTitle(caption);
    TransferType = type;
    if (type == TransferWaveWindow) TransferDocIndex = docIndex;
    TransferDone = false;
    TransferSucceeded = false;
    window->show();
    if (afterShow) afterShow();
    // The job runs inside this wait, from the window's job timer, and always ends by setting the flag.
    PumpUntil([] { return TransferDone; }, -1);
    return TransferSucceeded;
}

} // namespace TransferState
