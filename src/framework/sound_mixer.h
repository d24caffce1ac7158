#pragma once

#include "framework/screen_size.h"

namespace tumblast {

enum SoundId {
    SND_BOOM = 0,
    SND_SHOOT,
    SND_SHIELD,
    SND_SHIELD_BOUNCE,
    SND_MENU_MOVE,
    SND_MENU_SELECT,
    SND_TIME_DING,
    SND_TIME_BUZZ,
    SAMPLE_COUNT
};
enum SongId { MUS_MENU = 0, SONG_COUNT };

// Starts the sound library and loads the samples and the song.
void initSound();
// Frees every sound and closes the library.
void shutdownSound();
void stopAllSounds();

extern bool soundStarted;

// The levels through which every effect and the music are played.
class SoundMixer {
public:
    SoundMixer();
    void playSample(int sample, int pan, float frequencyFactor, float volume);
    void playMusic(int song, bool loop, float volume);
    void setMusicLevel(int percent);
    void setEffectsLevel(int percent);
    void setMasterLevel(int percent);

    float effects;
    float music;
    float master;
    float songVolume[SONG_COUNT];

private:
    void applySongVolume();
};

extern SoundMixer* soundMixer;

const char* fmodErrorText(int code);

// The pan of a sound made at screen x: 128 in the middle, unclamped.
inline int panAt(double x) { return static_cast<int>((x - SCREEN_WIDTH / 2) * 256 / (SCREEN_WIDTH / 2)) + 128; }

}  // namespace tumblast
