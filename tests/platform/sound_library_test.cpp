/*
 * Tests of the sound library against captured output: the fixture opens it for 44100 Hz and 32
 * channels, makes a test tone with sox, and frees every sample and song it loaded before closing
 * the library. Each test plays sounds or songs, waits on the capture for a span of output frames,
 * and measures loudness per side, sounding length or clipping in chosen frame windows. restart()
 * closes and reopens the library between cases so that every case starts with all channels free.
 * The last two tests do without the fixture and open the library over an output that cannot start.
 */
#include "platform/sound_library.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "platform/sound_capture.h"
#include "support/test_support.h"

using namespace tumblast;
using namespace tumblast::test;

namespace {

const size_t SECOND = FRAMES_PER_SECOND;

// A one-row module: a looped square note on channel 1 and a pattern break, so
// the song lasts six ticks (0.12 s) unless it starts over.
std::string shortModule() {
    // The zero-filled buffer holds the header up to offset 1084, one 1024-byte pattern and 256
    // bytes of sample data, so every field not set here stays zero.
    std::string m(1084 + 1024 + 256, '\0');
    const size_t sample = 20;
    // 128 words are 256 bytes, exactly the sample data written below.
    m[sample + 23] = static_cast<char>(128);  // length in words
    m[sample + 25] = 64;                      // volume
    m[sample + 29] = static_cast<char>(128);  // loop length in words
    m[950] = 1;                               // song length
    m[951] = 127;
    std::memcpy(&m[1080], "M.K.", 4);
    const int period = 428;
    m[1084] = static_cast<char>(period >> 8);
    m[1085] = static_cast<char>(period & 0xff);
    m[1086] = 0x10;  // sample 1
    m[1084 + 4 + 2] = 0x0d;
    // Each byte's sign flips every 16 bytes, so one cycle is 32 bytes and the 256 bytes hold 8
    // cycles of a square wave.
    for (int i = 0; i < 256; i++) m[1084 + 1024 + i] = static_cast<char>((i / 16) % 2 ? 100 : -100);
    return m;
}

// SetUp opens the library; TearDown frees what the helpers recorded and only then closes it.
class SoundLibrary : public testing::Test {
protected:
    void SetUp() override {
        REQUIRE_SOUND_CAPTURE();
        ASSERT_TRUE(sound::init(44100, 32));
    }
    void TearDown() override {
        for (sound::Song* s : songs) sound::freeSong(s);
        for (sound::Sample* s : samples) sound::freeSample(s);
        sound::close();
    }
    // Cases reuse samples loaded before this call, so only channels and playback start over.
    void restart() {
        sound::close();
        ASSERT_TRUE(sound::init(44100, 32));
    }
    // Half a second of a square wave at 8000 Hz: 4000 frames.
    sound::Sample* tone() {
        std::string path = folder.path() + "/tone.ogg";
        // A failing sox only fails the expectation, so loadSample gets a missing file and callers
        // stop at their ASSERT_NE on null.
        std::string command = "sox -n -r 8000 -c 1 '" + path + "' synth 0.5 square 400 vol 0.5";
        EXPECT_EQ(std::system(command.c_str()), 0);
        sound::Sample* sample = sound::loadSample(path.c_str());
        if (sample) samples.push_back(sample);
        return sample;
    }
    // Only songs that loaded are recorded, so TearDown never frees null.
    sound::Song* song(const std::string& path) {
        sound::Song* s = sound::loadSong(path.c_str());
        if (s) songs.push_back(s);
        return s;
    }
    // The menu's module playing on a loop at full volume; null when it did not start.
    sound::Song* loopingMenuSong() {
        sound::Song* menu = song(binaryFolder() + "mus/menu.mod");
        if (!menu) return nullptr;
        sound::setSongVolume(menu, 256);
        sound::setSongLooping(menu, true);
        // A song that loaded but did not start stays recorded and is still freed in TearDown.
        return sound::playSong(menu) ? menu : nullptr;
    }
    TempDir folder;
    std::vector<sound::Sample*> samples;
    std::vector<sound::Song*> songs;
};

TEST_F(SoundLibrary, LoadFailuresNameTheirCause) {
    folder.write("text.ogg", "not a sound at all");
    folder.write("text.mod", "not a module at all");
    std::string dir = folder.path();
    struct Case {
        std::string path;
        int error;
    } cases[] = {
        {dir + "/missing.ogg", sound::ERR_FILE_NOT_FOUND},
        {dir, sound::ERR_FILE_NOT_FOUND},  // a folder is not a file
        {dir + "/text.ogg", sound::ERR_FILE_FORMAT},
        {dir + "/text.mod", sound::ERR_FILE_FORMAT},
    };
    // Each bad path goes through both loaders, and lastError is read straight after each call so
    // one loader's error cannot hide the other's.
    for (const Case& c : cases) {
        EXPECT_EQ(sound::loadSample(c.path.c_str()), nullptr) << c.path;
        EXPECT_EQ(sound::lastError(), c.error) << c.path;
        EXPECT_EQ(sound::loadSong(c.path.c_str()), nullptr) << c.path;
        EXPECT_EQ(sound::lastError(), c.error) << c.path;
    }
}

// The 4000-frame tone lasts 0.5 s at its own 8000 Hz and 0.25 s at 16000 Hz, so span is SECOND / 2
// or SECOND / 4; volume 0 must sound for no frames at all.
TEST_F(SoundLibrary, AnEffectIsHeardWithItsPanRateAndVolume) {
    sound::Sample* sample = tone();
    ASSERT_NE(sample, nullptr);
    struct Case {
        int pan, hz, volume;
        bool left, right;
        size_t span;  // frames of 44100 Hz output
    } cases[] = {
        {128, 8000, 255, true, true, SECOND / 2},
        {128, 16000, 255, true, true, SECOND / 4},
        {0, 16000, 255, true, false, SECOND / 4},
        {-128, 16000, 255, true, false, SECOND / 4},  // held to the far left
        {255, 16000, 255, false, true, SECOND / 4},
        {384, 16000, 255, false, true, SECOND / 4},  // held to the far right
        {128, 16000, 0, false, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("pan " + std::to_string(c.pan) + ", " + std::to_string(c.hz) + " Hz, volume " +
                     std::to_string(c.volume));
        restart();
        int channel = sound::playPaused(sample);
        ASSERT_GE(channel, 0);
        sound::setPan(channel, c.pan);
        sound::setFrequency(channel, c.hz);
        sound::setVolume(channel, c.volume);
        sound::setPaused(channel, false);
        // One second of capture outlasts the longest 0.5 s case, so every tone ends inside the
        // window.
        Capture out = waitForCapture(capturedFrames() + SECOND);
        EXPECT_EQ(out.rms(0, out.frames(), 0) > 0.05, c.left) << out.rms(0, out.frames(), 0);
        EXPECT_EQ(out.rms(0, out.frames(), 1) > 0.05, c.right) << out.rms(0, out.frames(), 1);
        // A side that is meant to be silent must be exactly zero, not merely below the 0.05
        // threshold.
        if (!c.left) {
            EXPECT_EQ(out.rms(0, out.frames(), 0), 0);
        }
        if (!c.right) {
            EXPECT_EQ(out.rms(0, out.frames(), 1), 0);
        }
        // The tolerance is 2% plus one frame: for a quarter second of 44100 Hz output, 11025
        // frames, about 221 frames either way.
        EXPECT_NEAR(static_cast<double>(out.soundingSpan()), c.span, c.span * 0.02 + 1);
    }
}

TEST_F(SoundLibrary, ChannelsComeBackWhenTheirSoundsEnd) {
    sound::Sample* sample = tone();
    ASSERT_NE(sample, nullptr);
    std::vector<int> taken;
    // Paused plays still hold channels; they come out numbered 0 to 31 in order.
    for (int i = 0; i < 32; i++) taken.push_back(sound::playPaused(sample));
    for (int i = 0; i < 32; i++) EXPECT_EQ(taken[i], i);
    EXPECT_EQ(sound::playPaused(sample), -1) << "every channel holds a sound, started or not";
    EXPECT_EQ(sound::lastError(), sound::ERR_CHANNEL_ALLOC);

    for (int channel : taken) {
        // At 16000 Hz each tone ends after a quarter second, so the one-second wait frees all 32
        // channels.
        sound::setFrequency(channel, 16000);
        sound::setVolume(channel, 4);
        sound::setPaused(channel, false);
    }
    waitForCapture(capturedFrames() + SECOND);  // a quarter of a second each
    for (int i = 0; i < 32; i++) EXPECT_GE(sound::playPaused(sample), 0) << i;

    // The 32 plays just made are paused and hold every channel, so the next 32 only succeed if
    // stopAll frees paused sounds as well.
    sound::stopAll();
    for (int i = 0; i < 32; i++) EXPECT_GE(sound::playPaused(sample), 0) << "after stopAll " << i;
}

// Six tones held to the left side would add up to three times full scale:
// together they are turned down below it, while one alone keeps its level.
TEST_F(SoundLibrary, SoundsPlayingTogetherStayBelowFullScale) {
    sound::Sample* sample = tone();
    ASSERT_NE(sample, nullptr);
    // Each count starts from a restart so that earlier tones cannot add to the sum.
    for (int count : {1, 6}) {
        SCOPED_TRACE(std::to_string(count) + " at once");
        restart();
        for (int i = 0; i < count; i++) {
            int channel = sound::playPaused(sample);
            ASSERT_GE(channel, 0);
            sound::setPan(channel, 0);
            sound::setFrequency(channel, 8000);
            sound::setVolume(channel, 255);
            sound::setPaused(channel, false);
        }
        Capture out = waitForCapture(capturedFrames() + SECOND);
        EXPECT_EQ(out.clipped(), 0u);
        EXPECT_EQ(out.rms(0, out.frames(), 1), 0) << "nothing on the right";
        // Only the single tone's peak is checked; with six, any level under full scale passes.
        if (count == 1) {
            EXPECT_GE(out.peak(), 0.5) << "the tone's own level, and a little more from its encoding";
        }
    }
}

TEST_F(SoundLibrary, TheSongVolumeAppliesWhileItPlays) {
    sound::Song* menu = loopingMenuSong();
    ASSERT_NE(menu, nullptr);
    // Each phase lasts two seconds but only its second half is measured, which leaves the change a
    // full second to take effect.
    size_t loud = capturedFrames();
    waitForCapture(loud + 2 * SECOND);
    sound::setSongVolume(menu, 0);
    size_t quiet = capturedFrames();
    waitForCapture(quiet + 2 * SECOND);
    sound::setSongVolume(menu, 300);  // held to 256
    size_t again = capturedFrames();
    Capture out = waitForCapture(again + 2 * SECOND);

    EXPECT_GT(out.rms(loud + SECOND, loud + 2 * SECOND), 0.02);
    EXPECT_EQ(out.rms(quiet + SECOND, quiet + 2 * SECOND), 0);
    EXPECT_GT(out.rms(again + SECOND, again + 2 * SECOND), 0.02);
}

// The feeder works while the song is heard and takes no processor time while
// it is silent.
TEST_F(SoundLibrary, TheFeederRestsWhileTheSongIsSilent) {
    sound::Song* menu = loopingMenuSong();
    ASSERT_NE(menu, nullptr);
    waitForCapture(capturedFrames() + SECOND);
    EXPECT_GT(sound::feederCpuSeconds(menu), 0);
    sound::setSongVolume(menu, 0);
    // The 200 ms rest lets the feeder settle before the baseline is read; after that a silent
    // second may cost under 0.5 ms of processor time.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    double from = sound::feederCpuSeconds(menu);
    std::this_thread::sleep_for(std::chrono::seconds(1));
    EXPECT_LT(sound::feederCpuSeconds(menu) - from, 0.0005) << "seconds of processor time in a silent second";
}

TEST_F(SoundLibrary, ASongStartsOverOnlyWhenItLoops) {
    folder.write("short.mod", shortModule());
    for (bool loop : {true, false}) {
        SCOPED_TRACE(loop ? "looping" : "once");
        restart();
        sound::Song* s = song(folder.path() + "/short.mod");
        ASSERT_NE(s, nullptr);
        sound::setSongVolume(s, 256);
        sound::setSongLooping(s, loop);
        ASSERT_TRUE(sound::playSong(s));
        // The song ends after 0.12 s, so the second second of output sounds only when the song
        // starts over.
        size_t start = capturedFrames();
        Capture out = waitForCapture(start + 2 * SECOND);
        EXPECT_GT(out.rms(start, start + SECOND), 0.01);
        double late = out.rms(start + SECOND, start + 2 * SECOND);
        if (loop)
            EXPECT_GT(late, 0.01);
        else
            EXPECT_EQ(late, 0);
    }
}

// With BrokenSoundOutput in scope, init must fail and report ERR_INIT; close still runs to leave
// the library shut.
TEST(SoundLibraryStart, AnOutputThatCannotOpenIsError3) {
    REQUIRE_SOUND_CAPTURE();
    BrokenSoundOutput broken;
    EXPECT_FALSE(sound::init(44100, 32));
    EXPECT_EQ(sound::lastError(), sound::ERR_INIT);
    sound::close();
}

// Without the fixture this test frees its sample and song by hand before closing.
TEST(SoundLibraryStart, WithoutADeviceTheSilentDriverPlaysNothing) {
    REQUIRE_SOUND_CAPTURE();
    BrokenSoundOutput broken;
    broken.letAllegroChoose();
    ASSERT_TRUE(sound::init(44100, 32));
    EXPECT_EQ(digi_card, DIGI_NONE) << "Allegro's silent driver";
    sound::Sample* sample = sound::loadSample((binaryFolder() + "snd/boom.ogg").c_str());
    sound::Song* song = sound::loadSong((binaryFolder() + "mus/menu.mod").c_str());
    ASSERT_NE(sample, nullptr);
    ASSERT_NE(song, nullptr);
    // Sounds end at once, so channels never run out.
    for (int i = 0; i < 40; i++) {
        int channel = sound::playPaused(sample);
        ASSERT_GE(channel, 0) << i;
        sound::setPaused(channel, false);
    }
    EXPECT_TRUE(sound::playSong(song));
    sound::freeSong(song);
    sound::freeSample(sample);
    sound::close();
}

}  // namespace
