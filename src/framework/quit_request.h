#pragma once

namespace tumblast {

// SIGTERM and SIGINT ask the game to quit: every screen's loop ends and the
// program shuts down as after "Exit". A second signal ends it at once. A lost
// X connection ends the program at once.
void installQuitHandlers();
bool quitRequested();
void requestQuit();
void clearQuitRequest();

}  // namespace tumblast
