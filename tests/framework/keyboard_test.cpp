#include "framework/keyboard.h"

#include <allegro.h>
#include <gtest/gtest.h>
#include <X11/XKBlib.h>
#include <X11/Xlib.h>

#include <cstdio>
#include <cstdlib>
#include <string>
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

// The real keyboard under the X server: xdotool sends keys to the window
// under the pointer, and the server repeats a held one as a person's
// keyboard would. A second connection watches the window's key events to
// show the repeats really came.
class RealKeyboard : public testing::Test {
protected:
    void SetUp() override {
        display = XOpenDisplay(nullptr);
        ASSERT_NE(display, nullptr);
        XKeyboardControl control;
        control.auto_repeat_mode = AutoRepeatModeOn;
        XChangeKeyboardControl(display, KBAutoRepeatMode, &control);
        XkbSetAutoRepeatRate(display, XkbUseCoreKbd, 660, 40);
        XKeyboardState state;
        XGetKeyboardControl(display, &state);
        ASSERT_EQ(state.global_auto_repeat, AutoRepeatModeOn);

        FILE* search = popen("xdotool search --onlyvisible --name '^Tumblast$' | head -1", "r");
        ASSERT_NE(search, nullptr);
        unsigned long id = 0;
        if (std::fscanf(search, "%lu", &id) != 1) id = 0;
        pclose(search);
        ASSERT_NE(id, 0u) << "no game window";
        window = id;
        XSelectInput(display, window, KeyPressMask | KeyReleaseMask);
        XSync(display, False);
        ASSERT_EQ(xdotool("mousemove --window " + std::to_string(id) + " 400 300"), 0);
        rest(100);
        pollKeys();
    }
    void TearDown() override {
        if (display) XCloseDisplay(display);
        clear_keybuf();
        keyQueue.clear();
    }
    static int xdotool(const std::string& args) { return std::system(("xdotool " + args).c_str()); }

    // Polls at the game's 100 per second for the given time, counting the
    // switch's presses and the polls that found it up.
    void pollFor(int milliseconds) {
        for (int t = 0; t < milliseconds; t += 10) {
            rest(10);
            pollKeys();
            for (int k : keyQueue) presses += k == KEY_SPACE;
            released += !key[KEY_SPACE];
        }
    }
    // KeyPress events of the watched window so far.
    int serverPresses() {
        XEvent event;
        while (XCheckWindowEvent(display, window, KeyPressMask | KeyReleaseMask, &event))
            if (event.type == KeyPress) seenByServer++;
        return seenByServer;
    }

    Display* display = nullptr;
    Window window = 0;
    int presses = 0, released = 0, seenByServer = 0;
};

TEST_F(RealKeyboard, AKeyHeldDownIsOnePressHoweverLongItIsHeld) {
    ASSERT_EQ(xdotool("keydown space"), 0);
    pollFor(100);
    released = 0;
    pollFor(2900);
    EXPECT_EQ(released, 0) << "the key stays down through the repeats";
    ASSERT_EQ(xdotool("keyup space"), 0);
    pollFor(200);
    EXPECT_GT(serverPresses(), 30) << "the server repeated the held key";
    EXPECT_EQ(presses, 1);

    // Let go and pressed again, it is a new press.
    ASSERT_EQ(xdotool("keydown space"), 0);
    pollFor(100);
    ASSERT_EQ(xdotool("keyup space"), 0);
    pollFor(200);
    EXPECT_EQ(presses, 2);
}
