/*
 * Reads one joystick button on each call, polling the joysticks first; a stick or button number
 * out of range reads as released.
 */
#include "match/joy_control.h"

#include <allegro.h>

namespace tumblast {

JoyControl::JoyControl(int stick_, int button_) : SwitchControl(nullptr), stick(stick_), button(button_) {}

bool JoyControl::isDown() {
    poll_joystick();
    if (stick < 0 || stick >= MAX_JOYSTICKS || button < 0 || button >= MAX_JOYSTICK_BUTTONS) return false;
    return joy[stick].button[button].b != 0;
}

}  // namespace tumblast
