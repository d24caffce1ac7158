/*
 * Loads the sound samples and the menu song into banks indexed by sample and song number, and
 * plays them through the sound library at volumes scaled by a SoundMixer's levels. initSound sets
 * soundStarted and fills the banks; playback returns early until it has, and shutdownSound frees
 * and nulls them. Each final volume is the product of the effects or music level, the master level
 * and a per-call volume, with music forced to 0 when its setting is off.
 */
#include "framework/sound_mixer.h"

#include "framework/settings.h"
#include "platform/message_box.h"
#include "platform/sound_library.h"

namespace tumblast {

bool soundStarted = false;
SoundMixer* soundMixer = nullptr;

namespace {
sound::Sample* sampleBank[SAMPLE_COUNT];
sound::Song* songBank[SONG_COUNT];

// Samples come first, in sample-index order, then songs; a song's path sits at SAMPLE_COUNT plus
// its song index.
const char* soundFiles[SAMPLE_COUNT + SONG_COUNT] = {
    "snd/boom.ogg",       "snd/shoot.ogg",       "snd/shield.ogg",    "snd/shield_bounce.ogg", "snd/menu_move.ogg",
    "snd/menu_select.ogg", "snd/time_ding.ogg",  "snd/time_buzz.ogg", "mus/menu.mod",
};
}  // namespace

const char* fmodErrorText(int code) {
    static const char* const texts[] = {
        "No errors",
        "Cannot call this command after FSOUND_Init.  Call FSOUND_Close first.",
        "This command failed because FSOUND_Init was not called",
        "Error initializing output device.",
        "The output device is already in use and cannot be reused.",
        "Playing the sound failed.",
        "Soundcard does not support the features needed for this soundsystem (16bit stereo output)",
        "Error setting cooperative level for hardware.",
        "Error creating hardware sound buffer.",
        "File not found",
        "Unknown file format",
        "Error loading file",
        "Not enough memory ",
        "The version number of this file format is not supported",
        "An invalid parameter was passed to this function",
        "Tried to use an EAX command on a non EAX enabled channel or output.",
        "Failed to allocate a new channel",
        "Recording not supported on this device",
        "Required Mediaplayer codec is not installed",
    };
    // Codes outside the table, negative ones included, get a fallback text instead of reading past
    // it.
    if (code < 0 || code >= static_cast<int>(sizeof texts / sizeof texts[0])) return "Unknown error";
    return texts[code];
}

void initSound() {
    soundStarted = true;
    if (!sound::init(44100, 32)) {
        showMessage("Couldn't initialize FMOD sound.\n%s", fmodErrorText(sound::lastError()));
        soundStarted = false;
        return;
    }
    for (int i = 0; i < SAMPLE_COUNT; i++) {
        sampleBank[i] = sound::loadSample(dataPath(soundFiles[i]));
        // A sample that fails to load leaves a null slot, which playSample skips.
        if (!sampleBank[i]) showMessage("Couldn't load sound file: '%s'", soundFiles[i]);
    }
    const char* songPath = dataPath(soundFiles[SAMPLE_COUNT + MUS_MENU]);
    songBank[MUS_MENU] = sound::loadSong(songPath);
    if (!songBank[MUS_MENU]) {
        int code = sound::lastError();
        // A missing song file passes silently; other load errors are reported.
        if (code != sound::ERR_FILE_NOT_FOUND) showMessage("Error loading '%s'\n%s", songPath, fmodErrorText(code));
    }
}

void shutdownSound() {
    for (sound::Sample*& sample : sampleBank) {
        if (sample) sound::freeSample(sample);
        sample = nullptr;
    }
    for (sound::Song*& song : songBank) {
        if (song) sound::freeSong(song);
        song = nullptr;
    }
    sound::close();
    soundStarted = false;
}

void stopAllSounds() {
    if (soundStarted) sound::stopAll();
}

// songVolume starts at zero, so the constructor's applySongVolume mutes every loaded song until
// playMusic sets its volume.
SoundMixer::SoundMixer() : effects(1), music(settings[SETTING_MUSIC] ? 1.0f : 0.0f), master(1), songVolume{0} {
    applySongVolume();
}

void SoundMixer::applySongVolume() {
    // Music 1, master 1 and song volume 0.5 give 128 on the library's song volume scale.
    for (int i = 0; i < SONG_COUNT; i++)
        if (songBank[i]) sound::setSongVolume(songBank[i], static_cast<int>(music * master * songVolume[i] * 256));
}

void SoundMixer::playSample(int sample, int pan, float frequencyFactor, float volume) {
    if (sample < 0 || sample >= SAMPLE_COUNT || !sampleBank[sample] || !soundStarted || !settings[SETTING_SFX]) return;
    // Started paused so that pan, frequency and volume are set before anything is heard.
    int channel = sound::playPaused(sampleBank[sample]);
    if (channel == -1) {
        showMessage("FMOD Error: %s", fmodErrorText(sound::lastError()));
        return;
    }
    sound::setPan(channel, pan);
    // A factor of 1 gives 44100; a factor of 0.5 gives 22050.
    sound::setFrequency(channel, static_cast<int>(frequencyFactor * 44100));
    sound::setVolume(channel, static_cast<int>(effects * master * volume * 255));
    sound::setPaused(channel, false);
}

void SoundMixer::playMusic(int song, bool loop, float volume) {
    if (song < 0 || song >= SONG_COUNT || !songBank[song] || !soundStarted) return;
    int v = static_cast<int>(music * master * volume * 256);
    sound::setSongVolume(songBank[song], v);
    sound::setSongLooping(songBank[song], loop);
    if (!sound::playSong(songBank[song])) showMessage("FMOD Error: %s %d", fmodErrorText(sound::lastError()), v);
    // Remembered so that later level changes can rescale this song through applySongVolume.
    songVolume[song] = volume;
}

void SoundMixer::setMusicLevel(int percent) {
    music = settings[SETTING_MUSIC] ? percent / 100.0f : 0.0f;
    applySongVolume();
}

void SoundMixer::setEffectsLevel(int percent) { effects = percent / 100.0f; }

void SoundMixer::setMasterLevel(int percent) {
    master = percent / 100.0f;
    // Reapplies the music level at its current fraction, so songs pick up the new master; with
    // music off it stays 0.
    setMusicLevel(static_cast<int>(music * 100));
}

}  // namespace tumblast
