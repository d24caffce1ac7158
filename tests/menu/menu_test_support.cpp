#include "menu_test_support.h"

#include <allegro.h>

#include <cstring>

namespace tumblast::test {

std::vector<Activation> activations;

int recordActivation(MenuOption* entry, int key) {
    activations.push_back({entry, key});
    return 0;
}

void MenuTest::SetUp() {
    std::memcpy(savedSettings, settings, sizeof settings);
    savedJoysticks = num_joysticks;
    settings[SETTING_CYCLE_SPEED] = 2;
    menuAutoCycle = true;
    menuCycleTimer = 0;
    activations.clear();
    clear_keybuf();
    keyQueue.clear();
    mouse_b = 0;
    holdJoystickButton(false);
    num_joysticks = savedJoysticks;
}

void MenuTest::TearDown() {
    std::memcpy(settings, savedSettings, sizeof settings);
    keyQueue.clear();
    mouse_b = 0;
    holdJoystickButton(false);
    num_joysticks = savedJoysticks;
    menuAutoCycle = true;
    menuCycleTimer = 0;
}

void MenuTest::press(std::initializer_list<int> scancodes) {
    clear_keybuf();
    for (int code : scancodes) simulate_keypress(code << 8);
    pollKeys();
}

void MenuTest::showPage(Menu* page, double dt) {
    keyQueue.clear();
    ASSERT_TRUE(runUntil(page, MENU_SHOWN, dt));
}

bool MenuTest::runUntil(Menu* page, int state, double dt, int limit) {
    for (int i = 0; i < limit; i++) {
        if (page->getState() == state) return true;
        page->update(dt);
    }
    return page->getState() == state;
}

// One stick with two buttons, the second held or not.
void MenuTest::holdJoystickButton(bool held) {
    num_joysticks = 1;
    joy[0].num_buttons = 2;
    joy[0].button[0].b = 0;
    joy[0].button[1].b = held ? 1 : 0;
}

void BackBuffer::clear(float r, float g, float b) {
    glClearColor(r, g, b, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glLoadIdentity();
}

void BackBuffer::read() {
    std::vector<unsigned char> raw(800 * 600 * 3);
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, 800, 600, GL_RGB, GL_UNSIGNED_BYTE, raw.data());
    for (int row = 0; row < 600; row++) std::memcpy(&pixels[row * 2400], &raw[(599 - row) * 2400], 2400);
}

bool BackBuffer::litBox(int& left, int& top, int& right, int& bottom) const {
    left = top = 100000;
    right = bottom = -1;
    for (int y = 0; y < 600; y++)
        for (int x = 0; x < 800; x++)
            if (lit(x, y)) {
                if (x < left) left = x;
                if (x > right) right = x;
                if (y < top) top = y;
                if (y > bottom) bottom = y;
            }
    return right >= 0;
}

}  // namespace tumblast::test
