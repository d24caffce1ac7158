#include "menu/ascender_option.h"

#include "menu/menu.h"

namespace tumblast {

AscenderOption::AscenderOption(const char* text, double spaceBefore, double spaceAfter, MenuOptionCallback callback)
    : MenuOption(text, spaceBefore, spaceAfter, callback) {}

Menu* AscenderOption::returnPage() { return menu ? menu->parent : nullptr; }

void AscenderOption::activate(int key) {
    // A page that was opened by no one has nowhere to go back to.
    Menu* back = returnPage();
    if (!back) return;
    back->closeSubmenu();
    MenuOption::activate(key);
}

}  // namespace tumblast
