/*
 * Holds the screens and field loop that a match mode builds on. waitForPlayers shows a menu, lets
 * each player's control report ready, and hides the menu once all have. runField loads the theme
 * and fills a new World with background, scoreboard, terrain, the mode's entities and clouds. It
 * then runs frames until a callback or key sets a result, slides the field out, calls ended and
 * deletes the World. Each frame calls the FieldRun hooks in a fixed order: update, afterUpdate,
 * music, keys, then afterKeys.
 */
#include "match/match.h"

#include <allegro.h>

#include <vector>

#include "framework/fade.h"
#include "framework/frame_loop.h"
#include "framework/gl.h"
#include "framework/keyboard.h"
#include "framework/any_switch.h"
#include "framework/screen_size.h"
#include "framework/sound_mixer.h"
#include "platform/message_box.h"
#include "framework/settings.h"
#include "framework/random.h"
#include "battlefield/background.h"
#include "battlefield/cloud.h"
#include "battlefield/tank_control.h"
#include "battlefield/terrain.h"
#include "battlefield/theme.h"
#include "battlefield/world.h"
#include "match/player.h"
#include "menu/menu.h"
#include "menu/menu_frames.h"

namespace tumblast {

namespace {
// The match's timer sleeps to the end of its wait; a build for comparing
// benchmarks can have it spin.
#ifdef TUMBLAST_SPINNING_MATCH_TIMER
const TimerWait MATCH_WAIT = TimerWait::Spins;
#else
const TimerWait MATCH_WAIT = TimerWait::Sleeps;
#endif
}  // namespace

Match::Match(Player** players_, int count)
    : timer(new FrameTimer(screenTimer(MATCH_WAIT))), players(players_), playerCount(count) {}

Match::~Match() {
    delete theme;
    // The match deletes each player it was given.
    for (int i = 0; i < playerCount; i++) delete players[i];
    delete timer;
}

bool Match::waitForPlayers(Menu* screen, bool anyKeySkips) {
    FrameTimer pace = screenTimer(TimerWait::Sleeps);
    std::vector<bool> ready(playerCount, false);
    int readyCount = 0;
    fadeClearColor(55 / 255.0f, 157 / 255.0f, 1, 1, 15);
    // Flushing first keeps presses made before the screen from being read as input to it.
    flushKeys();
    screen->transitionTo(MENU_SHOWN);
    // Nobody to wait for: the screen shows only on its way out.
    if (readyCount >= playerCount) screen->transitionTo(MENU_HIDDEN);
    MenuFrames frames(screen, GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    Frames wait;
    wait.done = [&] { return readyCount >= playerCount && screen->getState() == MENU_HIDDEN; };
    wait.step = [&](double dt) {
        screen->update(dt);
        for (int i = 0; i < playerCount; i++) {
            // A player without a control cannot press anything; it does not hold the others up.
            TankControl* control = players[i]->control;
            // isReady is asked every frame until it answers true once; after that ready[i] stays
            // set and later answers are ignored.
            bool isReady = control ? control->isReady() : true;
            if (!isReady || ready[i]) continue;
            ready[i] = true;
            readyCount++;
            if (soundMixer) soundMixer->playSample(SND_MENU_SELECT, 128, 0.5f, 1.0f);
            // Hiding starts when the last player is ready, but done still waits until the menu has
            // fully hidden.
            if (readyCount == playerCount) screen->transitionTo(MENU_HIDDEN);
        }
        pollKeys();
        // With anyKeySkips, any queued key or held switch hides the screen and counts everyone as
        // ready.
        if (anyKeySkips && readyCount < playerCount && (!keyQueue.empty() || anySwitchHeld())) {
            screen->transitionTo(MENU_HIDDEN);
            readyCount = playerCount;
        }
        return true;
    };
    wait.draw = [&] { frames.present(); };
    // The result is runFrames' answer, which is false when the quit request stopped the frames.
    return runFrames(pace, wait);
}

int Match::runField(const FieldRun& mode) {
    // The speed setting scales field time; for example, a setting of 2 gives 1 + 0.5 * 2 = 2 times
    // the step.
    double pace = 1 + 0.5 * settings[SETTING_SPEED];
    // The theme is needed for the background and clouds; without one the round counts as left and
    // nothing is built.
    if (!loadTheme(theme)) return mode.left;

    world = new World;
    background = new Background(theme);
    terrain = new Terrain;
    // The World starts hidden, and the toggleSlide below brings the field in.
    world->setSlideState(SLIDE_HIDDEN);
    world->add(background);
    world->add(mode.board());
    world->add(terrain);
    // Placement runs after the terrain is added, because place flattens and measures it.
    mode.place(pace);
    addClouds(world, theme);
    if (mode.placeLate) mode.placeLate();
    const float* sky = theme->backgroundColor;
    fadeClearColor(sky[0], sky[1], sky[2], sky[3], 15);

    int result = 0;
    world->toggleSlide();
    timer->reset();
    Frames run;
    run.done = [&] { return result != 0; };
    run.step = [&](double dt) {
        bool shown = world->slideState == SLIDE_SHOWN;
        // Collisions only run while the field is fully shown.
        if (shown) world->collide();
        // Nothing on the field moves while it is away, so the slide runs at a fixed pace.
        world->update(shown ? pace * dt : 2 * dt);
        if (mode.afterUpdate) mode.afterUpdate(dt, shown, result);
        setMusicFromSlide(world);
        pollKeys();
        for (int code : keyQueue) {
            if (code == KEY_P) world->toggleSlide();
            // Esc sets the mode's left result, which ends the frames at the next done check.
            if (code == KEY_ESC) result = mode.left;
        }
        if (mode.afterKeys) mode.afterKeys(dt, shown, result);
        return true;
    };
    run.draw = [&] { drawFrame(world); };
    // A quit request reports as left.
    if (!runFrames(*timer, run)) result = mode.left;
    // The slide-out runs before ended, so ended still finds the World and its entities.
    slideOut(world, mode.musicFirst);

    if (mode.ended) mode.ended(result);
    delete world;
    world = nullptr;
    // background and terrain were handed to the World, so only the pointers are cleared here.
    background = nullptr;
    terrain = nullptr;
    return result;
}

bool Match::slideOut(World* world, bool musicFirst) {
    // Only a field that is shown or sliding in is toggled; one already sliding out keeps going.
    if (world->slideState == SLIDE_SHOWN || world->slideState == SLIDE_IN) world->toggleSlide();
    Frames slide;
    slide.done = [&] { return world->slideState == SLIDE_HIDDEN; };
    slide.step = [&](double dt) {
        // With musicFirst, the music level follows the progress before this update; otherwise it
        // follows the progress after it.
        if (musicFirst) setMusicFromSlide(world);
        world->update(2 * dt);
        if (!musicFirst) setMusicFromSlide(world);
        return true;
    };
    slide.draw = [&] { drawFrame(world); };
    return runFrames(*timer, slide);
}

void Match::drawFrame(World* world) {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glLoadIdentity();
    world->draw();
    allegro_gl_flip();
}

void Match::setMusicFromSlide(World* world) {
    double p = world->slideProgress;
    // The level is the squared slide progress as a percentage; for example, progress 0.5 gives 25,
    // so the music rises slowly at first.
    if (soundMixer) soundMixer->setMusicLevel(static_cast<int>(p * p * 100));
}

bool Match::loadTheme(Theme*& theme) {
    // The theme is loaded once and then kept across rounds; the match deletes it.
    if (theme) return true;
    theme = Theme::load("greens");
    if (!theme) showMessage("Unable to load theme.");
    return theme != nullptr;
}

void Match::addClouds(World* world, Theme* theme) {
    if (!settings[SETTING_CLOUDS]) return;
    for (int j = 0; j < theme->cloudsOnScreen; j++) {
        int picture = randomInt(0, theme->cloudsCount - 1);
        Cloud* cloud = new Cloud(theme, picture, false);
        // Each cloud gets an equal slice of the width, shifted 50 left and jittered by up to 20.
        // For example, with 4 clouds and a width of 800, cloud 1 lands near 150.
        cloud->x = randomFloat(-20, 20) + j * static_cast<double>(SCREEN_WIDTH) / theme->cloudsOnScreen - 50;
        world->add(cloud);
    }
}

}  // namespace tumblast
