// The credit pages as built, and how long each stage of the splash lasts by the clock.
#include "frontend/splash_screen.h"

#include <allegro.h>

#include <string>
#include <typeinfo>
#include <vector>

#include "framework/gl.h"
#include "framework/sprite.h"
#include "frontend_test.h"
#include "menu/static_image.h"
#include "menu/static_text.h"
#include "support/test_support.h"

using namespace tumblast;
using namespace tumblast::test;

namespace {

// One expected line of a credit page, compared field by field with the built option.
struct Line {
    const char* text;  // null for the logo
    double before, after, scale;
    // Compared with textColor. The shadow is checked separately, since it is opaque black on every
    // line.
    float color[4];
    MenuTransition appear, disappear;
};

const std::vector<std::vector<Line>> expectedPages = {
    {
        {"Dravel Ostrun", 40, 40, 0.8, {1, 1, 0, 1}, {0, 50, 7}, {0, 50, 7}},
        {"presents", 20, 20, 0.5, {1, 0.8f, 0, 1}, {20, 30, 5}, {20, 30, 6}},
    },
    {
        {"A not altogether serious game", 20, 20, 0.5, {1, 1, 0.6f, 1}, {0, 40, 2}, {0, 40, 6}},
        {"about tanks", 20, 20, 0.5, {1, 1, 0.3f, 1}, {80, 40, 3}, {10, 40, 6}},
        {"and bullets, and... umm, stuff", 20, 20, 0.5, {1, 1, 0, 1}, {160, 40, 2}, {20, 40, 6}},
        {"Created for the", 60, 20, 0.5, {1, 0.9f, 0, 1}, {240, 40, 5}, {30, 40, 6}},
        {nullptr, 30, 30, 0.4, {1, 1, 1, 1}, {270, 40, 5}, {40, 40, 6}},
        {"and brindleworks.invalid competition in 2005", 20, 20, 0.5, {1, 0.8f, 0, 1}, {300, 40, 5},
         {50, 40, 6}},
    },
    {
        {"Featuring an old Amiga song", 20, 20, 0.5, {1, 1, 0.9f, 1}, {0, 40, 4}, {20, 40, 6}},
        {"''Pebblestorm''", 25, 25, 0.6, {1, 1, 0.1f, 1}, {40, 40, 6}, {0, 40, 6}},
        {"by Marrowby", 20, 20, 0.5, {1, 1, 0.9f, 1}, {0, 40, 5}, {20, 40, 6}},
    },
};

// The where label names the page, the line and appear or disappear, so a failure points at one
// transition.
void expectTransition(const MenuTransition& seen, const MenuTransition& want, const std::string& where) {
    EXPECT_EQ(seen.start, want.start) << where;
    EXPECT_EQ(seen.length, want.length) << where;
    EXPECT_EQ(seen.kind, want.kind) << where;
}

using SplashPages = FrontendTest;

TEST_F(SplashPages, EveryLineAsListed) {
    SplashScreen splash;
    for (size_t p = 0; p < expectedPages.size(); p++) {
        Menu* page = splash.pages[p];
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(page->x, 400);
        EXPECT_EQ(page->y, 300);
        // A highlight of -1 means no option is selectable, so key presses cannot move anything.
        EXPECT_EQ(page->highlighted, -1) << "nothing on a credit page can be selected";
        ASSERT_EQ(page->options.size(), expectedPages[p].size()) << "page " << p;
        for (size_t i = 0; i < page->options.size(); i++) {
            const Line& want = expectedPages[p][i];
            MenuOption* line = page->options[i];
            std::string where = "page " + std::to_string(p) + " line " + std::to_string(i);
            if (want.text) {
                EXPECT_EQ(typeid(*line), typeid(StaticText)) << where;
                EXPECT_EQ(line->text, want.text) << where;
            } else {
                // An assert rather than an expect here, because the logo test static_casts this
                // option to StaticImage.
                ASSERT_EQ(typeid(*line), typeid(StaticImage)) << where;
            }
            EXPECT_EQ(line->spaceBefore, want.before) << where;
            EXPECT_EQ(line->spaceAfter, want.after) << where;
            EXPECT_EQ(line->scale, want.scale) << where;
            for (int c = 0; c < 4; c++) {
                EXPECT_FLOAT_EQ(line->textColor[c], want.color[c]) << where;
                // Every shadow is black with full alpha.
                EXPECT_FLOAT_EQ(line->shadowColor[c], c == 3 ? 1.0f : 0.0f) << where;
            }
            expectTransition(page->appear[i], want.appear, where + " appear");
            expectTransition(page->disappear[i], want.disappear, where + " disappear");
        }
    }
    // A page's length reaches the end of its latest line: page 1 appears over 340 = 300 + 40 and
    // hides over 90 = 50 + 40.
    EXPECT_EQ(splash.pages[0]->appearLength, 50);
    EXPECT_EQ(splash.pages[0]->disappearLength, 50);
    EXPECT_EQ(splash.pages[1]->appearLength, 340);
    EXPECT_EQ(splash.pages[1]->disappearLength, 90);
    EXPECT_EQ(splash.pages[2]->appearLength, 80);
    EXPECT_EQ(splash.pages[2]->disappearLength, 60);
}

TEST_F(SplashPages, TheLogoIsAnOpaquePicture) {
    MessageRecorder messages;
    SplashScreen splash;
    const Sprite* logo = static_cast<StaticImage*>(splash.pages[1]->options[4])->image;
    ASSERT_NE(logo, nullptr);
    EXPECT_TRUE(messages.messages().empty());
    // Unlike the main menu logos, this picture has no alpha.
    EXPECT_FALSE(logo->hasAlpha);
    EXPECT_EQ(logo->width, 256);
    EXPECT_EQ(logo->height, 64);
}

// Every frame reads the clock once, so the clock's reads count the frames; at
// each read the states of the three pages are noted.
struct Frame {
    int states[3];
    bool drawn;  // whether the frame before was drawn
};
std::vector<Frame> frames;
SplashScreen* watched = nullptr;
int keyAtRead = -1;  // the read (counted from 0) at which a key is pressed, -1 for none

// Hooked to FakeClock::onRead, so it runs once per clock read and notes all three pages even when
// only one is playing.
void watchFrame() {
    Frame f;
    for (int i = 0; i < 3; i++) f.states[i] = watched->pages[i]->state;
    f.drawn = drawnSinceLastCall();
    frames.push_back(f);
    // The key goes in during the chosen read, so the frame that follows is the first that can see
    // it.
    if (FakeClock::reads == keyAtRead) simulate_keypress(KEY_SPACE << 8);
}

class SplashTiming : public FrontendTest {
protected:
    void SetUp() override {
        FrontendTest::SetUp();
        frames.clear();
        keyAtRead = -1;
        splash = new SplashScreen();
        watched = splash;
    }
    void TearDown() override {
        // The hook is cleared before the splash is deleted, so no later clock read runs watchFrame
        // on a freed splash.
        FakeClock::onRead = nullptr;
        watched = nullptr;
        delete splash;
        FrontendTest::TearDown();
    }
    // From now on every frame lasts `seconds` of the fake clock.
    void startClock(double seconds) {
        // Nanoseconds per read: 0.01 s gives 10000000, which is 100 frames a second.
        FakeClock::perRead = static_cast<int64_t>(seconds * 1e9);
        // Reads restart at 0 so that keyAtRead counts from the clock's start.
        FakeClock::reads = 0;
        FakeClock::onRead = watchFrame;
    }
    // The first frame, counted from 1 after the timer's two set-up reads,
    // that begins with page p in the state; 0 if none does.
    static int firstFrameIn(int p, int state, int from = 1) {
        // Index i holds the note taken at the start of frame i - 1, so the scan starts one past
        // `from`. For example, a first match at index 102 returns frame 101.
        for (size_t i = from + 1; i < frames.size(); i++)
            if (frames[i].states[p] == state) return static_cast<int>(i) - 1;
        // Frames count from 1, so 0 can only mean no frame matched.
        return 0;
    }
    // The timer's two set-up reads are not frames.
    static int frameCount() { return static_cast<int>(frames.size()) - 2; }

    FakeClock clock;
    SplashScreen* splash = nullptr;
};

TEST_F(SplashTiming, EachPageWaitsShowsHoldsAndHides) {
    struct Case {
        int page;
        double delay, hold;
        int appearing, shown, hiding, total;  // frames of 1 cs each; a state shows at the next frame's start
    };
    // Pause, then the show; the hold counts from the show's start; then the hide.
    const Case cases[] = {
        {0, 100, 360, 101, 152, 461, 100 + 360 + 50},
        {1, 100, 560, 101, 442, 661, 100 + 560 + 90},
        {2, 100, 360, 101, 182, 461, 100 + 360 + 60},
        // No pause; a hold shorter than the show hides in the first frame that finds the page fully shown.
        {1, 0, 100, 1, 342, 343, 342 + 90},
        {0, -5, 0, 1, 52, 53, 52 + 50},
    };
    // Worked example for page 0: a 100-frame pause puts appearing at frame 101. The 50 cs show
    // ends at 151, seen at 152. The hold of 360 from 101 gives hiding at 461, and the 50 cs hide
    // makes 510 in all. A delay of -5 behaves like 0.
    for (const Case& c : cases) {
        SCOPED_TRACE("page " + std::to_string(c.page) + " delay " + std::to_string(c.delay));
        frames.clear();
        startClock(0.01);
        // False means no key ended the page.
        EXPECT_FALSE(splash->playPage(splash->pages[c.page], c.delay, c.hold));
        // The hook is unhooked before the checks, so they take no frames of their own.
        FakeClock::onRead = nullptr;
        EXPECT_EQ(firstFrameIn(c.page, MENU_APPEARING), c.appearing);
        EXPECT_EQ(firstFrameIn(c.page, MENU_SHOWN), c.shown);
        EXPECT_EQ(firstFrameIn(c.page, MENU_DISAPPEARING), c.hiding);
        EXPECT_EQ(frameCount(), c.total);
        EXPECT_EQ(splash->pages[c.page]->state, MENU_HIDDEN);
    }
}

TEST_F(SplashTiming, WithoutAKeyAllThreePagesPlayInTurn) {
    startClock(0.01);
    EXPECT_FALSE(splash->play());
    // Each page's timer takes two reads before its first frame.
    EXPECT_EQ(static_cast<int>(frames.size()), 510 + 750 + 520 + 6) << "about 17.8 seconds";
    // Page 1's frames start after page 0's 510 frames and page 1's own two set-up reads.
    EXPECT_EQ(firstFrameIn(1, MENU_APPEARING), 510 + 2 + 101);
    EXPECT_EQ(firstFrameIn(2, MENU_APPEARING), 510 + 750 + 4 + 101);
    // Scanning from 600, well past page 0's run, finds it never appearing again.
    EXPECT_EQ(firstFrameIn(0, MENU_APPEARING, 600), 0) << "a page is shown only once";
}

TEST_F(SplashTiming, AKeyEndsTheWholeSplashInTheFrameItIsPressed) {
    struct Case {
        const char* when;
        int read;
        bool pagesEverShown[3];
    };
    // Reads are placed by the same arithmetic: 512 is page 0's 510 frames plus two set-up reads,
    // and 2 + 120 falls inside page 0's show.
    const Case cases[] = {
        {"during the first blank pause", 50, {false, false, false}},
        {"while page 0 comes in", 2 + 120, {true, false, false}},
        {"while page 1 is shown", 512 + 2 + 400, {true, true, false}},
        {"during the pause before page 2", 512 + 752 + 50, {true, true, false}},
        {"while page 2 hides", 512 + 752 + 2 + 500, {true, true, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.when);
        delete splash;
        splash = watched = new SplashScreen();
        frames.clear();
        clear_keybuf();
        keyAtRead = c.read;
        startClock(0.01);
        EXPECT_TRUE(splash->play());
        FakeClock::onRead = nullptr;
        // play returns true at once: only the read that carried the key follows it.
        EXPECT_EQ(FakeClock::reads, c.read + 1) << "no frame follows the key's";
        for (int p = 0; p < 3; p++) {
            bool shown = false;
            // A page counts as shown if any note found it other than hidden.
            for (const Frame& f : frames) shown = shown || f.states[p] != MENU_HIDDEN;
            EXPECT_EQ(shown, c.pagesEverShown[p]) << "page " << p;
        }
    }
}

TEST_F(SplashTiming, MouseAndJoystickButtonsDoNotEndIt) {
    mouse_b = 1 | 2;
    // At least one joystick with one button is ensured, so that button 0 being held means
    // something.
    num_joysticks = num_joysticks > 0 ? num_joysticks : 1;
    joy[0].num_buttons = joy[0].num_buttons > 0 ? joy[0].num_buttons : 1;
    joy[0].button[0].b = 1;
    startClock(0.01);
    EXPECT_FALSE(splash->playPage(splash->pages[0], 100, 360));
    // The full 510 frames of page 0, as with no input at all.
    EXPECT_EQ(frameCount(), 510);
}

TEST_F(SplashTiming, SlowFramesStretchPauseAndHoldButNotTheAnimations) {
    // 40 ms frames run two logic steps of 2 cs each.
    startClock(0.04);
    EXPECT_FALSE(splash->playPage(splash->pages[0], 100, 360));
    // Each 40 ms frame advances the pause by 2 cs, so 100 cs takes 50 frames.
    EXPECT_EQ(firstFrameIn(0, MENU_APPEARING), 51) << "the pause adds one step a frame: 50 frames, 2 s";
    // 50 cs at 4 cs a frame is 12.5 frames, so the shown state appears 13 frames after appearing.
    EXPECT_EQ(firstFrameIn(0, MENU_SHOWN), 51 + 13) << "the 50 cs show keeps real time: 4 cs a frame";
    // The 360 cs hold also advances 2 cs a frame: 180 frames.
    EXPECT_EQ(firstFrameIn(0, MENU_DISAPPEARING), 51 + 180);
}

TEST_F(SplashTiming, PausesAndHoldsRestWhileEveryFrameOfAnAnimationIsDrawn) {
    startClock(0.01);
    EXPECT_FALSE(splash->playPage(splash->pages[0], 100, 360));
    int resting = 0, restingDrawn = 0;
    // From the first frame's read on: each read tells whether the frame that began at the read before was drawn.
    for (size_t i = 3; i < frames.size(); i++) {
        int before = frames[i - 1].states[0], after = frames[i].states[0];
        if (before == MENU_APPEARING || before == MENU_DISAPPEARING) {
            EXPECT_TRUE(frames[i].drawn) << "read " << i;
        } else if (after == before && frames[i - 2].states[0] == before) {
            resting++;
            restingDrawn += frames[i].drawn;
        }
    }
    EXPECT_GT(resting, 350) << "the pause and the hold";
    // At most one resting frame in twenty may be drawn.
    EXPECT_LE(restingDrawn * 20, resting) << restingDrawn << " of " << resting << " resting frames drawn";
}

}  // namespace
