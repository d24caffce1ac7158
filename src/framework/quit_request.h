#pragma once

namespace tumblast {

// SIGTERM, SIGINT, SIGQUIT and SIGHUP ask the game to quit: every screen's
// loop ends and the program shuts down as after "Exit". A second signal ends
// it at once. A lost X connection ends the program at once (exit code 1),
// beforeEnd run first: inside the failed X call on the main thread, at its
// next quitRequestedOrEndOnLostDisplay, or on the thread that found the loss
// when that check does not come within a second.
void installQuitHandlers(void (*beforeEnd)());
// Only asks.
bool quitRequested();
// Checked by the frame loop before each frame; the process may end here.
bool quitRequestedOrEndOnLostDisplay();
void requestQuit();
void clearQuitRequest();

}  // namespace tumblast
