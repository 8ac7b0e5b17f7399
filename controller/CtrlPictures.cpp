// The eight 16 x 16 pictures of the Controller tree's image list, drawn here so the program needs
// no image files.
#include "controller/CtrlTree.h"

#include <QPainter>
#include <QPainterPath>
#include <cmath>

namespace CtrlState {

namespace {

QPainterPath star(QPointF centre, double outer, double inner) {
    QPainterPath path;
    for (int i = 0; i < 10; ++i) {
        const double a = -M_PI / 2 + i * M_PI / 5;
        const double r = (i % 2) ? inner : outer;
        const QPointF p(centre.x() + r * std::cos(a), centre.y() + r * std::sin(a));
        if (i == 0)
            path.moveTo(p);
        else
            path.lineTo(p);
    }
    path.closeSubpath();
    return path;
}

} // namespace

QImage CtrlTreePicture(int index) {
    if (index < 1 || index > 8) return {};
    QImage image(16, 16, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(QPen(Qt::black, 1));
    switch (index) {
    case 1: // crossed tools: a screwdriver and a hammer
        p.setPen(QPen(QColor(90, 90, 90), 2));
        p.drawLine(3, 13, 12, 4);
        p.setPen(QPen(QColor(200, 140, 40), 2));
        p.drawLine(3, 3, 12, 12);
        p.fillRect(QRect(1, 1, 6, 3), QColor(110, 110, 120));
        p.setPen(Qt::black);
        p.drawRect(QRect(1, 1, 5, 2));
        break;
    case 2: { // cyan diamond
        const QPointF pts[] = {{8, 1}, {15, 8}, {8, 15}, {1, 8}};
        p.setBrush(Qt::cyan);
        p.drawPolygon(pts, 4);
        break;
    }
    case 3: // green square
        p.setBrush(QColor(0, 170, 0));
        p.drawRect(QRect(3, 3, 10, 10));
        break;
    case 4: // blue star
    case 5: // magenta star
        p.setBrush(index == 4 ? QColor(30, 60, 220) : QColor(210, 0, 210));
        p.drawPath(star({8, 8.5}, 7.5, 3));
        break;
    case 6: // keyboard keys
        p.setBrush(QColor(220, 220, 220));
        p.drawRect(QRect(0, 4, 15, 9));
        for (int x = 2; x <= 11; x += 3)
            p.fillRect(QRect(x, 6, 2, 2), Qt::black);
        p.fillRect(QRect(3, 10, 9, 1), Qt::black);
        break;
    case 7: // small blue square
        p.setBrush(QColor(30, 60, 220));
        p.drawRect(QRect(5, 5, 6, 6));
        break;
    case 8: // blue ball
        p.setBrush(QColor(40, 90, 230));
        p.drawEllipse(QRect(3, 3, 10, 10));
        p.fillRect(QRect(6, 5, 2, 2), QColor(200, 220, 255));
        break;
    }
    return image;
}

} // namespace CtrlState
