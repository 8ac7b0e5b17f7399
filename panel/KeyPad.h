#pragma once
// The 42 key buttons of the virtual keyboard and the virtual panel, in their labelled groups, with
// the knob keys' auto-repeat timer. The same buttons (and names) in both windows; each window places
// the groups.
#include "panel/VirtualKeys.h"

#include <QObject>
#include <QString>
#include <QTimer>
#include <functional>
#include <map>

class QAbstractButton;
class QGroupBox;
class QWidget;

class KeyPad : public QObject {
    Q_OBJECT
public:
    // Builds the buttons on parent; every key line goes through send.
    KeyPad(QWidget* parent, std::function<void(const QString&)> send);

    // The group frames: "ONOFF", "Frame4" (the FUNCTION keys), "RUN", "MENU", "Vertical",
    // "Horizontal", "Trigger"; and the five menu keys "VK_F1".."VK_F5", which stand on their own.
    QGroupBox* group(const QString& name) const;
    QAbstractButton* key(const QString& name) const;
    // The LA key follows the logic analyser's visibility.
    void setLAVisible(bool shown);
    // Stops a held knob key (the window unloads).
    void stop();
    // A knob tick that fell due while busyNow held runs now (the window calls it between reads).
    void runPendingTick();

    QTimer ButtonPressTimer;
    // Its tick: one auto-repeat step of the held knob key.
    void ButtonPressTimer_Timer();
    // True while the window talks to the instrument itself (the panel's screen read): a knob tick
    // waits until it is over.
    std::function<bool()> busyNow;
    // Whether a mouse button is down; the pointer's own state unless a test sets another.
    std::function<bool()> pointerDown;
    VirtualKeys::KnobRepeat repeat;

private:
    void tickNow();
    bool held = false;    // a knob key is down
    bool pending = false; // a tick waits for the window's read to end
    std::map<QString, QGroupBox*> groups;
    std::map<QString, QAbstractButton*> keys;
};
