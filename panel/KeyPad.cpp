#include "panel/KeyPad.h"

#include <QGridLayout>
#include <QGuiApplication>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>

namespace {

// Which frame holds the keys of a group of the key table.
QString frameOf(const QString& group) {
    if (group == QLatin1String("ON/OFF")) return QStringLiteral("ONOFF");
    if (group == QLatin1String("RUN/STOP") || group == QLatin1String("AUTO")) return QStringLiteral("RUN");
    if (group == QLatin1String("FUNCTION")) return QStringLiteral("Frame4");
    return group; // MENU, Vertical, Horizontal, Trigger; "F" keys have no frame
}

struct FrameDesign {
    const char* name;
    const char* title;
    int columns;
};
constexpr FrameDesign frames[] = {
    {"ONOFF", "ON/OFF", 1}, {"Frame4", "", 2},       {"RUN", "RUN", 1}, {"MENU", "MENU", 3},
    {"Vertical", "Vertical", 3}, {"Horizontal", "Horizontal", 2}, {"Trigger", "Trigger", 2},
};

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
    connect(&ButtonPressTimer, &QTimer::timeout, this, [this] {
        // A tick that falls due while the window reads the instrument's screen waits for that read to
        // end (the window runs it before its next read): sending from inside the read's wait would
        // nest one exchange in another, and the input that waits behind them (the release above all)
        // would never come through.
        if (busyNow && busyNow()) {
            pending = true;
            return;
        }
        tickNow();
    });

    std::map<QString, QGridLayout*> grids;
    std::map<QString, int> counts;
    for (const FrameDesign& f : frames) {
        auto* box = new QGroupBox(QString::fromLatin1(f.title), parent);
        box->setObjectName(QString::fromLatin1(f.name));
        auto* grid = new QGridLayout(box);
        grid->setContentsMargins(4, 2, 4, 4);
        grid->setSpacing(2);
        groups[box->objectName()] = box;
        grids[box->objectName()] = grid;
    }
    for (const VirtualKeys::Key& k : VirtualKeys::Table()) {
        const QString name = QString::fromLatin1(k.name);
        const QString frame = frameOf(QString::fromLatin1(k.group));
        QAbstractButton* b;
        if (k.ares) {
            auto* pb = new QPushButton(QString::fromLatin1(k.label), parent);
            b = pb;
        } else {
            auto* tb = new QToolButton(parent);
            tb->setText(QString::fromLatin1(k.label));
            b = tb;
        }
        b->setObjectName(name);
        // The three FUNCTION keys share a small frame between the menu keys and the ON/OFF key.
        const bool function = frame == QLatin1String("Frame4");
        b->setFixedSize(function ? 24 : 44, function ? 18 : 20);
        b->setFocusPolicy(Qt::NoFocus);
        QFont font = b->font();
        font.setPixelSize(10);
        b->setFont(font);
        keys[name] = b;
        if (auto it = grids.find(frame); it != grids.end()) {
            const int n = counts[frame]++;
            const int cols = [&] {
                for (const FrameDesign& f : frames)
                    if (frame == QLatin1String(f.name)) return f.columns;
                return 1;
            }();
            if (function && n == 0)
                it->second->addWidget(b, 0, 0, 1, 2, Qt::AlignHCenter); // F above + and -
            else if (function)
                it->second->addWidget(b, 1, n - 1);
            else
                it->second->addWidget(b, n / cols, n % cols);
        }
        if (k.event == VirtualKeys::Event::Click) {
            const QString line = VirtualKeys::commandOf(k);
            connect(b, &QAbstractButton::clicked, this, [send, line] { send(line); });
        } else {
            const VirtualKeys::Key* key = &k;
            connect(b, &QAbstractButton::pressed, this, [this, key] { repeat.press(*key); });
            connect(b, &QAbstractButton::released, this, [this] { repeat.release(); });
        }
    }
    for (auto& [name, box] : groups)
        box->adjustSize();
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
