#include "framework/keyboard.h"

#include <allegro.h>
#include <gtest/gtest.h>

#include <vector>

using namespace tumblast;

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

TEST(KeyQueue, FixedScancodesMatchTheGame) {
    EXPECT_EQ(KEY_C, 3);
    EXPECT_EQ(KEY_P, 16);
    EXPECT_EQ(KEY_ESC, 59);
    EXPECT_EQ(KEY_ENTER, 67);
    EXPECT_EQ(KEY_LEFT, 82);
    EXPECT_EQ(KEY_RIGHT, 83);
    EXPECT_EQ(KEY_UP, 84);
    EXPECT_EQ(KEY_DOWN, 85);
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

}  // namespace
