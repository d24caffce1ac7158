#pragma once
#include "menu/menu_option.h"

namespace tumblast {

// Opens a page of its own, which it owns.
class DescenderOption : public MenuOption {
public:
    DescenderOption(const char* text, double spaceBefore, double spaceAfter, MenuOptionCallback callback,
                    Menu* submenu);
    ~DescenderOption() override;
    // The entry's page becomes the parent of the page it opens.
    void setMenu(Menu* m) override;
    void activate(int key) override;

    Menu* submenu;
};

}  // namespace tumblast
