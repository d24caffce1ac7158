#include "framework/redraw_gate.h"

#include "platform/window_exposure.h"

namespace tumblast {

RedrawGate::RedrawGate(ExposureSource exposed_) : exposed(exposed_ ? exposed_ : takeWindowExposure) {}

bool RedrawGate::shouldDraw(uint64_t look) {
    if (look != lastLook) {
        lastLook = look;
        owed = 2;
    }
    // Both buffers again: the flip shows the one drawn second.
    if (exposed()) owed = 2;
    if (owed == 0) return false;
    owed--;
    return true;
}

}  // namespace tumblast
