#include "framework/redraw_gate.h"

#include "platform/window_exposure.h"

namespace tumblast {

RedrawGate::RedrawGate(ExposureSource exposed_) : exposed(exposed_ ? exposed_ : takeWindowExposure) {}

bool RedrawGate::shouldDraw(uint64_t look) {
    bool changed = !drawnOnce || look != lastLook;
    drawnOnce = true;
    lastLook = look;
    // Asked every frame, so that an uncovering is taken once.
    bool uncovered = exposed();
    return changed || uncovered;
}

}  // namespace tumblast
