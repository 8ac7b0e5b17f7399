/*
 * Keeps the tick and show flag of each box in step with the instrument's displays, and picks the
 * box layout for an opening window. Sync works on its own copy of the boxes and returns it, so the
 * caller has to store the result. Its tick changes go through SetChecked, which holds the download
 * rule.
 */
#include "windows/wave/ChannelBoxes.h"

#include <algorithm>

namespace ChannelBoxes {

void SetChecked(Box& box, bool checked, bool downloadRunning) {
    if (box.checked == checked) return;
    box.checked = checked;
    if (!downloadRunning)
        box.shown = box.checked && box.enabled;
    else
        box.checked = box.shown; // the selection cannot change under a running download
}

Boxes Sync(Boxes boxes, const std::array<bool, 4>& displayOn, bool downloadRunning) {
    const bool allOn = std::all_of(displayOn.begin(), displayOn.end(), [](bool on) { return on; });
    for (std::size_t i = 0; i < 4; ++i) {
        Box& b = boxes[i];
        if (!allOn && !displayOn[i]) {
            b.enabled = false;
            SetChecked(b, false, downloadRunning);
            b.shown = false;
        } else {
            b.enabled = true;
        }
    }
    if (std::none_of(boxes.begin(), boxes.end(), [](const Box& b) { return b.checked; })) {
        for (Box& b : boxes)
            if (b.enabled) {
                SetChecked(b, true, downloadRunning);
                // During a download SetChecked may have put the tick back off, so the flag is set
                // here; the loop below then ticks CH1 or CH2 from it.
                b.shown = true;
                break;
            }
    }
    for (const std::size_t i : {std::size_t{1}, std::size_t{0}})
        if (boxes[i].shown && boxes[i].enabled && !boxes[i].checked)
            SetChecked(boxes[i], true, downloadRunning);
    return boxes;
}

OpenLayout LayoutOnOpen(DocOpen why, bool laShown, bool savedLaShown, bool mathOn) {
    if (why == DocOpen::New) return {laShown, true, mathOn};
    return {why == DocOpen::Rebuild ? savedLaShown : laShown, false, false};
}

} // namespace ChannelBoxes
