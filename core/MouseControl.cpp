/*
 * Turns a stored pointer code and a show count into at most one override cursor on Qt's stack, and
 * answers questions about the mouse from Qt. The setters change the stored state and then call
 * show, which works out the pointer afresh from all of it. Calls that need the GUI application
 * test for it first, so the global object can be used before one exists.
 */
#include "core/MouseControl.h"

#include <QCursor>
#include <QGuiApplication>
#include <QInputDevice>
#include <QPointingDevice>
#include <QStyleHints>

MouseControl MouseControlObj;

namespace {
constexpr std::int32_t Custom = 99;
}

std::int32_t MouseControl::Cursor() const {
    // The pointer over the whole program, whoever set it: a blocking call's hourglass counts too.
    if (!overriding && qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        if (const QCursor* c = QGuiApplication::overrideCursor(); c && c->shape() == Qt::WaitCursor)
            return Hourglass;
    return code;
}

void MouseControl::setCursor(std::int32_t c) {
    // The code is kept even when show can do nothing yet; the first show after the application
    // exists applies it.
    code = c;
    show();
}

void MouseControl::ShowMouse(std::int16_t flag) {
    // Calls are counted, not switched: two hides take the count from 0 to -2, one show brings it
    // to -1 and the pointer is still hidden, and only the second show makes it visible again.
    displayCount += flag != 0 ? 1 : -1;
    show();
}

void MouseControl::SetCustomCursor(const QPixmap& picture) {
    custom = picture.toImage();
    if (code == Custom) show();
}

// One override of this object's own on Qt's stack, changed in place, so it never takes away an
// override that another part of the program set.
void MouseControl::show() {
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return;
    const bool hidden = displayCount < 0;
    // Hiding wins over the code, so a hidden pointer stays blank even with the default code set.
    if (!hidden && (code == Default || (code != Hourglass && code != Custom))) {
        if (overriding) QGuiApplication::restoreOverrideCursor();
        overriding = false;
        return;
    }
    const QCursor c = hidden                              ? QCursor(Qt::BlankCursor)
                      : code == Hourglass                 ? QCursor(Qt::WaitCursor)
                      : custom.isNull() ? QCursor(Qt::ArrowCursor) : QCursor(QPixmap::fromImage(custom));
    // setOverrideCursor pushes an entry that needs its own restore, so it is called only when none
    // of this object's is in place; later changes replace the cursor without pushing.
    if (overriding)
        QGuiApplication::changeOverrideCursor(c);
    else
        QGuiApplication::setOverrideCursor(c);
    overriding = true;
}

std::int32_t MouseControl::CursorWidth() const {
    // An unset or non-numeric variable reads as 0 and falls back to 32.
    const int size = qEnvironmentVariableIntValue("XCURSOR_SIZE");
    return size > 0 ? size : 32;
}

std::int32_t MouseControl::CursorHeight() const {
    return CursorWidth();
}

std::int32_t MouseControl::DoubleClickWidth() const {
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance())
               ? QGuiApplication::styleHints()->mouseDoubleClickDistance()
               : 4;
}

std::int32_t MouseControl::DoubleClickHeight() const {
    return DoubleClickWidth();
}

std::int32_t MouseControl::ButtonCount() const {
    const QPointingDevice* mouse = QPointingDevice::primaryPointingDevice();
    return mouse ? mouse->buttonCount() : 0;
}

bool MouseControl::MouseExists() const {
    for (const QInputDevice* d : QInputDevice::devices())
        if (d->type() == QInputDevice::DeviceType::Mouse || d->type() == QInputDevice::DeviceType::TouchPad)
            return true;
    return false;
}

std::int32_t MouseControl::DoubleClickSpeed() const {
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance())
               ? QGuiApplication::styleHints()->mouseDoubleClickInterval()
               : 400;
}

void MouseControl::setDoubleClickSpeed(std::int32_t ms) {
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        QGuiApplication::styleHints()->setMouseDoubleClickInterval(ms);
}

std::int32_t MouseControl::mouseX() const {
    return QCursor::pos().x();
}

std::int32_t MouseControl::mouseY() const {
    return QCursor::pos().y();
}

void MouseControl::setMouseX(std::int32_t x) {
    // Qt sets both coordinates at once, so the current y is read back and passed on unchanged.
    QCursor::setPos(x, QCursor::pos().y());
}

void MouseControl::setMouseY(std::int32_t y) {
    QCursor::setPos(QCursor::pos().x(), y);
}
