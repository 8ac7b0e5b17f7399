/*
 * Paints a tool button by hand in layers: a panel only while it is hovered, pressed or checked,
 * then the icon at the left, then the caption beside it, or centred when there is no icon.
 */
#include "windows/common/FlatButton.h"

#include <QStyleOptionToolButton>
#include <QStylePainter>
#include <algorithm>

FlatButton::FlatButton(QWidget* parent) : QToolButton(parent) {
    setAutoRaise(true);
    setIconSize(QSize(22, 22));
}

void FlatButton::paintEvent(QPaintEvent*) {
    QStylePainter p(this);
    QStyleOptionToolButton opt;
    initStyleOption(&opt);
    if (opt.state & (QStyle::State_MouseOver | QStyle::State_Sunken | QStyle::State_On))
        p.drawPrimitive(QStyle::PE_PanelButtonTool, opt);
    const QRect r = rect().adjusted(2, 0, -2, 0);
    const bool sunken = opt.state & QStyle::State_Sunken;
    // A pressed button moves icon and caption together, one pixel right and down.
    const QPoint shift = sunken ? QPoint(1, 1) : QPoint(0, 0);
    if (!icon().isNull()) {
        const QIcon::Mode mode = !isEnabled() ? QIcon::Disabled
                                 : (opt.state & QStyle::State_MouseOver) ? QIcon::Active
                                                                         : QIcon::Normal;
        const QPixmap pix = icon().pixmap(iconSize(), devicePixelRatioF(), mode);
        p.drawPixmap(r.left() + shift.x(), (height() - iconSize().height()) / 2 + shift.y(), pix);
    }
    // The caption's access-key markers: "&&" shows one ampersand.
    QString caption = text();
    // The doubled marker is parked as a control character first, or the removal below would take
    // both ampersands: "A && &B" becomes "A & B".
    caption.replace(QLatin1String("&&"), QLatin1String("\x01"));
    caption.remove(QLatin1Char('&'));
    caption.replace(QLatin1Char('\x01'), QLatin1Char('&'));
    // The leading blanks keep the caption clear of the picture; where a font makes them narrower
    // than the picture, the caption starts after it.
    QRect textRect = r;
    int align = Qt::AlignCenter;
    if (!icon().isNull()) {
        align = Qt::AlignLeft | Qt::AlignVCenter;
        qsizetype blanks = 0;
        while (blanks < caption.size() && caption[blanks] == QLatin1Char(' '))
            ++blanks;
        const int blankWidth = fontMetrics().horizontalAdvance(caption.left(blanks));
        // With the 22-pixel icon size, blanks 12 pixels wide start the text 25 pixels in, and
        // blanks 40 pixels wide start it 40 in.
        textRect.setLeft(r.left() + std::max(blankWidth, iconSize().width() + 3));
    }
    // Trimmed only after the blanks are measured, since textRect now carries their width.
    caption = caption.trimmed();
    p.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText));
    p.drawText(textRect.translated(shift), align | Qt::TextSingleLine, caption);
}
