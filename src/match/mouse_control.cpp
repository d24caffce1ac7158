/*
 * A switch that is down while any mouse button in its mask is held, per Allegro's mouse_b.
 */
#include "match/mouse_control.h"

#include <allegro.h>

namespace tumblast {

MouseControl::MouseControl(int buttonMask_) : SwitchControl(nullptr), buttonMask(buttonMask_) {}

bool MouseControl::isDown() { return (mouse_b & buttonMask) != 0; }

}  // namespace tumblast
