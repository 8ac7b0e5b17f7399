#pragma once
// The instrument's front-panel keys as the virtual keyboard and the virtual panel send them: one
// table of the 42 keys, and the auto-repeat of the eight knob keys with its growing steps.
#include <QString>
#include <functional>
#include <span>

namespace VirtualKeys {

enum class Event { Click, Knob };

struct Key {
    const char* name;  // the button's objectName, the same in both windows
    bool ares;         // a press-and-hold button (else a picture button)
    Event event;
    const char* word;  // behind ":KEY", or the whole command when command is true
    bool command;      // the word is the whole command (the force-trigger key)
    const char* group; // the labelled area of the window
    const char* label; // the key's face
};

std::span<const Key> Table();
const Key* find(const QString& name);
// The line a key sends: ":KEY" and its word, or its whole command.
QString commandOf(const Key& key);

// The step a held knob key sends after count ticks of its 200 ms timer.
int stepForCount(int count);

// The auto-repeat of one window: a press sends the key's command with " 0" and starts the timer,
// each tick sends it with the step of the tick count, the release (or the window's unload) stops it.
class KnobRepeat {
public:
    std::function<void(const QString& line)> send;
    std::function<void(bool on)> timer; // enables or disables ButtonPressTimer (200 ms)

    void press(const Key& key);
    void tick();
    void release();

    QString KeyRepeatCmd;
    int KeyRepeatCount = 0;
};

} // namespace VirtualKeys
