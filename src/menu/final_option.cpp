/*
 * An entry that stores its code as its page's result when picked, then runs the base activation.
 */
#include "menu/final_option.h"

#include "menu/menu.h"

namespace tumblast {

FinalOption::FinalOption(const char* text, double spaceBefore, double spaceAfter, MenuOptionCallback callback,
                         int code)
    : MenuOption(text, spaceBefore, spaceAfter, callback), code(code) {}

void FinalOption::activate(int key) {
    if (menu) menu->setResult(code);
    MenuOption::activate(key);
}

}  // namespace tumblast
