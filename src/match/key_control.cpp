/*
 * Reads one key from the keyboard array; a scancode outside the key range reads as released.
 */
#include "match/key_control.h"

#include <allegro.h>

namespace tumblast {

KeyControl::KeyControl(int scancode_) : SwitchControl(nullptr), scancode(scancode_) {}

bool KeyControl::isDown() {
    if (scancode < 0 || scancode >= KEY_MAX) return false;
    return key[scancode] != 0;
}

}  // namespace tumblast
