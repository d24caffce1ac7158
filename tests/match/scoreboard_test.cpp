/*
 * Tests the Scoreboard entity by reading back drawn pixels. It checks the entity's fixed
 * properties, one right-aligned line per player in the array's current order, the lightened colour
 * and the shadow, and the rise out of view while the World slides. Each test clears to a known
 * colour, draws, and then measures with ScreenPixels the box of pixels that match a colour test.
 */
#include "match/scoreboard.h"

#include <gtest/gtest.h>


#include "battlefield/world.h"
#include "framework/gl.h"
#include "match_test_support.h"
#include "support/screen_pixels.h"

using namespace tumblast;
using namespace tumblast::test;

namespace {

// Five players of one name in five clear colours, so that only their lines differ.
class ScoreboardTest : public MatchTest {
protected:
    void SetUp() override {
        MatchTest::SetUp();
        const float colours[5][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 1, 0}, {0, 1, 1}};
        // Every player has the same name and the same 3 wins, so the lines differ only in colour.
        for (int i = 0; i < 5; i++) players[i] = new Player("Tank", colours[i][0], colours[i][1], colours[i][2], 1, nullptr);
        for (int i = 0; i < 5; i++) players[i]->wins = 3;
    }
    void TearDown() override {
        for (Player* p : players) delete p;
        MatchTest::TearDown();
    }
    static void clear() {
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        glLoadIdentity();
    }
    // The box of each player's line, told apart by the colour that leads.
    static ScreenPixels::Box lineOf(const ScreenPixels& screen, int colour) {
        // A channel above 100 is strong and one below 80 is weak; values in between match neither.
        auto strong = [](int v) { return v > 100; };
        auto weak = [](int v) { return v < 80; };
        switch (colour) {
        case 0: return screen.boxOf([&](Rgb c) { return strong(c.r) && weak(c.g) && weak(c.b); });
        case 1: return screen.boxOf([&](Rgb c) { return weak(c.r) && strong(c.g) && weak(c.b); });
        case 2: return screen.boxOf([&](Rgb c) { return weak(c.r) && weak(c.g) && strong(c.b); });
        case 3: return screen.boxOf([&](Rgb c) { return strong(c.r) && strong(c.g) && weak(c.b); });
        default: return screen.boxOf([&](Rgb c) { return weak(c.r) && strong(c.g) && strong(c.b); });
        }
    }
    Player* players[5];
};

TEST_F(ScoreboardTest, AnEntityInFrontThatLeavesUpwardsAndDoesNothingElse) {
    Scoreboard board(790, 7, players, 5);
    EXPECT_EQ(board.x, 790);
    EXPECT_EQ(board.y, 7);
    EXPECT_EQ(board.getDrawDepth(), 1);
    EXPECT_DOUBLE_EQ(board.getSlideFactor(), -0.4);
    EXPECT_EQ(board.getType(), TYPE_NONE);
    EXPECT_LT(board.getUpdateOrder(), 0);
    EXPECT_LT(board.getProbeOrder(), 0);
    EXPECT_FALSE(board.isSolid());
    EXPECT_FALSE(board.isDamageable());
    EXPECT_TRUE(board.isAlive());
}

TEST_F(ScoreboardTest, OneRightAlignedLinePerPlayerEighteenUnitsApartInTheArraysOrder) {
    Scoreboard board(790, 7, players, 5);
    clear();
    board.draw();
    ScreenPixels screen;
    saveScreenshot("scoreboard");
    ScreenPixels::Box first = lineOf(screen, 0);
    ASSERT_FALSE(first.empty());
    // The first line's top lies within the first 18-unit row below y = 7.
    EXPECT_GE(first.top, 7);
    EXPECT_LT(first.top, 7 + 18);
    for (int i = 0; i < 5; i++) {
        ScreenPixels::Box line = lineOf(screen, i);
        ASSERT_FALSE(line.empty()) << i;
        EXPECT_EQ(line.top, first.top + 18 * i) << i;
        EXPECT_EQ(line.left, first.left) << i;
        EXPECT_LE(line.right, 790) << "right-aligned on x";
        EXPECT_GE(line.right, 784);
    }
    // The text is the player's colour lightened towards white at alpha 0.6 over black: 0.3 + 0.7 x 1 -> 153.
    Rgb brightest{0, 0, 0};
    // Scans 15 rows of the first line for the reddest pixel, taking it as the text's full fill.
    for (int y = first.top; y <= first.top + 14; y++)
        for (int x = first.left; x <= first.right; x++)
            if (screen.at(x, y).r > brightest.r) brightest = screen.at(x, y);
    EXPECT_NEAR(brightest.r, 153, 3);
    // Green and blue lighten only to 0.3, and 0.3 x 0.6 x 255 gives 46.
    EXPECT_NEAR(brightest.g, 46, 3);
    EXPECT_NEAR(brightest.b, 46, 3);

    // A new order moves the lines: the red player's line is now the third.
    std::swap(players[0], players[2]);
    clear();
    board.draw();
    ScreenPixels reordered;
    // After the swap, blue is first and red is third, 2 x 18 = 36 lower.
    EXPECT_EQ(lineOf(reordered, 0).top, first.top + 36);
    EXPECT_EQ(lineOf(reordered, 2).top, first.top);
}

TEST_F(ScoreboardTest, TheLinesShowTheCurrentWinsAndTheShadowFallsDownRight) {
    Player* solo[1] = {players[0]};
    Scoreboard board(790, 7, solo, 1);
    clear();
    board.draw();
    // With a single player, the box of all non-black pixels is that player's line.
    ScreenPixels::Box three = ScreenPixels().boxNot({0, 0, 0});
    players[0]->wins = 1234567;
    clear();
    board.draw();
    ScreenPixels::Box more = ScreenPixels().boxNot({0, 0, 0});
    // Going from 3 to 1234567 adds six digits, which must widen the line by more than 40 pixels,
    // all of it on the left.
    EXPECT_LT(more.left, three.left - 40) << "a longer count grows to the left";
    EXPECT_EQ(more.right, three.right);

    // On black the shadow cannot be seen; on white it reaches one pixel
    // further right and down than the text.
    players[0]->wins = 3;
    clear();
    board.draw();
    ScreenPixels::Box text = ScreenPixels().boxNot({0, 0, 0});
    glClearColor(1, 1, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glLoadIdentity();
    board.draw();
    ScreenPixels::Box withShadow = ScreenPixels().boxNot({255, 255, 255});
    EXPECT_EQ(withShadow.left, text.left);
    EXPECT_EQ(withShadow.top, text.top);
    EXPECT_EQ(withShadow.right, text.right + 1);
    EXPECT_EQ(withShadow.bottom, text.bottom + 1);
}

TEST_F(ScoreboardTest, WhileTheFieldSlidesTheBoardMovesUpByTwoHundredFortyTimesTheProgress) {
    World world;
    // Made with new because world.add hands the board to the World.
    Scoreboard& board = *new Scoreboard(790, 7, players, 5);
    world.add(&board);
    clear();
    world.draw();
    int shownTop = lineOf(ScreenPixels(), 4).top;
    world.setSlideState(SLIDE_OUT);
    world.slideProgress = 0.1;
    clear();
    world.draw();
    // At progress 0.1 the board rises 240 x 0.1 = 24 pixels.
    EXPECT_EQ(lineOf(ScreenPixels(), 4).top, shownTop - 24);
    world.slideProgress = 0.5;
    clear();
    world.draw();
    // At 0.5 it rises 120 pixels, more than the 7 + 4 x 18 + a line's height that the lowest text
    // reaches, so nothing is left on screen.
    EXPECT_TRUE(ScreenPixels().boxNot({0, 0, 0}).empty()) << "out of view";
}

}  // namespace
