/*
 * Captures a control for a player. On each input pass, until one is taken, it tries three sources
 * in turn: the first queued key that is not reserved, then any held mouse button, then the first
 * held joystick button. Whichever it takes, it plays the select sound.
 */
#include "match/key_select_menu.h"

#include <allegro.h>

#include "framework/keyboard.h"
#include "framework/sound_mixer.h"
#include "match/joy_control.h"
#include "match/key_control.h"
#include "match/mouse_control.h"

namespace tumblast {

KeySelectMenu::KeySelectMenu(double x, double y) : Menu(x, y) {}

namespace {

// The menu keys (resume and move the highlight) and the match keys (pause, leave).
bool isReservedKey(int scancode) {
    return scancode == KEY_C || scancode == KEY_P || scancode == KEY_ESC || scancode == KEY_UP ||
           scancode == KEY_DOWN;
}

void playSelect() {
    if (soundMixer) soundMixer->playSample(SND_MENU_SELECT, 128, 0.5f, 1.0f);
}

}  // namespace

void KeySelectMenu::handleInput() {
    // Once a control is taken, later presses are ignored.
    if (control) return;
    for (int code : keyQueue) {
        // Reserved keys are skipped, and the next queued key is tried in their place.
        if (isReservedKey(code)) continue;
        control = new KeyControl(code);
        playSelect();
        return;
    }
    if (mouse_b > 0) {
        // mouse_b is passed as it stands, the bitmask of the buttons held now.
        control = new MouseControl(mouse_b);
        playSelect();
        return;
    }
    poll_joystick();
    for (int i = 0; i < num_joysticks; i++) {
        for (int j = 0; j < joy[i].num_buttons; j++) {
            if (!joy[i].button[j].b) continue;
            control = new JoyControl(i, j);
            playSelect();
            return;
        }
    }
}

}  // namespace tumblast
