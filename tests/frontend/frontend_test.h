#pragma once
#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

#include "framework/settings.h"
#include "menu/menu.h"

namespace tumblast::test {

// Keeps settings, the shared menu state and Allegro's input as each test found them.
class FrontendTest : public testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // This step's key queue holds exactly these scancodes, in order.
    static void press(std::initializer_list<int> scancodes);
    // Updates the tree until its open page is shown, with nothing pressed.
    static void showPage(Menu* tree, double dt = 10);
    // The buffer pixel at (x, y), row 0 at the top: r, g, b.
    static std::vector<int> pixel(int x, int y);

    int savedSettings[SETTING_COUNT];
};

}  // namespace tumblast::test
