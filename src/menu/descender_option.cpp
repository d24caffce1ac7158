/*
 * An entry that owns the page it opens and deletes it along with itself. setMenu makes the entry's
 * own page the parent of that page, which is where its Back entries return to.
 */
#include "menu/descender_option.h"

#include "menu/menu.h"

namespace tumblast {

DescenderOption::DescenderOption(const char* text, double spaceBefore, double spaceAfter,
                                 MenuOptionCallback callback, Menu* submenu)
    : MenuOption(text, spaceBefore, spaceAfter, callback), submenu(submenu) {}

DescenderOption::~DescenderOption() { delete submenu; }

void DescenderOption::setMenu(Menu* m) {
    menu = m;
    if (submenu) submenu->parent = m;
}

void DescenderOption::activate(int key) {
    if (menu) menu->openSubmenu(submenu);
    MenuOption::activate(key);
}

}  // namespace tumblast
