/*
 * Ties a zoom box, two scroll bars and a progress box to the layout arithmetic. ZoomBox funnels
 * picks and typed texts into commit, which writes the owner's zoom through a reference, so that
 * variable must outlive it, and then runs the owner's layout. ScrollFrame supplies the steps of
 * such a layout: beginLayout first, then the picture's size, then planScrollBars, which measures
 * frame and picture, and placeProgress, which reads the picture's position. The bars' handlers
 * afterwards move the picture by the extents kept from planning.
 */
#include "windows/common/ZoomScroll.h"

#include "core/Prompts.h"
#include "core/Texts.h"

#include <QComboBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QScreen>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QWidget>
#include <algorithm>
#include <cmath>

// ---------------------------------------------------------------------------------------------
// ZoomBox

ZoomBox::ZoomBox(QComboBox* box, double& zoom, std::function<void()> layoutFn, QObject* parent)
    : QObject(parent), combo(box), zoomFactor(zoom), layout(std::move(layoutFn)) {
    // The line edit exists only once the box is editable, so this has to come before the
    // connection to its editingFinished.
    combo->setEditable(true);
    combo->setInsertPolicy(QComboBox::NoInsert);
    connect(combo, &QComboBox::activated, this, &ZoomBox::ZoomCombo_Click);
    connect(combo->lineEdit(), &QLineEdit::editingFinished, this, &ZoomBox::ZoomCombo_Change);
}

QComboBox* ZoomBox::box() const {
    return combo;
}

void ZoomBox::fill(const QStringList& items, int index) {
    {
        const QSignalBlocker block(combo);
        combo->clear();
        combo->addItems(items);
        combo->setCurrentIndex(index);
    }
    // The activated signal is sent for picks by the user alone, so the handler is called directly;
    // this also runs the layout.
    ZoomCombo_Click(index);
}

void ZoomBox::showZoom(double zoom) {
    // Remembering the text lets ZoomCombo_Change tell an edit from a mere loss of focus. Without
    // it a best fit of 0.8734, shown as 87%, would turn into 0.87 as soon as the focus left the
    // box.
    lastShown = ZoomLayout::ZoomText(zoom);
    const QSignalBlocker block(combo);
    combo->setEditText(lastShown);
}

void ZoomBox::ZoomCombo_Change() {
    // Enter and the focus leaving both end an edit; a text already applied is not applied again.
    if (!combo || combo->currentText() == lastShown) return;
    commit(combo->currentText());
}

void ZoomBox::ZoomCombo_Click(int index) {
    if (combo) commit(combo->itemText(index));
}

void ZoomBox::commit(const QString& text) {
    if (busy) return; // the message box takes the focus, which ends the edit once more
    busy = true;
    if (const auto zoom = ZoomLayout::ParseZoomText(text))
        zoomFactor = *zoom;
    else
        MsgBox(Lang::MessageText[11], Prompt::Ok, Prompt::Exclamation);
    // A refused text leaves the factor as it was, and the owner can have set that outside the
    // limits, so it is held again before it is shown.
    zoomFactor = ZoomLayout::ClampZoom(zoomFactor);
    showZoom(zoomFactor);
    busy = false;
    if (layout) layout();
}

// ---------------------------------------------------------------------------------------------
// ScrollFrame

ScrollFrame::ScrollFrame(QWidget* w, QWidget* f, QWidget* p, QScrollBar* h, QScrollBar* v, QWidget* box,
                         QObject* parent)
    : QObject(parent), window(w), frame(f), picture(p), progress(box), hScroll(h), vScroll(v) {
    for (QScrollBar* bar : {h, v}) {
        bar->setRange(0, 100);
        bar->setSingleStep(1);
        // Value changes arrive when a drag ends; the drag itself reports through sliderMoved.
        bar->setTracking(false);
        bar->hide();
    }
    connect(h, &QScrollBar::valueChanged, this, &ScrollFrame::HScroll_Change);
    connect(h, &QScrollBar::sliderMoved, this, &ScrollFrame::HScroll_Scroll);
    connect(v, &QScrollBar::valueChanged, this, &ScrollFrame::VScroll_Change);
    connect(v, &QScrollBar::sliderMoved, this, &ScrollFrame::VScroll_Scroll);
}

void ScrollFrame::beginLayout(int leftTwips, int topTwips) {
    // Setting a bar back to 0 emits valueChanged, and the flag makes the change handlers return
    // before they place the progress box for the former zoom.
    laying = true;
    picture->move(0, 0);
    hScroll->setValue(0);
    vScroll->setValue(0);
    laying = false;
    const int left = TwipsToPixels(leftTwips);
    const int top = TwipsToPixels(topTwips);
    const QSize inner = window->contentsRect().size();
    // A window too small for the frame keeps the frame as it was.
    if (inner.width() - left >= 0 && inner.height() - top >= 0)
        frame->setGeometry(left, top, inner.width() - left, inner.height() - top);
}

double ScrollFrame::fitZoom() {
    vScroll->hide();
    hScroll->hide();
    const QSize inner = frame->contentsRect().size();
    return ZoomLayout::BestFitZoom(inner.width(), inner.height());
}

void ScrollFrame::sizePicture(double z) {
    picture->resize(ZoomLayout::PictureSize(z));
}

void ScrollFrame::planScrollBars() {
    const QRect f = frame->geometry();
    const QRect twips(PixelsToTwips(f.left()), PixelsToTwips(f.top()), PixelsToTwips(f.width()),
                      PixelsToTwips(f.height()));
    const auto plan =
        ZoomLayout::PlanScrollBars(QSizeF(frame->contentsRect().size()), QSizeF(picture->size()), twips);
    auto place = [](QScrollBar* bar, const QRect& r, int large) {
        if (r.width() < 0 || r.height() < 0) return; // too small a frame: the bar keeps its place
        bar->setGeometry(TwipsToPixels(r.left()), TwipsToPixels(r.top()), TwipsToPixels(r.width()),
                         TwipsToPixels(r.height()));
        bar->setSingleStep(1);
        bar->setPageStep(large);
    };
    // The frame has no border of its own for the bars to overlap: each bar reaches from its place
    // to the frame's far edge, so no strip of the picture shows beyond it.
    if (plan.horizontal) {
        extentX = plan.extentX;
        place(hScroll, plan.horizontalTwips, plan.largeChangeX);
        QRect g = hScroll->geometry();
        g.setBottom(std::max(g.bottom(), f.bottom()));
        hScroll->setGeometry(g);
    }
    if (plan.vertical) {
        extentY = plan.extentY;
        place(vScroll, plan.verticalTwips, plan.largeChangeY);
        QRect g = vScroll->geometry();
        g.setRight(std::max(g.right(), f.right()));
        vScroll->setGeometry(g);
        // The bars are siblings of the frame, so without raising they could lie hidden behind it;
        // the horizontal one, raised last, is on top where the two meet.
        vScroll->show();
        vScroll->raise();
    } else {
        vScroll->hide();
    }
    if (plan.horizontal) {
        hScroll->show();
        hScroll->raise();
    } else {
        hScroll->hide();
    }
}

void ScrollFrame::placeProgress(double z) {
    // Kept because the change handlers receive only the bar's value and must place the box again
    // for the same zoom.
    zoom = z;
    const QPointF p = ZoomLayout::ProgressBoxPosition(picture->pos(), z, QSizeF(progress->size()));
    progress->move(static_cast<int>(std::lround(p.x())), static_cast<int>(std::lround(p.y())));
    progress->raise();
}

void ScrollFrame::HScroll_Change(int value) {
    if (laying) return;
    // The picture has to move first, since placeProgress takes the box's place from the picture's
    // position.
    HScroll_Scroll(value);
    placeProgress(zoom);
    progress->update();
}

void ScrollFrame::HScroll_Scroll(int value) {
    // The other coordinate is kept, so the two bars work independently. At value 33 an extent of
    // 350 gives -115.5, which rounds away from zero to -116.
    picture->move(static_cast<int>(std::lround(ZoomLayout::ScrolledLeft(value, extentX))), picture->y());
}

void ScrollFrame::VScroll_Change(int value) {
    if (laying) return;
    VScroll_Scroll(value);
    placeProgress(zoom);
    progress->update();
}

void ScrollFrame::VScroll_Scroll(int value) {
    // A product beyond the 32-bit range leaves the picture where it is.
    if (const auto top = ZoomLayout::ScrolledTop(value, extentY)) picture->move(picture->x(), *top);
}
