/*
 * Tests for the shield bubble: a strength that rises and falls over its life, a disc that points
 * are tested against, and the turning of shells that enter it. onCollision takes the solid first
 * and the other entity second. It acts only on bullets, only when the solid is this shield, and
 * remembers each shell it turned. The drawing tests share the loaded pictures across the suite.
 */
#include "battlefield/shield.h"

#include <gtest/gtest.h>

#include <cmath>
#include <new>

#include "battlefield/bullet.h"
#include "battlefield/world.h"
#include "battlefield_test_support.h"
#include "framework/sound_mixer.h"

using namespace tumblast;

namespace {

TEST(Shield, StrengthRisesToOneAtHalfLifeAndFallsBack) {
    struct Case {
        double life, elapsed, strength;
    };
    // Strength rises in a straight line to 1 at half the life and falls back to 0. Life 20 at
    // elapsed 4 gives 4/10 = 0.4, and life 60 at 48 gives 12/30 = 0.4.
    for (Case c : {Case{40, 0, 0}, Case{40, 10, 0.5}, Case{40, 20, 1}, Case{40, 30, 0.5}, Case{40, 40, 0},
                   Case{20, 4, 0.4}, Case{60, 48, 0.4}}) {
        Shield s(0, 0, 1, 1, 1, 1, c.life);
        s.elapsed = c.elapsed;
        EXPECT_NEAR(s.strength(), c.strength, 1e-12) << c.life << " " << c.elapsed;
    }
}

TEST(Shield, LivesItsLifeInTheWorld) {
    World world;
    Shield* s = new Shield(100, 100, 1, 1, 1, 1, 40);
    world.add(s);
    // After 39 units the shield still lives; the 40th ends its life and the World removes it.
    for (int i = 0; i < 39; i++) world.update(1);
    EXPECT_EQ(world.countType(TYPE_SHIELD), 1);
    EXPECT_DOUBLE_EQ(s->elapsed, 39);
    world.update(1);
    EXPECT_EQ(world.countType(TYPE_SHIELD), 0);
}

TEST(Shield, IsADiscOfThirteenAndAHalfStrictlyInside) {
    Shield s(200, 300, 1, 1, 1, 1, 40);
    struct Case {
        double dx, dy;
        bool inside;
    };
    // Points must be strictly inside radius 13.5. 9.5² + 9.5² = 180.5 is below 13.5² = 182.25,
    // while 9.6² + 9.6² = 184.32 is not.
    for (Case c : {Case{13.5, 0, false}, Case{13.49, 0, true}, Case{0, -13.5, false}, Case{0, 13.49, true},
                   Case{9.5, 9.5, true}, Case{9.6, 9.6, false}, Case{0, 0, true}})
        EXPECT_EQ(s.hitTest(200 + c.dx, 300 + c.dy), c.inside) << c.dx << ", " << c.dy;
}

struct ReflectCase {
    const char* name;
    double elapsed;         // of a life of 40
    double dx, dy, vx, vy;  // the shell's place from the centre and its velocity
    double endVx, endVy;
};

class ShieldReflection : public testing::TestWithParam<ReflectCase> {};

TEST_P(ShieldReflection, TurnsTheShellAwayByItsStrength) {
    const ReflectCase& c = GetParam();
    Shield s(300, 200, 1, 1, 1, 1, 40);
    s.elapsed = c.elapsed;
    Bullet b(300 + c.dx, 200 + c.dy, c.vx, c.vy);
    s.onCollision(&s, &b);
    EXPECT_NEAR(b.vx, c.endVx, 1e-12);
    EXPECT_NEAR(b.vy, c.endVy, 1e-12);
    EXPECT_EQ(b.x, 300 + c.dx);  // the place is left alone
    EXPECT_EQ(b.y, 200 + c.dy);
    EXPECT_TRUE(b.isAlive());
}

// The velocity is mirrored across the bubble's surface at the shell's place and scaled by
// 1.8·(strength − 0.4). That is 1.08 at full strength and 0.18 at 0.5; at 0.4 or weaker the shell
// stops. On the shoulder at (7, −7), a straight-down 3 mirrors to 3 sideways, times 1.08.
INSTANTIATE_TEST_SUITE_P(
    Cases, ShieldReflection,
    testing::Values(ReflectCase{"StraightDownOntoTheTop", 20, 0, -10, 0, 3, 0, -3.24},
                    ReflectCase{"SideOnAtTheEquator", 20, -10, 0, 2, 0, -2.16, 0},
                    ReflectCase{"FromTheRightAtTheEquator", 20, 12, 0, -1, 0, 1.08, 0},
                    ReflectCase{"DownOntoTheShoulderGoesSideways", 20, 7, -7, 0, 3, 3.24, 0},
                    ReflectCase{"HalfStrength", 10, 0, -10, 0, 3, 0, -3 * 0.18},
                    ReflectCase{"WeakShieldStops", 5, 0, -10, 0, 3, 0, 0},
                    ReflectCase{"StrengthOfExactlyPointFourStops", 8, 0, -10, 0, 3, 0, 0}),
    [](const testing::TestParamInfo<ReflectCase>& info) { return std::string(info.param.name); });

TEST(Shield, AStoppedShellFallsOntoWhatLiesBelow) {
    World world;
    Shield* s = new Shield(300, 200, 1, 1, 1, 1, 40);
    s->elapsed = 5;
    world.add(s);
    // At elapsed 5 the strength is 0.25, so the shell stops and then falls under gravity. Having
    // been remembered, it is left alone although still inside.
    Bullet* b = new Bullet(300, 190, 0.5, 3);
    world.add(b);
    world.collide();
    EXPECT_EQ(b->vx, 0);
    EXPECT_EQ(b->vy, 0);
    world.update(1);
    EXPECT_EQ(b->x, 300);
    EXPECT_GT(b->y, 190);
    EXPECT_GT(b->vy, 0);
    world.collide();  // still inside, but ignored from now on
    EXPECT_GT(b->vy, 0);
}

TEST(Shield, TurnsEachShellOnceButASecondShieldTreatsItAsNew) {
    Shield first(300, 200, 1, 1, 1, 1, 40), second(300, 200, 1, 1, 1, 1, 40);
    first.elapsed = second.elapsed = 20;
    Bullet b(300, 190, 0, 3);
    // A repeat from the same shield changes nothing. The second shield mirrors the upward -3.24
    // again, to 3.24·1.08.
    first.onCollision(&first, &b);
    EXPECT_NEAR(b.vy, -3.24, 1e-12);
    first.onCollision(&first, &b);
    EXPECT_NEAR(b.vy, -3.24, 1e-12);
    EXPECT_EQ(first.deflected.size(), 1u);
    second.onCollision(&second, &b);
    EXPECT_NEAR(b.vy, 3.24 * 1.08, 1e-12);
}

// A later shell in the memory of a deleted one is still a new shell.
TEST(Shield, AShellInTheMemoryOfADeletedOneIsTurnedToo) {
    Shield s(300, 200, 1, 1, 1, 1, 40);
    s.elapsed = 20;
    // Both shells occupy the same address, so the shield's memory must tell them apart by
    // something other than the address.
    alignas(Bullet) unsigned char storage[sizeof(Bullet)];
    Bullet* old = new (storage) Bullet(300, 190, 0, 3);
    s.onCollision(&s, old);
    old->~Bullet();
    Bullet* later = new (storage) Bullet(300, 190, 0, 3);
    ASSERT_EQ(static_cast<void*>(later), static_cast<void*>(old));
    s.onCollision(&s, later);
    EXPECT_NEAR(later->vy, -3.24, 1e-12);
    later->~Bullet();
}

TEST(Shield, IgnoresEverythingButShellsAndCollisionsOfOtherSolids) {
    World world;
    Shield* s = new Shield(300, 200, 1, 1, 1, 1, 40);
    s->elapsed = 20;
    world.add(s);
    test::DamageProbe& tank = *new test::DamageProbe(300, 200, TYPE_TANK);
    test::DamageProbe& target = *new test::DamageProbe(302, 200, TYPE_TARGET);
    world.add(&tank);
    world.add(&target);
    world.collide();
    EXPECT_TRUE(s->deflected.empty());
    // Tanks and targets inside the bubble are neither moved nor recorded.
    EXPECT_EQ(tank.x, 300);

    Shield other(300, 200, 1, 1, 1, 1, 40);
    Bullet b(300, 190, 0, 3);
    // The collision reported belongs to another shield, so this one leaves the shell alone and
    // records nothing.
    s->onCollision(&other, &b);
    EXPECT_EQ(b.vy, 3);
    EXPECT_TRUE(s->deflected.empty());
}

TEST(Shield, PlaysThroughAMixerThatIsNotStarted) {
    SoundMixer mixer;
    // The global mixer pointer is cleared before the local mixer is destroyed.
    soundMixer = &mixer;
    Shield s(300, 200, 1, 1, 1, 1, 40);
    s.elapsed = 20;
    Bullet b(300, 190, 0, 3);
    s.onCollision(&s, &b);
    soundMixer = nullptr;
    EXPECT_NEAR(b.vy, -3.24, 1e-12);
}

class ShieldDrawing : public testing::Test {
protected:
    static void SetUpTestSuite() { test::loadBattlefieldPictures(); }
    static void TearDownTestSuite() { test::releaseBattlefieldPictures(); }
};

TEST_F(ShieldDrawing, FadesWithItsStrengthAtItsWholePixel) {
    ASSERT_NE(Shield::shieldSprite, nullptr);
    EXPECT_EQ(Shield::shieldSprite->anchorX, 0.5f);
    EXPECT_EQ(Shield::shieldSprite->blendMode, BLEND_ALPHA);
    // A fractional centre, drawn at its whole pixel. The rim 12 above it is lit more brightly at
    // full strength than at half.
    Shield s(400.7, 300.9, 0.5f, 1, 0.75f, 1, 40);
    struct Case {
        double elapsed;
        float alpha;
    };
    int bright[2];
    int n = 0;
    for (Case c : {Case{20, 1}, Case{10, 0.5f}}) {
        s.elapsed = c.elapsed;
        test::clearScreen(0, 0, 0);
        s.draw();
        EXPECT_FLOAT_EQ(s.color[3], c.alpha);
        test::Rgb edge = test::pixelAt(400, 300 - 12);  // the bubble's rim
        bright[n++] = edge.g;
    }
    EXPECT_GT(bright[0], bright[1]);
    EXPECT_GT(bright[1], 0);
}

TEST_F(ShieldDrawing, AMissingPictureIsNotDrawn) {
    const Sprite* sprite = Shield::shieldSprite;
    Shield::shieldSprite = nullptr;
    Shield s(400, 300, 1, 1, 1, 1, 40);
    s.elapsed = 20;
    test::clearScreen(0, 0, 0);
    s.draw();
    EXPECT_FLOAT_EQ(s.color[3], 1);
    test::Rgb p = test::pixelAt(400, 300);
    // Drawing without a picture must leave the screen black. The pointer is put back for the rest
    // of the suite.
    EXPECT_EQ(p.r + p.g + p.b, 0);
    Shield::shieldSprite = sprite;
}

}  // namespace
