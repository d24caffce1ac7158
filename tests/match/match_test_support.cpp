/*
 * Counts the sound library's setFrequency calls at the menus' rate while an instance lives. The
 * constructor enables effects, starts sound and then observes; the destructor stops observing
 * before shutting sound down.
 */
#include "match_test_support.h"

#include <cstring>

#include "platform/sound_library.h"

namespace tumblast::test {

namespace {
void countMenuSounds(const char* call, int, int value) {
    if (std::strcmp(call, "setFrequency") == 0 && value == 22050) MenuSoundCounter::count++;
}
}  // namespace

MenuSoundCounter::MenuSoundCounter() {
    settings[SETTING_SFX] = 1;
    initSound();
    sound::setCallObserver(countMenuSounds);
    count = 0;
}

MenuSoundCounter::~MenuSoundCounter() {
    sound::setCallObserver(nullptr);
    shutdownSound();
}

}  // namespace tumblast::test
