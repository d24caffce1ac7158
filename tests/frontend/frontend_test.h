#pragma once
#include <gtest/gtest.h>

#include <initializer_list>

#include "framework/settings.h"
#include "menu/menu.h"
#include "support/test_support.h"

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

    SettingsGuard savedSettings;
};

}  // namespace tumblast::test
