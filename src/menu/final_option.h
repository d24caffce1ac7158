#pragma once
#include "menu/menu_option.h"

namespace tumblast {

// Ends the menu: leaves its code as its page's result for the screen to take.
class FinalOption : public MenuOption {
public:
    FinalOption(const char* text, double spaceBefore, double spaceAfter, MenuOptionCallback callback, int code);
    void activate(int key) override;

    int code;
};

}  // namespace tumblast
