#include "framework/keyboard.h"

#include <allegro.h>

namespace tumblast {

std::list<int> keyQueue;

void installKeyboard() {
    install_keyboard();
    // With its own repeat off, Allegro ignores a press of a key that is
    // already down, so a held key reaches the buffer once however long it is
    // held; its X driver keeps the key down through the server's repeats.
    set_keyboard_rate(0, 0);
}

void pollKeys() {
    keyQueue.clear();
    while (keypressed()) keyQueue.push_back(readkey() >> 8);
}

void flushKeys() {
    while (keypressed()) readkey();
}

}  // namespace tumblast
