#pragma once
#include "menu/menu_option.h"

namespace tumblast {

// "Back": leaves its page for the page that opened it.
class AscenderOption : public MenuOption {
public:
    AscenderOption(const char* text, double spaceBefore, double spaceAfter, MenuOptionCallback callback);
    void activate(int key) override;

protected:
    // The page this entry returns to, or null when its page was opened by no one.
    Menu* returnPage();
};

}  // namespace tumblast
