#pragma once
#include <string>
#include <vector>

#include "menu/descender_option.h"

namespace tumblast {

// A setting with named values: "label:" on the left, the value's name on the
// right. Left and Right step the value; any other press opens a page listing
// every name, where a pick stores it and comes back.
class MultiOption : public DescenderOption {
public:
    // names: comma-separated; blanks next to the commas belong to the names.
    MultiOption(const char* label, int* value, const char* names, double spaceBefore, double spaceAfter,
                MenuOptionCallback callback, MenuOptionCallback choiceCallback);
    bool handlesLeftRight() override;
    void activate(int key) override;
    void draw(double x, double y) override;
    void addLook(Look& look) override;

    // The index of the name shown: the value, held inside the list.
    int shownIndex();

    std::vector<std::string> names;
    int* value;
};

}  // namespace tumblast
