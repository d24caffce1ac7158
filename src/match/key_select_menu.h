#pragma once
#include "menu/menu.h"

namespace tumblast {

class SwitchControl;

// A page that ignores its entries and turns the first key, mouse button or
// joystick button pressed while it is shown into a switch control.
class KeySelectMenu : public Menu {
public:
    KeySelectMenu(double x, double y);
    void handleInput() override;

    // Null until a press is taken; handed over by the capture screen, never
    // deleted by the menu.
    SwitchControl* control = nullptr;
};

}  // namespace tumblast
