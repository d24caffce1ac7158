#pragma once
#include "menu/menu_transition.h"

namespace tumblast {

class Menu;

// Adds a static line of text in its own scale and colour to a page.
void addTextLine(Menu* page, const char* text, double before, double after, double scale, float r, float g, float b,
                 float a, MenuTransition appear, MenuTransition disappear);

}  // namespace tumblast
