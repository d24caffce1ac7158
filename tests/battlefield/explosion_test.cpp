/*
 * Tests for the shell's explosion. Its clock slows as it ages and drives a growing radius, damage
 * falls off between an inner and an outer radius, each damageable entity is hit once, and the
 * flame layout comes from the detail setting. Tests either set elapsed and call updateRadius
 * directly, or run a World through collide and then update, as runSteps does. Flames are laid out
 * in the constructor from four random reads each, while the draw styles read the detail setting at
 * drawing time.
 */
#include "battlefield/explosion.h"

#include <gtest/gtest.h>

#include <memory>

#include "battlefield/world.h"
#include "battlefield_test_support.h"

using namespace tumblast;

namespace {

// A blast with the shell's numbers: inner radius 7, damage 100, duration 90 and white; only the
// outer radius varies.
Explosion* shellBlast(double x, double y, double outer = 24) {
    return new Explosion(x, y, outer, 7, 100, 90, 1, 1, 1, 1);
}

TEST(Explosion, ClockSlowsAsItAgesAndTheRadiusFollows) {
    std::unique_ptr<Explosion> e(shellBlast(0, 0));
    EXPECT_EQ(e->radius, 0);
    EXPECT_EQ(e->damageNow, 100);
    // The first step runs at the full rate because elapsed is still 0. The second runs at 1 −
    // 0.7·10/90 of dt, so elapsed reaches about 19.22, and the radius stays at
    // outer·elapsed/duration.
    e->update(10);
    EXPECT_DOUBLE_EQ(e->elapsed, 10);
    EXPECT_DOUBLE_EQ(e->radius, 24 * 10 / 90.0);
    e->update(10);
    EXPECT_DOUBLE_EQ(e->elapsed, 10 + (1 - 0.7 * 10 / 90) * 10);
    EXPECT_DOUBLE_EQ(e->radius, 24 * e->elapsed / 90);
}

TEST(Explosion, DamageIsFullInsideTheInnerRadiusAndFallsToZeroAtTheOuter) {
    struct Case {
        double radius, damage;
    };
    std::unique_ptr<Explosion> e(shellBlast(0, 0));
    // Between radius 7 and 24 damage falls in a straight line: at 15.5 it is 100·(24 − 15.5)/(24 −
    // 7) = 50, and at 19.75 it is 25. elapsed is set so that the radius lands on each case.
    for (Case c : {Case{0, 100}, Case{6.9, 100}, Case{7, 100}, Case{15.5, 50}, Case{19.75, 25},
                   Case{24, 0}}) {
        e->elapsed = c.radius / 24 * 90;
        e->updateRadius();
        EXPECT_NEAR(e->radius, c.radius, 1e-12);
        EXPECT_NEAR(e->damageNow, c.damage, 1e-9) << c.radius;
    }
    e->elapsed = 150;  // past the end: the radius stays at the outer one
    e->updateRadius();
    EXPECT_EQ(e->radius, 24);
    EXPECT_EQ(e->damageNow, 0);
}

TEST(Explosion, LastsAboutOneAndAHalfDurationsWhateverTheStep) {
    // The slowing clock stretches the life beyond the duration of 90; about 155 is expected
    // whatever the step size.
    for (double dt : {0.5, 1.0, 2.0, 3.0}) {
        Explosion e(0, 0, 24, 7, 100, 90, 1, 1, 1, 1);
        double time = 0;
        while (e.isAlive()) {
            e.update(dt);
            time += dt;
        }
        EXPECT_NEAR(time, 155, 5) << dt;
    }
}

TEST(Explosion, HitTestIncludesTheBoundary) {
    std::unique_ptr<Explosion> e(shellBlast(100, 200));
    EXPECT_TRUE(e->hitTest(100, 200));  // radius 0 before the first update
    EXPECT_FALSE(e->hitTest(100.01, 200));
    e->radius = 5;
    // The boundary counts: (3, 4) from the centre lies exactly 5 away.
    EXPECT_TRUE(e->hitTest(103, 204));
    EXPECT_FALSE(e->hitTest(103, 204.01));
}

// A logic step as the matches run it: the collision pass, then the update.
void runSteps(World& world, int steps, double dt = 1) {
    for (int i = 0; i < steps; i++) {
        world.collide();
        world.update(dt);
    }
}

TEST(Explosion, DamagesEachProbeOnceWithTheDamageOfItsFirstContact) {
    test::SettingsGuard guard;
    settings[SETTING_EXPLOSION_DETAIL] = 0;
    struct Case {
        double distance, least, most;
    };
    // The probe is hit at the first step whose radius reaches it, so at 15.5 the damage may fall a
    // little under 50. At 24 and beyond, no hit is expected at all.
    for (Case c : {Case{0, 100, 100}, Case{5, 100, 100}, Case{15.5, 45, 50}, Case{24, -1, -1}, Case{30, -1, -1}}) {
        World world;
        test::DamageProbe& probe = *new test::DamageProbe(300 + c.distance, 300);
        world.add(&probe);
        Explosion* e = shellBlast(300, 300);
        world.add(e);
        runSteps(world, 400);
        EXPECT_EQ(world.countType(TYPE_EXPLOSION), 0);
        if (c.least < 0) {
            EXPECT_TRUE(probe.hits.empty()) << c.distance;
        } else {
            ASSERT_EQ(probe.hits.size(), 1u) << c.distance;
            EXPECT_GE(probe.hits[0], c.least) << c.distance;
            EXPECT_LE(probe.hits[0], c.most) << c.distance;
        }
    }
}

TEST(Explosion, TwoExplosionsDamageTwiceAndRecordWhomTheyHit) {
    World world;
    test::DamageProbe& probe = *new test::DamageProbe(300, 300);
    world.add(&probe);
    Explosion* first = shellBlast(300, 300);
    Explosion* second = shellBlast(302, 300);
    world.add(first);
    world.add(second);
    runSteps(world, 20);
    ASSERT_EQ(probe.hits.size(), 2u);
    ASSERT_EQ(first->damaged.size(), 1u);
    // damaged keeps the serial of each entity hit. One blast hits a probe only once, while a
    // second blast still counts on its own.
    EXPECT_EQ(first->damaged.front(), probe.serial);
    EXPECT_EQ(second->damaged.size(), 1u);
}

TEST(Explosion, TheWrecksBlastAndUndamageableProbesCallNoDamage) {
    World world;
    test::DamageProbe& probe = *new test::DamageProbe(300, 300);
    world.add(&probe);
    // Inner radius 0 and damage 0: this blast covers the probe but must neither call damage nor
    // record it.
    Explosion* wreck = new Explosion(300, 300, 60, 0, 0, 400, 1, 1, 1, 1);
    world.add(wreck);
    runSteps(world, 50);
    EXPECT_TRUE(probe.hits.empty());
    EXPECT_TRUE(wreck->damaged.empty());

    struct Undamageable : Entity {
        bool isDamageable() override { return false; }
        void damage(double) override { hit = true; }
        bool hit = false;
    } shell;
    std::unique_ptr<Explosion> e(shellBlast(0, 0));
    // Called directly, with the blast as its own solid; an entity that is not damageable is
    // skipped and not recorded.
    e->onCollision(e.get(), &shell);
    EXPECT_FALSE(shell.hit);
    EXPECT_TRUE(e->damaged.empty());
}

struct FlameCase {
    int detail;
    double outer;
    int count, alphaBlended;
};

class ExplosionFlames : public testing::TestWithParam<FlameCase> {};

TEST_P(ExplosionFlames, CountAndBlendSplit) {
    const FlameCase& c = GetParam();
    test::SettingsGuard guard;
    settings[SETTING_EXPLOSION_DETAIL] = c.detail;
    // Every draw returns 32767, so each flame takes the top of every range: x 0.7 and spin 20.
    test::ScriptedRandom random({}, 32767);
    Explosion e(0, 0, c.outer, 0, 100, 90, 1, 1, 1, 1);
    EXPECT_EQ(e.flameCount, c.count);
    EXPECT_LE(e.flameCount, Explosion::MAX_FLAMES);
    EXPECT_EQ(random.reads, 4 * c.count);
    for (int i = 0; i < e.flameCount; i++) {
        EXPECT_EQ(e.flameBlend[i], i < c.alphaBlended ? BLEND_ALPHA : BLEND_ADDITIVE) << i;
        EXPECT_FLOAT_EQ(e.flameX[i], 0.7f);
        EXPECT_FLOAT_EQ(e.flameSpin[i], 20);
    }
}

// The expected count is detail times the whole quarters of the outer radius, e.g. 3·⌊42/4⌋ = 30,
// capped at MAX_FLAMES. The first flames are alpha-blended and the rest additive: 8 of 18, and 12
// of 30.
INSTANTIATE_TEST_SUITE_P(Cases, ExplosionFlames,
                         testing::Values(FlameCase{3, 24, 18, 8}, FlameCase{3, 60, 45, 18}, FlameCase{0, 42, 0, 0},
                                         FlameCase{1, 15, 3, 2}, FlameCase{2, 33, 16, 7}, FlameCase{3, 42, 30, 12},
                                         // More than the tables hold is capped at 60.
                                         FlameCase{9, 60, 60, 24}, FlameCase{3, 100, 60, 24}));

class ExplosionDrawing : public testing::Test {
protected:
    // Drawing leaves its blend modes on the shared sprites: each test loads them afresh.
    void SetUp() override { test::loadBattlefieldPictures(); }
    void TearDown() override { test::releaseBattlefieldPictures(); }
    test::SettingsGuard guard;
};

TEST_F(ExplosionDrawing, LoadSetsUpBothSprites) {
    const Sprite* circle = Explosion::explosionCircleSprite;
    const Sprite* flame = Explosion::explosionFlameSprite;
    ASSERT_NE(circle, nullptr);
    ASSERT_NE(flame, nullptr);
    EXPECT_EQ(circle->anchorX, 0.5f);
    EXPECT_EQ(flame->anchorY, 0.5f);
    EXPECT_EQ(flame->blendMode, BLEND_ALPHA);
}

TEST_F(ExplosionDrawing, AlphaOfCircleAndFlamesFollowsTheClock) {
    struct Case {
        int detail;
        double t;
        float circleAlpha;
        int circleBlend;
        float flameAlpha;
    };
    // Built at detail 3 so that flames exist, then drawn at the case's detail. At detail above 0
    // the circle's alpha is 0.15 at half time and 0.075 at three quarters. At detail 0 the circle
    // switches to alpha blending at 0.35, and no flame is checked.
    for (Case c : {Case{3, 0.5, 0.15f, BLEND_ADDITIVE, 0.8f}, Case{3, 0.75, 0.075f, BLEND_ADDITIVE, 0.4f},
                   Case{1, 0.25, 0.225f, BLEND_ADDITIVE, 0.8f}, Case{0, 0.5, 0.35f, BLEND_ALPHA, -1}}) {
        settings[SETTING_EXPLOSION_DETAIL] = 3;
        Explosion e(400, 300, 24, 7, 100, 90, 1, 0.5f, 0.25f, 1);
        settings[SETTING_EXPLOSION_DETAIL] = c.detail;
        e.elapsed = c.t * 90;
        e.updateRadius();
        test::clearScreen(0, 0, 0);
        e.draw();
        SpriteStyle circle = e.circleStyle();
        EXPECT_FLOAT_EQ(circle.tint[3], c.circleAlpha) << c.detail << " " << c.t;
        EXPECT_FLOAT_EQ(circle.tint[1], 0.5f);
        EXPECT_EQ(circle.blendMode, c.circleBlend);
        EXPECT_FLOAT_EQ(circle.scaleX, static_cast<float>(e.radius / 32));
        if (c.detail > 0) {
            int last = e.flameCount - 1;
            SpriteStyle flame = e.flameStyle(last);
            EXPECT_FLOAT_EQ(flame.tint[3], c.flameAlpha) << c.detail << " " << c.t;
            EXPECT_EQ(flame.blendMode, e.flameBlend[last]);
            EXPECT_FLOAT_EQ(flame.angle, static_cast<float>(e.radius * e.flameSpin[last]));
            EXPECT_FLOAT_EQ(flame.scaleY, static_cast<float>(e.radius * e.flameSize[last]));
        }
        // Something warm lands at the centre.
        test::Rgb centre = test::pixelAt(400, 300);
        EXPECT_GT(centre.r, 0);
    }
}

TEST_F(ExplosionDrawing, MissingSpritesAreNeitherSetUpNorDrawn) {
    const Sprite* circle = Explosion::explosionCircleSprite;
    const Sprite* flame = Explosion::explosionFlameSprite;
    // With both sprites gone, nothing may land at the centre. They are restored so that TearDown
    // releases the loaded ones.
    Explosion::explosionCircleSprite = nullptr;
    Explosion::explosionFlameSprite = nullptr;
    Explosion e(400, 300, 24, 7, 100, 90, 1, 1, 1, 1);
    e.elapsed = 45;
    e.updateRadius();
    test::clearScreen(0, 0, 0);
    e.draw();
    test::Rgb centre = test::pixelAt(400, 300);
    EXPECT_EQ(centre.r + centre.g + centre.b, 0);
    Explosion::explosionCircleSprite = circle;
    Explosion::explosionFlameSprite = flame;
}

}  // namespace
