#include "menu/multi_option.h"

#include <allegro.h>

#include <cstring>

#include "framework/font.h"
#include "framework/look.h"
#include "framework/screen_size.h"
#include "menu/choice_option.h"
#include "menu/menu.h"
#include "menu/text_line.h"

namespace tumblast {

MultiOption::MultiOption(const char* label, int* value, const char* names, double spaceBefore, double spaceAfter,
                         MenuOptionCallback callback, MenuOptionCallback choiceCallback)
    : DescenderOption((std::string(label) + ":").c_str(), spaceBefore, spaceAfter, callback, new Menu(SCREEN_WIDTH / 2, SCREEN_HEIGHT / 2)),
      value(value) {
    submenu->addOption(makeTextLine(label, 0, 35, 0.6, 1, 1, 0, 1), {0, 30, TRANSITION_SLIDE_TOP},
                       {0, 30, TRANSITION_ZOOM});

    std::vector<char> copy(names, names + std::strlen(names) + 1);
    for (char* piece = std::strtok(copy.data(), ","); piece; piece = std::strtok(nullptr, ",")) {
        int index = static_cast<int>(this->names.size());
        submenu->addOptionStaggered(new ChoiceOption(piece, 15, 15, choiceCallback, value, index));
        this->names.emplace_back(piece);
    }
}

bool MultiOption::handlesLeftRight() { return true; }

int MultiOption::shownIndex() {
    int count = static_cast<int>(names.size());
    int v = *value;
    if (v < 0) return 0;
    if (v >= count) return count - 1;
    return v;
}

void MultiOption::activate(int key) {
    int count = static_cast<int>(names.size());
    if (key == KEY_LEFT || key == KEY_RIGHT) {
        // Without names there is no value to step to.
        if (count > 0) {
            // Each key wraps only at its own end, so a value outside the
            // list steps towards it.
            int v;
            if (key == KEY_LEFT) {
                v = *value - 1;
                if (v < 0) v = count - 1;
            } else {
                v = *value + 1;
                if (v >= count) v = 0;
            }
            *value = v;
        }
    } else if (count > 0 && menu) {
        // A page without choices could never be left again, so it is not opened.
        submenu->selectIndex(shownIndex() + 1);
        menu->openSubmenu(submenu);
    }
    MenuOption::activate(key);
}

void MultiOption::draw(double x, double y) {
    if (highlighted) drawHighlightBar(x, y);
    if (!font) return;
    int ix = static_cast<int>(x), iy = static_cast<int>(y);
    // The label starts just inside the bar's left end, the value's name ends just inside its right.
    drawShadowedText(ix - 235, iy, 0, text.c_str());
    if (names.empty()) return;
    drawShadowedText(ix + 233, iy, 1, names[shownIndex()].c_str());
}

void MultiOption::addLook(Look& look) {
    MenuOption::addLook(look);
    if (!names.empty()) look.add(names[shownIndex()]);
}

}  // namespace tumblast
