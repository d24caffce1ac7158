#pragma once

namespace tumblast::sound {

// False when the device Allegro's ALSA driver would open does not open within
// a few seconds. Without libasound already loaded, Allegro has no ALSA driver
// and nothing is tried.
bool alsaDeviceAnswers(int mixRate);

}  // namespace tumblast::sound
