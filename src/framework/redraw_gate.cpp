#include "framework/redraw_gate.h"

namespace tumblast {

RedrawGate::RedrawGate(double refresh_) : refresh(refresh_) {}

bool RedrawGate::shouldDraw(uint64_t look, double elapsed) {
    sinceDrawn += elapsed;
    if (look != lastLook) {
        lastLook = look;
        owed = 2;
    }
    if (owed == 0 && sinceDrawn < refresh) return false;
    if (owed > 0) owed--;
    sinceDrawn = 0;
    return true;
}

}  // namespace tumblast
