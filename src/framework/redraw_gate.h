#pragma once
#include <cstdint>

namespace tumblast {

// Lets a resting screen skip the frames that would show what is already on the
// screen. A frame is drawn when its look differs from the last one seen, in the
// frame after that too (so both buffers of the page flip hold the new picture),
// and at least every `refresh` centiseconds, so an uncovered window repairs itself.
class RedrawGate {
public:
    explicit RedrawGate(double refresh = 25);

    // Once per frame: the frame's logic time in centiseconds and the look of what
    // it would show. True when the frame is to be drawn and flipped.
    bool shouldDraw(uint64_t look, double elapsed);

    double refresh;

private:
    double sinceDrawn = 0;
    uint64_t lastLook = 0;
    int owed = 2;  // frames still to draw for the last change; the first two always draw
};

}  // namespace tumblast
