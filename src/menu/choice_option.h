#pragma once
#include "menu/ascender_option.h"

namespace tumblast {

// One value on the choice page of a MultiOption: stores its index and goes back.
class ChoiceOption : public AscenderOption {
public:
    ChoiceOption(const char* name, double spaceBefore, double spaceAfter, MenuOptionCallback callback, int* target,
                 int index);
    void activate(int key) override;

    int* target;
    int index;
};

}  // namespace tumblast
