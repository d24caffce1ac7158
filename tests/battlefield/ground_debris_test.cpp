/*
 * Tests for ground debris: its launch from five random reads, where it dies, and how the World
 * draws a batch of pieces. Each piece draws red, green, angle, speed and a chance, in that order.
 * Scripting those five numbers therefore fixes its colour and velocity exactly.
 */
#include "battlefield/ground_debris.h"

#include <gtest/gtest.h>

#include <cmath>

#include "battlefield/world.h"
#include "battlefield_test_support.h"

using namespace tumblast;

namespace {

struct LaunchCase {
    const char* name;
    int red, green, angle, speed, chance;  // raw random numbers, 0 to 32767, in the order drawn
    double vx, vy;                         // at launch speed 0.3
};

class DebrisLaunch : public testing::TestWithParam<LaunchCase> {};

TEST_P(DebrisLaunch, ColourDirectionAndSpeed) {
    const LaunchCase& c = GetParam();
    test::ScriptedRandom random({c.red, c.green, c.angle, c.speed, c.chance});
    GroundDebris d(100, 200, 0.3);
    EXPECT_EQ(random.reads, 5);
    EXPECT_EQ(d.x, 100);
    EXPECT_EQ(d.y, 200);
    EXPECT_EQ(d.weight, 0.4);
    EXPECT_FLOAT_EQ(d.color[0], 0.3f + 0.2f * c.red / 32767);
    EXPECT_FLOAT_EQ(d.color[1], 0.3f + 0.2f * c.green / 32767);
    EXPECT_EQ(d.color[2], 0);
    EXPECT_EQ(d.color[3], 0);
    EXPECT_NEAR(d.vx, c.vx, 2e-5);  // 16384 lies just past the middle
    EXPECT_NEAR(d.vy, c.vy, 2e-5);
}

// Speed spans a fifth of the launch speed up to all of it, 0.06 to 0.3 at 0.3. Angle 0 points
// right, 32767 left and 16384 straight up, which is negative vy. A chance above 0.9 doubles the
// speed.
INSTANTIATE_TEST_SUITE_P(
    Cases, DebrisLaunch,
    testing::Values(LaunchCase{"SlowestToTheRight", 0, 32767, 0, 0, 0, 0.06, 0},
                    LaunchCase{"FastestToTheLeft", 32767, 0, 32767, 32767, 0, -0.3, 0},
                    LaunchCase{"StraightUp", 100, 200, 16384, 32767, 0, 0, -0.3},
                    // A chance of 0.89999 keeps the speed, 0.90002 doubles it.
                    LaunchCase{"ChanceJustBelowTheDoubling", 1, 1, 0, 32767, 29490, 0.3, 0},
                    LaunchCase{"ChanceJustAboveTheDoubling", 1, 1, 0, 32767, 29491, 0.6, 0},
                    LaunchCase{"DoubledSlowest", 1, 1, 0, 0, 32767, 0.12, 0}),
    [](const testing::TestParamInfo<LaunchCase>& info) { return std::string(info.param.name); });

TEST(GroundDebris, LaunchStaysWithinTheRangeAndAboutOneInTenIsDoubled) {
    // A fixed seed for the C library generator makes the count repeat from run to run.
    std::srand(99);
    int doubled = 0;
    const int n = 5000;
    for (int i = 0; i < n; i++) {
        GroundDebris d(0, 0, 0.5);
        double v = std::hypot(d.vx, d.vy);
        // At a launch speed of 0.5 a piece flies between 0.1 and 0.5, or up to 1.0 when doubled.
        ASSERT_GE(v, 0.1 - 1e-6);
        ASSERT_LE(v, 1.0 + 1e-6);
        ASSERT_LE(d.vy, 1e-6);  // never downwards
        if (v > 0.5 + 1e-6) doubled++;
    }
    // A doubled piece is faster than 0.5 when it was drawn above 0.25: 0.625 of a tenth.
    EXPECT_NEAR(doubled, n * 0.0625, n * 0.015);
}

TEST(GroundDebris, DiesAtTheSidesAndTheBottomButNotAboveTheTop) {
    test::ScriptedRandom random;
    struct Case {
        double x, y;
        bool alive;
    };
    // A piece is dead from construction at x 0 or 800 and beyond, and at y 600. Above the top it
    // stays alive.
    for (Case c : {Case{0, 300, false}, Case{800, 300, false}, Case{0.001, 300, true}, Case{799.999, 300, true},
                   Case{400, 600, false}, Case{400, 599.99, true}, Case{400, -50, true}, Case{-1, 300, false}}) {
        GroundDebris d(c.x, c.y, 0.3);
        EXPECT_EQ(d.isAlive(), c.alive) << c.x << ", " << c.y;
    }
}

TEST(GroundDebris, APieceBornAtTheEdgeIsRemovedAfterItsFirstPass) {
    test::ScriptedRandom random;
    World world;
    world.add(new GroundDebris(0, 300, 0.3));
    GroundDebris* inside = new GroundDebris(400, 300, 0.3);
    world.add(inside);
    EXPECT_EQ(allList(world).size(), 2u);
    // The edge piece is dead from the start, so the first update removes it and only the inside
    // piece is left.
    world.update(1);
    ASSERT_EQ(allList(world).size(), 1u);
    EXPECT_EQ(allList(world).front(), inside);
}

TEST(GroundDebris, FallsThroughTheGroundUntilItLeavesTheScreen) {
    // Angle 16384 with the slowest speed throws the piece gently upward. It passes through the
    // ground everywhere and is removed only after falling off the bottom, which takes more than
    // ten steps.
    test::ScriptedRandom random({0, 0, 16384, 0, 0});
    World world;
    world.add(new test::SolidEverywhere);
    GroundDebris* d = new GroundDebris(400, 590, 0.3);
    world.add(d);
    int steps = 0;
    while (allList(world).size() == 2 && steps < 1000) {
        world.collide();
        world.update(1);
        steps++;
    }
    EXPECT_EQ(allList(world).size(), 1u);
    EXPECT_GT(steps, 10);
}

// Two pieces gathered in one submission: each is one pixel in its colour,
// drawn untextured, and the texturing state is left as it was.
TEST(GroundDebris, DrawsOnePixelEachInItsColourThroughTheBatch) {
    // Each piece reads its red, green, angle, speed and the fast throw's chance.
    test::ScriptedRandom random({32767, 0, 0, 0, 0, 32767, 0});
    World world;
    world.add(new GroundDebris(100, 200, 0.3));
    world.add(new GroundDebris(300, 400, 0.3));
    test::clearScreen(0, 0, 0);
    // Texturing is on before the draw, and the batch must leave it on afterwards.
    glEnable(GL_TEXTURE_2D);
    world.draw();
    EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
    glDisable(GL_TEXTURE_2D);
    // Red 32767 gives 0.5 and green 0 gives 0.3. The four neighbours stay black, so each piece
    // fills one pixel.
    for (auto [x, y] : {std::pair{100, 200}, std::pair{300, 400}}) {
        test::Rgb p = test::pixelAt(x, y);
        EXPECT_NEAR(p.r, 0.5 * 255, 1) << x;
        EXPECT_NEAR(p.g, 0.3 * 255, 1) << x;
        EXPECT_EQ(p.b, 0) << x;
        for (auto [dx, dy] : {std::pair{-1, 0}, std::pair{1, 0}, std::pair{0, -1}, std::pair{0, 1}}) {
            test::Rgb q = test::pixelAt(x + dx, y + dy);
            EXPECT_EQ(q.r + q.g + q.b, 0) << x + dx << ", " << y + dy;
        }
    }
}

}  // namespace
