#pragma once
#include <list>

namespace tumblast {

// Scancodes pressed since the previous pollKeys, in the order pressed.
extern std::list<int> keyQueue;

// Allegro's keyboard, reporting a key held down as one press.
void installKeyboard();
// Refills keyQueue, and notes the mouse and joystick buttons pressed since the
// last poll for anySwitchPressed.
void pollKeys();
// Drops the presses waiting, buttons included, and leaves keyQueue as it is.
void flushKeys();

}  // namespace tumblast
