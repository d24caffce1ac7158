/*
 * SetUp and TearDown both restore menu auto-cycling, reset its timer and release keyboard, mouse
 * and joystick input, so each test starts and ends alike; press simulates keys then polls, and
 * showPage updates until shown.
 */
#include "frontend_test.h"

#include <allegro.h>


#include "framework/keyboard.h"

namespace tumblast::test {

namespace {
void releaseInput() {
    clear_keybuf();
    keyQueue.clear();
    mouse_b = 0;
    for (int i = 0; i < MAX_JOYSTICKS; i++)
        for (int j = 0; j < MAX_JOYSTICK_BUTTONS; j++) joy[i].button[j].b = 0;
}
}  // namespace

void FrontendTest::SetUp() {
    menuAutoCycle = true;
    menuCycleTimer = 0;
    releaseInput();
}

void FrontendTest::TearDown() {
    menuAutoCycle = true;
    menuCycleTimer = 0;
    releaseInput();
}

void FrontendTest::press(std::initializer_list<int> scancodes) {
    clear_keybuf();
    // The scancode goes into the high byte, as simulate_keypress takes a key value.
    for (int code : scancodes) simulate_keypress(code << 8);
    pollKeys();
}

void FrontendTest::showPage(Menu* tree, double dt) {
    keyQueue.clear();
    // At most 200 updates, so a page that never shows fails the assertion instead of looping
    // forever.
    for (int i = 0; i < 200 && tree->getState() != MENU_SHOWN; i++) tree->update(dt);
    ASSERT_EQ(tree->getState(), MENU_SHOWN);
}

}  // namespace tumblast::test
