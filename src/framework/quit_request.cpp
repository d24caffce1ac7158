#include "framework/quit_request.h"

#include <X11/Xlib.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>

#include "framework/settings.h"

namespace tumblast {

namespace {

// Set by a signal on whichever thread it lands, read by the main thread.
std::atomic<int> quitAsked{0};
static_assert(std::atomic<int>::is_always_lock_free, "the signal handler needs a lock-free flag");
std::atomic<bool> displayLost{false};
pthread_t mainThread;

bool onMainThread() { return pthread_equal(pthread_self(), mainThread) != 0; }

void saveAndEnd() {
    saveSettings();
    _exit(1);
}

// Allegro's own handler shuts the library down inside the signal, where it
// can deadlock or abort; here the signal only asks the loops to end.
void onQuitSignal(int number) {
    if (quitAsked) {
        // Still running after the first one: end now, settings.ini as it was.
        signal(number, SIG_DFL);
        raise(number);
        return;
    }
    quitAsked = 1;
}

// Xlib's own handler calls exit, whose Allegro shutdown waits forever on the
// locks held by the X call that failed; nothing here calls into X again.
int onLostDisplay(Display* display) {
    std::fprintf(stderr, "X connection to %s broken.\n", DisplayString(display));
    // Only the main thread uses the settings file, never inside an X call,
    // which is where it stands now. Found by Allegro's input thread instead,
    // the loss is handed to the main thread's next loop check; should that
    // not come (it may wait on the lock this thread holds), the file stays as it was.
    if (onMainThread()) saveAndEnd();
    displayLost = true;
    usleep(1000000);
    _exit(1);
}

}  // namespace

void installQuitHandlers() {
    mainThread = pthread_self();
    struct sigaction action = {};
    action.sa_handler = onQuitSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
    XSetIOErrorHandler(onLostDisplay);
}

bool quitRequested() {
    if (displayLost && onMainThread()) saveAndEnd();
    return quitAsked != 0;
}

void requestQuit() { quitAsked = 1; }

void clearQuitRequest() { quitAsked = 0; }

}  // namespace tumblast
