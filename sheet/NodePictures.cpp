/*
 * Draws the small tree pictures in code, so no image files are needed. NodePictureImage clears a
 * transparent square, picks one drawing helper by number and returns the result; NodePicture wraps
 * that image as an icon. The helpers share nothing but the painter, and each sets its own pens and
 * brushes, painting later shapes over earlier ones. QPixmap and text drawing need a running
 * QGuiApplication.
 */
#include "sheet/NodePictures.h"

#include <QPainter>
#include <QPainterPath>
#include <array>
#include <cmath>

namespace {

constexpr int Side = 16;

void sun(QPainter& p) {
    p.setPen(QPen(QColor(230, 160, 0), 1.2));
    // Eight rays 45 degrees apart, from radius 4.5 to 7; k = 2 gives (7.5, 12) to (7.5, 14.5),
    // straight down because y grows downwards.
    for (int k = 0; k < 8; ++k) {
        const double a = k * 3.14159265358979 / 4;
        p.drawLine(QPointF(7.5 + 4.5 * std::cos(a), 7.5 + 4.5 * std::sin(a)),
                   QPointF(7.5 + 7 * std::cos(a), 7.5 + 7 * std::sin(a)));
    }
    p.setBrush(QColor(255, 220, 0));
    p.setPen(QColor(220, 150, 0));
    p.drawEllipse(QPointF(7.5, 7.5), 3.6, 3.6);
}

void tray(QPainter& p) {
    p.setPen(QColor(90, 90, 90));
    p.setBrush(Qt::white);
    p.drawRect(4, 1, 8, 9);
    p.drawRect(6, 3, 8, 8);
    p.setPen(QColor(120, 120, 200));
    for (int y = 5; y <= 9; y += 2)
        p.drawLine(8, y, 12, y);
    p.setPen(QColor(70, 70, 70));
    p.setBrush(QColor(150, 110, 60));
    // Painted last so that its top edge at y = 9 hides the lower part of both sheets.
    const QPointF shape[] = {{1, 9}, {15, 9}, {14, 14}, {2, 14}};
    p.drawPolygon(shape, 4);
}

void screen(QPainter& p, bool chip) {
    p.setPen(QColor(60, 60, 60));
    p.setBrush(QColor(200, 200, 200));
    p.drawRoundedRect(QRectF(0.5, 1.5, 15, 12), 1.5, 1.5);
    p.setBrush(Qt::black);
    p.drawRect(2, 3, 11, 8);
    QPainterPath yellow(QPointF(3, 7));
    yellow.cubicTo(5, 3, 7, 3, 8, 7);
    yellow.cubicTo(9, 10, 11, 10, 12, 6);
    // drawPath fills with the current brush, so the black one must go or the curve would become a
    // filled shape.
    p.setBrush(Qt::NoBrush);
    p.setPen(QColor(255, 255, 0));
    p.drawPath(yellow);
    p.setPen(QColor(0, 230, 0));
    p.drawPolyline(std::array<QPointF, 6>{QPointF(3, 10), {5, 10}, {5, 8}, {9, 8}, {9, 10}, {12, 10}}.data(),
                   6);
    if (chip) {
        p.setPen(QColor(40, 40, 40));
        p.setBrush(QColor(70, 70, 90));
        p.drawRect(8, 9, 6, 5);
        p.setPen(QColor(210, 210, 210));
        // One-pixel pins at x = 9, 11 and 13, just above and below the chip; y = 15 is the last
        // row of the picture.
        for (int x = 9; x <= 13; x += 2) {
            p.drawLine(x, 8, x, 8);
            p.drawLine(x, 15, x, 15);
        }
    }
}

void ruler(QPainter& p) {
    p.setPen(QColor(120, 80, 20));
    p.setBrush(QColor(240, 200, 90));
    // Moving the origin to the centre first makes the rotation turn the ruler about the middle of
    // the picture.
    p.translate(8, 8);
    p.rotate(-35);
    p.drawRect(QRectF(-8, -3, 16, 6));
    // Multiples of 4 (-4, 0, 4) get the long tick down to 0.5, the others (-6, -2, 2, 6) the short
    // one.
    for (int x = -6; x <= 6; x += 2)
        p.drawLine(QPointF(x, -3), QPointF(x, x % 4 == 0 ? 0.5 : -1));
    p.resetTransform();
}

void digits(QPainter& p) {
    QFont f;
    f.setPixelSize(7);
    f.setBold(true);
    p.setFont(f);
    p.setPen(QColor(0, 0, 160));
    p.drawText(QRect(0, 0, Side, 8), Qt::AlignCenter, QStringLiteral("010"));
    p.setPen(QColor(160, 0, 0));
    p.drawText(QRect(0, 8, Side, 8), Qt::AlignCenter, QStringLiteral("101"));
}

void page(QPainter& p) {
    p.setPen(QColor(90, 90, 90));
    p.setBrush(Qt::white);
    const QPointF sheet[] = {{3, 0.5}, {10, 0.5}, {13.5, 4}, {13.5, 15.5}, {3, 15.5}};
    p.drawPolygon(sheet, 5);
    p.drawLine(QPointF(10, 0.5), QPointF(10, 4));
    p.drawLine(QPointF(10, 4), QPointF(13.5, 4));
    p.setPen(QColor(0, 120, 0));
    p.setBrush(QColor(0, 190, 0));
    const QPointF play[] = {{6, 6}, {11.5, 9.5}, {6, 13}};
    p.drawPolygon(play, 3);
}

} // namespace

QImage NodePictureImage(int image) {
    QImage out(Side, Side, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds uninitialised pixels; this also makes the result for a number out of
    // range fully transparent.
    out.fill(Qt::transparent);
    if (image < 1 || image > 7) return out;
    QPainter p(&out);
    p.setRenderHint(QPainter::Antialiasing);
    switch (image) {
    case 1:
        sun(p);
        break;
    case 2:
        tray(p);
        break;
    case 3:
        screen(p, false);
        break;
    case 4:
        ruler(p);
        break;
    case 5:
        digits(p);
        break;
    case 6:
        page(p);
        break;
    // Only 7 gets here, since the range was checked above.
    default:
        screen(p, true);
        break;
    }
    return out;
}

QIcon NodePicture(int image) {
    if (image < 1 || image > 7) return {};
    return QIcon(QPixmap::fromImage(NodePictureImage(image)));
}
