/*
 * Draws the small table pictures in code instead of loading image files. RowPicture works in two
 * passes over one image: first the green pulse trace, then the yellow mark on top of it. The marks
 * use fixed pixel positions taken from the corner points in pulses, so moving an edge there means
 * moving the marks of the pictures that refer to it.
 */
#include "windows/measure/RowPictures.h"

#include <QPainter>
#include <QPolygon>

namespace Measure {

namespace {

// Pixel rows of the high and low level; y grows downwards, so Top is the smaller number. Five rows
// above and four below stay free for marks.
constexpr int Top = 5, Base = 15;

// Two pulses over the width: rising edges at 6 and 30, falling edges at 18 and 42.
QPolygon pulses(int spikeAt = -1, int spike = 0) {
    QPolygon p;
    p << QPoint(1, Base) << QPoint(6, Base) << QPoint(8, Top);
    // Only position 0 adds a peak, right after the first rising edge. A spike of 3 puts it at (9,
    // 2), from where the line slopes back to the top at (18, 5).
    if (spikeAt == 0) p << QPoint(9, Top - spike);
    p << QPoint(18, Top) << QPoint(20, Base) << QPoint(30, Base) << QPoint(32, Top) << QPoint(42, Top)
      << QPoint(44, Base) << QPoint(54, Base);
    return p;
}

// The head at y1 points up and the one at y2 points down, so y1 has to be the smaller value;
// arrowH likewise needs x1 left of x2.
void arrowV(QPainter& p, int x, int y1, int y2) {
    p.drawLine(x, y1, x, y2);
    p.drawLine(x - 2, y1 + 2, x, y1);
    p.drawLine(x + 2, y1 + 2, x, y1);
    p.drawLine(x - 2, y2 - 2, x, y2);
    p.drawLine(x + 2, y2 - 2, x, y2);
}

void arrowH(QPainter& p, int x1, int x2, int y) {
    p.drawLine(x1, y, x2, y);
    p.drawLine(x1 + 2, y - 2, x1, y);
    p.drawLine(x1 + 2, y + 2, x1, y);
    p.drawLine(x2 - 2, y - 2, x2, y);
    p.drawLine(x2 - 2, y + 2, x2, y);
}

} // namespace

QImage RowPicture(int picture) {
    if (picture < 1 || picture > 18) return {};
    QImage img(56, 20, QImage::Format_RGB32);
    // A new QImage has undefined pixels, so the fill has to come before any drawing.
    img.fill(QColor(16, 32, 64));
    QPainter p(&img);
    const QPen trace(QColor(120, 200, 120), 1);
    const QPen mark(QColor(255, 220, 0), 1);
    const QPen dash(QColor(255, 220, 0), 1, Qt::DashLine);
    p.setPen(trace);
    // Pictures 9 and 10 change the trace itself and set their marks here; they fall to the default
    // of the second switch.
    switch (picture) {
    case 9: // overshoot above the top after the rising edge
        p.drawPolyline(pulses(0, 3));
        p.setPen(mark);
        arrowV(p, 12, Top - 3, Top + 1);
        break;
    case 10: // preshoot below the base before the rising edge
        p.drawPolyline(pulses());
        // Still drawn with the trace pen, since the dip belongs to the signal.
        p.drawLine(4, Base, 5, Base + 3);
        p.setPen(mark);
        arrowV(p, 3, Base - 1, Base + 3);
        break;
    default:
        p.drawPolyline(pulses());
        break;
    }
    p.setPen(mark);
    switch (picture) {
    case 1: // Vpp
        arrowV(p, 48, Top - 3, Base + 3);
        p.drawLine(44, Top - 3, 52, Top - 3);
        p.drawLine(44, Base + 3, 52, Base + 3);
        break;
    case 2: // Vmax
        p.drawLine(1, Top - 2, 54, Top - 2);
        break;
    case 3: // Vmin
        p.drawLine(1, Base + 2, 54, Base + 2);
        break;
    case 4: // Vavg
        p.setPen(dash);
        p.drawLine(1, (Top + Base) / 2, 54, (Top + Base) / 2);
        break;
    case 5: // Vamp
        arrowV(p, 25, Top, Base);
        break;
    case 6: // Vtop
        p.drawLine(8, Top, 18, Top);
        p.drawLine(32, Top, 42, Top);
        break;
    case 7: // Vbase
        p.drawLine(20, Base, 30, Base);
        p.drawLine(44, Base, 54, Base);
        break;
    case 8: // Vrms
        p.setPen(dash);
        // Row 8, above the average line of picture 4 at row (5 + 15) / 2 = 10, which keeps the two
        // dashed pictures apart.
        p.drawLine(1, Top + 3, 54, Top + 3);
        break;
    case 11: // frequency: one over the period
        // Spans run between the middles of edges: the rising ones cover 6..8 and 30..32, giving 7
        // and 31. The falling edge at 18..20 gives the 19 used by the width pictures.
        arrowH(p, 7, 31, 18);
        p.drawLine(19, 1, 19, 3);
        break;
    case 12: // period
        arrowH(p, 7, 31, 18);
        break;
    case 13: // rise time
        p.drawLine(6, Base, 8, Top);
        p.drawLine(30, Base, 32, Top);
        arrowH(p, 4, 10, 18);
        break;
    case 14: // fall time
        p.drawLine(18, Top, 20, Base);
        p.drawLine(42, Top, 44, Base);
        arrowH(p, 16, 22, 18);
        break;
    case 15: // positive width
        arrowH(p, 7, 19, 2);
        break;
    case 16: // negative width
        arrowH(p, 19, 31, 18);
        break;
    case 17: // positive duty: the high part against the period
        // Alpha 110 of 255 lets the trace show through. The area covers columns 8 to 18 and rows 5
        // to 14, so it ends just above the base line.
        p.fillRect(QRect(8, Top, 11, Base - Top), QColor(255, 220, 0, 110));
        arrowH(p, 7, 31, 18);
        break;
    case 18: // negative duty
        p.fillRect(QRect(20, Top, 11, Base - Top), QColor(255, 220, 0, 110));
        arrowH(p, 7, 31, 18);
        break;
    default:
        break;
    }
    return img;
}

} // namespace Measure
