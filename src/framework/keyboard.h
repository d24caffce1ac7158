#pragma once
#include <list>

namespace tumblast {

// Scancodes pressed since the previous pollKeys, in the order pressed.
extern std::list<int> keyQueue;

void pollKeys();
void flushKeys();

}  // namespace tumblast
