// A settings page and its choice page as the player sees them.
#include <allegro.h>

#include "menu/ascender_option.h"
#include "menu/multi_option.h"
#include "menu/static_text.h"
#include "menu_test_support.h"
#include "support/test_support.h"

using namespace tumblast;
using namespace tumblast::test;

namespace {

using MenuScreenshot = MenuTest;

// Clears to the sky colour (55, 154, 255), resets the model-view matrix and draws the page.
void frame(Menu* page) {
    glClearColor(55 / 255.0f, 154 / 255.0f, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glLoadIdentity();
    page->draw();
}

TEST_F(MenuScreenshot, ASettingsPageShownComingInAndWithItsChoicesOpen) {
    menuAutoCycle = false;
    // Each value picks the choice shown: Windowed, On, Normal and Loads.
    int fullscreen = 0, clouds = 1, explosions = 2, debris = 3;
    Menu* page = new Menu(400, 300);
    StaticText* header = new StaticText("Graphics", 0, 35);
    header->scale = 0.6;
    header->textColor[2] = 0;
    page->addOption(header, {0, 30, 4}, {0, 30, 6});
    page->addOptionStaggered(new MultiOption("Display mode", &fullscreen, "Windowed,Fullscreen", 15, 15, nullptr,
                                             nullptr));
    StaticText* remark = new StaticText(
        "changing this option will have effect only after restarting the program", 7, 25);
    remark->scale = 0.25;
    for (int i = 0; i < 3; i++) remark->textColor[i] = 0.9f;
    page->addOptionStaggered(remark);
    page->addOptionStaggered(new MultiOption("Clouds", &clouds, "Off,On", 15, 15, nullptr, nullptr));
    MultiOption* explosion =
        new MultiOption("Explosions", &explosions, "Basic,Simple,Normal,Cute", 15, 15, nullptr, nullptr);
    page->addOptionStaggered(explosion);
    page->addOptionStaggered(new MultiOption("Debris", &debris, "None,Little,Enough,Loads", 15, 15, nullptr,
                                             nullptr));
    page->addOptionStaggered(new AscenderOption("Back", 25, 15, nullptr));

    page->transitionTo(MENU_SHOWN);
    // Two steps of 15 leave the page partway through its entrance.
    page->update(15);
    page->update(15);
    frame(page);
    EXPECT_FALSE(saveScreenshot("menu_coming_in").empty());

    showPage(page);
    press({KEY_DOWN});
    // From "Display mode" at index 1, the first Down skips the remark at 2 and reaches "Clouds" at
    // 3. The second reaches "Explosions" at 4.
    page->update(1);
    press({KEY_DOWN});
    page->update(1);
    keyQueue.clear();
    ASSERT_EQ(page->options[page->highlighted], explosion);
    frame(page);
    EXPECT_FALSE(saveScreenshot("menu_shown").empty());
    BackBuffer shown;
    shown.read();
    // The bar behind "Explosions", at its place in the column.
    EXPECT_EQ(page->height, 227);
    // The column is centred on y = 300, so its top is at 300 - 113.5 = 186.5. Adding 35 + 30 + 32
    // + 30 + 15 reaches the middle of "Explosions" at 328.5, which truncates to 328.
    int barY = static_cast<int>(300 - 113.5 + 35 + 30 + 32 + 30 + 15);
    const unsigned char* bar = shown.at(450, barY);
    EXPECT_NEAR(bar[0], 77, 1);
    EXPECT_NEAR(bar[2], 255, 1);
    // The left edge at mid-height lies outside the column and shows the clear colour.
    const unsigned char* sky = shown.at(100, 300);
    EXPECT_EQ(sky[0], 55);
    EXPECT_EQ(sky[1], 154);

    // Enter on the choice opens its page of choices, and that page becomes the deepest.
    press({KEY_ENTER});
    page->update(10);
    keyQueue.clear();
    showPage(page);
    ASSERT_EQ(page->deepest(), explosion->submenu);
    frame(page);
    EXPECT_FALSE(saveScreenshot("menu_choices").empty());
    BackBuffer choices;
    choices.read();
    // Four choices in a column of 155 around 300: "Normal", the current value, is the third.
    const unsigned char* highlight = choices.at(250, static_cast<int>(300 - 77.5 + 35 + 30 + 30 + 15));
    EXPECT_NEAR(highlight[0], 77, 1);
    EXPECT_NEAR(highlight[2], 255, 1);

    delete page;
}

}  // namespace
