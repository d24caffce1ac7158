/*
 * Tests for a background cloud built from a Theme's cloud pictures and its layer band. Each
 * construction takes its numbers from the scripted random source, whose unscripted reads return 0
 * here. A test therefore sets the script and checks the place and speed that follow from it. A
 * spawned cloud skips the draw for x and starts past the right edge, while a placed one draws x
 * first.
 */
#include "battlefield/cloud.h"

#include <gtest/gtest.h>

#include "battlefield/battlefield_test_support.h"
#include "battlefield/theme.h"
#include "battlefield/world.h"
#include "framework/gl.h"
#include "framework/random.h"
#include "support/screen_pixels.h"

using namespace tumblast;

namespace {

// Two cloud pictures without textures, in a layer from y = 20 to y = 220.
class CloudTest : public testing::Test {
protected:
    void SetUp() override {
        theme.cloudsCount = 2;
        theme.cloudsLayerTop = 20;
        theme.cloudsLayerBottom = 220;
        theme.clouds = new CloudImage[2];
        theme.clouds[0].width = 100;
        theme.clouds[0].height = 40;
        theme.clouds[1].width = 50;
        theme.clouds[1].height = 20;
    }
    // Unscripted draws return 0, the low end of every range.
    test::ScriptedRandom random = test::ScriptedRandom({}, 0);
    Theme theme;
};

TEST_F(CloudTest, ASpawnedCloudStartsJustBeyondTheRightEdge) {
    // y spans the band less the picture's height: 20 + 1·(220 − 20 − 20) = 200. Speed runs from
    // -0.02 at draw 0 to -0.05 at 32767.
    test::ScriptedRandom::set({32767, 0});  // y at the bottom of the layer, the slowest speed
    Cloud cloud(&theme, 1, true);
    EXPECT_EQ(test::ScriptedRandom::reads, 2) << "no draw for x";
    EXPECT_EQ(cloud.x, 801);
    EXPECT_FLOAT_EQ(cloud.y, 220 - 20);
    EXPECT_FLOAT_EQ(cloud.speed, -0.02);
    EXPECT_EQ(cloud.width, 50);
    EXPECT_EQ(cloud.height, 20);
    EXPECT_EQ(cloud.pictureIndex, 1);
    EXPECT_TRUE(cloud.isAlive());
    EXPECT_EQ(cloud.world, nullptr);
}

TEST_F(CloudTest, APlacedCloudDrawsItsPlaceFirst) {
    // x runs from minus the picture's width, -100, up to 800, so a placed cloud may start partly
    // or wholly off either side.
    test::ScriptedRandom::set({0, 0, 32767});  // x at the far left, y at the top, the fastest speed
    Cloud left(&theme, 0, false);
    EXPECT_FLOAT_EQ(left.x, -100);
    EXPECT_FLOAT_EQ(left.y, 20);
    EXPECT_FLOAT_EQ(left.speed, -0.05);
    test::ScriptedRandom::set({32767, 16384, 16384});
    Cloud right(&theme, 0, false);
    EXPECT_FLOAT_EQ(right.x, 800);
    EXPECT_NEAR(right.y, 20 + 0.5 * (220 - 40 - 20), 0.01) << "the whole cloud lies within the layer";
    EXPECT_NEAR(right.speed, -0.035, 1e-5);
    EXPECT_EQ(test::ScriptedRandom::reads, 6);
}

TEST_F(CloudTest, StaysInsideItsBandWhateverWayTheBandIsGiven) {
    struct Case {
        int top, bottom;
        float highest, lowest;  // the cloud's y at the two ends of its draw
    };
    // An upside-down band is swapped first. A band thinner than the cloud centres it: a band from
    // 100 to 120 with a height of 40 gives 110 − 20 = 90 at both ends.
    const Case cases[] = {
        {20, 220, 20, 180},   // as given
        {220, 20, 20, 180},   // upside down
        {100, 120, 90, 90},   // thinner than the cloud: centred on the band
        {120, 100, 90, 90},   // thinner and upside down
        {-10000, 10000, -10000, 9960},
    };
    for (const Case& c : cases) {
        theme.cloudsLayerTop = c.top;
        theme.cloudsLayerBottom = c.bottom;
        // high reads 0 for its y and 0 for its speed; low reads 32767 for its y and 0 for its
        // speed.
        test::ScriptedRandom::set({0, 0, 32767, 0});
        Cloud high(&theme, 0, true), low(&theme, 0, true);
        EXPECT_FLOAT_EQ(high.y, c.highest) << c.top << " to " << c.bottom;
        EXPECT_FLOAT_EQ(low.y, c.lowest) << c.top << " to " << c.bottom;
    }
}

TEST_F(CloudTest, NothingHitsACloud) {
    Cloud cloud(&theme, 0, true);
    EXPECT_FALSE(cloud.hitTest(cloud.x + 1, cloud.y + 1));
}

TEST_F(CloudTest, DriftsLeftByTimeAndDiesPastTheLeftEdge) {
    World world;
    Cloud* cloud = new Cloud(&theme, 0, true);
    world.add(cloud);
    // At -0.5 per unit, an update of 4 moves the cloud from 801 to 799.
    cloud->speed = -0.5;
    world.update(4);
    EXPECT_DOUBLE_EQ(cloud->x, 799);
    cloud->x = -99;
    world.update(2);
    ASSERT_EQ(world.countType(TYPE_CLOUD), 1) << "exactly -width is still on its way out";
    EXPECT_DOUBLE_EQ(cloud->x, -100);
    EXPECT_TRUE(cloud->isAlive());
    world.update(2);
    EXPECT_EQ(world.countType(TYPE_CLOUD), 0) << "removed and deleted by the World";
}

TEST_F(CloudTest, AMissingTextureDrawsNothing) {
    // The theme's pictures have sizes but no textures, so draw must leave the screen black.
    Cloud cloud(&theme, 0, false);
    cloud.x = 10;
    cloud.y = 10;
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glLoadIdentity();
    cloud.draw();
    test::Rgb pixel = test::pixelAt(50, 30);
    EXPECT_EQ(pixel.r + pixel.g + pixel.b, 0);
}

}  // namespace
