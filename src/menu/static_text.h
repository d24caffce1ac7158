#pragma once
#include "menu/menu_option.h"

namespace tumblast {

// A line that is never highlighted: titles, remarks, result lines.
class StaticText : public MenuOption {
public:
    StaticText(const char* text, double spaceBefore, double spaceAfter);
    bool isSelectable() override;
    // Passes the highlight on to the neighbour in the direction it came from.
    void highlight(int direction) override;
    void unhighlight(int direction) override;
};

}  // namespace tumblast
