// A busy field drawn as the game would draw it: ground, shells at several
// angles with their smoke, a shield, explosions and debris.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "battlefield/bullet.h"
#include "battlefield/explosion.h"
#include "battlefield/ground_debris.h"
#include "battlefield/shield.h"
#include "battlefield/smoke_trail.h"
#include "battlefield/terrain.h"
#include "battlefield/world.h"
#include "battlefield_test_support.h"
#include "support/test_support.h"
#include "support/world_views.h"

using namespace tumblast;

namespace {

// The screen shrunk four times each way, every pixel the mean of a 4 x 4
// block: 200 x 150, RGB, top row first.
const int SMALL_W = 200, SMALL_H = 150;
std::vector<unsigned char> shrunkScreen() {
    std::vector<unsigned char> full(800 * 600 * 3), small(SMALL_W * SMALL_H * 3);
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, 800, 600, GL_RGB, GL_UNSIGNED_BYTE, full.data());
    for (int y = 0; y < SMALL_H; y++)
        for (int x = 0; x < SMALL_W; x++)
            for (int c = 0; c < 3; c++) {
                int sum = 0;
                for (int dy = 0; dy < 4; dy++)
                    for (int dx = 0; dx < 4; dx++) sum += full[((599 - 4 * y - dy) * 800 + 4 * x + dx) * 3 + c];
                small[(y * SMALL_W + x) * 3 + c] = static_cast<unsigned char>((sum + 8) / 16);
            }
    return small;
}

struct Shot {
    double time;  // centiseconds after the start
    double site, angle, power;
};

class BattleScene : public testing::Test {
protected:
    static void SetUpTestSuite() { test::loadBattlefieldPictures(); }
    static void TearDownTestSuite() { test::releaseBattlefieldPictures(); }

    // Fired as a tank fires: 20 pixels out along the barrel, with its smoke.
    void fire(World& world, Terrain& ground, const Shot& s) {
        double a = s.angle * M_PI / 180;
        double cx = s.site, cy = 594 - ground.heightAt(s.site);
        Bullet* shell = new Bullet(cx + 20 * std::cos(a), cy - 20 * std::sin(a), 2 * s.power * std::cos(a),
                                   -2 * s.power * std::sin(a));
        world.add(shell);
        world.add(new SmokeTrail(shell, 6.0 / settings[SETTING_SMOKE_DETAIL], 60, 1, 1, 1, 1));
    }

    test::SettingsGuard guard;
};

TEST_F(BattleScene, ShellsFlyExplodeAndSmokeOnTheField) {
    std::srand(2024);
    World world;
    Terrain* ground = new Terrain;
    const double sites[] = {90, 300, 500, 710};
    for (double x : sites) ground->flattenAt(x);
    world.add(ground);

    // One shot every 25 centiseconds, the sites in turn, steep and flat ones mixed.
    std::vector<Shot> shots;
    const double angles[] = {62, 118, 45, 135, 80, 100, 30, 150, 50, 130, 70, 110};
    const double powers[] = {0.7, 0.75, 0.6, 0.6, 0.8, 0.85, 0.55, 0.5, 0.65, 0.7, 0.45, 0.9};
    for (int i = 0; i < 64; i++) shots.push_back(Shot{25.0 * i, sites[i % 4], angles[i % 12], powers[i % 12]});
    size_t next = 0;
    int explosionsSeen = 0, mostDebris = 0;
    const double dt = 2;  // the game at its default speed doubles every step
    double time = 0;
    for (int step = 0; step < 1000; step++) {
        while (next < shots.size() && shots[next].time <= time) fire(world, *ground, shots[next++]);
        if (time == 1580) world.add(new Shield(300, 594 - ground->heightAt(300), 0.6f, 0.8f, 1, 1, 40));
        int before = world.countType(TYPE_EXPLOSION);
        world.collide();
        explosionsSeen += std::max(0, world.countType(TYPE_EXPLOSION) - before);
        world.update(dt);
        time += dt;
        int debris = 0;
        for (Entity* e : allList(world)) debris += dynamic_cast<GroundDebris*>(e) != nullptr;
        mostDebris = std::max(mostDebris, debris);
        if (time == 1600) break;
    }
    EXPECT_GE(explosionsSeen, 20);
    EXPECT_GE(mostDebris, 300);
    EXPECT_GE(world.countType(TYPE_EXPLOSION), 3);
    EXPECT_GE(world.countType(TYPE_TRAIL), 20);
    EXPECT_GE(world.countType(TYPE_BULLET), 10);

    test::clearScreen(55 / 255.0f, 157 / 255.0f, 1);
    world.draw();
    std::string path = test::saveScreenshot("battle_scene");
    EXPECT_FALSE(path.empty());

    test::Rgb sky = test::pixelAt(400, 2), soil = test::pixelAt(400, 598);
    EXPECT_EQ(sky.r, 55);
    EXPECT_EQ(sky.b, 255);
    EXPECT_NE(soil.b, 255);
    EXPECT_GT(soil.r, soil.b);

    // Against the picture this scene made when it was known to be right. A
    // block may be off by TOLERANCE levels in a channel (rounding in the last
    // bit moves a few pixels by one); a few blocks past that are let through.
    // A new reference is the battle_scene_small.png this test writes.
    const int TOLERANCE = 2, ALLOWED_BLOCKS = 8;
    std::vector<unsigned char> small = shrunkScreen();
    EXPECT_TRUE(test::writePicture(small, SMALL_W, SMALL_H, "battle_scene_small"));
    std::vector<unsigned char> reference = test::readPicture(REFERENCE_PICTURES "/battle_scene.png", SMALL_W, SMALL_H);
    ASSERT_EQ(reference.size(), small.size()) << "no reference picture";
    int offBlocks = 0, worst = 0, worstX = 0, worstY = 0;
    for (int i = 0; i < SMALL_W * SMALL_H; i++) {
        int off = 0;
        for (int c = 0; c < 3; c++) off = std::max(off, std::abs(small[i * 3 + c] - reference[i * 3 + c]));
        if (off > TOLERANCE) offBlocks++;
        if (off > worst) {
            worst = off;
            worstX = 4 * (i % SMALL_W);
            worstY = 4 * (i / SMALL_W);
        }
    }
    EXPECT_LE(offBlocks, ALLOWED_BLOCKS) << "worst block off by " << worst << " at (" << worstX << ", " << worstY
                                         << ") on the screen";
}

}  // namespace
