/*
 * Checks TextFloat, text that drifts up and fades: the constructor copies the text and colour,
 * update lifts it 0.15 and lowers alpha 0.005 per unit of step, stopping at 0, and the world drops
 * it in the pass where alpha reaches 0. Drawing tests read the framebuffer to locate the red text
 * and its black shadow, and read GL_CURRENT_COLOR to see which alpha was drawn with.
 */
#include "battlefield/text_float.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "battlefield/world.h"
#include "framework/font.h"
#include "framework/gl.h"
#include "support/screen_pixels.h"
#include "support/test_support.h"
#include "support/world_views.h"

using namespace tumblast;
using namespace tumblast::test;

namespace {

using Box = ScreenPixels::Box;

TEST(TextFloat, StartsOpaqueWithItsOwnCopyOfTheText) {
    char damage[] = "25";
    // Arguments are x, y, text, red, green, blue, alpha and scale; rewriting the caller's buffer
    // afterwards must not reach the stored text.
    TextFloat t(120, 340, damage, 1, 0.5f, 0.5f, 1, 0.32);
    std::strcpy(damage, "99");
    EXPECT_EQ(t.text, "25");
    EXPECT_EQ(t.x, 120);
    EXPECT_EQ(t.y, 340);
    EXPECT_EQ(t.alpha, 1);
    EXPECT_EQ(t.scale, 0.32);
    EXPECT_EQ(std::vector<float>(t.color, t.color + 4), (std::vector<float>{1, 0.5f, 0.5f, 1}));
    EXPECT_EQ(t.world, nullptr);
}

TEST(TextFloat, RisesAndFadesWithTheStep) {
    TextFloat t(400, 300, "+5 SEC", 0, 1, 0, 1, 0.25);
    // A step of 2.5 lifts it 0.15 * 2.5 = 0.375 and fades it 0.005 * 2.5 = 0.0125, and colour
    // alpha follows.
    t.update(2.5);
    EXPECT_DOUBLE_EQ(t.y, 300 - 0.375);
    EXPECT_EQ(t.x, 400);
    EXPECT_DOUBLE_EQ(t.alpha, 1 - 0.0125);
    EXPECT_FLOAT_EQ(t.color[3], 0.9875f);
    EXPECT_FLOAT_EQ(t.color[1], 1);
}

TEST(TextFloat, TheLastStepEndsOnExactlyZero) {
    struct Case {
        const char* name;
        std::vector<double> steps;
    } cases[] = {
        {"200 steps of 1", std::vector<double>(200, 1)},
        {"8 steps of 25", std::vector<double>(8, 25)},
        {"one step far past the end", {150, 500}},
    };
    // In the last case the first step leaves alpha 0.25 and the second would take it to -2.25, so
    // it stops at 0 while the text still rises the full 0.15 * 500.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TextFloat t(400, 300, "7", 1, 0.5f, 0.5f, 1, 0.32);
        double risen = 0;
        for (size_t i = 0; i < c.steps.size(); i++) {
            EXPECT_TRUE(t.isAlive()) << "before step " << i;
            t.update(c.steps[i]);
            risen += 0.15 * c.steps[i];
            EXPECT_GE(t.alpha, 0);
        }
        EXPECT_EQ(t.alpha, 0);
        EXPECT_EQ(t.color[3], 0);
        EXPECT_FALSE(t.isAlive());
        EXPECT_NEAR(t.y, 300 - risen, 1e-9) << "it rose all the way";
    }
}

TEST(TextFloat, TheWorldRemovesItInThePassThatEndsIt) {
    World world;
    world.add(new TextFloat(400, 300, "12", 1, 0.5f, 0.5f, 1, 0.32));
    // Each step of 100 fades alpha by 0.5: after one it is still listed, after the second it is
    // gone from every list.
    world.update(100);
    EXPECT_EQ(allList(world).size(), 1u);
    world.update(100);
    EXPECT_TRUE(allList(world).empty());
    EXPECT_TRUE(updateList(world).empty());
    EXPECT_TRUE(drawList(world).empty());
}

bool isRed(Rgb c) { return c.r > 200 && c.g < 60 && c.b < 60; }
bool isBlack(Rgb c) { return c.r < 40 && c.g < 40 && c.b < 40; }

TEST(TextFloat, DrawsABlackShadowOneUnitDownRightUnderTheText) {
    ASSERT_NE(FontManager::instance()->getFont("wet"), nullptr);
    TextFloat t(400, 300, "88", 1, 0, 0, 1, 1);
    // A grey background lets the black shadow be told apart from the cleared screen.
    glClearColor(0.5f, 0.5f, 0.5f, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glClearColor(0, 0, 0, 1);
    t.draw();
    ScreenPixels screen;
    Box red = screen.boxOf(isRed), black = screen.boxOf(isBlack);
    ASSERT_FALSE(red.empty());
    ASSERT_FALSE(black.empty());
    EXPECT_NEAR(black.right, red.right + 1, 1) << red << " " << black;
    EXPECT_NEAR(black.bottom, red.bottom + 1, 1) << red << " " << black;
    EXPECT_NEAR((red.left + red.right) / 2.0, 400, 3) << "centred on x";

    // Before its first update the text keeps the creator's alpha, the shadow 1;
    // the text is drawn last, so its colour is the one left current.
    auto lastColour = [] {
        float c[4];
        glGetFloatv(GL_CURRENT_COLOR, c);
        return std::vector<float>(c, c + 4);
    };
    TextFloat fresh(400, 300, "88", 1, 0, 0, 0.8f, 0.32);
    glClear(GL_COLOR_BUFFER_BIT);
    fresh.draw();
    EXPECT_EQ(lastColour(), (std::vector<float>{1, 0, 0, 0.8f}));
    Box small = ScreenPixels().boxNot({0, 0, 0});
    // At scale 0.32 the text should be about 0.32 times as wide as at scale 1.
    EXPECT_NEAR(small.right - small.left + 1, 0.32 * (red.right - red.left + 1), 2) << small << " " << red;
    fresh.update(100);
    fresh.draw();
    // Alpha starts at 1 whatever the colour's alpha, and update writes it into the colour, so one
    // step of 100 leaves 0.5 in place of the creator's 0.8.
    EXPECT_FLOAT_EQ(lastColour()[3], 0.5f);
    // Resets the current colour so later drawing is not tinted by the text's.
    glColor4f(1, 1, 1, 1);
}

TEST(TextFloat, Screenshot) {
    glClearColor(55 / 255.0f, 157 / 255.0f, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glClearColor(0, 0, 0, 1);
    TextFloat damage(300, 300, "37", 1, 0.5f, 0.5f, 1, 0.32);
    TextFloat bonus(500, 300, "+5 SEC", 0, 1, 0, 1, 0.25);
    TextFloat fading(400, 400, "12", 1, 0.5f, 0.5f, 1, 0.32);
    // A step of 120 leaves the third float 18 higher at alpha 0.4, so the screenshot shows one
    // partly faded.
    fading.update(120);
    for (TextFloat* t : {&damage, &bonus, &fading}) t->draw();
    EXPECT_NE(saveScreenshot("text_floats"), "");
}

}  // namespace
