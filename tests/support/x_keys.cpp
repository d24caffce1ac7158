/*
 * Sends keys to the game window through the xdotool command and counts the presses that window
 * receives over a separate X connection. The constructor opens the display, turns on and checks
 * auto-repeat, finds the window, subscribes to its key events and moves the pointer into it; a
 * failed step records a reason in why and stops. down and up keep held current so the destructor
 * can release leftover keys.
 */
#include "support/x_keys.h"

#include <X11/XKBlib.h>
#include <X11/Xlib.h>

#include <cstdio>
#include <cstdlib>

namespace tumblast::test {

namespace {
int xdotool(const std::string& args) { return std::system(("xdotool " + args).c_str()); }
Display* x(void* display) { return static_cast<Display*>(display); }
}  // namespace

XKeys::XKeys() {
    Display* d = XOpenDisplay(nullptr);
    if (!d) {
        why = "no X display";
        return;
    }
    display = d;
    XKeyboardControl control;
    control.auto_repeat_mode = AutoRepeatModeOn;
    XChangeKeyboardControl(d, KBAutoRepeatMode, &control);
    XkbSetAutoRepeatRate(d, XkbUseCoreKbd, 660, 40);
    XKeyboardState state;
    XGetKeyboardControl(d, &state);
    if (state.global_auto_repeat != AutoRepeatModeOn) {
        why = "the X server's auto-repeat is off";
        return;
    }
    FILE* search = popen("xdotool search --onlyvisible --name '^Tumblast$' | head -1", "r");
    // A failed popen or no readable id leaves window at 0, which the next check reports.
    if (!search || std::fscanf(search, "%lu", &window) != 1) window = 0;
    if (search) pclose(search);
    if (window == 0) {
        why = "no game window";
        return;
    }
    XSelectInput(d, window, KeyPressMask | KeyReleaseMask);
    XSync(d, False);
    if (xdotool("mousemove --window " + std::to_string(window) + " 400 300") != 0) why = "xdotool failed";
}

XKeys::~XKeys() {
    for (const std::string& name : held) xdotool("keyup " + name);
    if (display) XCloseDisplay(x(display));
}

bool XKeys::down(const std::string& name) {
    held.insert(name);
    return xdotool("keydown " + name) == 0;
}

bool XKeys::up(const std::string& name) {
    held.erase(name);
    return xdotool("keyup " + name) == 0;
}

// Drains pending events without blocking; only presses count, and the total accumulates across
// calls.
int XKeys::pressesSeen() {
    XEvent event;
    while (XCheckWindowEvent(x(display), window, KeyPressMask | KeyReleaseMask, &event))
        if (event.type == KeyPress) seen++;
    return seen;
}

}  // namespace tumblast::test
