#include "platform/sound_library.h"

// Placeholder until the mixer is written: starts, loads nothing.
namespace tumblast::sound {

namespace {
int error = ERR_NONE;
}

bool init(int, int) { return true; }
int lastError() { return error; }
void close() {}
Sample* loadSample(const char*) {
    error = ERR_FILE_NOT_FOUND;
    return nullptr;
}
void freeSample(Sample*) {}
int playPaused(Sample*) { return -1; }
void setPan(int, int) {}
void setFrequency(int, int) {}
void setVolume(int, int) {}
void setPaused(int, bool) {}
void stopAll() {}
Song* loadSong(const char*) {
    error = ERR_FILE_NOT_FOUND;
    return nullptr;
}
void freeSong(Song*) {}
void setSongVolume(Song*, int) {}
void setSongLooping(Song*, bool) {}
bool playSong(Song*) { return false; }

}  // namespace tumblast::sound
