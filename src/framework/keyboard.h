#pragma once
#include <list>

namespace tumblast {

// Scancodes pressed since the previous pollKeys, in the order pressed.
extern std::list<int> keyQueue;

// Allegro's keyboard, reporting a key held down as one press.
void installKeyboard();
void pollKeys();
void flushKeys();

}  // namespace tumblast
