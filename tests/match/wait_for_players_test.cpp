// The wait-for-players screen that ends every result screen.
#include <allegro.h>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "framework/fade.h"
#include "match/key_control.h"
#include "match/match.h"
#include "match_test_support.h"
#include "menu/menu.h"
#include "menu/static_text.h"
#include "platform/sound_capture.h"
#include "support/test_support.h"

using namespace tumblast;
using namespace tumblast::test;

namespace {

// A screen that appears in 20 centiseconds and hides in 10: with steps of 2.5,
// it is shown in the 9th step, and the 5th step after the one that starts the
// hide finds it hidden, which ends the wait.
Menu* makeScreen() {
    Menu* screen = new Menu(400, 300);
    screen->addOption(new StaticText("Waiting", 0, 30), {0, 20, TRANSITION_SLIDE_TOP}, {0, 10, TRANSITION_ZOOM});
    screen->addOption(new StaticText("Press", 15, 0), {5, 10, TRANSITION_ZOOM}, {0, 10, TRANSITION_ZOOM});
    return screen;
}

const int HIDE_STEPS = 5;
const int STEPS_SEEN_HIDING = HIDE_STEPS - 1;

class WaitForPlayers : public MatchTest {
protected:
    void SetUp() override {
        MatchTest::SetUp();
        savedJoysticks = num_joysticks;
        num_joysticks = 1;
        joy[0].num_buttons = 4;
    }
    void TearDown() override {
        sounds.reset();
        num_joysticks = savedJoysticks;
        MatchTest::TearDown();
    }
    // The select sounds played, where the sound is captured.
    void expectSounds(int n) {
        if (sounds) {
            EXPECT_EQ(MenuSoundCounter::count, n) << "select sounds";
        }
    }

    void computerPlayersAreReadyAtOnce();
    void aSwitchAlreadyDownCounts();
    void onlyThePlayersSwitchesCount();
    void skippingEndsOnAnyKeyOrButton();

    std::unique_ptr<MenuSoundCounter> sounds;
    // The screen's state as each step's first readiness question finds it.
    void watchStates(ScriptedControl* control, Menu* screen, std::function<bool(int ask)> ready) {
        control->onReady = [this, screen, ready](ScriptedControl& c) {
            states.push_back(screen->getState());
            return ready(c.readyAsks);
        };
    }
    // Steps in which the screen was seen hiding.
    int hidingSteps() const {
        int n = 0;
        for (int s : states) n += s == MENU_DISAPPEARING;
        return n;
    }
    int firstStepSeen(int state) const {
        for (size_t i = 0; i < states.size(); i++)
            if (states[i] == state) return static_cast<int>(i) + 1;
        return -1;
    }

    std::vector<int> states;
    int savedJoysticks = 0;
};

// The same waits with the sound on, counting the select sounds.
class SoundWaitForPlayers : public WaitForPlayers {
protected:
    void SetUp() override {
        WaitForPlayers::SetUp();
        REQUIRE_SOUND_CAPTURE();
        sounds = std::make_unique<MenuSoundCounter>();
    }
};

#define WAIT_TEST(name, body)                 \
    TEST_F(WaitForPlayers, name) { body(); }  \
    TEST_F(SoundWaitForPlayers, name) { body(); }

void WaitForPlayers::computerPlayersAreReadyAtOnce() {
    Roster roster(3);
    Menu* screen = makeScreen();
    int soundsInTheFirstStep = -1;
    watchStates(roster.controls[0], screen, [&](int ask) {
        if (ask == 2) soundsInTheFirstStep = MenuSoundCounter::count;
        return true;
    });
    {
        Match match(roster.players, 3);
        match.waitForPlayers(screen, false);
        expectSounds(3);
        if (sounds) {
            EXPECT_EQ(soundsInTheFirstStep, 3);
        }
        EXPECT_EQ(screen->getState(), MENU_HIDDEN);
        // Appearing in the first step, hiding from the second: the screen turned before it was ever shown.
        ASSERT_EQ(states.size(), 1u + HIDE_STEPS);
        EXPECT_EQ(states[0], MENU_APPEARING);
        EXPECT_EQ(firstStepSeen(MENU_SHOWN), -1);
        EXPECT_EQ(hidingSteps(), STEPS_SEEN_HIDING) << "the hide runs to its end";
        for (int i = 0; i < 3; i++)
            EXPECT_EQ(roster.controls[i]->readyAsks, 1 + HIDE_STEPS) << "every player is asked in every step";
        EXPECT_FLOAT_EQ(currentClearColor.b, 1);
        EXPECT_FLOAT_EQ(currentClearColor.g, 157 / 255.0f);
    }
    delete screen;
}

void WaitForPlayers::aSwitchAlreadyDownCounts() {
    Roster roster(2);
    delete roster.players[1]->control;
    roster.players[1]->control = new KeyControl(KEY_SPACE);
    key[KEY_SPACE] = 1;
    Menu* screen = makeScreen();
    watchStates(roster.controls[0], screen, [](int) { return true; });
    {
        Match match(roster.players, 2);
        match.waitForPlayers(screen, false);
    }
    expectSounds(2);
    ASSERT_EQ(states.size(), 1u + HIDE_STEPS);
    EXPECT_EQ(states[1], MENU_DISAPPEARING);
    delete screen;
}

// Keys, mouse and joystick buttons of nobody's switch change nothing; a player
// who lets go and presses again counts once.
void WaitForPlayers::onlyThePlayersSwitchesCount() {
    Roster roster(2);
    Menu* screen = makeScreen();
    watchStates(roster.controls[0], screen, [](int ask) {
        if (ask == 12) press(KEY_ENTER);
        if (ask == 13) mouse_b = 1;
        if (ask == 14) joy[0].button[2].b = 1;
        return ask == 20 || ask >= 22;
    });
    roster.controls[1]->onReady = [](ScriptedControl& c) { return c.readyAsks == 25; };
    {
        Match match(roster.players, 2);
        match.waitForPlayers(screen, false);
    }
    expectSounds(2);
    EXPECT_EQ(firstStepSeen(MENU_SHOWN), 9);
    EXPECT_EQ(firstStepSeen(MENU_DISAPPEARING), 26) << "hidden only once the second player pressed, in step 25";
    EXPECT_EQ(hidingSteps(), STEPS_SEEN_HIDING);
    ASSERT_EQ(states.size(), 25u + HIDE_STEPS);
    EXPECT_EQ(states.back(), MENU_HIDDEN);
    delete screen;
}

void WaitForPlayers::skippingEndsOnAnyKeyOrButton() {
    struct Case {
        const char* name;
        std::function<void()> before;  // done before the wait starts
        int atAsk;                     // the step of the press during the wait, or 0
        std::function<void()> input;
        int hideFrom;  // the first step that finds the screen hiding
    };
    const std::vector<Case> cases = {
        {"key while shown", [] {}, 12, [] { press(KEY_X); }, 13},
        {"key while appearing", [] {}, 3, [] { press(KEY_ENTER); }, 4},
        {"key pressed before the wait is flushed", [] { press(KEY_SPACE); }, 15, [] { press(KEY_Q); }, 16},
        {"mouse button held from before", [] { mouse_b = 2; }, 0, [] {}, 2},
        {"joystick button held", [] {}, 11, [] { joy[0].button[3].b = 1; }, 12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        releaseInput();
        states.clear();
        MenuSoundCounter::count = 0;
        Roster roster(2);
        Menu* screen = makeScreen();
        watchStates(roster.controls[0], screen, [&c](int ask) {
            if (ask == c.atAsk) c.input();
            return ask > 300;  // ends a wait that ignored the input, so the test fails instead of hanging
        });
        roster.controls[1]->onReady = [](ScriptedControl&) { return false; };
        c.before();
        {
            Match match(roster.players, 2);
            match.waitForPlayers(screen, true);
        }
        EXPECT_EQ(firstStepSeen(MENU_DISAPPEARING), c.hideFrom);
        EXPECT_EQ(hidingSteps(), STEPS_SEEN_HIDING);
        EXPECT_EQ(states.size(), c.hideFrom - 1u + HIDE_STEPS) << "the wait ends with the hide";
        EXPECT_EQ(screen->getState(), MENU_HIDDEN);
        expectSounds(0);  // nobody was ready
        delete screen;
    }
}

WAIT_TEST(ComputerPlayersAreReadyInTheFirstStepWithASelectSoundEach, computerPlayersAreReadyAtOnce)
WAIT_TEST(ASwitchAlreadyDownCountsInTheFirstStep, aSwitchAlreadyDownCounts)
WAIT_TEST(WithoutSkippingOnlyThePlayersOwnSwitchesCount, onlyThePlayersSwitchesCount)
WAIT_TEST(SkippingEndsOnAnyKeyOrButton, skippingEndsOnAnyKeyOrButton)

TEST_F(WaitForPlayers, APlayerWithoutAControlHoldsNobodyUp) {
    Roster roster(2);
    delete roster.players[1]->control;
    roster.players[1]->control = nullptr;
    Menu* screen = makeScreen();
    watchStates(roster.controls[0], screen, [](int ask) { return ask == 12; });
    {
        Match match(roster.players, 2);
        match.waitForPlayers(screen, false);
    }
    EXPECT_EQ(firstStepSeen(MENU_DISAPPEARING), 13);
    delete screen;
}

// Between the entrance and the press the screen rests; the press hides it at once.
TEST_F(WaitForPlayers, TheScreenRestsWhileItWaitsAndDrawsEveryFrameOfItsHide) {
    Roster roster(1);
    Menu* screen = makeScreen();
    std::vector<bool> drawn;  // by step: whether the frame before it was drawn
    roster.controls[0]->onReady = [&](ScriptedControl& c) {
        drawn.push_back(drawnSinceLastCall());
        return c.readyAsks == 200;
    };
    {
        Match match(roster.players, 1);
        match.waitForPlayers(screen, false);
    }
    ASSERT_EQ(drawn.size(), 200u + HIDE_STEPS);
    // The first frame runs two steps: the fade's time counts as a long frame.
    for (int i = 2; i < 10; i++) EXPECT_TRUE(drawn[i]) << "the entrance, step " << i + 1;
    int restingDrawn = 0;
    for (int i = 12; i < 200; i++) restingDrawn += drawn[i];
    EXPECT_LE(restingDrawn, 20);
    for (size_t i = 200; i < drawn.size(); i++) EXPECT_TRUE(drawn[i]) << "the hide, step " << i + 1;
    delete screen;
}

}  // namespace
