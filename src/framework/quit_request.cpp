/*
 * Merges an in-game quit flag with the platform's caught-signal flag into one answer; the
 * frame-loop check may first end the process on a lost display.
 */
#include "framework/quit_request.h"

#include <atomic>

#include "platform/display.h"
#include "platform/signals.h"

namespace tumblast {

namespace {
std::atomic<bool> asked{false};
}

void installQuitHandlers(void (*beforeEnd)()) {
    catchQuitSignals();
    endOnLostDisplay(beforeEnd);
}

bool quitRequested() { return asked || quitSignalled(); }

bool quitRequestedOrEndOnLostDisplay() {
    endIfDisplayLost();
    return quitRequested();
}

void requestQuit() { asked = true; }

// Clears both, or a caught signal would keep asking.
void clearQuitRequest() {
    asked = false;
    clearQuitSignal();
}

}  // namespace tumblast
