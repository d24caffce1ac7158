#pragma once
#include <cstdint>

namespace tumblast {

// Lets a resting screen skip the frames that would show what is already on the
// screen. A frame is drawn when its look differs from the last one seen, and
// when part of the window was uncovered, which the X server does not repaint.
// Once is enough: a frame not drawn is not flipped, and each drawn frame is
// drawn whole, so the front buffer keeps the last one.
class RedrawGate {
public:
    using ExposureSource = bool (*)();
    explicit RedrawGate(ExposureSource exposed = nullptr);  // null: the game's window

    // Once per frame, given the look of what it would show. True when the
    // frame is to be drawn and flipped.
    bool shouldDraw(uint64_t look);

private:
    ExposureSource exposed;
    uint64_t lastLook = 0;
    bool drawnOnce = false;  // the first frame always draws
};

}  // namespace tumblast
