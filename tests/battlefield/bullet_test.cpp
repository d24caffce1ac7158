/*
 * Tests for the shell: one step against the screen's sides and bottom, flight under the World's
 * gravity and friction, the blast and debris left when it is inside a solid, and how it is drawn.
 * Most tests add a Bullet to a World and drive World::collide and update, or call onCollision
 * directly; the World owns and deletes what is added. Blast radius and debris count are read from
 * the global settings at impact, so those fixtures keep a SettingsGuard. The drawing suite loads
 * the shared pictures once and puts back any sprite pointer it clears.
 */
#include "battlefield/bullet.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "battlefield/explosion.h"
#include "battlefield/ground_debris.h"
#include "battlefield/world.h"
#include "battlefield_test_support.h"
#include "framework/sound_mixer.h"

using namespace tumblast;

namespace {

// Counts the entities the World holds whose dynamic type is GroundDebris.
int countDebris(World& world) {
    int n = 0;
    for (Entity* e : allList(world))
        if (dynamic_cast<GroundDebris*>(e)) n++;
    return n;
}

// One step of 1 with gravity and friction off, so only the walls and the bottom act on the start
// values.
struct EdgeCase {
    const char* name;
    double x, y, vx, vy;  // before the step of 1 centisecond, without gravity or friction
    double endX, endVx;
    bool alive;
};

class BulletStep : public testing::TestWithParam<EdgeCase> {};

TEST_P(BulletStep, BouncesOffTheSidesAndDiesAtTheBottom) {
    const EdgeCase& c = GetParam();
    World world;
    world.gravity = 0;
    world.friction = 0;
    Bullet* b = new Bullet(c.x, c.y, c.vx, c.vy);
    world.add(b);
    b->update(1);
    EXPECT_DOUBLE_EQ(b->x, c.endX);
    EXPECT_DOUBLE_EQ(b->vx, c.endVx);
    EXPECT_EQ(b->isAlive(), c.alive);
}

// Past a side the overshoot is mirrored and vx flips: from x 1 with vx -4 the bullet reaches -3
// and ends at 3 with vx 4. Landing exactly on 0 or 800 is not past the side and keeps vx. Reaching
// y 600 (599 + 1) kills it, 599.9 does not, and far above the top it lives on.
INSTANTIATE_TEST_SUITE_P(Cases, BulletStep,
                         testing::Values(EdgeCase{"PastTheLeft", 1, 300, -4, 0, 3, 4, true},
                                         EdgeCase{"PastTheRight", 800, 300, 5, 0, 795, -5, true},
                                         EdgeCase{"OnTheLeft", 2, 300, -2, 0, 0, -2, true},
                                         EdgeCase{"OnTheRight", 798, 300, 2, 0, 800, 2, true},
                                         EdgeCase{"JustAboveTheBottom", 400, 599.4, 0, 0.5, 400, 0, true},
                                         EdgeCase{"AtTheBottom", 400, 599, 0, 1, 400, 0, false},
                                         EdgeCase{"HighAboveTheTop", 400, -500, 0, -3, 400, 0, true}),
                         [](const testing::TestParamInfo<EdgeCase>& info) { return std::string(info.param.name); });

TEST(Bullet, FliesUnderTheWorldsPhysics) {
    World world;  // default settings: gravity 0.0028, friction 0.0005
    Bullet* b = new Bullet(100, 100, 1, -1);
    world.add(b);
    EXPECT_EQ(b->weight, 1);
    // With dt 2, x moves by the old vx times dt, giving 102. vx loses a factor 0.9995 per unit of
    // time, hence the square. y gets 0.0028·2 on top of the straight 98.
    b->update(2);
    EXPECT_DOUBLE_EQ(b->x, 102);
    EXPECT_DOUBLE_EQ(b->y, 98 + 0.0028 * 2);
    EXPECT_DOUBLE_EQ(b->vx, 0.9995 * 0.9995);
}

TEST(Bullet, FliesThroughExplosionsAndShields) {
    World world;
    Bullet* b = new Bullet(300, 300, 1, 0);
    world.add(b);
    Explosion* e = new Explosion(300, 300, 24, 7, 100, 90, 1, 1, 1, 1);
    Shield* s = new Shield(300, 300, 1, 1, 1, 1, 40);
    world.add(e);
    world.add(s);
    // Each solid is offered as the thing the bullet hit; neither sets it off, so no blast is added
    // and the World still holds exactly three entities.
    for (Entity* solid : {static_cast<Entity*>(e), static_cast<Entity*>(s)}) b->onCollision(solid, b);
    world.collide();
    EXPECT_TRUE(b->isAlive());
    EXPECT_EQ(allList(world).size(), 3u);
}

class BulletImpact : public testing::Test {
protected:
    test::SettingsGuard guard;
};

TEST_F(BulletImpact, ExplosionRadiusFollowsTheBlastSetting) {
    struct Case {
        int blast;
        double outer;
    };
    // The expected outer radius is 15 plus 9 per blast step, so setting 2 gives 33. Inner radius,
    // damage, duration and colour stay fixed, and the blast sits at the bullet's exact place.
    for (Case c : {Case{0, 15}, Case{1, 24}, Case{2, 33}, Case{3, 42}}) {
        settings[SETTING_BLAST_RADIUS] = c.blast;
        World world;
        world.add(new test::SolidEverywhere);
        Bullet* b = new Bullet(250.5, 420.25, 1, 1);
        world.add(b);
        world.collide();
        EXPECT_FALSE(b->isAlive());
        auto blasts = world.listType(TYPE_EXPLOSION);
        ASSERT_EQ(blasts.size(), 1u) << c.blast;
        Explosion* e = static_cast<Explosion*>(blasts.front());
        EXPECT_EQ(e->outerRadius, c.outer);
        EXPECT_EQ(e->innerRadius, 7);
        EXPECT_EQ(e->maxDamage, 100);
        EXPECT_EQ(e->duration, 90);
        EXPECT_EQ(e->x, 250.5);
        EXPECT_EQ(e->y, 420.25);
        for (int i = 0; i < 4; i++) EXPECT_EQ(e->color[i], 1);
    }
}

TEST_F(BulletImpact, DebrisCountFollowsTheDetailSetting) {
    struct Case {
        int detail, pieces;
    };
    // Ten pieces per detail step, each starting at the impact point at a speed of no more than
    // 0.6.
    for (Case c : {Case{0, 0}, Case{1, 10}, Case{2, 20}, Case{3, 30}}) {
        settings[SETTING_DEBRIS_DETAIL] = c.detail;
        World world;
        Bullet* b = new Bullet(400, 300, 0, 1);
        world.add(b);
        test::SolidEverywhere ground;
        b->onCollision(&ground, b);
        EXPECT_EQ(countDebris(world), c.pieces) << c.detail;
        EXPECT_EQ(world.countType(TYPE_EXPLOSION), 1);
        for (Entity* e : allList(world)) {
            auto* d = dynamic_cast<GroundDebris*>(e);
            if (!d) continue;
            EXPECT_EQ(d->x, 400);
            EXPECT_EQ(d->y, 300);
            EXPECT_LE(std::hypot(d->vx, d->vy), 0.6 + 1e-6);
        }
    }
}

// Ground and the bottom of a tank's hull at once: one blast, not two.
TEST_F(BulletImpact, ExplodesOnceThoughInsideTwoSolids) {
    World world;
    world.add(new test::SolidEverywhere);
    world.add(new test::SolidEverywhere);
    Bullet* b = new Bullet(400, 300, 0, 1);
    world.add(b);
    world.collide();
    world.collide();  // still there until the next update
    EXPECT_EQ(world.countType(TYPE_EXPLOSION), 1);
    // Being inside two solids still gives one blast and one batch of debris; only the next update
    // takes the bullet out of the World.
    EXPECT_EQ(countDebris(world), 10 * settings[SETTING_DEBRIS_DETAIL]);
    world.update(1);
    EXPECT_EQ(world.countType(TYPE_BULLET), 0);
}

// The mixer is created but never started, and the impact sound must not stop the blast from being
// added. The global pointer is cleared before the local mixer goes out of scope.
TEST_F(BulletImpact, PlaysThroughAMixerThatIsNotStarted) {
    SoundMixer mixer;
    soundMixer = &mixer;
    World world;
    Bullet* b = new Bullet(400, 300, 0, 1);
    world.add(b);
    test::SolidEverywhere ground;
    b->onCollision(&ground, b);
    soundMixer = nullptr;
    EXPECT_EQ(world.countType(TYPE_EXPLOSION), 1);
}

// Serials keep growing after a bullet is deleted, so a newer bullet never takes an older one's
// number.
TEST(Bullet, SerialNumbersAreNeverReused) {
    Bullet* a = new Bullet(0, 0, 0, 0);
    std::uint64_t first = a->serial;
    delete a;
    Bullet b(0, 0, 0, 0);
    EXPECT_GT(b.serial, first);
}

class BulletDrawing : public testing::Test {
protected:
    static void SetUpTestSuite() { test::loadBattlefieldPictures(); }
    static void TearDownTestSuite() { test::releaseBattlefieldPictures(); }
};

TEST_F(BulletDrawing, LoadSetsTheAnchors) {
    ASSERT_NE(Bullet::bulletSprite, nullptr);
    ASSERT_NE(Bullet::markerSprite, nullptr);
    // Both pictures centre horizontally; the marker's anchorY of 0 puts its top edge at the
    // drawing point.
    EXPECT_EQ(Bullet::bulletSprite->anchorX, 0.5f);
    EXPECT_EQ(Bullet::bulletSprite->anchorY, 0.5f);
    EXPECT_EQ(Bullet::markerSprite->anchorX, 0.5f);
    EXPECT_EQ(Bullet::markerSprite->anchorY, 0);
    EXPECT_EQ(Bullet::markerSprite->blendMode, BLEND_ALPHA_TEST);
}

// The screen is cleared to black first, so any lit channel means something was drawn there.
bool drawnAt(int x, int y) {
    test::Rgb p = test::pixelAt(x, y);
    return p.r + p.g + p.b > 0;
}

// The marker hangs from the top edge and is 10 pixels tall; the shell is 8 across.
TEST_F(BulletDrawing, MarkerAboveTheScreenAndTheShellOnIt) {
    struct Case {
        double y;
        bool marker;
    };
    // At y -1.4 no marker is expected, but the lower part of the 8-pixel shell reaches row 1. From
    // -1.5 upward the marker shows at row 6, and at y 100 only the shell shows. Row 12 lies below
    // the 10-pixel marker and must stay dark.
    for (Case c : {Case{-1.4, false}, Case{-1.5, true}, Case{-300, true}, Case{100, false}}) {
        Bullet b(200.4, c.y, 0, 0);
        test::clearScreen(0, 0, 0);
        b.draw();
        EXPECT_EQ(drawnAt(200, 6), c.marker) << c.y;
        EXPECT_FALSE(drawnAt(200, 12)) << c.y;
        if (c.y == -1.4) {
            EXPECT_TRUE(drawnAt(200, 1));  // the lower part of the shell peeps in
        }
        if (c.y == 100) {
            EXPECT_TRUE(drawnAt(200, 100));
        }
    }
}

// With both pointers cleared, draw must skip the shell and the marker alike. The pointers are
// restored so the later tests in the suite still draw.
TEST_F(BulletDrawing, MissingPicturesAreNotDrawn) {
    const Sprite* shell = Bullet::bulletSprite;
    const Sprite* marker = Bullet::markerSprite;
    Bullet::bulletSprite = Bullet::markerSprite = nullptr;
    test::clearScreen(0, 0, 0);
    Bullet(200, 100, 0, 0).draw();
    Bullet(300, -50, 0, 0).draw();
    EXPECT_FALSE(drawnAt(200, 100));
    EXPECT_FALSE(drawnAt(300, 5));
    Bullet::bulletSprite = shell;
    Bullet::markerSprite = marker;
}

}  // namespace
