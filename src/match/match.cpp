#include "match/match.h"

#include <allegro.h>

#include <vector>

#include "framework/fade.h"
#include "framework/frame_timer.h"
#include "framework/gl.h"
#include "framework/keyboard.h"
#include "framework/quit_request.h"
#include "framework/sound_mixer.h"
#include "platform/message_box.h"
#include "framework/settings.h"
#include "framework/random.h"
#include "battlefield/background.h"
#include "battlefield/cloud.h"
#include "battlefield/tank_control.h"
#include "battlefield/theme.h"
#include "battlefield/world.h"
#include "match/player.h"
#include "menu/menu.h"
#include "menu/menu_frames.h"

namespace tumblast {

Match::Match(Player** players_, int count)
    : timer(new FrameTimer(0.01, 0.025, 2, false)), players(players_), playerCount(count) {}

Match::~Match() {
    for (int i = 0; i < playerCount; i++) delete players[i];
    delete timer;
}

namespace {

// Any key pressed in this step, or any mouse or joystick button held as last polled.
bool anyInput() {
    if (!keyQueue.empty() || mouse_b != 0) return true;
    for (int i = 0; i < num_joysticks; i++)
        for (int j = 0; j < joy[i].num_buttons; j++)
            if (joy[i].button[j].b) return true;
    return false;
}

}  // namespace

void Match::waitForPlayers(Menu* screen, bool anyKeySkips) {
    timer->reset();
    std::vector<bool> ready(playerCount, false);
    int readyCount = 0;
    fadeClearColor(55 / 255.0f, 157 / 255.0f, 1, 1, 15);
    flushKeys();
    screen->transitionTo(MENU_SHOWN);
    // Nobody to wait for: the screen shows only on its way out.
    if (readyCount >= playerCount) screen->transitionTo(MENU_HIDDEN);
    MenuFrames frames(screen, GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    while ((readyCount < playerCount || screen->getState() != MENU_HIDDEN) && !quitRequestedOrEndOnLostDisplay()) {
        double dt = timer->tick() * 100;
        double frameTime = dt * (timer->stepsLeft + 1);
        do {
            screen->update(dt);
            for (int i = 0; i < playerCount; i++) {
                // A player without a control cannot press anything; it does not hold the others up.
                TankControl* control = players[i]->control;
                bool isReady = control ? control->isReady() : true;
                if (!isReady || ready[i]) continue;
                ready[i] = true;
                readyCount++;
                if (soundMixer) soundMixer->playSample(SND_MENU_SELECT, 128, 0.5f, 1.0f);
                if (readyCount == playerCount) screen->transitionTo(MENU_HIDDEN);
            }
            pollKeys();
            if (anyKeySkips && readyCount < playerCount && anyInput()) {
                screen->transitionTo(MENU_HIDDEN);
                readyCount = playerCount;
            }
        } while (timer->nextStep() > 0);
        frames.present(frameTime);
    }
}

void Match::setMusicFromSlide(World* world) {
    double p = world->slideProgress;
    if (soundMixer) soundMixer->setMusicLevel(static_cast<int>(p * p * 100));
}

bool Match::loadBackdrop(Theme*& theme, Background*& background) {
    if (!theme) {
        theme = Theme::load("greens");
        if (!theme) {
            showMessage("Unable to load theme.");
            return false;
        }
    }
    if (!background) background = new Background(theme);
    return true;
}

void Match::addClouds(World* world, Theme* theme) {
    if (!settings[SETTING_CLOUDS]) return;
    for (int j = 0; j < theme->cloudsOnScreen; j++) {
        int picture = randomInt(0, theme->cloudsCount - 1);
        Cloud* cloud = new Cloud(theme, picture, false);
        cloud->x = randomFloat(-20, 20) + j * 800.0 / theme->cloudsOnScreen - 50;
        world->add(cloud, true);
    }
}

}  // namespace tumblast
