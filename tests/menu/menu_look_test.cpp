// A page's look: equal while the page would draw the same picture, different
// whenever the picture differs, so a resting screen can skip its frames.
#include <allegro.h>

#include <functional>
#include <string>
#include <vector>

#include "framework/look.h"
#include "framework/sprite.h"
#include "menu/descender_option.h"
#include "menu/menu_frames.h"
#include "menu/multi_option.h"
#include "menu/static_image.h"
#include "menu/static_text.h"
#include "menu_test_support.h"
#include "support/test_support.h"

using namespace tumblast;
using namespace tumblast::test;

namespace {

// A fresh Look receives whatever the page adds. Two pages, or two moments of one page, look alike
// exactly when these values are equal.
uint64_t lookOf(Menu* page) {
    Look look;
    page->addLook(look);
    return look.value;
}

// Clears the buffer to black, draws the page and reads back the pixels, so pictures can be
// compared value by value.
ScreenPixels pictureOf(Menu* page) {
    BackBuffer buffer;
    buffer.clear();
    page->draw();
    buffer.read();
    return buffer.pixels;
}

// Builds a solid red sprite of the given size from a 32-bit bitmap. The bitmap is destroyed once
// it has been converted.
const Sprite* redPicture(int w, int h) {
    BITMAP* red = create_bitmap_ex(32, w, h);
    clear_to_color(red, makecol32(255, 0, 0));
    const Sprite* picture = Sprite::fromBitmap(red, SPRITE_OPAQUE);
    destroy_bitmap(red);
    return picture;
}

// The fixture turns the automatic walk off, so the highlight moves only when a listed change moves
// it.
class MenuLook : public MenuTest {
protected:
    void SetUp() override {
        MenuTest::SetUp();
        menuAutoCycle = false;
        page.addOption(new StaticText("Title", 0, 35), {0, 30, TRANSITION_SLIDE_TOP}, {0, 30, TRANSITION_ZOOM});
        // The choice is bound to the fixture's value, which starts at 0, the first of "Off,On".
        page.addOptionStaggered(choice = new MultiOption("Clouds", &value, "Off,On", 15, 15, nullptr, nullptr));
        page.addOptionStaggered(plain = new RecordingOption("Start"));
        page.addOptionStaggered(image = new StaticImage(redPicture(20, 10), 10, 10));
    }

    Menu page{400, 300};
    MultiOption* choice = nullptr;
    RecordingOption* plain = nullptr;
    StaticImage* image = nullptr;
    int value = 0;
};

// The changes run in order. Each is checked against both the previous picture and the previous
// look.
TEST_F(MenuLook, ChangesExactlyWithWhatThePageDraws) {
    // Each change, and whether it changes the picture.
    struct Change {
        const char* what;
        std::function<void()> apply;
        bool changesPicture;
    };
    const std::vector<Change> changes = {
        {"a step while shown", [&] { page.update(10); }, false},
        {"the highlight moves", [&] { page.selectNext(); }, true},
        {"an update with nothing pressed", [&] { page.update(10); }, false},
        {"the choice steps with Right", [&] {
             // Index 1 is the choice. Right steps it from Off to On.
             page.selectIndex(1);
             press({KEY_RIGHT});
             page.update(10);
             keyQueue.clear();
         }, true},
        {"the value behind the choice changes", [&] { value = 0; }, true},
        {"an entry's text changes", [&] { plain->text = "Stop"; }, true},
        {"an entry's colour changes", [&] { plain->textColor[1] = 0.5f; }, true},
        {"another picture", [&] {
             const Sprite* old = image->image;
             image->image = redPicture(40, 10);  // made first, so not at the old one's address
             delete old;
         }, true},
        {"a step of the hide", [&] {
             // The first step of hiding already moves the entries.
             page.transitionTo(MENU_HIDDEN);
             page.update(10);
         }, true},
    };
    page.transitionTo(MENU_SHOWN);
    showPage(&page);
    uint64_t look = lookOf(&page);
    ScreenPixels picture = pictureOf(&page);
    for (const Change& c : changes) {
        SCOPED_TRACE(c.what);
        c.apply();
        uint64_t nextLook = lookOf(&page);
        ScreenPixels nextPicture = pictureOf(&page);
        // This first checks that the change really does alter the drawn picture, or really leaves
        // it the same, so the look check on the next line has something true to test against.
        EXPECT_EQ(nextPicture != picture, c.changesPicture) << "the case itself";
        EXPECT_EQ(nextLook != look, c.changesPicture);
        look = nextLook;
        picture = nextPicture;
    }
}

TEST_F(MenuLook, EveryStepOfAnAnimationIsANewLookAndHiddenPagesLookAlike) {
    page.transitionTo(MENU_SHOWN);
    uint64_t look = lookOf(&page);
    // Every step of 3 while the page appears gives a look different from the one before it.
    while (page.getState() == MENU_APPEARING) {
        page.update(3);
        EXPECT_NE(lookOf(&page), look);
        look = lookOf(&page);
    }
    Menu other(100, 100);
    other.addOption(new StaticText("Other", 0, 0), {0, 30, TRANSITION_ZOOM}, {0, 30, TRANSITION_ZOOM});
    // A hidden page draws nothing. It looks the same as any other hidden page, whatever its size
    // or entries.
    page.setState(MENU_HIDDEN);
    EXPECT_EQ(lookOf(&page), lookOf(&other)) << "neither draws anything";
}

TEST_F(MenuLook, ATreeLooksLikeItsOpenPage) {
    Menu root(400, 300);
    Menu* sub = new Menu(400, 300);
    sub->addOption(new RecordingOption("Deep"), {0, 30, TRANSITION_ZOOM}, {0, 30, TRANSITION_ZOOM});
    root.addOption(new DescenderOption("Open", 15, 15, nullptr, sub), {0, 30, TRANSITION_ZOOM},
                   {0, 30, TRANSITION_ZOOM});
    root.transitionTo(MENU_SHOWN);
    showPage(&root);
    root.openSubmenu(sub);
    ASSERT_TRUE(runUntil(&root, MENU_SHOWN));
    ASSERT_EQ(root.deepest(), sub);
    // A tree takes its look from its deepest open page.
    EXPECT_EQ(lookOf(&root), lookOf(sub));
}

// The frames of a screen on the real buffers: a frame is drawn only for a change.
TEST_F(MenuLook, AScreenDrawsItsChangesAndRestsBetweenThem) {
    // The frames object is given the page and the buffer bits to clear.
    MenuFrames frames(&page, GL_COLOR_BUFFER_BIT);
    glClearColor(0, 0, 0, 1);
    page.transitionTo(MENU_SHOWN);
    // This first call discards any draw made before the frames being recorded.
    drawnSinceLastCall();
    std::vector<bool> drawn;
    auto frame = [&](std::function<void()> logic) {
        logic();
        frames.present();
        drawn.push_back(drawnSinceLastCall());
    };
    while (page.getState() != MENU_SHOWN) frame([&] { page.update(10); });
    // Every frame of the entrance is drawn.
    for (bool d : drawn) EXPECT_TRUE(d) << "every frame of the entrance";
    drawn.clear();
    for (int i = 0; i < 20; i++) frame([&] { page.update(1); });
    // Once the page is shown, twenty steps with nothing changing draw nothing.
    EXPECT_EQ(drawn, std::vector<bool>(20, false)) << "at rest once shown";
    drawn.clear();
    frame([&] { page.selectNext(); });
    frame([] {});
    frame([] {});
    // A move draws once, and the two frames after it rest.
    EXPECT_EQ(drawn, std::vector<bool>({true, false, false})) << "a move once";
    drawn.clear();
    // A new clear colour changes the frame even though the page itself is unchanged.
    glClearColor(0, 0, 1, 1);
    frame([] {});
    EXPECT_EQ(drawn, std::vector<bool>({true})) << "a new clear colour";
}

}  // namespace
