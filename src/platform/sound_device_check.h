#pragma once

namespace tumblast::sound {

// False when the device Allegro's ALSA driver would open does not open within
// a few seconds. Without libasound already loaded, Allegro has no ALSA driver
// and nothing is tried.
bool alsaDeviceAnswers(int mixRate);

// In the fresh copy alsaDeviceAnswers starts, opens the device and ends the
// process; in any other it returns at once. First thing in main, before the
// game starts anything a copy must not.
void answerDeviceProbe();

}  // namespace tumblast::sound
