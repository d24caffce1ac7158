#include "framework/keyboard.h"

#include <allegro.h>
#include <gtest/gtest.h>
#include <chrono>
#include <thread>
#include <vector>

#include "framework/any_switch.h"
#include "support/x_keys.h"

using namespace tumblast;
using tumblast::test::XKeys;

namespace {

std::vector<int> queue() { return std::vector<int>(keyQueue.begin(), keyQueue.end()); }

TEST(KeyQueue, ListsEveryPressSinceThePreviousPollInOrder) {
    clear_keybuf();
    simulate_keypress((KEY_B << 8) | 'b');
    simulate_keypress((KEY_ENTER << 8) | 13);
    simulate_keypress((KEY_B << 8) | 'b');
    pollKeys();
    EXPECT_EQ(queue(), (std::vector<int>{KEY_B, KEY_ENTER, KEY_B}));
    pollKeys();
    EXPECT_TRUE(keyQueue.empty()) << "each poll replaces the queue";
}

TEST(KeyQueue, FlushDropsWaitingPressesButKeepsTheQueue) {
    clear_keybuf();
    simulate_keypress((KEY_A << 8) | 'a');
    pollKeys();
    simulate_keypress((KEY_Z << 8) | 'z');
    flushKeys();
    EXPECT_EQ(queue(), (std::vector<int>{KEY_A}));
    pollKeys();
    EXPECT_TRUE(keyQueue.empty());
}

// The mouse's buttons at each look, and whether a button counts as pressed after it.
TEST(ButtonPresses, CountAsAButtonGoesDownLikeKeys) {
    struct Look {
        int mouse;
        bool flush;  // flushKeys instead of pollKeys
        bool pressed;
        const char* what;
    };
    const Look looks[] = {
        {0, false, false, "up"},
        {1, false, true, "down"},
        {1, false, false, "still held"},
        {3, false, true, "a second button down"},
        {0, false, false, "released"},
        {2, true, false, "down before a flush"},
        {2, false, false, "held after the flush"},
        {0, false, false, "released again"},
        {4, false, true, "down again"},
    };
    for (const Look& look : looks) {
        mouse_b = look.mouse;
        if (look.flush)
            flushKeys();
        else
            pollKeys();
        EXPECT_EQ(anySwitchPressed(), look.pressed) << look.what;
    }
    mouse_b = 0;
    pollKeys();
}

}  // namespace

// The real keyboard: keys sent through the X server, which repeats a held one.
class RealKeyboard : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(keys.problem(), "");
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        pollKeys();
    }
    void TearDown() override {
        clear_keybuf();
        keyQueue.clear();
    }
    // Polls at the game's 100 per second for the given time, counting the
    // switch's presses and the polls that found it up.
    void pollFor(int milliseconds) {
        for (int t = 0; t < milliseconds; t += 10) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            pollKeys();
            for (int k : keyQueue) presses += k == KEY_SPACE;
            released += !key[KEY_SPACE];
        }
    }

    XKeys keys;
    int presses = 0, released = 0;
};

TEST_F(RealKeyboard, AKeyHeldDownIsOnePressHoweverLongItIsHeld) {
    ASSERT_TRUE(keys.down("space"));
    pollFor(100);
    released = 0;
    pollFor(2900);
    EXPECT_EQ(released, 0) << "the key stays down through the repeats";
    ASSERT_TRUE(keys.up("space"));
    pollFor(200);
    EXPECT_GT(keys.pressesSeen(), 30) << "the server repeated the held key";
    EXPECT_EQ(presses, 1);

    // Let go and pressed again, it is a new press.
    ASSERT_TRUE(keys.down("space"));
    pollFor(100);
    ASSERT_TRUE(keys.up("space"));
    pollFor(200);
    EXPECT_EQ(presses, 2);
}

TEST_F(RealKeyboard, EachKeyTheGameReadsArrivesAsItsScancode) {
    const struct {
        const char* name;
        int scancode;
    } cases[] = {
        {"Escape", KEY_ESC}, {"Return", KEY_ENTER}, {"Left", KEY_LEFT}, {"Right", KEY_RIGHT},
        {"Up", KEY_UP},      {"Down", KEY_DOWN},    {"c", KEY_C},       {"p", KEY_P},
    };
    for (const auto& c : cases) {
        std::vector<int> seen;
        ASSERT_TRUE(keys.down(c.name)) << c.name;
        // A loaded machine may take a while to deliver the press; after it,
        // a tenth of a second more shows any repeat.
        for (int waited = 0, after = 0; after < 100 && waited < 3000; waited += 10) {
            rest(10);
            pollKeys();
            seen.insert(seen.end(), keyQueue.begin(), keyQueue.end());
            if (!seen.empty()) after += 10;
        }
        ASSERT_TRUE(keys.up(c.name)) << c.name;
        rest(50);
        pollKeys();
        EXPECT_EQ(seen, std::vector<int>{c.scancode}) << c.name;
    }
}
