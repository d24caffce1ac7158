#include "framework/game.h"

#include <jpgalleg.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "framework/gl.h"
#include "framework/keyboard.h"
#include "framework/quit_request.h"
#include "framework/screen_size.h"
#include "framework/settings.h"
#include "platform/message_box.h"
#include "platform/signals.h"

namespace tumblast {

void initAllegro() {
    // First of all: the libraries below write to stderr (ALSA without a card, a failed start-up's message).
    ignoreBrokenPipes();
    // Without a system driver (no display at all) nothing below can work.
    if (allegro_init() != 0) {
        showMessage("Error setting up display: %s", allegro_error[0] ? allegro_error : "no display found");
        std::exit(-1);
    }
    installQuitHandlers(saveSettings);
    loadSettings();
    install_allegro_gl();

    allegro_gl_set(AGL_DOUBLEBUFFER, 1);
    allegro_gl_set(AGL_COLOR_DEPTH, 32);
    allegro_gl_set(AGL_RENDERMETHOD, 1);
    int mask = AGL_COLOR_DEPTH | AGL_DOUBLEBUFFER | AGL_RENDERMETHOD;
    if (settings[SETTING_FULLSCREEN] != 0) {
        allegro_gl_set(AGL_FULLSCREEN, 1);
        mask |= AGL_FULLSCREEN;
    } else {
        allegro_gl_set(AGL_WINDOWED, 1);
        mask |= AGL_WINDOWED;
    }
    allegro_gl_set(AGL_REQUIRE, mask);
    set_color_depth(32);
    request_refresh_rate(100);

    // AllegroGL makes a window of its own; the caption must be set before the
    // mode or it lands on a hidden one.
    set_window_title("Tumblast");

    if (set_gfx_mode(GFX_OPENGL, SCREEN_WIDTH, SCREEN_HEIGHT, 0, 0) != 0) {
        allegro_gl_set(AGL_SUGGEST, mask);
        if (set_gfx_mode(GFX_OPENGL, SCREEN_WIDTH, SCREEN_HEIGHT, 0, 0) != 0) {
            showMessage("Error setting up display: %s", allegro_error);
            std::exit(-1);
        }
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(500));

    // No timer: its thread would wake a thousand times a second for nothing,
    // since nothing of the game waits through Allegro's rest or timer callbacks.
    installKeyboard();
    install_mouse();
    install_joystick(JOY_TYPE_AUTODETECT);
    jpgalleg_init();
}

void setupProjection() {
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0, SCREEN_WIDTH, SCREEN_HEIGHT, 0, 5, -5);
    glMatrixMode(GL_MODELVIEW);
    glClearColor(0, 0, 0, 1);
}

void initGame() {
    initAllegro();
    setupProjection();
    set_window_title("Tumblast");
    if (set_display_switch_mode(SWITCH_BACKGROUND) == -1) set_display_switch_mode(SWITCH_BACKAMNESIA);
    set_close_button_callback(nullptr);
}

void shutdownGame() { saveSettings(); }

}  // namespace tumblast
