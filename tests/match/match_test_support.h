#pragma once
// Helpers shared by the match tests.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <initializer_list>
#include <string>
#include <vector>

#include "framework/gl.h"
#include "framework/random.h"
#include "framework/settings.h"
#include "framework/sound_mixer.h"
#include "platform/sound_library.h"
#include "support/screen_pixels.h"
#include "support/test_support.h"

namespace tumblast::test {

// Random numbers from a script (0 to 32767 each); once it runs out, `fill`.
class ScriptedRandom {
public:
    explicit ScriptedRandom(std::initializer_list<int> values = {}, int fill_ = 16384) {
        script.assign(values);
        next = 0;
        fill = fill_;
        reads = 0;
        setRandomSource(source);
    }
    ~ScriptedRandom() { setRandomSource(nullptr); }
    static void set(std::initializer_list<int> values) {
        script.assign(values);
        next = 0;
    }
    static inline std::vector<int> script;
    static inline std::size_t next = 0;
    static inline int fill = 16384;
    static inline int reads = 0;

private:
    static int source() {
        reads++;
        return next < script.size() ? script[next++] : fill;
    }
};

// Puts every setting back as it was.
class SettingsGuard {
public:
    SettingsGuard() { std::copy(settings, settings + SETTING_COUNT, saved); }
    ~SettingsGuard() { std::copy(saved, saved + SETTING_COUNT, settings); }

private:
    int saved[SETTING_COUNT];
};

// Starts the sound (on Allegro's silent driver when there is no device) with a
// mixer and notes every effect that reaches the sound layer, by its rate and
// volume; stops it all again at the end.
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
    MessageRecorder messages;
    int savedSfx;
    SoundMixer* savedMixer;
    SoundMixer mixer;
};

// The whole back buffer, for comparing two drawings.
inline std::vector<unsigned char> backBuffer() {
    std::vector<unsigned char> data(800 * 600 * 4);
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, 800, 600, GL_RGBA, GL_UNSIGNED_BYTE, data.data());
    return data;
}

inline void clearTo(float r, float g, float b) {
    glClearColor(r, g, b, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glClearColor(0, 0, 0, 1);
}

}  // namespace tumblast::test
