#pragma once

namespace tumblast {

// Whether any mouse button or any joystick button is down, the joystick as last
// polled (this does not poll it).
bool anySwitchHeld();

}  // namespace tumblast
