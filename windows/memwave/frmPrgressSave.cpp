/*
 * Shows a 0 to 100 bar in a dialog and ties its closing to CsvSaving, which the code here only
 * reads: whoever runs the export has to set and clear it.
 */
#include "windows/memwave/frmPrgressSave.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QProgressBar>
#include <QScreen>
#include <QVBoxLayout>

namespace MemWaveState {
bool CsvSaving = false;
} // namespace MemWaveState

frmPrgressSave::frmPrgressSave(QWidget* owner) : QWidget(owner, Qt::Dialog | Qt::WindowTitleHint) {
    setObjectName(QStringLiteral("frmPrgressSave"));
    setWindowTitle(QStringLiteral("Progress"));
    ProgressBar = new QProgressBar(this);
    ProgressBar->setObjectName(QStringLiteral("ProgressBar"));
    ProgressBar->setRange(0, 100);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(ProgressBar);
    resize(320, 48);
    // Centred on the screen; a screen that reports nothing leaves the window where it opens.
    if (const QScreen* s = QGuiApplication::primaryScreen()) {
        const QRect r = s->availableGeometry();
        move(r.x() + (r.width() - width()) / 2, r.y() + (r.height() - height()) / 2);
    }
    setProgress(0);
}

void frmPrgressSave::setProgress(int percent) {
    ProgressBar->setValue(percent);
    // repaint() draws at once, so the bar moves even when the caller does not return to the event
    // loop between two steps.
    ProgressBar->repaint();
}

void frmPrgressSave::closeEvent(QCloseEvent* event) {
    // An ignored close event leaves the window open, so the flag must be cleared before close()
    // can work.
    if (MemWaveState::CsvSaving)
        event->ignore();
    else
        event->accept();
}
