#pragma once

namespace tumblast {

// SIGTERM, SIGINT, SIGQUIT and SIGHUP only set a flag, in place of their
// default action and of Allegro's handler, which shuts the library down inside
// the signal. A second one while the flag is set ends the process at once,
// or, during a save, as soon as the save is done. Installed after
// allegro_init, which puts its own handler in place.
void catchQuitSignals();
// Between these a second quit signal waits instead of ending the process;
// the release ends it then.
void holdSecondQuitSignal();
void releaseHeldQuitSignal();
// SIGPIPE ignored: output into a pipe whose reader has left (a launcher's log
// reader that died) only fails the write.
void ignoreBrokenPipes();
bool quitSignalled();
void clearQuitSignal();

}  // namespace tumblast
