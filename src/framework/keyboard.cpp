#include "framework/keyboard.h"

#include <allegro.h>

namespace tumblast {

std::list<int> keyQueue;

void pollKeys() {
    keyQueue.clear();
    while (keypressed()) keyQueue.push_back(readkey() >> 8);
}

void flushKeys() {
    while (keypressed()) readkey();
}

}  // namespace tumblast
