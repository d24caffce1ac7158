#include "menu/choice_option.h"

namespace tumblast {

ChoiceOption::ChoiceOption(const char* name, double spaceBefore, double spaceAfter, MenuOptionCallback callback,
                           int* target, int index)
    : AscenderOption(name, spaceBefore, spaceAfter, callback), target(target), index(index) {}

void ChoiceOption::activate(int key) {
    // Like "Back", a choice on a page that nothing opened does nothing at all.
    if (!returnPage()) return;
    if (target) *target = index;
    AscenderOption::activate(key);
}

}  // namespace tumblast
