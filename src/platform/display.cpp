#include "platform/display.h"

#include <allegro.h>
#include <xalleg.h>
#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <pthread.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>

#include "platform/file_save.h"

namespace tumblast {

namespace {

void (*beforeLostEnd)() = nullptr;
std::atomic<bool> displayLost{false};
pthread_t mainThread;

bool onMainThread() { return pthread_equal(pthread_self(), mainThread) != 0; }

std::atomic<bool> ending{false};

// The first thread here ends the process, after beforeEnd; another waits
// for it, however long its save takes. A save already under way on another
// thread (the one at the game's end) holds the session's settings: the
// first waits for it instead of making a second one.
void end() {
    if (!ending.exchange(true)) {
        if (!waitForSaveInProgress() && beforeLostEnd) beforeLostEnd();
        _exit(1);
    }
    for (;;) pause();
}

// Nothing here calls into X again.
int onLostDisplay(Display* display) {
    std::fprintf(stderr, "X connection to %s broken.\n", DisplayString(display));
    // beforeEnd makes no X call, so the main thread, standing in the failed
    // one, cannot be half-way through it.
    // Found by Allegro's input thread instead, the loss is handed to the main
    // thread's next check; should that not come within a second (it may wait
    // on the lock this thread holds), beforeEnd runs here.
    if (onMainThread()) end();
    displayLost = true;
    for (int waited = 0; waited < 1000 && !ending; waited++) usleep(1000);
    end();
    return 0;
}

}  // namespace

void reportKeyRepeatsAsPresses() {
    if (!_xwin.display) return;
    XLOCK();
    XkbSetDetectableAutoRepeat(_xwin.display, 1, nullptr);
    XUNLOCK();
}

void endOnLostDisplay(void (*beforeEnd)()) {
    mainThread = pthread_self();
    beforeLostEnd = beforeEnd;
    XSetIOErrorHandler(onLostDisplay);
}

void endIfDisplayLost() {
    if (displayLost && onMainThread()) end();
}

}  // namespace tumblast
