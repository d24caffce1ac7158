// Capturing a player's switch: the first key, mouse button or joystick button.
#include "match/key_select_menu.h"

#include <allegro.h>
#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>

#include "match/joy_control.h"
#include "match/key_control.h"
#include "match/mouse_control.h"
#include "match_test_support.h"
#include "menu/static_text.h"
#include "platform/sound_capture.h"

using namespace tumblast;
using namespace tumblast::test;

namespace {

// Fixture for the switch capture screen: a 400 by 300 menu with two text options, and two fake
// joysticks of 6 and 4 buttons. Tests show it, feed one step of input and then take over whatever
// control the menu captured.
class KeySelect : public MatchTest {
protected:
    void SetUp() override {
        MatchTest::SetUp();
        // The joystick count is saved here and restored in TearDown, so the two fake sticks do not
        // carry over into later tests.
        savedJoysticks = num_joysticks;
        num_joysticks = 2;
        joy[0].num_buttons = 6;
        joy[1].num_buttons = 4;
        menu = std::make_unique<KeySelectMenu>(400, 300);
        menu->addOption(new StaticText("Player 1", 0, 30), {0, 20, TRANSITION_SLIDE_TOP}, {0, 20, TRANSITION_ZOOM});
        menu->addOption(new StaticText("Press your switch", 15, 15), {0, 20, TRANSITION_ZOOM}, {0, 20, TRANSITION_ZOOM});
    }
    void TearDown() override {
        sounds.reset();
        menu.reset();
        num_joysticks = savedJoysticks;
        MatchTest::TearDown();
    }
    void show() {
        menu->transitionTo(MENU_SHOWN);
        // The menu is stepped 5 at a time, at most 100 times, so a menu that never finishes
        // appearing fails here and does not hang the test.
        for (int i = 0; i < 100 && menu->getState() != MENU_SHOWN; i++) menu->update(5);
        ASSERT_EQ(menu->getState(), MENU_SHOWN);
    }
    // One step of the capture screen: the keys of this step, then the menu update.
    void step(std::initializer_list<int> scancodes) {
        // The key queue is emptied first, so only this step's keys are queued, in the order given.
        clear_keybuf();
        for (int code : scancodes) press(code);
        pollKeys();
        menu->update(1);
    }
    // The select sounds played, where the sound is captured.
    void expectSounds(int n) {
        // Only SoundKeySelect creates the counter, so in the plain fixture this checks nothing.
        if (sounds) {
            EXPECT_EQ(MenuSoundCounter::count, n) << "select sounds";
        }
    }

    // These bodies run under both fixtures through CAPTURE_TEST.
    void theFirstFreeKeyBecomesTheSwitch();
    void onlyShownMenusTakeButtonsStillHeld();
    void nothingMoreAfterACapture();

    // The control the menu captures is not freed by the menu; each test takes it over and deletes
    // it.
    std::unique_ptr<KeySelectMenu> menu;
    std::unique_ptr<MenuSoundCounter> sounds;
    int savedJoysticks = 0;
};

// The same captures with the sound on, counting the select sounds.
class SoundKeySelect : public KeySelect {
protected:
    void SetUp() override {
        KeySelect::SetUp();
        REQUIRE_SOUND_CAPTURE();
        sounds = std::make_unique<MenuSoundCounter>();
    }
};

// Defines each named test twice, once per fixture, both calling the same body.
#define CAPTURE_TEST(name, body)         \
    TEST_F(KeySelect, name) { body(); }  \
    TEST_F(SoundKeySelect, name) { body(); }

void KeySelect::theFirstFreeKeyBecomesTheSwitch() {
    struct Case {
        std::initializer_list<int> keys;
        int captured;  // scancode, or -1 for nothing
    };
    // C, P, Esc, Up and Down are never captured, even all together; Space, Enter, Left and Right
    // are. With P, X, Y queued, X is taken as the first key not skipped.
    const Case cases[] = {
        {{KEY_C}, -1},
        {{KEY_P}, -1},
        {{KEY_ESC}, -1},
        {{KEY_UP}, -1},
        {{KEY_DOWN}, -1},
        {{KEY_P, KEY_ESC, KEY_C, KEY_UP, KEY_DOWN}, -1},
        {{KEY_SPACE}, KEY_SPACE},
        {{KEY_ENTER}, KEY_ENTER},
        {{KEY_LEFT}, KEY_LEFT},
        {{KEY_RIGHT}, KEY_RIGHT},
        {{KEY_P, KEY_X, KEY_Y}, KEY_X},  // the first in the queue, after the skipped one
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "first key " << *c.keys.begin() << ", " << c.keys.size() << " keys");
        MenuSoundCounter::count = 0;
        // The previous case's control was deleted by its unique_ptr, so the menu's pointer and the
        // sound count are cleared before the next case.
        menu->control = nullptr;
        show();
        step(c.keys);
        std::unique_ptr<SwitchControl> control(menu->control);
        if (c.captured < 0) {
            EXPECT_EQ(control, nullptr);
            expectSounds(0);
            continue;
        }
        auto* keyControl = dynamic_cast<KeyControl*>(control.get());
        ASSERT_NE(keyControl, nullptr);
        EXPECT_EQ(keyControl->scancode, c.captured);
        // A newly captured control is not yet bound to any tank.
        EXPECT_EQ(keyControl->tank, nullptr);
        expectSounds(1);
    }
}

TEST_F(KeySelect, AKeyComesBeforeTheMouseAndTheMouseBeforeTheJoystick) {
    // Mouse button 1, joystick 0 button 2 and the key Z are all offered in one step, and Z wins;
    // Esc before it is skipped.
    show();
    mouse_b = 1;
    joy[0].button[2].b = 1;
    step({KEY_ESC, KEY_Z});
    std::unique_ptr<SwitchControl> first(menu->control);
    auto* keyControl = dynamic_cast<KeyControl*>(first.get());
    ASSERT_NE(keyControl, nullptr);
    EXPECT_EQ(keyControl->scancode, KEY_Z);

    // With the key gone and only Esc pressed, the mouse button still held wins over the joystick
    // button.
    menu->control = nullptr;
    step({KEY_ESC});
    std::unique_ptr<SwitchControl> second(menu->control);
    auto* mouseControl = dynamic_cast<MouseControl*>(second.get());
    ASSERT_NE(mouseControl, nullptr);
    EXPECT_EQ(mouseControl->buttonMask, 1);
}

TEST_F(KeySelect, BothMouseButtonsHeldMakeASwitchOfEither) {
    show();
    mouse_b = 3;
    step({});
    std::unique_ptr<SwitchControl> control(menu->control);
    auto* mouseControl = dynamic_cast<MouseControl*>(control.get());
    ASSERT_NE(mouseControl, nullptr);
    EXPECT_EQ(mouseControl->buttonMask, 3);
    // A mask of 3 counts as down when either button, or both, is held; mask 4 alone is neither.
    for (int buttons : {1, 2, 3}) {
        mouse_b = buttons;
        EXPECT_TRUE(control->isDown()) << buttons;
    }
    mouse_b = 4;
    EXPECT_FALSE(control->isDown()) << "the middle button was not held";
}

TEST_F(KeySelect, JoystickButtonsCountBySticksThenButtons) {
    struct Case {
        std::initializer_list<std::pair<int, int>> held;
        int stick, button;
    };
    // The lowest stick wins, then the lowest button on it: stick 0 button 5 beats stick 1 button
    // 0, and button 1 beats button 4 on stick 0.
    const Case cases[] = {
        {{{1, 3}}, 1, 3},
        {{{1, 0}, {0, 5}}, 0, 5},
        {{{0, 4}, {0, 1}}, 0, 1},
    };
    for (const Case& c : cases) {
        // Clears the buttons held in the previous case.
        releaseInput();
        menu->control = nullptr;
        show();
        for (auto [stick, button] : c.held) joy[stick].button[button].b = 1;
        step({});
        std::unique_ptr<SwitchControl> control(menu->control);
        auto* joyControl = dynamic_cast<JoyControl*>(control.get());
        ASSERT_NE(joyControl, nullptr);
        EXPECT_EQ(joyControl->stick, c.stick);
        EXPECT_EQ(joyControl->button, c.button);
    }
}

void KeySelect::onlyShownMenusTakeButtonsStillHeld() {
    menu->transitionTo(MENU_SHOWN);
    // Space, and A on every step while appearing, are pressed before the menu is shown; the mouse
    // button held from then on is taken on the first shown step.
    step({KEY_SPACE});
    mouse_b = 2;
    while (menu->getState() == MENU_APPEARING) step({KEY_A});
    EXPECT_EQ(menu->control, nullptr) << "presses while appearing are lost";
    step({});
    std::unique_ptr<SwitchControl> control(menu->control);
    auto* mouseControl = dynamic_cast<MouseControl*>(control.get());
    ASSERT_NE(mouseControl, nullptr) << "the held button is taken once the menu is shown";
    EXPECT_EQ(mouseControl->buttonMask, 2);
    expectSounds(1);
}

void KeySelect::nothingMoreAfterACapture() {
    show();
    step({KEY_S});
    SwitchControl* control = menu->control;
    ASSERT_NE(control, nullptr);
    // After a capture, hiding and reshowing the menu and offering a mouse button, a joystick
    // button and two keys captures nothing new and plays no second sound.
    menu->transitionTo(MENU_HIDDEN);
    mouse_b = 1;
    joy[1].button[1].b = 1;
    step({KEY_T});
    show();
    step({KEY_U});
    EXPECT_EQ(menu->control, control);
    expectSounds(1);
    menu.reset();
    // The captured key control still reads the S key after the menu is destroyed, so the test
    // deletes it itself.
    key[KEY_S] = 1;
    EXPECT_TRUE(control->isDown()) << "the control outlives the menu";
    delete control;
}

CAPTURE_TEST(TheFirstKeyNotKeptForTheMenusAndMatchesBecomesTheSwitch, theFirstFreeKeyBecomesTheSwitch)
CAPTURE_TEST(NothingIsTakenBeforeTheMenuIsShownExceptButtonsStillHeld, onlyShownMenusTakeButtonsStillHeld)
CAPTURE_TEST(AfterACaptureNothingMoreIsTakenAndTheMenuLeavesTheControlAlone, nothingMoreAfterACapture)

}  // namespace
