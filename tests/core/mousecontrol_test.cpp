// The mouse-control object's pointer over the whole program.
#include "core/MouseControl.h"

#include <QCursor>
#include <QGuiApplication>
#include <gtest/gtest.h>

namespace {

Qt::CursorShape shown() {
    const QCursor* c = QGuiApplication::overrideCursor();
    return c ? c->shape() : Qt::ArrowCursor;
}

TEST(MouseControl, HourglassIsShownAndTakenBackWithoutTouchingOthers) {
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) GTEST_SKIP() << "no screen";
    MouseControl m;
    m.setCursor(MouseControl::Hourglass);
    EXPECT_EQ(shown(), Qt::WaitCursor);
    EXPECT_EQ(m.Cursor(), 11);
    m.setCursor(MouseControl::Hourglass); // again: still one pointer of its own
    m.setCursor(MouseControl::Default);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(m.Cursor(), 0);

    // Another part's pointer stays when this one goes, and reads as the hourglass meanwhile.
    QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    EXPECT_EQ(m.Cursor(), 11);
    m.setCursor(MouseControl::Hourglass);
    m.setCursor(MouseControl::Default);
    EXPECT_EQ(shown(), Qt::WaitCursor);
    QGuiApplication::restoreOverrideCursor();
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);

    m.ShowMouse(0);
    EXPECT_EQ(shown(), Qt::BlankCursor);
    m.ShowMouse(1);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

} // namespace
