/*
 * A line without a callback that refuses selection and never shows a highlight itself.
 */
#include "menu/static_text.h"

#include "menu/menu.h"

namespace tumblast {

StaticText::StaticText(const char* text, double spaceBefore, double spaceAfter)
    : MenuOption(text, spaceBefore, spaceAfter, nullptr) {}

bool StaticText::isSelectable() { return false; }

void StaticText::highlight(int direction) {
    // Direction 1 moves up to the previous entry; 0 and 2 move down to the next.
    if (!menu) return;
    if (direction == 1)
        menu->selectPrevious();
    else
        menu->selectNext();
}

void StaticText::unhighlight(int) {}

}  // namespace tumblast
