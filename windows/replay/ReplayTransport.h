#pragma once
// The replay state of one record replay window as plain logic: the eight transport buttons, the
// frame slider, the replay and auto-repeat timers and the replay interval, on the window's RecordDoc
// and a plain picture of its controls. The window shows Controls on its widgets and forwards their
// events here; draw and showStatus are the window's frame drawing and status strip.
#include "sheet/Records.h"

#include <array>
#include <cstdint>
#include <functional>

namespace Replay {

enum Status : std::uint8_t { Playing = 0, Paused = 1, Stopped = 2 };

// Images of the window's image list, numbered from 1 as the transport pictures are.
enum Image { LoopSingleA = 1, LoopMode = 2, ReplayDown = 3, ReplayUp = 4, PauseDown = 5, PauseUp = 6,
             StopDown = 7, StopUp = 8, LoopSingleB = 9, LoopSingleC = 10 };

struct Controls {
    int sliderValue = 1, sliderMinimum = 1, sliderMaximum = 1000;
    bool sliderEnabled = false;
    bool timerOn = false;
    int timerMs = 50;
    bool speedTimerOn = false;
    std::array<bool, 8> playEnabled{true, false, false, false, false, false, false, true};
    std::array<int, 3> statePicture{ReplayUp, PauseUp, StopUp}; // of buttons 0, 1 and 2
    std::array<int, 3> loopPictures{LoopMode, LoopMode, LoopMode};
    bool intervalButtonsEnabled = true;
};

// The interval in whole milliseconds, 1..60000, as a record holds it in seconds.
int intervalMs(double seconds);
// One step of the interval buttons at the interval before the change: 1 ms up to 1 s, 10 ms above.
int intervalStep(int ms);
// Steps per tick of a held interval button after count ticks.
int repeatMultiplier(int count);

class Transport {
public:
    Transport(RecordDoc& record, Controls& controls) : r(record), c(controls) {}

    std::function<void()> draw;       // DrawRecordFrame of the current frame
    std::function<void()> showStatus; // DispMsg
    std::function<void()> showInterval;

    void clicked(int button); // AresBtnPlay 0..7
    void ReplayStart();
    void RecordReplayPause();
    void ReplayStop();
    void ReplayFirstFrame();
    void ReplayLastFrame();
    void ReplayNextFrame();
    void ReplayPrevFrame();
    void ToggleLoopReplay();
    void SetRecordReplayStatus(std::uint8_t status);
    // Takes the frame in a wider integer, so the one after the largest count is still beyond it.
    std::int16_t ValidateFrameNumber(std::int32_t frame);

    void tick(); // TimerInterval
    // The slider's value set by code or by the user: the change handler runs when it differs.
    void setSlider(int value);
    void sliderScroll(int value);
    void sliderPressed();
    void sliderReleased();

    void intervalPressed(bool lengthen);
    void intervalTick(); // TimerSpeed, every 100 ms while held
    void intervalReleased();
    void defaultInterval();

    // What the first render sets from the record: the interval and frame a sheet gave are brought
    // into their ranges, the slider and the buttons follow the record.
    void firstRender();
    // After a good file: buttons 0..6 on, the slider set up, the replay started from frame 1.
    void fileLoaded();

    int speedTicks() const { return speedCount; }

private:
    void sliderChanged();
    void setInterval(int ms);

    RecordDoc& r;
    Controls& c;
    int speedCount = 0;
    bool lengthen = true;
    bool resumeAfterDrag = false;
};

} // namespace Replay
