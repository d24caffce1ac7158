#pragma once

// Our own small sound library: mixes effects on 32 channels and streams one
// tracker module in the background. Codes follow the error table of the mixer.
namespace tumblast::sound {

enum Error {
    ERR_NONE = 0,
    ERR_BUSY = 1,
    ERR_UNINITIALIZED = 2,
    ERR_INIT = 3,
    ERR_ALLOCATED = 4,
    ERR_PLAY = 5,
    ERR_OUTPUT_FORMAT = 6,
    ERR_COOPERATIVE_LEVEL = 7,
    ERR_CREATE_BUFFER = 8,
    ERR_FILE_NOT_FOUND = 9,
    ERR_FILE_FORMAT = 10,
    ERR_FILE_BAD = 11,
    ERR_MEMORY = 12,
    ERR_VERSION = 13,
    ERR_INVALID_PARAM = 14,
    ERR_NO_EAX = 15,
    ERR_CHANNEL_ALLOC = 16,
    ERR_RECORD = 17,
    ERR_MEDIAPLAYER = 18,
};

struct Sample;
struct Song;

bool init(int mixRate, int channels);
int lastError();
// Samples and songs are freed before the layer is closed.
void close();

// Whole samples in memory, played once.
Sample* loadSample(const char* path);
void freeSample(Sample* sample);
// A free channel holding the sample, silent until unpaused; -1 when none is free.
int playPaused(Sample* sample);
void setPan(int channel, int pan);
void setFrequency(int channel, int hz);
void setVolume(int channel, int volume);  // 0 to 255
void setPaused(int channel, bool paused);
void stopAll();

Song* loadSong(const char* path);
void freeSong(Song* song);
void setSongVolume(Song* song, int volume);  // 0 to 256, also while playing
void setSongLooping(Song* song, bool loop);
bool playSong(Song* song);
// CPU time the song's feeder thread has used, in seconds; 0 before it plays.
double feederCpuSeconds(Song* song);

// Tests watch the calls that reach the layer, as they arrive (target: the
// channel, or -1); null stops watching.
using CallObserver = void (*)(const char* call, int target, int value);
void setCallObserver(CallObserver observer);

}  // namespace tumblast::sound
