#pragma once
#include <allegro.h>
#include <gtest/gtest.h>

#include <initializer_list>

#include "framework/keyboard.h"
#include "framework/settings.h"
#include "menu/menu.h"
#include "support/test_support.h"

namespace tumblast::test {

// Keeps settings, the shared menu state and Allegro's input as each test found
// them, and steps menus with nothing but the keys a test presses.
class MenuScreenTest : public testing::Test {
protected:
    void SetUp() override { resetMenuState(); }
    void TearDown() override { resetMenuState(); }

    // This step's key queue holds exactly these scancodes, in order.
    static void press(std::initializer_list<int> scancodes) {
        clear_keybuf();
        for (int code : scancodes) simulate_keypress(code << 8);
        pollKeys();
    }
    // Updates until the open page reports the state, at most `limit` steps; false if it never did.
    static bool runUntil(Menu* page, int state, double dt = 10, int limit = 200) {
        for (int i = 0; i < limit; i++) {
            if (page->getState() == state) return true;
            page->update(dt);
        }
        return page->getState() == state;
    }
    // Updates until the open page is shown, with nothing pressed.
    static void showPage(Menu* page, double dt = 10) {
        keyQueue.clear();
        ASSERT_TRUE(runUntil(page, MENU_SHOWN, dt));
    }

    SettingsGuard savedSettings;

private:
    static void resetMenuState() {
        menuAutoCycle = true;
        menuCycleTimer = 0;
        releaseInput();
    }
};

}  // namespace tumblast::test
