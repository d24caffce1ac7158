/*
 * Checks Target against a World whose first object is a sloped Terrain: where it stands, how its
 * fade counter climbs and falls, when damage destroys it, its hit box, when the world drops it,
 * and how it draws. The battlefield pictures are loaded once for the suite because
 * Target::targetSprite is static and shared. Targets that must be removed by the world are made
 * with new and added to it; the others live on the stack and are driven by calling update and
 * damage directly.
 */
#include "battlefield/target.h"

#include <gtest/gtest.h>

#include "battlefield/terrain.h"
#include "battlefield/world.h"
#include "battlefield_test_support.h"
#include "framework/gl.h"
#include "framework/sprite.h"
#include "support/screen_pixels.h"
#include "support/test_support.h"

using namespace tumblast;

namespace {

// Ground rising by one pixel every 5 pixels: heightAt(x) = 100 + x / 5.
Terrain* slopedTerrain() {
    Terrain* t = new Terrain;
    // heights[i] is the ground at x = 5 * i, so these 161 points reach x = 800.
    for (int i = 0; i <= 160; i++) t->heights[i] = 100 + i;
    return t;
}

class TargetTest : public testing::Test {
protected:
    static void SetUpTestSuite() { test::loadBattlefieldPictures(); }
    static void TearDownTestSuite() { test::releaseBattlefieldPictures(); }
    void SetUp() override { world.add(slopedTerrain()); }
    World world;
};

TEST_F(TargetTest, StandsTenPixelsAboveTheFirstTerrain) {
    Terrain* second = new Terrain;  // listed after the first: ignored
    world.add(second);
    // The ground at 402.5 is 100 + 402.5 / 5 = 180.5, so the surface line is at 600 - 180.5 =
    // 419.5 and the target's centre sits 10 above it at 409.5.
    Target target(402.5, &world, 40);
    EXPECT_DOUBLE_EQ(target.x, 402.5);
    EXPECT_DOUBLE_EQ(target.y, 590 - 180.5);
    EXPECT_EQ(target.world, nullptr) << "the caller adds it";
    EXPECT_FALSE(target.hit);
    EXPECT_EQ(target.fade, 0);
    EXPECT_EQ(target.fadeDirection, 1);
    EXPECT_EQ(target.size, 40);
}

TEST_F(TargetTest, FadeCountsUpdateCallsWhateverTheStep) {
    for (double dt : {0.5, 1.0, 7.0, 250.0}) {
        SCOPED_TRACE(dt);
        Target target(100, &world, 40);
        // Each call adds one to fade whatever dt is, so forty calls reach 40 for every step; only
        // the 41st call sets fadeDirection to 0, and the 42nd leaves fade at 40.
        for (int i = 0; i < 40; i++) target.update(dt);
        EXPECT_EQ(target.fade, 40);
        EXPECT_EQ(target.fadeDirection, 1) << "the 40th call reaches the top without stopping";
        target.update(dt);
        EXPECT_EQ(target.fade, 40);
        EXPECT_EQ(target.fadeDirection, 0);
        target.update(dt);
        EXPECT_EQ(target.fade, 40);
    }
}

TEST_F(TargetTest, OnlyMoreThanSixtyDestroysIt) {
    struct Case {
        double amount;
        bool destroyed;
    };
    // Exactly 60 leaves it whole, so only damage strictly above 60 destroys it, and a destroying
    // hit also turns fadeDirection to -1.
    for (Case c : {Case{0, false}, Case{59.9, false}, Case{60, false}, Case{60.5, true}, Case{100, true}}) {
        SCOPED_TRACE(c.amount);
        Target target(100, &world, 40);
        target.damage(c.amount);
        EXPECT_EQ(target.hit, c.destroyed);
        EXPECT_EQ(target.fadeDirection, c.destroyed ? -1 : 1);
    }
}

TEST_F(TargetTest, AHitWhileFadingInFadesOutFromThere) {
    Target& target = *new Target(100, &world, 40);
    world.add(&target);
    Handle<Target> link = handleTo(&target);
    for (int i = 0; i < 10; i++) world.update(1);
    EXPECT_EQ(target.fade, 10);
    target.damage(100);
    target.damage(100);  // a second blast changes nothing more
    // From fade 10, nine steps down bring it to 1, and a hit target still counts as alive until
    // fade reaches 0.
    for (int i = 0; i < 9; i++) world.update(1);
    EXPECT_EQ(target.fade, 1);
    EXPECT_TRUE(target.isAlive());
    EXPECT_EQ(world.find(link), &target);
    bool seenDead = false;
    // The observer runs with each world step and records any moment the target is still found
    // through its handle yet not alive; the tenth step down must take fade to 0 and remove it in
    // that same pass.
    world.stepObserver = [&](double) { seenDead = seenDead || (world.find(link) && !target.isAlive()); };
    world.update(1);
    world.update(1);
    EXPECT_FALSE(seenDead) << "gone with the pass in which it faded out";
    EXPECT_EQ(world.find(link), nullptr);
    EXPECT_EQ(world.countType(TYPE_TARGET), 0);
}

TEST_F(TargetTest, DestroyedBeforeItsFirstUpdateLeavesAtTheNextPass) {
    Target& target = *new Target(100, &world, 40);
    world.add(&target);
    Handle<Target> link = handleTo(&target);
    // With fade still 0, a destroying hit makes isAlive false at once, so the first update removes
    // it without any fading.
    target.damage(61);
    EXPECT_FALSE(target.isAlive());
    EXPECT_EQ(target.fade, 0);
    world.update(1);
    EXPECT_EQ(world.find(link), nullptr);
}

TEST_F(TargetTest, HitBoxBounds) {
    Target target(300, &world, 40);
    double x = target.x, y = target.y;
    struct Case {
        double dx, dy;
        bool inside;
    };
    // The box reaches under 5.5 either way in x, but under 7 above the centre and under 6 below
    // it, so it is not centred vertically.
    for (Case c : {Case{0, 0, true}, Case{5.5, 0, false}, Case{-5.5, 0, false}, Case{5.4, 0, true},
                   Case{-5.4, 0, true}, Case{0, -6.9, true}, Case{0, -7, false}, Case{0, 5.9, true},
                   Case{0, 6, false}, Case{5.4, 5.9, true}, Case{5.4, -6.9, true}}) {
        EXPECT_EQ(target.hitTest(x + c.dx, y + c.dy), c.inside) << c.dx << ", " << c.dy;
    }
}

TEST_F(TargetTest, ItsOwnCentreHitsItWithoutEffect) {
    Target& target = *new Target(300, &world, 40);
    world.add(&target);
    for (int i = 0; i < 5; i++) world.update(1);
    // Colliding the world's only objects, the terrain and this target, must neither mark it hit
    // nor disturb its fade of 5.
    world.collide();
    EXPECT_FALSE(target.hit);
    EXPECT_EQ(target.fade, 5);
    EXPECT_TRUE(target.isAlive());
}

// The red channel at the target's centre after drawing it on black.
int drawnRedAtCentre(Target& target) {
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    // Resetting the matrix keeps a transform left by earlier drawing from moving the target off
    // the sampled pixel.
    glLoadIdentity();
    target.draw();
    return test::pixelAt(static_cast<int>(target.x), static_cast<int>(target.y)).r;
}

TEST_F(TargetTest, DrawnWithTheFadeAsAlpha) {
    ASSERT_NE(Target::targetSprite, nullptr);
    EXPECT_EQ(Target::targetSprite->blendMode, BLEND_ALPHA);
    EXPECT_EQ(Target::targetSprite->anchorX, 0.5f);
    EXPECT_EQ(Target::targetSprite->anchorY, 0.5f);

    Target target(400, &world, 40);
    EXPECT_EQ(drawnRedAtCentre(target), 0) << "invisible before its first update";
    for (int i = 0; i < 20; i++) target.update(1);
    // Drawn with alpha on black, red scales with the fade: fade 20 should give half the red of
    // fade 40, within 2 for rounding.
    int half = drawnRedAtCentre(target);
    for (int i = 0; i < 20; i++) target.update(1);
    int full = drawnRedAtCentre(target);
    EXPECT_GT(full, 100);
    EXPECT_NEAR(half, full / 2.0, 2);
}

TEST_F(TargetTest, WithoutItsPictureNothingIsDrawn) {
    const Sprite* saved = Target::targetSprite;
    Target::targetSprite = nullptr;
    Target target(400, &world, 40);
    for (int i = 0; i < 40; i++) target.update(1);
    EXPECT_EQ(drawnRedAtCentre(target), 0);
    // The sprite pointer is static, so it is put back for the tests that follow.
    Target::targetSprite = saved;
}

}  // namespace
