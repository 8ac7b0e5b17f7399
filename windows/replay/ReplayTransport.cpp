/*
 * Runs a record's replay as plain state: methods change the RecordDoc and the Controls and report
 * through the draw and status callbacks. A move to another frame stores CurrentFrame first and
 * then sets the slider, whose change handler draws the frame and pauses a single replay at its
 * end. The timers are mere flags here, so the owner of the Controls must carry them over to real
 * timers after a call. firstRender or fileLoaded has to bring buttons and slider in line with the
 * record before the other calls make sense.
 */
#include "windows/replay/ReplayTransport.h"

#include <algorithm>
#include <cmath>

namespace Replay {

// Rounds before it clamps: 0.0004 s gives 0.4, rounds to 0 and becomes 1 ms. Infinity and NaN are
// caught first, since they have no usable integer value.
int intervalMs(double seconds) {
    if (!std::isfinite(seconds)) return 50;
    return int(std::clamp(std::nearbyint(seconds * 1000), 1.0, 60000.0));
}

// The step depends on the side of 1000 the value is on: up from 1000 gives 1001, but down from
// 1001 gives 991.
int intervalStep(int ms) {
    return ms <= 1000 ? 1 : 10;
}

// The first five ticks change nothing, so a short press makes just the one step of
// intervalPressed.
int repeatMultiplier(int count) {
    if (count <= 5) return 0;
    if (count <= 10) return 2;
    if (count <= 15) return 5;
    if (count <= 20) return 10;
    if (count <= 50) return 20;
    return 50;
}

void Transport::clicked(int button) {
    switch (button) {
    case 0: return ReplayStart();
    case 1: return RecordReplayPause();
    case 2: return ReplayStop();
    case 3: return ReplayFirstFrame();
    case 4: return ReplayLastFrame();
    case 5: return ReplayNextFrame();
    case 6: return ReplayPrevFrame();
    case 7: return ToggleLoopReplay();
    default: return;
    }
}

void Transport::ReplayStart() {
    if (!r.FileLoaded) return;
    // A finished single replay starts over, and the slider shows it.
    if (r.CurrentFrame == r.FrameCount && !r.LoopReplay) r.CurrentFrame = 1;
    c.timerMs = intervalMs(r.ReplayInterval);
    SetRecordReplayStatus(Playing);
    r.ReplayStarted = true;
    // Written directly, not through setSlider, so that the change handler does not run and the
    // frame is drawn once, below.
    if (c.sliderValue != r.CurrentFrame) {
        c.sliderValue = r.CurrentFrame;
    }
    if (draw) draw();
    if (showStatus) showStatus();
    c.timerOn = true;
    // A one-frame single replay has nothing to step to.
    if (!r.LoopReplay && r.CurrentFrame >= r.FrameCount) RecordReplayPause();
}

void Transport::RecordReplayPause() {
    c.timerOn = false;
    SetRecordReplayStatus(Paused);
    if (showStatus) showStatus();
}

void Transport::ReplayStop() {
    c.timerOn = false;
    r.CurrentFrame = 1;
    setSlider(1);
    // Set after the slider, whose change handler can pause a single replay; Stopped has to be the
    // last status written.
    SetRecordReplayStatus(Stopped);
    if (showStatus) showStatus();
}

// The timer is left alone, so a playing replay goes on from the first frame.
void Transport::ReplayFirstFrame() {
    r.CurrentFrame = ValidateFrameNumber(r.FirstFrame);
    setSlider(r.CurrentFrame);
    if (showStatus) showStatus(); // the counter shows the frame it went to
}

void Transport::ReplayLastFrame() {
    const std::int16_t f = ValidateFrameNumber(r.FrameCount);
    r.CurrentFrame = f;
    if (c.sliderValue == f) {
        // The slider shows it already: the change handler would not run, but a single replay at its
        // end still pauses there.
        sliderChanged();
    } else {
        setSlider(f);
    }
    if (showStatus) showStatus();
}

void Transport::ReplayNextFrame() {
    c.timerOn = false;
    // From frame 10 of 10 this asks for 11, which gives 1 in a loop and 10 in a single replay.
    r.CurrentFrame = ValidateFrameNumber(r.CurrentFrame + 1);
    setSlider(r.CurrentFrame);
    if (r.ReplayStatus == Playing) SetRecordReplayStatus(Paused);
    if (showStatus) showStatus();
}

void Transport::ReplayPrevFrame() {
    c.timerOn = false;
    // A loop does not wrap backwards: from frame 1 this asks for 0, which gives 1 in both modes.
    r.CurrentFrame = ValidateFrameNumber(r.CurrentFrame - 1);
    setSlider(r.CurrentFrame);
    if (r.ReplayStatus == Playing) SetRecordReplayStatus(Paused);
    if (showStatus) showStatus();
}

void Transport::ToggleLoopReplay() {
    r.LoopReplay = !r.LoopReplay;
    c.loopPictures = r.LoopReplay ? std::array<int, 3>{LoopMode, LoopMode, LoopMode}
                                  : std::array<int, 3>{LoopSingleA, LoopSingleB, LoopSingleC};
}

// Releases the old state's button, then presses the new one's. Playing to Paused raises and
// enables button 0, presses and disables button 1, turns the interval buttons on and the timer
// off.
void Transport::SetRecordReplayStatus(std::uint8_t status) {
    switch (r.ReplayStatus) {
    case Playing:
        c.statePicture[0] = ReplayUp;
        c.playEnabled[0] = true;
        break;
    case Paused:
        c.statePicture[1] = PauseUp;
        c.playEnabled[1] = true;
        break;
    case Stopped:
        c.statePicture[2] = StopUp;
        c.playEnabled[2] = true;
        break;
    default:
        break;
    }
    switch (status) {
    case Playing:
        c.statePicture[0] = ReplayDown;
        c.playEnabled[0] = false;
        c.intervalButtonsEnabled = false;
        c.timerOn = true;
        break;
    case Paused:
    case Stopped:
        // The values of Paused and Stopped are also the indexes of their buttons, 1 and 2.
        c.statePicture[status] = status == Paused ? PauseDown : StopDown;
        c.playEnabled[status] = false;
        c.intervalButtonsEnabled = true;
        c.timerOn = false;
        break;
    default:
        break;
    }
    r.ReplayStatus = status;
}

std::int16_t Transport::ValidateFrameNumber(std::int32_t frame) {
    if (r.LoopReplay) {
        if (frame < 1 || frame > r.FrameCount) frame = 1;
    } else {
        // With no frames counted the upper limit is still 1, so the result is never 0.
        if (frame < 1) frame = 1;
        else if (frame > r.FrameCount) frame = std::max<std::int16_t>(r.FrameCount, 1);
    }
    // The caller has not stored the result yet, so the strip still shows the old frame here; tick
    // and the buttons show it again afterwards.
    if (showStatus) showStatus();
    return std::int16_t(frame);
}

void Transport::tick() {
    const std::int16_t next = ValidateFrameNumber(r.CurrentFrame + 1);
    r.CurrentFrame = next;
    if (c.sliderValue != next)
        setSlider(next);
    else
        sliderChanged(); // the same frame again (a single replay at its end): it must still stop
    if (showStatus) showStatus();
}

void Transport::setSlider(int value) {
    value = std::clamp(value, c.sliderMinimum, std::max(c.sliderMinimum, c.sliderMaximum));
    // An unchanged value neither draws nor pauses; callers that need this anyway call
    // sliderChanged themselves.
    if (value == c.sliderValue) return;
    c.sliderValue = value;
    sliderChanged();
}

void Transport::sliderChanged() {
    // The two differ when the user moved the slider; code that moves it has stored the frame
    // already.
    if (r.CurrentFrame != c.sliderValue) r.CurrentFrame = ValidateFrameNumber(c.sliderValue);
    if (r.ReplayStarted && draw) draw();
    if (r.CurrentFrame >= r.FrameCount && !r.LoopReplay) RecordReplayPause();
}

// Only the frame and its counter follow the drag; the slider value in Controls stays behind, so
// that setSlider at the release sees a change and draws.
void Transport::sliderScroll(int value) {
    r.CurrentFrame = ValidateFrameNumber(value);
    if (showStatus) showStatus();
}

void Transport::sliderPressed() {
    // Noted before the pause, which overwrites the status.
    resumeAfterDrag = r.ReplayStatus == Playing;
    if (resumeAfterDrag) RecordReplayPause();
}

void Transport::sliderReleased() {
    if (resumeAfterDrag) ReplayStart();
    resumeAfterDrag = false;
}

void Transport::setInterval(int ms) {
    // Changes the record only; timerMs takes the new interval at the next ReplayStart or
    // firstRender.
    r.ReplayInterval = double(std::clamp(ms, 1, 60000)) / 1000.0;
    if (showInterval) showInterval();
}

void Transport::intervalPressed(bool up) {
    speedCount = 0;
    lengthen = up;
    const int ms = intervalMs(r.ReplayInterval);
    setInterval(up ? ms + intervalStep(ms) : ms - intervalStep(ms));
    c.speedTimerOn = true;
}

void Transport::intervalTick() {
    // The cap keeps the count from overflowing; the multiplier has stayed at 50 since tick 51.
    speedCount = std::min(speedCount + 1, 60000);
    const int ms = intervalMs(r.ReplayInterval);
    const int change = repeatMultiplier(speedCount) * intervalStep(ms);
    // At 50 ms the sixth tick adds 2 x 1 and gives 52 ms.
    if (change != 0) setInterval(lengthen ? ms + change : ms - change);
}

void Transport::intervalReleased() {
    c.speedTimerOn = false;
}

void Transport::defaultInterval() {
    setInterval(50);
}

void Transport::firstRender() {
    // A sheet may hold any numbers: no timer may run at 0 ms and no frame lies outside the recording.
    r.ReplayInterval = double(intervalMs(r.ReplayInterval)) / 1000.0;
    // std::clamp needs its lower limit not above the upper one, hence the separate case for an
    // empty recording.
    if (r.FrameCount >= 1) r.CurrentFrame = std::clamp<std::int16_t>(r.CurrentFrame, 1, r.FrameCount);
    else r.CurrentFrame = 1;
    c.loopPictures = r.LoopReplay ? std::array<int, 3>{LoopMode, LoopMode, LoopMode}
                                  : std::array<int, 3>{LoopSingleA, LoopSingleB, LoopSingleC};
    c.timerMs = intervalMs(r.ReplayInterval);
    if (!r.ReplayStarted && !r.FileLoaded) {
        for (int i = 0; i <= 6; ++i)
            c.playEnabled[std::size_t(i)] = false;
        c.sliderEnabled = false;
        c.sliderValue = 1;
        return;
    }
    for (int i = 0; i <= 6; ++i)
        c.playEnabled[std::size_t(i)] = r.FileLoaded;
    if (r.FrameCount <= 1) {
        c.sliderEnabled = false;
        c.sliderValue = 1;
    } else {
        c.sliderEnabled = true;
        c.sliderMaximum = r.FrameCount;
        c.sliderMinimum = 1;
        c.sliderValue = r.CurrentFrame;
    }
    if (r.ReplayStarted) {
        // The status the record was saved with, without a running timer: a replay saved while
        // playing was paused by the save.
        const std::uint8_t status = r.ReplayStatus;
        // 255 is no state, so no button is released before the saved status presses its own.
        r.ReplayStatus = 255;
        SetRecordReplayStatus(status);
        c.timerOn = false;
        if (status == Playing) ReplayStart();
    }
}

void Transport::fileLoaded() {
    // All are enabled first, because ReplayStart then presses and disables the replay button.
    for (int i = 0; i <= 6; ++i)
        c.playEnabled[std::size_t(i)] = true;
    // A recording of one frame, or one whose header counts none, has no frame to slide to.
    if (r.FrameCount <= 1) {
        c.sliderEnabled = false;
        c.sliderMinimum = 1;
        c.sliderMaximum = std::max(c.sliderMaximum, 1);
        c.sliderValue = 1;
    } else {
        c.sliderEnabled = true;
        c.sliderMaximum = r.FrameCount;
        c.sliderMinimum = 1;
        c.sliderValue = 1;
    }
    r.CurrentFrame = 1;
    ReplayStart();
}

} // namespace Replay
