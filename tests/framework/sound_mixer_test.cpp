/*
 * Checks the sound mixer against a live sound library whose output is captured, in two ways: by
 * the exact calls it makes to the library and by the loudness of what it plays. Each call the
 * library receives is recorded as text through an observer. The observer is set only after
 * initSound and cleared before shutdownSound, so startup and shutdown never reach the record. The
 * fixture's virtual start() lets subclasses change how sound comes up: over a program folder of
 * their own making, or with an output that cannot start.
 */
#include "framework/sound_mixer.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "framework/settings.h"
#include "platform/sound_capture.h"
#include "platform/sound_library.h"
#include "support/test_support.h"

using namespace tumblast;
using namespace tumblast::test;

namespace {

const size_t SECOND = FRAMES_PER_SECOND;

// Each entry is "<call> <target> <value>". It is shared by every test and is cleared before the
// calls a test compares.
std::vector<std::string> calls;

void recordCall(const char* call, int target, int value) {
    calls.push_back(std::string(call) + " " + std::to_string(target) + " " + std::to_string(value));
}

using Calls = std::vector<std::string>;

// Sound started from the game's own data, with music and effects switched on.
class SoundMixerTest : public testing::Test {
protected:
    // The music and effects settings are switched on before start(), so a sound that comes up
    // reads them as on.
    void SetUp() override {
        REQUIRE_SOUND_CAPTURE();
        settings[SETTING_MUSIC] = 1;
        settings[SETTING_SFX] = 1;
        start();
    }
    void TearDown() override {
        // The observer goes first, so that shutdownSound's own calls are not appended to calls.
        sound::setCallObserver(nullptr);
        shutdownSound();
        settings[SETTING_MUSIC] = savedMusic;
        settings[SETTING_SFX] = savedSfx;
        programFolder = savedFolder;
    }
    virtual void start() {
        initSound();
        sound::setCallObserver(recordCall);
        calls.clear();
    }

    MessageRecorder messages;
    // These initializers run when the fixture is built, before SetUp changes the settings, so
    // TearDown restores the values the test found.
    std::string savedFolder = programFolder;
    int savedMusic = settings[SETTING_MUSIC], savedSfx = settings[SETTING_SFX];
};

TEST_F(SoundMixerTest, EverySampleAndTheSongOfTheGameLoad) {
    EXPECT_TRUE(soundStarted);
    EXPECT_EQ(messages.messages(), Calls{});
    SoundMixer mixer;
    for (int sample = 0; sample < SAMPLE_COUNT; sample++) {
        calls.clear();
        mixer.playSample(sample, 128, 0.5f, 1);
        // Five calls are made for a loaded sample: playPaused, setPan, setFrequency, setVolume and
        // setPaused, in that order. A sample that did not load makes no calls.
        EXPECT_EQ(calls.size(), 5u) << "sample " << sample << " is loaded";
    }
    calls.clear();
    mixer.playMusic(MUS_MENU, true, 0.4f);
    EXPECT_EQ(calls.size(), 3u);
}

TEST_F(SoundMixerTest, AnEffectGetsItsPanRateAndVolumeFromTheLevels) {
    struct Case {
        int effects, master, pan;
        float factor, volume;
        int hz, libraryVolume;
    } cases[] = {
        {100, 100, 128, 0.2f, 0.8f, 8820, 204},
        {100, 100, -128, 0.4f, 1, 17640, 255},  // the pan arrives unchanged
        {100, 100, 384, 0.5f, 1, 22050, 255},
        {50, 100, 200, 1, 1, 44100, 127},
        {100, 50, 0, 1, 0.8f, 44100, 102},
        {100, 100, 128, 1, 0.1f, 44100, 25},
    };
    SoundMixer mixer;
    for (const Case& c : cases) {
        mixer.setEffectsLevel(c.effects);
        mixer.setMasterLevel(c.master);
        calls.clear();
        mixer.playSample(SND_BOOM, c.pan, c.factor, c.volume);
        ASSERT_EQ(calls.size(), 5u);
        // The channel number is read from "setPan <ch> <pan>": skipping the seven characters of
        // "setPan " leaves the number up to the next space.
        std::string ch = calls[1].substr(7, calls[1].find(' ', 7) - 7);
        EXPECT_EQ(calls, (Calls{"playPaused -1 0", "setPan " + ch + " " + std::to_string(c.pan),
                                "setFrequency " + ch + " " + std::to_string(c.hz),
                                "setVolume " + ch + " " + std::to_string(c.libraryVolume), "setPaused " + ch + " 0"}));
    }
}

// The loudest twentieth of a second in [begin, end) of a capture, as RMS.
double loudestMoment(const Capture& out, size_t begin, size_t end) {
    // The windows are a twentieth of a second long and start half a window apart, so they overlap.
    // A range shorter than one window yields 0.
    const size_t window = FRAMES_PER_SECOND / 20;
    double most = 0;
    for (size_t f = begin; f + window <= end; f += window / 2) most = std::max(most, out.rms(f, f + window));
    return most;
}

// An effect alone stands out clearly over the menu music: whatever keeps
// overlapping sounds from clipping leaves a single one at its level.
TEST_F(SoundMixerTest, OneEffectIsClearlyHeardOverTheMenuMusic) {
    SoundMixer mixer;
    mixer.playMusic(MUS_MENU, true, 0.4f);
    struct Case {
        int sample;
        float frequencyFactor;
    } cases[] = {{SND_MENU_SELECT, 0.5f}, {SND_BOOM, 0.2f}};
    for (const Case& c : cases) {
        SCOPED_TRACE("sample " + std::to_string(c.sample));
        size_t from = capturedFrames();
        // Half a second of music alone before the mark gives the level the effect is measured
        // against.
        waitForCapture(from + FRAMES_PER_SECOND / 2);
        size_t mark = capturedFrames();
        mixer.playSample(c.sample, 128, c.frequencyFactor, 1);
        Capture out = waitForCapture(mark + 3 * FRAMES_PER_SECOND / 2);
        double music = loudestMoment(out, from, mark), withEffect = loudestMoment(out, mark, out.frames());
        EXPECT_GT(music, 0.01) << "the music plays";
        EXPECT_GT(withEffect, 2 * music);
    }
}

TEST_F(SoundMixerTest, TheEffectsSettingGatesEveryEffect) {
    SoundMixer mixer;
    calls.clear();
    settings[SETTING_SFX] = 0;
    mixer.playSample(SND_BOOM, 128, 0.2f, 1);
    // With the setting off, playSample returns before it loads anything onto a channel.
    EXPECT_EQ(calls, Calls{}) << "no call reaches the library";
    size_t off = capturedFrames();
    waitForCapture(off + SECOND);

    settings[SETTING_SFX] = 1;
    mixer.playSample(SND_BOOM, 128, 0.2f, 1);
    EXPECT_EQ(calls.size(), 5u);
    size_t on = capturedFrames();
    Capture out = waitForCapture(on + 2 * SECOND);
    // The range from frame 0 includes the full second waited while effects were off. No music is
    // playing in this test.
    EXPECT_EQ(out.rms(0, on), 0) << "nothing was heard while effects were off";
    EXPECT_GT(out.rms(on, on + 2 * SECOND), 0.01) << "the boom is heard";
}

TEST_F(SoundMixerTest, TheSongVolumeIsTheLevelsTimesTheVolumeItWasStartedWith) {
    SoundMixer mixer;
    // Building a mixer sets the song volume at once. Before any playMusic there is no stored
    // volume, so the value is 0.
    EXPECT_EQ(calls, Calls{"setSongVolume -1 0"}) << "no song volume has been given yet";
    calls.clear();
    mixer.playMusic(MUS_MENU, true, 0.4f);
    // 0.4 x 256 = 102.4, which is written as 102.
    EXPECT_EQ(calls, (Calls{"setSongVolume -1 102", "setSongLooping -1 1", "playSong -1 0"}));
    EXPECT_FLOAT_EQ(mixer.songVolume[MUS_MENU], 0.4f);
    struct Step {
        void (SoundMixer::*change)(int);
        int percent, songVolume;
    } steps[] = {
        {&SoundMixer::setMusicLevel, 25, 25},
        {&SoundMixer::setMasterLevel, 50, 12},  // 0.25 x 0.5 x 0.4 x 256
        {&SoundMixer::setMusicLevel, 100, 51},
        {&SoundMixer::setMasterLevel, 100, 102},
        {&SoundMixer::setMusicLevel, 0, 0},
    };
    for (const Step& s : steps) {
        calls.clear();
        (mixer.*s.change)(s.percent);
        EXPECT_EQ(calls, Calls{"setSongVolume -1 " + std::to_string(s.songVolume)}) << s.percent;
    }
    calls.clear();
    mixer.setEffectsLevel(30);
    EXPECT_EQ(calls, Calls{}) << "effects levels apply to the next effect only";
}

TEST_F(SoundMixerTest, WithMusicOffTheSongStartsSilentAndIsHeardOnceSwitchedOn) {
    settings[SETTING_MUSIC] = 0;
    SoundMixer mixer;
    // The music level starts at 0 when the music setting is off.
    EXPECT_EQ(mixer.music, 0);
    calls.clear();
    mixer.playMusic(MUS_MENU, true, 0.4f);
    EXPECT_EQ(calls, (Calls{"setSongVolume -1 0", "setSongLooping -1 1", "playSong -1 0"}));
    size_t silent = capturedFrames();
    waitForCapture(silent + 2 * SECOND);

    calls.clear();
    mixer.setMusicLevel(100);
    EXPECT_EQ(calls, Calls{"setSongVolume -1 0"}) << "the setting is read at every call";
    settings[SETTING_MUSIC] = 1;
    calls.clear();
    mixer.setMusicLevel(100);
    // Only setSongVolume is called, with no playSong, so the song keeps playing from where it was.
    EXPECT_EQ(calls, Calls{"setSongVolume -1 102"}) << "louder, not restarted";
    size_t heard = capturedFrames();
    Capture out = waitForCapture(heard + 2 * SECOND);
    EXPECT_EQ(out.rms(0, heard), 0);
    // The first second after the change is not measured.
    EXPECT_GT(out.rms(heard + SECOND, heard + 2 * SECOND), 0.01);
}

TEST_F(SoundMixerTest, NoFreeChannelIsReportedAndTheEffectSkipped) {
    sound::Sample* sample = sound::loadSample((binaryFolder() + "snd/boom.ogg").c_str());
    ASSERT_NE(sample, nullptr);
    // Thirty-two paused plays of a sample loaded directly fill the channels before the mixer asks
    // for one.
    for (int i = 0; i < 32; i++) ASSERT_GE(sound::playPaused(sample), 0);
    SoundMixer mixer;
    calls.clear();
    mixer.playSample(SND_SHOOT, 128, 0.2f, 1);
    // Only the failed playPaused is made. The pan, rate, volume and unpause calls for that effect
    // are skipped.
    EXPECT_EQ(calls, Calls{"playPaused -1 0"});
    EXPECT_EQ(messages.messages(), Calls{"FMOD Error: Failed to allocate a new channel"});
    sound::freeSample(sample);
}

TEST_F(SoundMixerTest, ASongThatCannotStartIsReportedWithItsVolume) {
    SoundMixer mixer;
    sound::close();  // the library gone from under the mixer
    mixer.playMusic(MUS_MENU, true, 0.4f);
    // The reported 102 is the song volume 0.4 x 256.
    EXPECT_EQ(messages.messages(), Calls{"FMOD Error: This command failed because FSOUND_Init was not called 102"});
    EXPECT_FLOAT_EQ(mixer.songVolume[MUS_MENU], 0.4f) << "kept whether the song started or not";
}

// The mixer over a program folder of the test's own making.
class SoundMixerFiles : public SoundMixerTest {
protected:
    // Sound is not started in SetUp. Each test starts it with startFrom once its files exist.
    void start() override {}
    void startFrom(const std::vector<std::string>& present, const std::string& damaged,
                   const std::string& moduleText) {
        std::string snd = folder.path() + "/snd", mus = folder.path() + "/mus";
        ASSERT_EQ(system(("mkdir -p '" + snd + "' '" + mus + "'").c_str()), 0);
        // Present samples are links to the built game's files. Any sample not listed, and not the
        // damaged one, is absent.
        for (const std::string& name : present)
            ASSERT_EQ(symlink((binaryFolder() + "snd/" + name).c_str(), (snd + "/" + name).c_str()), 0);
        if (!damaged.empty()) folder.write("snd/" + damaged, "not a sound at all");
        if (!moduleText.empty()) folder.write("mus/menu.mod", moduleText);
        // The program folder is set before initSound, because loading reads through it. The base
        // TearDown puts the saved folder back.
        programFolder = folder.path() + "/";
        initSound();
        sound::setCallObserver(recordCall);
        calls.clear();
    }
    TempDir folder;
};

TEST_F(SoundMixerFiles, EachSampleThatCannotLoadIsNamedAndAMissingSongPassesSilently) {
    startFrom({"boom.ogg", "shield_bounce.ogg", "menu_move.ogg", "menu_select.ogg", "time_ding.ogg", "time_buzz.ogg"},
              "shield.ogg", "");
    EXPECT_TRUE(soundStarted);
    // The missing sample (shoot) and the damaged one (shield) are both reported, in loading order.
    // Without a mus/menu.mod, nothing about the song is reported.
    EXPECT_EQ(messages.messages(),
              (Calls{"Couldn't load sound file: 'snd/shoot.ogg'", "Couldn't load sound file: 'snd/shield.ogg'"}));
    SoundMixer mixer;
    mixer.playSample(SND_SHOOT, 128, 0.2f, 1);
    mixer.playSample(SND_SHIELD, 128, 0.5f, 1);
    mixer.playMusic(MUS_MENU, true, 0.4f);
    EXPECT_EQ(calls, Calls{}) << "what did not load stays silent";
    mixer.playSample(SND_BOOM, 128, 0.2f, 1);
    EXPECT_EQ(calls.size(), 5u);
}

TEST_F(SoundMixerFiles, ADamagedSongIsReportedWithItsAbsolutePath) {
    startFrom({}, "", "not a module at all");
    std::vector<std::string> expected;
    for (const char* name : {"boom", "shoot", "shield", "shield_bounce", "menu_move", "menu_select", "time_ding",
                             "time_buzz"})
        expected.push_back(std::string("Couldn't load sound file: 'snd/") + name + ".ogg'");
    // Samples are named by their relative path, while the song is named by its absolute path,
    // followed by the library's reason on a second line.
    expected.push_back("Error loading '" + folder.path() + "/mus/menu.mod'\nUnknown file format");
    EXPECT_EQ(messages.messages(), expected);
}

// The output cannot start: one message, and the mixer keeps only its levels.
class SoundMixerWithoutOutput : public SoundMixerTest {
protected:
    void start() override {
        // The broken output must exist before initSound for startup to fail.
        broken = std::make_unique<BrokenSoundOutput>();
        SoundMixerTest::start();
    }
    void TearDown() override {
        // The base teardown, and with it shutdownSound, runs while the broken output is still in
        // place. Only then is that output released.
        SoundMixerTest::TearDown();
        broken.reset();
    }
    std::unique_ptr<BrokenSoundOutput> broken;
};

TEST_F(SoundMixerWithoutOutput, TheGameGoesOnSilent) {
    EXPECT_FALSE(soundStarted);
    EXPECT_EQ(messages.messages(), Calls{"Couldn't initialize FMOD sound.\nError initializing output device."});
    SoundMixer mixer;
    mixer.playSample(SND_BOOM, 128, 0.2f, 1);
    mixer.playMusic(MUS_MENU, true, 0.4f);
    EXPECT_FLOAT_EQ(mixer.songVolume[MUS_MENU], 0) << "playMusic changes nothing";
    mixer.setMusicLevel(40);
    // The level is still stored as a fraction of 1 (40 gives 0.4), even though no call reaches the
    // library.
    EXPECT_FLOAT_EQ(mixer.music, 0.4f);
    EXPECT_EQ(calls, Calls{});
    EXPECT_EQ(messages.messages().size(), 1u);
}

}  // namespace
