#include "frontend_test.h"

#include <allegro.h>

#include <cstring>

#include "framework/gl.h"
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
    std::memcpy(savedSettings, settings, sizeof settings);
    menuAutoCycle = true;
    menuCycleTimer = 0;
    releaseInput();
}

void FrontendTest::TearDown() {
    std::memcpy(settings, savedSettings, sizeof settings);
    menuAutoCycle = true;
    menuCycleTimer = 0;
    releaseInput();
}

void FrontendTest::press(std::initializer_list<int> scancodes) {
    clear_keybuf();
    for (int code : scancodes) simulate_keypress(code << 8);
    pollKeys();
}

void FrontendTest::showPage(Menu* tree, double dt) {
    keyQueue.clear();
    for (int i = 0; i < 200 && tree->getState() != MENU_SHOWN; i++) tree->update(dt);
    ASSERT_EQ(tree->getState(), MENU_SHOWN);
}

std::vector<int> FrontendTest::pixel(int x, int y) {
    unsigned char p[3];
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(x, 599 - y, 1, 1, GL_RGB, GL_UNSIGNED_BYTE, p);
    return {p[0], p[1], p[2]};
}

}  // namespace tumblast::test
