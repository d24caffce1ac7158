#pragma once

namespace tumblast {

// Whether any mouse button or any joystick button is down, the joystick as last
// polled (this does not poll it).
bool anySwitchHeld();

// Whether a mouse or joystick button went down between the last two looks:
// like a key, a button held down is one press however long it is held.
bool anySwitchPressed();

// Takes the buttons down now as the ones seen. With countPresses, those that
// were up at the last look count as pressed until the next; without, none do.
// pollKeys and flushKeys look, so buttons and keys count alike.
void lookAtSwitches(bool countPresses);

}  // namespace tumblast
