/*
 * Shared setup for menu tests. recordActivation appends each entry and key to the global
 * activations log, which MenuTest clears before every test. MenuTest also sets cycle speed 2 and
 * releases the test joystick button, restoring the real joystick count both before and after each
 * test. holdJoystickButton fakes a single stick by writing Allegro's joystick globals directly.
 * BackBuffer clears the GL colour buffer and finds the box around every pixel that is not black.
 */
#include "menu_test_support.h"

#include <allegro.h>


namespace tumblast::test {

std::vector<Activation> activations;

int recordActivation(MenuOption* entry, int key) {
    activations.push_back({entry, key});
    return 0;
}

void MenuTest::SetUp() {
    MenuScreenTest::SetUp();
    // The count is saved before holdJoystickButton overwrites it with 1. Saving it afterwards
    // would record the fake stick instead.
    savedJoysticks = num_joysticks;
    settings[SETTING_CYCLE_SPEED] = 2;
    activations.clear();
    holdJoystickButton(false);
    // The release leaves one fake stick in place, so the real count is put back. A test that holds
    // the button then sets 1 again.
    num_joysticks = savedJoysticks;
}

void MenuTest::TearDown() {
    // The release and restore happen before the base teardown, so the next test starts with the
    // real joystick count.
    holdJoystickButton(false);
    num_joysticks = savedJoysticks;
    MenuScreenTest::TearDown();
}

// One stick with two buttons, the second held or not.
void MenuTest::holdJoystickButton(bool held) {
    // Button 0 is always up. Only button 1 follows the held flag.
    num_joysticks = 1;
    joy[0].num_buttons = 2;
    joy[0].button[0].b = 0;
    joy[0].button[1].b = held ? 1 : 0;
}

void BackBuffer::clear(float r, float g, float b) {
    // The clear colour stays set afterwards and is used by any later clear.
    glClearColor(r, g, b, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glLoadIdentity();
}

bool BackBuffer::litBox(int& left, int& top, int& right, int& bottom) const {
    // The box covers every pixel that is not black. The out-parameters are written even when the
    // box is empty.
    ScreenPixels::Box box = pixels.boxNot({0, 0, 0});
    left = box.left;
    top = box.top;
    right = box.right;
    bottom = box.bottom;
    return !box.empty();
}

}  // namespace tumblast::test
