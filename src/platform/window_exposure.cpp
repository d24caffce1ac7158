/*
 * Polls a second X connection for Expose and MapNotify events on Allegro's window and selects them
 * again whenever the window handle changes; once opening that connection fails, the watch stays
 * off.
 */
#include "platform/window_exposure.h"

#include <allegro.h>
#include <xalleg.h>

namespace tumblast {

namespace {
// A connection of our own: Allegro's thread reads every event of its own.
Display* watcher = nullptr;
Window watched = 0;
bool unwatchable = false;
}  // namespace

bool takeWindowExposure() {
    Window window = _xwin.window;
    if (!window || !_xwin.display || unwatchable) return false;
    if (!watcher) {
        watcher = XOpenDisplay(DisplayString(_xwin.display));
        unwatchable = !watcher;
        if (unwatchable) return false;
    }
    // A newly watched window counts as exposed at once, because this connection never receives
    // events from before its selection.
    if (window != watched) {
        XSelectInput(watcher, window, ExposureMask | StructureNotifyMask);
        XFlush(watcher);
        watched = window;
        return true;
    }
    bool exposed = false;
    while (XPending(watcher)) {
        XEvent event;
        XNextEvent(watcher, &event);
        exposed = exposed || event.type == Expose || event.type == MapNotify;
    }
    return exposed;
}

}  // namespace tumblast
