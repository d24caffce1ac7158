#pragma once

namespace tumblast {

// SIGTERM and SIGINT ask the game to quit: every screen's loop ends and the
// program shuts down as after "Exit". A second signal ends it at once. A lost
// X connection ends the program at once, the settings saved where that is
// safe: inside the failed X call on the main thread, or at its next check.
void installQuitHandlers();
// Checked by every frame loop of the main thread.
bool quitRequested();
void requestQuit();
void clearQuitRequest();

}  // namespace tumblast
