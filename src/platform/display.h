#pragma once

namespace tumblast {

// Asks the X server to send the repeats of a held key as presses alone,
// without a release before each, so the key stays down between them.
// Allegro's driver drops such a release only when the press behind it has
// already been read; on a busy machine the two arrive apart and a held key
// reads as let go and pressed again.
void reportKeyRepeatsAsPresses();

// From now on a lost X connection ends the process with exit code 1, after
// beforeEnd has run once: inside the failed X call when that is on the main
// thread, else at the main thread's next endIfDisplayLost, or on the thread
// that found the loss when that check does not come within a second. Xlib's
// own handler would call exit, whose Allegro shutdown waits forever on the
// locks held by the failed call. A save under way on another thread when the
// loss is met ends first, and beforeEnd is not run then.
void endOnLostDisplay(void (*beforeEnd)());
// On the main thread, ends the process as above when another thread found the display lost.
void endIfDisplayLost();

}  // namespace tumblast
