#include "platform/sound_library.h"

#include <allegro.h>
#include <libopenmpt/libopenmpt.h>
#include <logg.h>

#include <algorithm>
#include <cmath>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/sound_device_check.h"
#include "platform/thread_clock.h"

// Effects play on Allegro voices; the module is rendered by libopenmpt into an
// Allegro audio stream that a thread of its own keeps fed. Every Allegro call
// of the layer, from either thread, is made under `lock`.
namespace tumblast::sound {

struct Sample {
    SAMPLE* data;
    // The largest magnitude (0 to 1) from each block of BLOCK frames to the end.
    std::vector<float> peakFrom;
};

struct Song {
    openmpt_module* module = nullptr;
    AUDIOSTREAM* stream = nullptr;
    int volume = 256;
    bool stopping = false;
    int emptyBuffers = 0;
    int starts = 0;  // plays asked for
    double pace = 0;  // frames a second the device takes; 0 while not known
    int64_t paceFrames = 0;
    std::chrono::steady_clock::time_point paceFrom;
    std::thread feeder;
};

namespace {

const int MAX_CHANNELS = 32;
const int STREAM_FRAMES = 2048;  // per stream buffer: about 46 ms at 44100 Hz

struct Channel {
    int voice = -1;
    bool paused = false;
    const Sample* sample = nullptr;
    int pan = 128;
    int volume = 255;  // as asked
    int heard = 255;   // as given to the voice: lowered to keep the mix below full scale
};

std::mutex lock;
std::condition_variable wake;
bool started = false;
int rate = 44100;
int channelCount = 0;
Channel channels[MAX_CHANNELS];
std::vector<const Song*> playing;
int error = ERR_NONE;
CallObserver observer = nullptr;

void observe(const char* call, int target, int value) {
    if (observer) observer(call, target, value);
}

bool fileExists(const char* path) { return exists(path) != 0; }

const int BLOCK = 256;

// Allegro's samples are unsigned, 8 or 16 bits.
std::vector<float> peaksToTheEnd(const SAMPLE* sample) {
    int perFrame = sample->stereo ? 2 : 1;
    std::vector<float> peaks((sample->len + BLOCK - 1) / BLOCK + 1, 0.0f);
    for (long f = static_cast<long>(sample->len) - 1; f >= 0; f--) {
        for (int k = 0; k < perFrame; k++) {
            size_t i = static_cast<size_t>(f) * perFrame + k;
            float v = sample->bits == 16 ? std::abs(static_cast<const uint16_t*>(sample->data)[i] - 0x8000) / 32768.0f
                                         : std::abs(static_cast<const uint8_t*>(sample->data)[i] - 0x80) / 128.0f;
            float& p = peaks[f / BLOCK];
            p = std::max(p, v);
        }
    }
    for (size_t b = peaks.size() - 1; b-- > 0;) peaks[b] = std::max(peaks[b], peaks[b + 1]);
    return peaks;
}

// The loudest the rest of a channel's sound can be; nothing once it has ended.
// A channel not yet started has all of its sound ahead (Allegro gives no
// position for a voice that is not playing).
float peakAhead(const Channel& c) {
    int position = c.paused ? 0 : voice_get_position(c.voice);
    if (position < 0) return 0;
    size_t block = std::min(static_cast<size_t>(position / BLOCK), c.sample->peakFrom.size() - 1);
    return c.sample->peakFrom[block];
}

// A started voice that has reached its end gives its channel back.
void reclaimFinished() {
    for (int i = 0; i < channelCount; i++) {
        Channel& c = channels[i];
        if (c.voice >= 0 && !c.paused && voice_get_position(c.voice) < 0) {
            deallocate_voice(c.voice);
            c.voice = -1;
        }
    }
}

Channel* channelAt(int channel) {
    if (channel < 0 || channel >= channelCount || channels[channel].voice < 0) {
        error = ERR_INVALID_PARAM;
        return nullptr;
    }
    return &channels[channel];
}

void releaseChannels() {
    for (Channel& c : channels) {
        if (c.voice >= 0) deallocate_voice(c.voice);
        c = Channel();
    }
}

// How loud a voice can make one side of the output (0 left, 1 right), as a
// share of full scale, with Allegro's mixer at one halving per voice: a sound
// in the middle reaches half on both sides, one held to a side all of it.
float sideGain(int volume, int pan, int side) { return volume / 255.0f * (side ? pan : 255 - pan) / 255.0f; }

// Allegro adds its voices and cuts off whatever goes past full scale. When a
// sound starts, or changes while it plays, every sound playing is turned down together just
// as far as keeps their loudest moments, even all at once, below full scale
// on both sides. A sound is never turned up again while it plays: overlapping
// explosions lose some loudness rather than clip, and a sound alone over the
// music keeps its level. The music counts at its song volume.
void keepHeadroom(Channel* changed) {
    const float LIMIT = 0.98f;  // a little below full scale, for the mixer's rounding
    float loudest = 0;
    for (int side = 0; side < 2; side++) {
        float sum = 0;
        for (const Song* song : playing) sum += song->volume / 256.0f * sideGain(255, 128, side);
        for (int i = 0; i < channelCount; i++) {
            const Channel& c = channels[i];
            if (c.voice >= 0 && (!c.paused || &c == changed)) sum += peakAhead(c) * sideGain(c.volume, c.pan, side);
        }
        loudest = std::max(loudest, sum);
    }
    float gain = loudest > LIMIT ? LIMIT / loudest : 1;
    for (int i = 0; i < channelCount; i++) {
        Channel& c = channels[i];
        int heard = static_cast<int>(c.volume * gain);
        if (c.voice >= 0 && (&c == changed || heard < c.heard)) {
            c.heard = heard;
            voice_set_volume(c.voice, heard);
        }
    }
}

// Allegro wants unsigned 16-bit samples. Counts the buffers in a row that hold
// nothing of the song.
void render(Song* song, uint16_t* out) {
    int16_t frames[STREAM_FRAMES * 2];
    size_t done = openmpt_module_read_interleaved_stereo(song->module, rate, STREAM_FRAMES, frames);
    std::fill(frames + done * 2, frames + STREAM_FRAMES * 2, 0);  // past the end of a song that does not loop
    for (int i = 0; i < STREAM_FRAMES * 2; i++) out[i] = static_cast<uint16_t>(frames[i] * song->volume / 256 + 0x8000);
    song->emptyBuffers = done > 0 ? 0 : song->emptyBuffers + 1;
}

// Nothing can be heard at volume 0, on a driver without voices (the silent
// one) or once both halves of the stream hold only the silence after the end.
bool audible(const Song* song) {
    return song->volume > 0 && digi_driver->voices > 0 && song->emptyBuffers < 2 * song->stream->bufcount;
}

// Frames from the stream voice's position to the end of the half it plays: the
// stream plays one half of its sample while the other is filled, and its next
// buffer frees when the voice crosses into the other half.
int framesToNextBuffer(const AUDIOSTREAM* stream, int position) {
    int half = stream->len * stream->bufcount;
    return (position < half ? half : 2 * half) - position;
}

// Sleeps until the stream's next buffer frees, at the pace its device has
// shown: devices differ (an output into a file runs several times faster than
// real time, and in bursts). Until a second of filling has measured it, and
// again after a pause, the stream is looked at every 5 ms.
void waitForNextBuffer(std::unique_lock<std::mutex>& hold, Song* song) {
    auto wait = std::chrono::microseconds(5000);
    int position = voice_get_position(song->stream->voice);
    if (song->pace > 0 && position >= 0) {
        const double SAFETY = 1.5;  // for bursts above the measured pace
        double seconds = framesToNextBuffer(song->stream, position) / (std::max(song->pace, 1.0 * rate) * SAFETY);
        wait = std::chrono::microseconds(static_cast<int64_t>(seconds * 1e6) + 1000);
    }
    wake.wait_for(hold, wait);
}

// Counts what the stream's device takes in: its pace, measured over a second.
void countFilled(Song* song) {
    auto now = std::chrono::steady_clock::now();
    if (song->paceFrames == 0) song->paceFrom = now;
    song->paceFrames += song->stream->len;
    double seconds = std::chrono::duration<double>(now - song->paceFrom).count();
    if (seconds >= 1) {
        song->pace = song->paceFrames / seconds;
        song->paceFrames = 0;
    }
}

// The music goes on while it is not heard, as it would have played.
void skipAhead(Song* song, double seconds) {
    double position = openmpt_module_get_position_seconds(song->module) + seconds;
    double length = openmpt_module_get_duration_seconds(song->module);
    if (length <= 0) return;
    if (openmpt_module_get_repeat_count(song->module) != 0)
        position = std::fmod(position, length);
    else
        position = std::min(position, length);
    openmpt_module_set_position_seconds(song->module, position);
}

// Wakes once for each buffer while the music is heard and sleeps, with its
// voice stopped, while it is not.
void feed(Song* song) {
    std::unique_lock<std::mutex> hold(lock);
    while (!song->stopping) {
        if (!audible(song)) {
            voice_stop(song->stream->voice);
            auto quietFrom = std::chrono::steady_clock::now();
            bool over = song->emptyBuffers > 0;
            int starts = song->starts;
            wake.wait(hold, [&] { return song->stopping || audible(song); });
            if (song->stopping) break;
            if (!over && starts == song->starts)
                skipAhead(song, std::chrono::duration<double>(std::chrono::steady_clock::now() - quietFrom).count());
            voice_start(song->stream->voice);
            song->pace = 0;
            song->paceFrames = 0;
            continue;
        }
        void* buffer = get_audio_stream_buffer(song->stream);
        if (buffer) {
            render(song, static_cast<uint16_t*>(buffer));
            free_audio_stream_buffer(song->stream);
            countFilled(song);
        } else {
            waitForNextBuffer(hold, song);
        }
    }
}

}  // namespace

bool init(int mixRate, int channelsWanted) {
    std::lock_guard<std::mutex> hold(lock);
    // A device that hangs leaves the game silent, as one that fails.
    if (!alsaDeviceAnswers(mixRate)) {
        error = ERR_INIT;
        return false;
    }
    // A voice for every effect channel and one for the music. Where no device
    // can give that many, Allegro's own choice without the demand: on a machine
    // without sound, its silent driver.
    reserve_voices(channelsWanted + 1, 0);
    if (install_sound(DIGI_AUTODETECT, MIDI_NONE, nullptr) != 0) {
        reserve_voices(-1, -1);
        if (install_sound(DIGI_AUTODETECT, MIDI_NONE, nullptr) != 0) {
            error = ERR_INIT;
            return false;
        }
    }
    started = true;
    // One halving per voice, which keepHeadroom counts on.
    set_volume_per_voice(1);
    rate = mixRate;
    // A device with fewer voices keeps one of them for the music; the silent
    // driver has none, and every sound on it ends at once.
    int voices = digi_driver->voices;
    channelCount = std::min({channelsWanted, MAX_CHANNELS, voices > 0 ? voices - 1 : MAX_CHANNELS});
    error = ERR_NONE;
    return true;
}

int lastError() { return error; }

void close() {
    std::lock_guard<std::mutex> hold(lock);
    releaseChannels();
    remove_sound();
    reserve_voices(-1, -1);
    started = false;
    channelCount = 0;
}

Sample* loadSample(const char* path) {
    if (!fileExists(path)) {
        error = ERR_FILE_NOT_FOUND;
        return nullptr;
    }
    SAMPLE* data = logg_load(path);
    if (!data) {
        error = ERR_FILE_FORMAT;
        return nullptr;
    }
    return new Sample{data, peaksToTheEnd(data)};
}

void freeSample(Sample* sample) {
    std::lock_guard<std::mutex> hold(lock);
    for (Channel& c : channels) {
        if (c.voice >= 0 && voice_check(c.voice) == sample->data) {
            deallocate_voice(c.voice);
            c = Channel();
        }
    }
    destroy_sample(sample->data);
    delete sample;
}

int playPaused(Sample* sample) {
    std::lock_guard<std::mutex> hold(lock);
    observe("playPaused", -1, 0);
    if (!started) {
        error = ERR_UNINITIALIZED;
        return -1;
    }
    reclaimFinished();
    int channel = 0;
    while (channel < channelCount && channels[channel].voice >= 0) channel++;
    int voice = channel < channelCount ? allocate_voice(sample->data) : -1;
    if (voice < 0) {
        error = ERR_CHANNEL_ALLOC;
        channel = -1;
    } else {
        Channel& c = channels[channel];
        c = Channel();
        c.voice = voice;
        c.paused = true;
        c.sample = sample;
    }
    return channel;
}

void setPan(int channel, int pan) {
    std::lock_guard<std::mutex> hold(lock);
    observe("setPan", channel, pan);
    if (Channel* c = channelAt(channel)) {
        c->pan = std::clamp(pan, 0, 255);
        voice_set_pan(c->voice, c->pan);
        if (!c->paused) keepHeadroom(c);
    }
}

void setFrequency(int channel, int hz) {
    std::lock_guard<std::mutex> hold(lock);
    observe("setFrequency", channel, hz);
    // A rate of 0 would hold the channel for ever.
    if (Channel* c = channelAt(channel)) voice_set_frequency(c->voice, std::max(hz, 1));
}

void setVolume(int channel, int volume) {
    std::lock_guard<std::mutex> hold(lock);
    observe("setVolume", channel, volume);
    if (Channel* c = channelAt(channel)) {
        c->volume = std::clamp(volume, 0, 255);
        if (!c->paused) keepHeadroom(c);  // else when it starts
    }
}

void setPaused(int channel, bool paused) {
    std::lock_guard<std::mutex> hold(lock);
    observe("setPaused", channel, paused);
    Channel* c = channelAt(channel);
    if (!c) return;
    if (paused) {
        voice_stop(c->voice);
    } else {
        keepHeadroom(c);
        voice_start(c->voice);
    }
    c->paused = paused;
}

void stopAll() {
    std::lock_guard<std::mutex> hold(lock);
    for (int i = 0; i < channelCount; i++) {
        if (channels[i].voice >= 0) deallocate_voice(channels[i].voice);
        channels[i] = Channel();
    }
}

Song* loadSong(const char* path) {
    if (!fileExists(path)) {
        error = ERR_FILE_NOT_FOUND;
        return nullptr;
    }
    std::ifstream in(path, std::ios::binary);
    std::vector<char> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (!in.good() && !in.eof()) {
        error = ERR_FILE_BAD;
        return nullptr;
    }
    openmpt_module* module = openmpt_module_create_from_memory2(data.data(), data.size(), openmpt_log_func_silent,
                                                               nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    if (!module) {
        error = ERR_FILE_FORMAT;
        return nullptr;
    }
    openmpt_module_set_repeat_count(module, 0);
    Song* song = new Song;
    song->module = module;
    return song;
}

void freeSong(Song* song) {
    {
        std::lock_guard<std::mutex> hold(lock);
        song->stopping = true;
    }
    wake.notify_all();
    if (song->feeder.joinable()) song->feeder.join();
    {
        std::lock_guard<std::mutex> hold(lock);
        if (song->stream) stop_audio_stream(song->stream);
        playing.erase(std::remove(playing.begin(), playing.end(), song), playing.end());
    }
    openmpt_module_destroy(song->module);
    delete song;
}

void setSongVolume(Song* song, int volume) {
    std::lock_guard<std::mutex> hold(lock);
    observe("setSongVolume", -1, volume);
    // Asked every logic step, mostly for the volume it already has.
    int clamped = std::clamp(volume, 0, 256);
    if (clamped == song->volume) return;
    song->volume = clamped;
    keepHeadroom(nullptr);
    wake.notify_all();
}

void setSongLooping(Song* song, bool loop) {
    std::lock_guard<std::mutex> hold(lock);
    observe("setSongLooping", -1, loop);
    openmpt_module_set_repeat_count(song->module, loop ? -1 : 0);
}

bool playSong(Song* song) {
    std::lock_guard<std::mutex> hold(lock);
    observe("playSong", -1, 0);
    if (!started) {
        error = ERR_UNINITIALIZED;
        return false;
    }
    openmpt_module_set_position_seconds(song->module, 0);
    song->emptyBuffers = 0;
    song->starts++;
    if (song->stream) {  // already playing: it starts over
        wake.notify_all();
        return true;
    }
    song->stream = play_audio_stream(STREAM_FRAMES, 16, TRUE, rate, 255, 128);
    if (!song->stream) {
        error = ERR_PLAY;
        return false;
    }
    playing.push_back(song);
    keepHeadroom(nullptr);
    song->feeder = std::thread(feed, song);
    return true;
}

double feederCpuSeconds(Song* song) { return song->feeder.joinable() ? threadCpuSeconds(song->feeder) : 0; }

void setCallObserver(CallObserver o) { observer = o; }

}  // namespace tumblast::sound
