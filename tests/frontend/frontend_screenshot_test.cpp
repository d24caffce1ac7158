// The splash's busiest page, the main page and a settings page as the player sees them.
#include <allegro.h>

#include <cstdlib>

#include "framework/gl.h"
#include "framework/keyboard.h"
#include "frontend/main_menu.h"
#include "frontend/splash_screen.h"
#include "frontend_test.h"
#include "support/screen_pixels.h"
#include "support/test_support.h"

using namespace tumblast;
using namespace tumblast::test;

namespace {

using FrontendScreenshot = FrontendTest;

// Clears to the sky colour (55, green, 255) and draws the tree with an identity matrix, as a frame
// of the game would.
void frame(Menu* tree, float green) {
    glClearColor(55 / 255.0f, green / 255.0f, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glLoadIdentity();
    tree->draw();
}

// The sky must match exactly; a bar pixel may be off by one in red and green.
bool isSky(Rgb p, int green) { return p.r == 55 && p.g == green && p.b == 255; }
bool isBar(Rgb p) { return std::abs(p.r - 77) <= 1 && std::abs(p.g - 128) <= 1 && p.b == 255; }

TEST_F(FrontendScreenshot, SplashPageOneFullyShown) {
    SplashScreen splash;
    Menu* page = splash.pages[1];
    // transitionTo starts showing the page, and showPage runs updates until it is fully shown.
    page->transitionTo(MENU_SHOWN);
    showPage(page);
    frame(page, 157);
    EXPECT_FALSE(saveScreenshot("splash_page_1").empty());
    // 300 high in all: the logo's middle sits 300 - 150 + 200 + 30 = 380 down.
    EXPECT_EQ(page->height, 300);
    EXPECT_FALSE(isSky(pixelAt(400, 380), 157)) << "the logo";
    EXPECT_FALSE(isSky(pixelAt(400, 430), 157)) << "the site line";
    EXPECT_TRUE(isSky(pixelAt(20, 20), 157));
    EXPECT_TRUE(isSky(pixelAt(400, 100), 157)) << "nothing above the column";
}

TEST_F(FrontendScreenshot, TheMainPageAndTheGraphicsPage) {
    menuAutoCycle = false;
    MainMenu menu;
    menu.main->transitionTo(MENU_SHOWN);
    showPage(menu.main);
    frame(menu.main, 154);
    EXPECT_FALSE(saveScreenshot("main_menu").empty());
    // 518 high: "Battle mode" at 300 - 259 + 148 + 130 + 35 + 15, its bar 480 wide.
    EXPECT_EQ(menu.main->height, 518);
    // The bar is 480 wide around x 400 and about 26 high around y 369, so these points lie just
    // inside its corners.
    EXPECT_TRUE(isBar(pixelAt(165, 369 - 13)));
    EXPECT_TRUE(isBar(pixelAt(634, 369 + 13)));
    // Left of the bar, at its height, only sky.
    EXPECT_TRUE(isSky(pixelAt(150, 369), 154));
    EXPECT_FALSE(isSky(pixelAt(400, 100), 154)) << "the big logo";

    // Options, then Graphics, with the cursor moved to "Explosions".
    press({KEY_DOWN, KEY_DOWN, KEY_ENTER});
    menu.main->update(1);
    showPage(menu.main);
    ASSERT_EQ(menu.main->deepest(), menu.options);
    press({KEY_DOWN, KEY_ENTER});
    menu.main->update(1);
    showPage(menu.main);
    ASSERT_EQ(menu.main->deepest(), menu.graphics);
    press({KEY_DOWN, KEY_DOWN});
    menu.main->update(1);
    // Keys left over from the presses must not reach the next update or later tests.
    keyQueue.clear();
    frame(menu.main, 154);
    EXPECT_FALSE(saveScreenshot("options_graphics").empty());
    // Index 4 is "Explosions", reached by two downs from index 2.
    ASSERT_EQ(menu.graphics->highlighted, 4);
    // 257 high: "Explosions" at 300 - 128.5 + 35 + 30 + 32 + 30 + 15.
    EXPECT_EQ(menu.graphics->height, 257);
    EXPECT_TRUE(isBar(pixelAt(400, 313 - 13)));
    EXPECT_TRUE(isSky(pixelAt(400, 313 - 20), 154));
}

}  // namespace
