/*
 * Snapshots of Allegro's mouse and joystick buttons as bitmasks; each look compares one with the
 * last to find new presses, kept until the next look, while the held check reads the buttons
 * without changing what was seen.
 */
#include "framework/any_switch.h"

#include <allegro.h>

#include <cstdint>

namespace tumblast {

namespace {

// The buttons down at the last look: the mouse's, then one bit a button of each stick.
struct Buttons {
    int mouse = 0;
    uint32_t sticks[MAX_JOYSTICKS] = {};
};
static_assert(MAX_JOYSTICK_BUTTONS <= 32, "a stick's buttons fit in its word");

Buttons seen;
bool pressed = false;

Buttons buttonsDown() {
    Buttons now;
    now.mouse = mouse_b;
    for (int i = 0; i < num_joysticks && i < MAX_JOYSTICKS; i++)
        for (int j = 0; j < joy[i].num_buttons && j < MAX_JOYSTICK_BUTTONS; j++)
            if (joy[i].button[j].b) now.sticks[i] |= uint32_t(1) << j;
    return now;
}

}  // namespace

bool anySwitchHeld() {
    Buttons now = buttonsDown();
    if (now.mouse != 0) return true;
    for (uint32_t stick : now.sticks)
        if (stick) return true;
    return false;
}

bool anySwitchPressed() { return pressed; }

void lookAtSwitches(bool countPresses) {
    Buttons now = buttonsDown();
    pressed = false;
    if (countPresses) {
        // Bits down now but up last time: seen 0b01 and now 0b11 give 0b10, a press.
        pressed = (now.mouse & ~seen.mouse) != 0;
        for (int i = 0; i < MAX_JOYSTICKS; i++) pressed = pressed || (now.sticks[i] & ~seen.sticks[i]) != 0;
    }
    // Taken even when not counting, so a button held through such a look is never a press later.
    seen = now;
}

}  // namespace tumblast
