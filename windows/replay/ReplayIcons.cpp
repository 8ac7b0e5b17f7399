#include "windows/replay/ReplayIcons.h"

#include "windows/replay/ReplayTransport.h"

#include <QPainter>

namespace ReplayIcons {

namespace {

// A clear 16 x 16 picture in the format a screen pixmap holds.
QImage blank() {
    QImage pm(16, 16, QImage::Format_ARGB32_Premultiplied);
    pm.fill(Qt::transparent);
    return pm;
}

} // namespace

// The pictures of the image list, numbered from 1 (transport looks and the loop toggle).
QImage TransportPicture(int n) {
    QImage pm = blank();
    QPainter p(&pm);
    const bool down = n == Replay::ReplayDown || n == Replay::PauseDown || n == Replay::StopDown;
    const QColor c = down ? QColor(0, 160, 0) : QColor(40, 40, 40);
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    switch (n) {
    case Replay::ReplayDown:
    case Replay::ReplayUp:
        p.drawPolygon(QPolygon({QPoint(4, 2), QPoint(13, 8), QPoint(4, 14)}));
        break;
    case Replay::PauseDown:
    case Replay::PauseUp:
        p.drawRect(4, 3, 3, 10);
        p.drawRect(9, 3, 3, 10);
        break;
    case Replay::StopDown:
    case Replay::StopUp:
        p.drawRect(4, 4, 8, 8);
        break;
    case Replay::LoopMode:
        p.setPen(QPen(QColor(0, 120, 200), 2));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(3, 3, 10, 10);
        break;
    default: // the single-replay looks
        p.setPen(QPen(QColor(40, 40, 40), 2));
        p.drawLine(3, 8, 13, 8);
        break;
    }
    p.end();
    return pm;
}

// The tool strip's pictures: open, bitmap, print, preview, colour and black-and-white looks.
QImage ToolPicture(char kind) {
    QImage pm = blank();
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing, false);
    const QColor ink(40, 40, 40);
    p.setPen(ink);
    switch (kind) {
    case 'O': // a folder
        p.setBrush(QColor(230, 190, 80));
        p.drawRect(1, 4, 13, 9);
        p.drawRect(1, 2, 5, 2);
        break;
    case 'B': // a disk
        p.setBrush(QColor(70, 90, 160));
        p.drawRect(2, 2, 11, 11);
        p.setBrush(Qt::white);
        p.drawRect(4, 2, 7, 4);
        break;
    case 'P': // a printer
        p.setBrush(Qt::white);
        p.drawRect(4, 1, 7, 5);
        p.setBrush(QColor(150, 150, 150));
        p.drawRect(1, 6, 13, 6);
        p.setBrush(Qt::white);
        p.drawRect(4, 10, 7, 4);
        break;
    case 'V': // a magnifier over a page
        p.setBrush(Qt::white);
        p.drawRect(1, 1, 9, 12);
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(6, 6, 6, 6);
        p.drawLine(11, 11, 14, 14);
        break;
    case 'C': // coloured traces
        p.fillRect(1, 1, 14, 14, Qt::black);
        p.setPen(QColor(255, 255, 0));
        p.drawLine(2, 10, 13, 4);
        p.setPen(QColor(0, 255, 255));
        p.drawLine(2, 5, 13, 11);
        break;
    default: // 'M', black on white
        p.fillRect(1, 1, 14, 14, Qt::white);
        p.drawRect(1, 1, 13, 13);
        p.drawLine(2, 10, 13, 4);
        break;
    }
    p.end();
    return pm;
}

QImage SymbolPicture(const QString& text) {
    QImage pm = blank();
    QPainter p(&pm);
    p.setPen(QColor(40, 40, 40));
    QFont f = p.font();
    f.setPixelSize(11);
    f.setBold(true);
    p.setFont(f);
    p.drawText(pm.rect(), Qt::AlignCenter, text);
    p.end();
    return pm;
}

} // namespace ReplayIcons
