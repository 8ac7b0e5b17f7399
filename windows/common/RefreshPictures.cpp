/*
 * Paints the refresh button's arrow and stop square in code and packs the plain and hovered forms
 * into one icon.
 */
#include "windows/common/RefreshPictures.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace {
QPixmap picture(bool stop, bool hovered) {
    QPixmap p(22, 22);
    p.fill(Qt::transparent);
    QPainter painter(&p);
    painter.setRenderHint(QPainter::Antialiasing);
    if (stop) {
        painter.setPen(QPen(QColor(120, 0, 0), 1));
        painter.setBrush(hovered ? QColor(255, 70, 70) : QColor(210, 30, 30));
        painter.drawRoundedRect(QRectF(4.5, 4.5, 13, 13), 2, 2);
        return p;
    }
    const QColor c = hovered ? QColor(60, 200, 60) : QColor(20, 150, 20);
    painter.setPen(QPen(c, 3, Qt::SolidLine, Qt::FlatCap));
    // Qt counts arc angles in sixteenths of a degree, counter-clockwise from three o'clock: this
    // runs from 60 to 340 degrees, leaving a gap at the right, with the head over its start.
    painter.drawArc(QRectF(4, 4, 14, 14), 60 * 16, 280 * 16);
    QPainterPath head;
    head.moveTo(13, 1);
    head.lineTo(20, 5);
    head.lineTo(13, 10);
    head.closeSubpath();
    painter.fillPath(head, c);
    return p;
}
} // namespace

QIcon RefreshButtonIcon(bool stop) {
    QIcon icon;
    icon.addPixmap(picture(stop, false), QIcon::Normal);
    icon.addPixmap(picture(stop, true), QIcon::Active);
    return icon;
}
