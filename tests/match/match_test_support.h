#pragma once
// Scripted stand-ins for the players' controls and a fast clock for the match screens.
#include <allegro.h>
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include "battlefield/tank_control.h"
#include "framework/keyboard.h"
#include "framework/settings.h"
#include "framework/sound_mixer.h"
#include "match/player.h"
#include "support/test_support.h"

namespace tumblast::test {

// What the controls saw, in order: 'R' starts a run of readiness questions,
// that is a wait-for-players screen.
inline std::string matchEvents;

// A control whose answers come from the test.
class ScriptedControl : public TankControl {
public:
    TankCommand poll(double dt) override {
        polls++;
        return onPoll ? onPoll(*this, dt) : TankCommand::None;
    }
    bool isReady() override {
        readyAsks++;
        if (matchEvents.empty() || matchEvents.back() != 'R') matchEvents += 'R';
        return onReady ? onReady(*this) : true;
    }
    ~ScriptedControl() override {
        if (deleted) *deleted = true;
    }

    std::function<TankCommand(ScriptedControl&, double)> onPoll;
    std::function<bool(ScriptedControl&)> onReady;
    int polls = 0;
    int readyAsks = 0;
    bool* deleted = nullptr;
};

// A fresh player array of count players named A, B, C... each with a scripted control.
struct Roster {
    explicit Roster(int count) : count(count) {
        static const float colours[5][3] = {{1, 0.2f, 0.2f}, {0.2f, 0.5f, 1}, {1, 0.9f, 0.1f}, {0.3f, 1, 0.3f},
                                            {1, 0.4f, 1}};
        for (int i = 0; i < count; i++) {
            controls[i] = new ScriptedControl;
            std::string name(1, static_cast<char>('A' + i));
            players[i] = new Player(name.c_str(), colours[i][0], colours[i][1], colours[i][2], 1, controls[i]);
        }
    }
    // The player of a name, wherever the match moved it.
    Player* byName(const std::string& name) const {
        for (int i = 0; i < count; i++)
            if (players[i]->name == name) return players[i];
        return nullptr;
    }
    std::string order() const {
        std::string s;
        for (int i = 0; i < count; i++) s += players[i]->name;
        return s;
    }
    Player* players[5] = {};
    ScriptedControl* controls[5] = {};  // by name: controls[0] is A's
    int count;
};

// Every match test runs on a clock that moves 25 ms per read (one logic step
// of 2.5 centiseconds per frame), with the input released, a sound mixer in
// place and the settings restored afterwards.
class MatchTest : public testing::Test {
protected:
    void SetUp() override {
        settings[SETTING_MUSIC] = 1;
        releaseInput();
        matchEvents.clear();
        FakeClock::perRead = 25000000;
        soundMixer = &mixer;
    }
    void TearDown() override {
        soundMixer = nullptr;
        releaseInput();
    }
    static void press(int scancode) { simulate_keypress(scancode << 8); }

    FakeClock clock;
    MessageRecorder messages;
    SoundMixer mixer;
    SettingsGuard savedSettings;
};

}  // namespace tumblast::test

namespace tumblast::test {

// Starts the sound library and counts the effects played at the menus' rate,
// half of 44100 Hz. Only the Sound* tests start it: they run in a process of
// their own whose output goes to a file (tests/CMakeLists.txt).
class MenuSoundCounter {
public:
    MenuSoundCounter();
    ~MenuSoundCounter();
    static inline int count = 0;
};

}  // namespace tumblast::test
