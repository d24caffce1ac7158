#include "platform/signals.h"

#include <signal.h>

#include <atomic>
#include <initializer_list>

namespace tumblast {

namespace {

// Set on whichever thread the signal lands, read by the main thread.
std::atomic<int> signalled{0};
static_assert(std::atomic<int>::is_always_lock_free, "the signal handler needs a lock-free flag");

// -1 when nothing is held, 0 while held with none come yet, else the held signal.
std::atomic<int> held{-1};

// By the signal's own action.
void endBy(int number) {
    signal(number, SIG_DFL);
    raise(number);
}

void onQuitSignal(int number) {
    // Two at once on two threads: one of them finds the other's.
    if (signalled.exchange(1)) {
        // Still running after the first one: end now, or once the save is done.
        int none = 0;
        if (held.compare_exchange_strong(none, number) || none > 0) return;
        endBy(number);
    }
}

}  // namespace

void catchQuitSignals() {
    struct sigaction action = {};
    action.sa_handler = onQuitSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int number : {SIGTERM, SIGINT, SIGQUIT, SIGHUP}) sigaction(number, &action, nullptr);
}

void holdSecondQuitSignal() { held = 0; }

void releaseHeldQuitSignal() {
    int number = held.exchange(-1);
    if (number > 0) endBy(number);
}

void ignoreBrokenPipes() { signal(SIGPIPE, SIG_IGN); }

bool quitSignalled() { return signalled != 0; }

void clearQuitSignal() { signalled = 0; }

}  // namespace tumblast
