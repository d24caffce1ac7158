/*
 * Plays three credit pages in turn, each after a blank lead-in, and lets any key skip the rest.
 * The constructor builds the pages as menus of text lines and one image with staggered show and
 * hide transitions. play runs them through playPage. playPage drives a fresh frame timer, first
 * through the lead-in and then through the page, until its hold has passed and the page has
 * hidden.
 */
#include "frontend/splash_screen.h"

#include "framework/frame_loop.h"
#include "framework/gl.h"
#include "framework/keyboard.h"
#include "framework/screen_size.h"
#include "framework/sprite.h"
#include "menu/menu.h"
#include "menu/menu_frames.h"
#include "menu/static_image.h"
#include "menu/text_line.h"

namespace tumblast {

SplashScreen::SplashScreen() {
    // Opaque, so the logo is drawn without blending.
    const Sprite* logo = loadSprite("gfx/splash/brindle_works.tga", SPRITE_OPAQUE);

    Menu* page = pages[0] = new Menu(SCREEN_WIDTH / 2, SCREEN_HEIGHT / 2);
    page->addOption(makeTextLine("Dravel Ostrun", 40, 40, 0.8, 1, 1, 0, 1), {0, 50, 7}, {0, 50, 7});
    page->addOption(makeTextLine("presents", 20, 20, 0.5, 1, 0.8f, 0, 1), {20, 30, 5}, {20, 30, 6});

    page = pages[1] = new Menu(SCREEN_WIDTH / 2, SCREEN_HEIGHT / 2);
    page->addOption(makeTextLine("A not altogether serious game", 20, 20, 0.5, 1, 1, 0.6f, 1), {0, 40, 2}, {0, 40, 6});
    page->addOption(makeTextLine("about tanks", 20, 20, 0.5, 1, 1, 0.3f, 1), {80, 40, 3}, {10, 40, 6});
    page->addOption(makeTextLine("and bullets, and... umm, stuff", 20, 20, 0.5, 1, 1, 0, 1), {160, 40, 2}, {20, 40, 6});
    page->addOption(makeTextLine("Created for the", 60, 20, 0.5, 1, 0.9f, 0, 1), {240, 40, 5}, {30, 40, 6});
    page->addOption(new StaticImage(logo, 30, 30), {270, 40, 5}, {40, 40, 6});
    page->addOption(makeTextLine("and brindleworks.invalid competition in 2005", 20, 20, 0.5, 1, 0.8f, 0, 1),
                    {300, 40, 5}, {50, 40, 6});

    page = pages[2] = new Menu(SCREEN_WIDTH / 2, SCREEN_HEIGHT / 2);
    page->addOption(makeTextLine("Featuring an old Amiga song", 20, 20, 0.5, 1, 1, 0.9f, 1), {0, 40, 4}, {20, 40, 6});
    page->addOption(makeTextLine("''Pebblestorm''", 25, 25, 0.6, 1, 1, 0.1f, 1), {40, 40, 6}, {0, 40, 6});
    page->addOption(makeTextLine("by Marrowby", 20, 20, 0.5, 1, 1, 0.9f, 1), {0, 40, 5}, {20, 40, 6});
}

SplashScreen::~SplashScreen() {
    for (Menu* page : pages) delete page;
}

bool SplashScreen::play() {
    // For each page, the length of the blank lead-in and how long the page is shown before it is
    // told to hide; the middle page, with six entries, is held longest.
    static const double timing[3][2] = {{100, 360}, {100, 560}, {100, 360}};
    for (int i = 0; i < 3; i++)
        if (playPage(pages[i], timing[i][0], timing[i][1])) return true;
    return false;
}

bool SplashScreen::playPage(Menu* page, double delay, double hold) {
    FrameTimer timer = screenTimer(TimerWait::Sleeps);
    timer.reset();
    bool skipped = false;

    // Pause and hold grow by one step per frame, even in a frame of two steps.
    if (delay > 0) {
        // A null page, so the lead-in frames show only a cleared screen.
        MenuFrames blank(nullptr, GL_COLOR_BUFFER_BIT);
        double elapsed = 0;
        Frames leadIn;
        leadIn.done = [&] { return skipped || elapsed >= delay; };
        leadIn.begin = [&](double dt) { elapsed += dt; };
        leadIn.draw = [&] {
            blank.present();
            pollKeys();
            // Keys are polled in draw, so the lead-in ends after the frame in which a key arrives.
            skipped = !keyQueue.empty();
        };
        // A quit request or a key during the lead-in skips this page and every page after it.
        if (!runFrames(timer, leadIn) || skipped) return true;
    }

    page->transitionTo(MENU_SHOWN);
    MenuFrames frames(page, GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    double elapsed = 0;
    Frames shown;
    // Needs both the hold to have passed and the hide to have finished, so the hide transition is
    // always played out.
    shown.done = [&] { return elapsed >= hold && page->getState() == MENU_HIDDEN; };
    shown.begin = [&](double dt) {
        elapsed += dt;
        // A page still coming in when the hold runs out hides once it is fully shown.
        if (elapsed >= hold && page->getState() == MENU_SHOWN) page->transitionTo(MENU_HIDDEN);
    };
    shown.step = [&](double dt) {
        page->update(dt);
        pollKeys();
        // The key never reaches the page: it ends the splash in this very step.
        skipped = !keyQueue.empty();
        // Once a key was seen the result is true, whatever runFrames returns.
        return !skipped;
    };
    shown.draw = [&] { frames.present(); };
    return !runFrames(timer, shown) || skipped;
}

}  // namespace tumblast
