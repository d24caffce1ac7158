// The main menu and the switch capture at rest, on the fake clock at 100 frames a
// second: a frame reaches the buffer only when what it shows changes; presses are
// still seen in their own step.
#include <allegro.h>

#include <vector>

#include "frontend/main_menu.h"
#include "frontend_test.h"
#include "match/player.h"
#include "support/test_support.h"

using namespace tumblast;
using namespace tumblast::test;

namespace {

// What the open page shows at the start of a frame, and whether the frame before was drawn.
struct Frame {
    Menu* page;
    int state;
    int highlighted;
    double timer;
    bool drawn;
    bool sameAs(const Frame& o) const {
        return page == o.page && state == o.state && highlighted == o.highlighted && timer == o.timer;
    }
};

Menu* watchedTree = nullptr;
std::vector<Frame> frames;
void (*onFrame)(int index) = nullptr;

// Without a tree to watch, only the buffer is.
void watch() {
    Menu* open = watchedTree ? watchedTree->deepest() : nullptr;
    bool drawn = drawnSinceLastCall();
    if (open)
        frames.push_back({open, open->state, open->highlighted, open->timer, drawn});
    else
        frames.push_back({nullptr, 0, 0, 0, drawn});
    if (onFrame) onFrame(static_cast<int>(frames.size()) - 1);
}

class RestingScreens : public FrontendTest {
protected:
    void SetUp() override {
        FrontendTest::SetUp();
        settings[SETTING_CYCLE_SPEED] = 2;  // the highlight moves every 100 centiseconds
        menu = new MainMenu();
        frames.clear();
        onFrame = nullptr;
        FakeClock::perRead = 10000000;  // one read per frame, 100 frames a second
        FakeClock::onRead = watch;
    }
    void TearDown() override {
        FakeClock::onRead = nullptr;
        onFrame = nullptr;
        watchedTree = nullptr;
        delete menu;
        FrontendTest::TearDown();
    }

    // Every frame that changed what the page shows was drawn at once.
    static void expectChangesDrawn(size_t from, size_t to) {
        for (size_t i = from + 1; i < to; i++) {
            if (!frames[i].sameAs(frames[i - 1])) {
                EXPECT_TRUE(frames[i].drawn) << "frame " << i;
            }
        }
    }
    // Between the frames, while nothing changes: no frame more than every 20.
    static void expectRest(size_t from, size_t to) {
        int drawn = 0, resting = 0;
        for (size_t i = from; i < to; i++) {
            if (!frames[i].sameAs(frames[i - 1])) continue;
            resting++;
            if (frames[i].drawn) drawn++;
        }
        EXPECT_GT(resting, 200);
        EXPECT_LE(drawn * 20, resting) << drawn << " of " << resting << " resting frames drawn";
    }

    FakeClock clock;
    MainMenu* menu = nullptr;
};

TEST_F(RestingScreens, TheMainMenuDrawsItsHighlightMovesAndOtherwiseRests) {
    watchedTree = menu->main;
    static int appearing, shown, pressAt;
    appearing = shown = pressAt = -1;
    onFrame = [](int i) {
        if (appearing < 0 && frames[i].state == MENU_APPEARING && frames[i].page == watchedTree) appearing = i;
        if (shown < 0 && frames[i].state == MENU_SHOWN && frames[i].page == watchedTree) shown = i;
        if (shown < 0) return;
        // Three moves of the highlight by itself, then Down at rest, then away.
        if (i == shown + 350) {
            pressAt = i;
            simulate_keypress(KEY_DOWN << 8);
        }
        if (i == shown + 500) watchedTree->deepest()->setResult(3);
    };
    EXPECT_EQ(menu->showUntilResult(), 3);
    ASSERT_GT(shown, appearing);
    // The first loop frame is the first to find the page appearing.
    expectChangesDrawn(appearing, frames.size());
    expectRest(shown + 2, shown + 500);

    int moves = 0;
    for (int i = shown + 1; i < pressAt; i++) moves += frames[i].highlighted != frames[i - 1].highlighted;
    EXPECT_EQ(moves, 3) << "the highlight kept its pace";
    // Polled at the end of the press's frame, handled in the next frame's step.
    EXPECT_EQ(frames[pressAt + 1].highlighted, frames[pressAt].highlighted);
    EXPECT_NE(frames[pressAt + 2].highlighted, frames[pressAt + 1].highlighted);
    EXPECT_TRUE(frames[pressAt + 2].drawn);
    EXPECT_EQ(menu->main->getState(), MENU_HIDDEN);
}

TEST_F(RestingScreens, TheCaptureScreenRestsUntilTheSwitchAndTakesItInItsStep) {
    // The capture page lives inside the call: only the buffer is watched.
    Player player("Red", 1, 0, 0, 1, nullptr);
    static const int pressAt = 300;
    onFrame = [](int i) {
        if (i == pressAt) simulate_keypress(KEY_SPACE << 8);
    };
    menu->askController(&player);
    ASSERT_NE(player.control, nullptr);
    // The reset's read, then one read per frame: the press's own frame takes the
    // switch and starts the 34 centiseconds of the hide.
    ASSERT_EQ(frames.size(), static_cast<size_t>(pressAt + 36));
    for (int i = 2; i < 30; i++) EXPECT_TRUE(frames[i].drawn) << "the entrance, frame " << i;
    expectRest(40, pressAt);
    for (size_t i = pressAt + 1; i < frames.size(); i++) EXPECT_TRUE(frames[i].drawn) << "the hide, frame " << i;
}

}  // namespace
