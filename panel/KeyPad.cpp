#include "panel/KeyPad.h"

#include <QHBoxLayout>
#include <QVBoxLayout>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <vector>

namespace {

// The design of the key groups: each group's rows, top to bottom. A row is its keys side by side;
// a row naming a text in brackets is a sub-label ("Scale", "Position", "Level") of the keys below
// it. The frames are small enough to stand at the panel's places of both sizes without touching.
struct GroupDesign {
    const char* name;
    const char* title;
    std::vector<std::vector<const char*>> rows;
};
const std::vector<GroupDesign>& designs() {
    static const std::vector<GroupDesign> d = {
        {"ONOFF", "ON/OFF", {{"VK_Menu_Off"}}},
        {"Frame4", "", {{"VK_F_F"}, {"VK_F_INC", "VK_F_DEC"}}},
        {"RUN", "RUN", {{"VK_Run", "VK_Auto"}}},
        {"MENU", "MENU", {{"VK_Measure", "VK_Acquire", "VK_Storage"}, {"VK_Cursor", "VK_Display", "VK_Utility"}}},
        {"Vertical",
         "Vertical",
         {{"VK_CH1", "VK_CH2", "VK_Math"},
          {"VK_Ref", "VK_La", "VK_CH_Off"},
          {"[Scale]"},
          {"VK_V_Inc", "VK_V_Dec", "VK_P_V"},
          {"[Position]"},
          {"VK_V_Pos_Inc", "VK_V_Pos_Dec", "VK_P_V_P"}}},
        {"Horizontal",
         "Horizontal",
         {{"VK_TimeMenu"},
          {"[Scale]"},
          {"VK_H_Inc", "VK_H_Dec", "VK_P_H"},
          {"[Position]"},
          {"VK_H_Pos_Inc", "VK_H_Pos_Dec", "VK_P_H_P"}}},
        {"Trigger",
         "Trigger",
         {{"VK_Trig_Menu", "VK_Trig_50"}, {"VK_Trig_Force"}, {"[Level]"}, {"VK_Trig_Lvl_Inc", "VK_Trig_Lvl_Dec", "VK_P_L"}}},
    };
    return d;
}

// Key faces: the menu and channel keys, the narrower step keys, the FUNCTION keys, the menu column.
QSize keySize(const VirtualKeys::Key& k) {
    const QString group = QString::fromLatin1(k.group);
    if (group == QLatin1String("FUNCTION")) return {20, 16};
    if (group == QLatin1String("F")) return {40, 20};
    if (group == QLatin1String("ON/OFF")) return {36, 20};
    return k.ares ? QSize(44, 20) : QSize(30, 20);
}

} // namespace

KeyPad::KeyPad(QWidget* parent, std::function<void(const QString&)> send) : QObject(parent) {
    repeat.send = send;
    // Each tick arms the next only after its line is sent, so the events that waited during the
    // send (the release above all) are handled before another tick comes.
    ButtonPressTimer.setInterval(200);
    ButtonPressTimer.setSingleShot(true);
    repeat.timer = [this](bool on) {
        held = on;
        if (on)
            ButtonPressTimer.start(200);
        else
            ButtonPressTimer.stop();
    };
    connect(&ButtonPressTimer, &QTimer::timeout, this, &KeyPad::ButtonPressTimer_Timer);

    for (const VirtualKeys::Key& k : VirtualKeys::Table()) {
        const QString name = QString::fromLatin1(k.name);
        QAbstractButton* b;
        if (k.ares) {
            b = new QPushButton(QString::fromLatin1(k.label), parent);
        } else {
            auto* tb = new QToolButton(parent);
            tb->setText(QString::fromLatin1(k.label));
            b = tb;
        }
        b->setObjectName(name);
        b->setFixedSize(keySize(k));
        b->setFocusPolicy(Qt::NoFocus);
        // A face wider than its key gets a smaller size of the font.
        QFont font = b->font();
        font.setPixelSize(10);
        while (font.pixelSize() > 7 && QFontMetrics(font).horizontalAdvance(b->text()) > b->width() - 6)
            font.setPixelSize(font.pixelSize() - 1);
        b->setFont(font);
        keys[name] = b;
        if (k.event == VirtualKeys::Event::Click) {
            const QString line = VirtualKeys::commandOf(k);
            connect(b, &QAbstractButton::clicked, this, [send, line] { send(line); });
        } else {
            const VirtualKeys::Key* key = &k;
            connect(b, &QAbstractButton::pressed, this, [this, key] { repeat.press(*key); });
            connect(b, &QAbstractButton::released, this, [this] { repeat.release(); });
        }
    }
    // A hidden LA key keeps its place, so OFF stays under MATH.
    if (QAbstractButton* la = key(QStringLiteral("VK_La"))) {
        QSizePolicy keep = la->sizePolicy();
        keep.setRetainSizeWhenHidden(true);
        la->setSizePolicy(keep);
    }
    for (const GroupDesign& g : designs()) {
        auto* box = new QGroupBox(QString::fromLatin1(g.title), parent);
        box->setObjectName(QString::fromLatin1(g.name));
        auto* column = new QVBoxLayout(box);
        column->setContentsMargins(2, 1, 2, 2);
        column->setSpacing(2);
        for (const auto& row : g.rows) {
            const QString first = QString::fromLatin1(row.front());
            if (first.startsWith(QLatin1Char('['))) {
                auto* label = new QLabel(first.mid(1, first.size() - 2), box);
                label->setObjectName(QString::fromLatin1(g.name) + QLatin1Char('_') + label->text());
                QFont font = label->font();
                font.setPixelSize(10);
                label->setFont(font);
                label->setAlignment(Qt::AlignHCenter);
                column->addWidget(label);
                continue;
            }
            auto* line = new QHBoxLayout;
            line->setSpacing(2);
            line->addStretch();
            for (const char* k : row)
                if (QAbstractButton* b = key(QString::fromLatin1(k))) line->addWidget(b);
            line->addStretch();
            column->addLayout(line);
        }
        box->adjustSize();
        groups[box->objectName()] = box;
    }
}

void KeyPad::ButtonPressTimer_Timer() {
    // A tick that falls due while the window reads the instrument's screen waits for that read to
    // end (the window runs it before its next read): sending from inside the read's wait would nest
    // one exchange in another, and the input that waits behind them (the release above all) would
    // never come through.
    if (busyNow && busyNow()) {
        pending = true;
        return;
    }
    tickNow();
}

void KeyPad::tickNow() {
    pending = false;
    if (!held) return;
    // A release that arrived while a line was being sent ends the repeat even if the button has not
    // been told yet: the pointer's own state says no button is down.
    if (!(pointerDown ? pointerDown() : QGuiApplication::mouseButtons() != Qt::NoButton)) {
        repeat.release();
        return;
    }
    repeat.tick();
    if (held) ButtonPressTimer.start(200);
}

void KeyPad::runPendingTick() {
    if (pending && !(busyNow && busyNow())) tickNow();
}

QGroupBox* KeyPad::group(const QString& name) const {
    auto it = groups.find(name);
    return it == groups.end() ? nullptr : it->second;
}

QAbstractButton* KeyPad::key(const QString& name) const {
    auto it = keys.find(name);
    return it == keys.end() ? nullptr : it->second;
}

void KeyPad::setLAVisible(bool shown) {
    if (QAbstractButton* la = key(QStringLiteral("VK_La"))) {
        la->setVisible(shown);
        la->setEnabled(shown);
    }
}

void KeyPad::stop() {
    pending = false;
    repeat.release();
}
