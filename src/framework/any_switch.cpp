#include "framework/any_switch.h"

#include <allegro.h>

namespace tumblast {

bool anySwitchHeld() {
    if (mouse_b != 0) return true;
    for (int i = 0; i < num_joysticks; i++)
        for (int j = 0; j < joy[i].num_buttons; j++)
            if (joy[i].button[j].b) return true;
    return false;
}

}  // namespace tumblast
