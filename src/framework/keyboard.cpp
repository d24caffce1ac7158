#include "framework/keyboard.h"

#include <allegro.h>

#include "framework/any_switch.h"
#include "platform/display.h"

namespace tumblast {

std::list<int> keyQueue;

void installKeyboard() {
    install_keyboard();
    // With its own repeat off, Allegro ignores a press of a key that is
    // already down, so a held key reaches the buffer once however long it is
    // held, as long as the X server's repeats come without releases.
    set_keyboard_rate(0, 0);
    reportKeyRepeatsAsPresses();
}

void pollKeys() {
    keyQueue.clear();
    while (keypressed()) keyQueue.push_back(readkey() >> 8);
    lookAtSwitches(true);
}

void flushKeys() {
    while (keypressed()) readkey();
    lookAtSwitches(false);
}

}  // namespace tumblast
