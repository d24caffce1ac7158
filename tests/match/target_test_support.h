#pragma once
// Helpers of the target mode and computer player tests.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "battlefield/battlefield_test_support.h"
#include "framework/gl.h"
#include "framework/settings.h"
#include "framework/sound_mixer.h"
#include "platform/sound_library.h"
#include "support/screen_pixels.h"
#include "support/test_support.h"

namespace tumblast::test {

// Starts the sound with a mixer and notes every effect that reaches the sound
// layer, by its rate and volume; stops it all again at the end. Only Sound*
// tests use it: they run in a process of their own whose output goes to a
// file (tests/CMakeLists.txt). Make a MessageRecorder first.
class SoundWatch {
public:
    struct Effect {
        int hz, volume;
        bool operator==(const Effect& o) const { return hz == o.hz && volume == o.volume; }
    };

    SoundWatch() : savedSfx(settings[SETTING_SFX]), savedMixer(soundMixer) {
        settings[SETTING_SFX] = 1;
        initSound();
        soundMixer = &mixer;
        effects().clear();
        sound::setCallObserver(observe);
    }
    ~SoundWatch() {
        sound::setCallObserver(nullptr);
        soundMixer = savedMixer;
        shutdownSound();
        settings[SETTING_SFX] = savedSfx;
    }
    static std::vector<Effect>& effects() {
        static std::vector<Effect> list;
        return list;
    }
    // Effects played at this rate since the last clear.
    static int count(int hz) {
        int n = 0;
        for (const Effect& e : effects()) n += e.hz == hz;
        return n;
    }
    static void clear() { effects().clear(); }

    static const int DING_HZ = 22050;  // 0.5 x 44100
    static const int BUZZ_HZ = 17640;  // 0.4 x 44100

private:
    static void observe(const char* call, int, int value) {
        std::string c = call;
        if (c == "setFrequency") effects().push_back({value, -1});
        if (c == "setVolume" && !effects().empty()) effects().back().volume = value;
    }
    int savedSfx;
    SoundMixer* savedMixer;
    SoundMixer mixer;
};

// The whole back buffer, for comparing two drawings.
inline ScreenPixels backBuffer() { return ScreenPixels(); }

// The smallest box (edges included, y down) around the pixels that are not black.
using Box = ScreenPixels::Box;
inline Box drawnBox() { return ScreenPixels().boxNot({0, 0, 0}); }

inline void clearTo(float r, float g, float b) {
    glClearColor(r, g, b, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glClearColor(0, 0, 0, 1);
}

}  // namespace tumblast::test
