#include "framework/keyboard.h"

#include <allegro.h>
#include <xalleg.h>
#include <X11/XKBlib.h>
#undef None
#undef Bool
#undef True
#undef False
#undef Status
#undef Success

namespace tumblast {

std::list<int> keyQueue;

void installKeyboard() {
    install_keyboard();
    // With its own repeat off, Allegro ignores a press of a key that is
    // already down, so a held key reaches the buffer once however long it is
    // held. The X server repeats a held key too; told to, it sends those
    // repeats as presses alone, without a release before each, so the key
    // stays down between them.
    set_keyboard_rate(0, 0);
    if (_xwin.display) {
        XLOCK();
        XkbSetDetectableAutoRepeat(_xwin.display, 1, nullptr);
        XUNLOCK();
    }
}

void pollKeys() {
    keyQueue.clear();
    while (keypressed()) keyQueue.push_back(readkey() >> 8);
}

void flushKeys() {
    while (keypressed()) readkey();
}

}  // namespace tumblast
