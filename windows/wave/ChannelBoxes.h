#pragma once
// The rules of the waveform window's four channel boxes (CH1, CH2, Math, LA), apart from the
// check boxes: which the instrument's display words let the user pick, which stay ticked, and how
// a new or reopened window lays them out.
#include "sheet/DocWindows.h"

#include <array>

namespace ChannelBoxes {

// One box and the record's show flag that it drives.
struct Box {
    bool enabled = false, checked = false, shown = false;
};
using Boxes = std::array<Box, 4>;

// A tick changed by the user or by the window: the show flag follows it; while a download runs the
// flag stays and the tick goes back to it.
void SetChecked(Box& box, bool checked, bool downloadRunning);

// The 500 ms synchronisation with the instrument's display words (CH1, CH2, Math, LA on): unless
// all four are on, a channel that is off is disabled, unticked and not shown; when no box is
// ticked the first enabled one is; CH2 and CH1 get their tick back when shown and enabled.
Boxes Sync(Boxes boxes, const std::array<bool, 4>& displayOn, bool downloadRunning);

// How a window lays out its boxes when it opens: the LA box row follows the program's state, except
// for a window of a sheet just read, which follows the state the sheet was saved in (so a box
// opened again can always be unticked); a new window offers Math only while the instrument shows
// it, any other leaves its Math box as it is (touchMath false).
struct OpenLayout {
    bool laRow = false;
    bool touchMath = false, mathEnabled = false;
};
OpenLayout LayoutOnOpen(DocOpen why, bool laShown, bool savedLaShown, bool mathOn);

} // namespace ChannelBoxes
