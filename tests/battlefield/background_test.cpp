/*
 * Tests Background and Cloud: the chance on each update that a new cloud spawns, where a spawned
 * cloud enters, how its World removes it, and what each of them draws. Spawn tests use a
 * hand-built theme and ScriptedRandom draws. Drawing tests load the greens theme, either from the
 * test folder or from a temporary folder, and compare pixels read back from the screen with the
 * source pictures.
 */
#include "battlefield/background.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <vector>

#include "battlefield/battlefield_test_support.h"
#include "battlefield/cloud.h"
#include "battlefield/target.h"
#include "battlefield/terrain.h"
#include "battlefield/theme.h"
#include "battlefield/world.h"
#include "framework/gl.h"
#include "framework/random.h"
#include "framework/settings.h"
#include "framework/sprite.h"
#include "support/screen_pixels.h"
#include "support/test_support.h"

using namespace tumblast;
using tumblast::test::MessageRecorder;
using tumblast::test::TempDir;

namespace {

// Three untextured cloud pictures, three clouds on screen.
struct HandMadeTheme : Theme {
    // Each picture is only a 60 by 30 size with no texture, so a cloud at the bottom of the layer
    // sits at y 270.
    HandMadeTheme() {
        cloudsCount = 3;
        cloudsOnScreen = 3;
        cloudsLayerTop = 0;
        cloudsLayerBottom = 300;
        clouds = new CloudImage[3];
        for (int i = 0; i < 3; i++) {
            clouds[i].width = 60;
            clouds[i].height = 30;
        }
    }
};

// A World holding the background and clouds at the given x.
struct Sky {
    // The background and the clouds are handed to the World, which deletes what it holds; the
    // reference only gives the test access to the background.
    explicit Sky(Theme* theme, std::vector<double> xs) : background(*new Background(theme)) {
        world.add(&background);
        for (double x : xs) {
            Cloud* cloud = new Cloud(theme, 0, true);
            cloud->x = x;
            world.add(cloud);
        }
    }
    World world;
    Background& background;
};

TEST(Background, StandsAtTheTopLeftWithItsTheme) {
    HandMadeTheme theme;
    Background background(&theme);
    EXPECT_EQ(background.x, 0);
    EXPECT_EQ(background.y, 0);
    EXPECT_EQ(background.world, nullptr);
    EXPECT_EQ(background.theme, &theme);
}

TEST(Background, CloudChanceFollowsTheMeanPlaceOfTheClouds) {
    // randomFloat(0, 1) is value / 32767: 9830 lies just below 0.3, 9831 just above;
    // 4587 and 4588 about 0.14.
    struct Case {
        std::vector<double> xs;
        int onScreen;
        int r;
        bool spawns;
    };
    // The chance falls as the clouds' mean x moves right and shrinks with fewer clouds on screen.
    // At mean 0 with three on screen it is about 0.3. At mean 250 a draw of 0 spawns nothing. At
    // mean -2250 with one on screen every draw but 32767 spawns. With no clouds, or zero on
    // screen, a draw of 0 spawns nothing.
    const Case cases[] = {
        {{0}, 3, 9830, true},           {{0}, 3, 9831, false},
        {{-100, 100}, 3, 9830, true},   {{-100, 100}, 3, 9831, false},
        {{250}, 3, 0, false},           {{400, 100}, 3, 0, false},
        {{-500, 300}, 1, 4587, true},   {{-500, 300}, 1, 4588, false},
        {{-2250}, 1, 32767, false},     {{-2250}, 1, 32766, true},
        {{}, 3, 0, false},              {{0}, 0, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.xs.size() << " clouds, " << c.onScreen << " on screen, r " << c.r);
        HandMadeTheme theme;
        theme.cloudsOnScreen = c.onScreen;
        Sky sky(&theme, c.xs);
        // The first value decides the spawn, and a spawned cloud reads the other three.
        test::ScriptedRandom random({c.r, 2, 0, 0}, 0);
        sky.background.update(1);
        EXPECT_EQ(sky.world.countType(TYPE_CLOUD), static_cast<int>(c.xs.size()) + (c.spawns ? 1 : 0));
        EXPECT_EQ(test::ScriptedRandom::reads, c.spawns ? 4 : 1) << "one draw every update, then the new cloud's";
    }
}

TEST(Background, ASpawnedCloudComesInFromTheRight) {
    HandMadeTheme theme;
    Sky sky(&theme, {-100});
    // With these draws the cloud spawns, takes picture 2 and sits at the bottom of the layer: 300
    // less its height of 30.
    test::ScriptedRandom random({0, 2, 32767, 0}, 0);
    sky.background.update(1);
    auto clouds = sky.world.listType(TYPE_CLOUD);
    ASSERT_EQ(clouds.size(), 2u);
    Cloud* cloud = static_cast<Cloud*>(clouds.back());
    EXPECT_EQ(cloud->pictureIndex, 2);
    EXPECT_EQ(cloud->x, 801);
    EXPECT_FLOAT_EQ(cloud->y, 300 - 30);
    EXPECT_FLOAT_EQ(cloud->speed, -0.02);
    // Its World's: drifting off the left edge deletes it.
    cloud->speed = -100;
    // A speed of -100 over a step of 10 carries it from 801 far past the left edge, and the
    // World's update then deletes it.
    sky.world.update(10);
    EXPECT_EQ(sky.world.countType(TYPE_CLOUD), 0);
}

TEST(Background, TheChanceCountsUpdatesNotTime) {
    HandMadeTheme theme;
    test::ScriptedRandom random({}, 0);
    for (double dt : {0.1, 100.0}) {
        Sky sky(&theme, {0});
        test::ScriptedRandom::reads = 0;
        // Three draws just above the 0.3 threshold are each read once per update, whether the step
        // is 0.1 or 100, and none of them spawns.
        test::ScriptedRandom::set({9831, 9831, 9831});
        for (int i = 0; i < 3; i++) sky.background.update(dt);
        EXPECT_EQ(test::ScriptedRandom::reads, 3);
        EXPECT_EQ(sky.world.countType(TYPE_CLOUD), 1);
    }
}

// At the identity transform the background must reproduce the theme's jpg at its corners, its
// centre and one inner point, to within 2 levels per channel.
TEST(Background, DrawsTheWholePictureFromTheTopLeftCorner) {
    test::InFolder folder;
    MessageRecorder messages;
    Theme* theme = Theme::load("greens");
    ASSERT_NE(theme, nullptr);
    BITMAP* picture = load_bitmap("gfx/back/greens.jpg", nullptr);
    ASSERT_NE(picture, nullptr);
    Background background(theme);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glLoadIdentity();
    background.draw();
    for (auto [x, y] : {std::pair{0, 0}, {799, 0}, {0, 599}, {799, 599}, {400, 300}, {123, 456}}) {
        test::Rgb rgb = test::pixelAt(x, y);
        int c = getpixel(picture, x, y);
        EXPECT_NEAR(rgb.r, getr(c), 2) << x << ", " << y;
        EXPECT_NEAR(rgb.g, getg(c), 2) << x << ", " << y;
        EXPECT_NEAR(rgb.b, getb(c), 2) << x << ", " << y;
    }
    destroy_bitmap(picture);
    delete theme;
}

TEST(Background, ACloudIsItsWholePictureBlendedOverTheSky) {
    TempDir dir;
    MessageRecorder messages;
    mkdir("misc", 0755);
    mkdir("gfx", 0755);
    mkdir("gfx/clouds", 0755);
    dir.write("misc/themes.ini", "[greens]\nexists = 1\nclouds_count = 1\n");
    // Left half opaque red, right half half-transparent white; 96 wide, rescaled to 128.
    BITMAP* picture = create_bitmap_ex(32, 96, 40);
    rectfill(picture, 0, 0, 47, 39, makeacol32(255, 0, 0, 255));
    rectfill(picture, 48, 0, 95, 39, makeacol32(255, 255, 255, 128));
    ASSERT_EQ(save_bitmap("gfx/clouds/greens_1.tga", picture, nullptr), 0);
    destroy_bitmap(picture);
    Theme* theme = Theme::load("greens");
    ASSERT_NE(theme, nullptr);

    // The cloud covers x 100 to 195 and y 200 to 239, since its picture is 96 by 40.
    Cloud cloud(theme, 0, false);
    cloud.x = 100;
    cloud.y = 200;
    glClearColor(0, 0, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glLoadIdentity();
    glColor4f(0.2f, 0.3f, 0.4f, 1);
    cloud.draw();
    GLfloat colour[4];
    glGetFloatv(GL_CURRENT_COLOR, colour);
    // After drawing, the current colour is reset to white, and blending and texturing are off
    // again.
    EXPECT_EQ(colour[0] + colour[1] + colour[2] + colour[3], 4) << "left white";
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));

    // Opaque red fully replaces the blue sky; half-transparent white over blue gives red near 128
    // and full blue.
    test::Rgb rgb = test::pixelAt(110, 220);
    EXPECT_EQ(rgb.r, 255);
    EXPECT_EQ(rgb.b, 0);
    rgb = test::pixelAt(185, 220);
    EXPECT_NEAR(rgb.r, 128, 3);
    EXPECT_NEAR(rgb.b, 255, 1);
    EXPECT_NEAR(test::pixelAt(195, 238).r, 128, 3);  // the last column and row of the cloud
    // One pixel past each edge still shows the sky.
    for (auto [x, y] : {std::pair{99, 220}, {196, 220}, {150, 199}, {150, 240}})
        EXPECT_EQ(test::pixelAt(x, y).r, 0) << "outside the cloud at " << x << ", " << y;
    delete theme;
}

// Builds a whole greens scene as a match would, checks that the targets have settled on the flat
// ground, and saves a screenshot.
TEST(Background, GreensWithCloudsAndTargets) {
    test::InFolder folder;
    MessageRecorder messages;
    Theme* theme = Theme::load("greens");
    ASSERT_NE(theme, nullptr);
    ASSERT_TRUE(messages.messages().empty());
    test::loadBattlefieldPictures();
    ASSERT_NE(Target::targetSprite, nullptr);
    Terrain::unloadTextures();  // the ground plain, as this scene has always been kept

    // A fixed seed makes the choice of cloud pictures, and so the screenshot, the same on every
    // run.
    std::srand(3);
    {
        World world;
        world.add(new Background(theme));
        // As a match places its first clouds.
        for (int i = 0; i < theme->cloudsOnScreen; i++)
            world.add(new Cloud(theme, randomInt(0, theme->cloudsCount - 1), false));
        Terrain* ground = new Terrain;
        // Every column is 150 high, so the surface lies at y 450.
        for (double& h : ground->heights) h = 150;
        world.add(ground);
        std::vector<Target*> targets;
        for (double x : {150.0, 400.0, 650.0}) {
            Target* target = new Target(x, &world, 40);
            world.add(target);
            targets.push_back(target);
        }
        // After 41 rounds of collide and update, each target's fade has reached the 40 given to
        // its constructor.
        for (int i = 0; i < 41; i++) {
            world.collide();
            world.update(1);
        }
        for (Target* t : targets) EXPECT_EQ(t->fade, 40);

        glClearColor(theme->backgroundColor[0], theme->backgroundColor[1], theme->backgroundColor[2], 1);
        glClear(GL_COLOR_BUFFER_BIT);
        glLoadIdentity();
        world.draw();
        // The surface line the targets stand on.
        glColor4f(0.25f, 0.5f, 0.1f, 1);
        glBegin(GL_QUADS);
        glVertex2f(0, 450);
        glVertex2f(800, 450);
        glVertex2f(800, 600);
        glVertex2f(0, 600);
        glEnd();
        glColor4f(1, 1, 1, 1);

        for (Target* t : targets) {
            // A red channel above 150 at a target's own position shows it was drawn over the sky
            // and ground.
            EXPECT_GT(test::pixelAt(static_cast<int>(t->x), static_cast<int>(t->y)).r, 150)
                << "a target stands at " << t->x;
            EXPECT_EQ(t->y, 440);
        }
        std::string path = test::saveScreenshot("greens_theme");
        EXPECT_FALSE(path.empty());
    }
    test::releaseBattlefieldPictures();
    delete theme;
}

}  // namespace
