#include "battlefield/smoke_trail.h"

#include <gtest/gtest.h>

#include "battlefield/airborne.h"
#include "battlefield/bullet.h"
#include "battlefield/world.h"
#include "battlefield_test_support.h"
#include "framework/sprite.h"
#include "support/screen_pixels.h"

using namespace tumblast;

namespace {

// A source whose place and life the test sets.
struct Source : Airborne {
    bool isAlive() override { return alive; }
    bool alive = true;
};

// A source and its trail in a World, the trail updated by hand.
struct Followed {
    explicit Followed(double minDistance, double x = 0, double y = 0) : source(*new Source) {
        source.x = x;
        source.y = y;
        world.add(&source);
        trail = new SmokeTrail(&source, minDistance, 60, 1, 1, 1, 1);
        world.add(trail);
    }
    World world;
    Source& source;
    SmokeTrail* trail;
};

TEST(SmokeTrail, StartsWithOnePointAtTheSource) {
    Followed f(3, 10, 20);
    SmokeTrail& t = *f.trail;
    ASSERT_EQ(t.points.size(), 1u);
    EXPECT_EQ(t.points.front().x, 10);
    EXPECT_EQ(t.points.front().y, 20);
    EXPECT_EQ(t.points.front().age, 0);
    EXPECT_EQ(t.minDistanceSquared, 9);
    EXPECT_EQ(f.world.find(t.source), &f.source);
    EXPECT_TRUE(t.isAlive());
}

TEST(SmokeTrail, ANewPointNeedsTheSourceFartherThanTheDetailsSpacing) {
    struct Case {
        int detail;
        double move;
        bool recorded;
    };
    for (Case c : {Case{1, 6, false}, Case{1, 6.01, true}, Case{2, 3, false}, Case{2, 3.01, true},
                   Case{3, 2, false}, Case{3, 2.01, true}}) {
        Followed f(6.0 / c.detail, 100, 100);
        SmokeTrail& t = *f.trail;
        f.source.y += c.move;
        t.update(1);
        EXPECT_EQ(t.points.size(), c.recorded ? 2u : 1u) << c.detail << " " << c.move;
        EXPECT_EQ(t.points.front().y, c.recorded ? 100 + c.move : 100);
        EXPECT_EQ(t.points.back().age, 1);
    }
}

TEST(SmokeTrail, PointsAgeOutAtTheMaximumAge) {
    Followed f(2);
    SmokeTrail& t = *f.trail;
    f.source.alive = false;
    t.update(59.5);
    ASSERT_EQ(t.points.size(), 1u);
    EXPECT_EQ(t.points.front().age, 59.5);
    EXPECT_TRUE(t.isAlive());
    t.update(0.5);  // exactly 60: dropped
    EXPECT_TRUE(t.points.empty());
    EXPECT_FALSE(t.isAlive());
}

TEST(SmokeTrail, LetsGoOfADeadSourceAndNeverReadsItAgain) {
    Followed f(2);
    SmokeTrail& t = *f.trail;
    Source& s = f.source;
    s.x = 50;
    t.update(1);
    s.alive = false;
    s.x = 500;
    t.update(1);
    EXPECT_EQ(t.source, Handle<Airborne>());
    EXPECT_EQ(t.points.size(), 2u);
    s.alive = true;  // the trail must not notice
    t.update(1);
    EXPECT_EQ(t.source, Handle<Airborne>());
    EXPECT_EQ(t.points.front().x, 50);
}

// The shell ends in the pass, in its own update before the trail's or by
// something updated after the trail: either way the trail keeps what it
// recorded, records nothing more and never reads the shell once it is gone.
TEST(SmokeTrail, AShellEndingInThePassOfItsTrailIsLetGoOf) {
    // Updated after the trail (same order, added later): ends the shell when told.
    struct Ender : Entity {
        Ender() : Entity({TYPE_NONE, -1, 0, -1}) {}
        void update(double) override {
            if (shell) world->remove(shell);
            shell = nullptr;
        }
        Bullet* shell = nullptr;
    };
    for (bool byOther : {false, true}) {
        SCOPED_TRACE(byOther ? "removed after the trail's turn" : "falls out of the field");
        World world;
        world.gravity = world.friction = 0;
        Bullet* shell = new Bullet(400, 590, 0, 4);
        world.add(shell);
        SmokeTrail* trail = new SmokeTrail(shell, 2, 60, 1, 1, 1, 1);
        world.add(trail);
        Ender* ender = new Ender;
        world.add(ender);
        world.update(1);
        ASSERT_EQ(trail->points.size(), 2u);
        if (byOther) {
            shell->vy = 0;
            ender->shell = shell;
        } else {
            shell->vy = 10;  // out at the bottom in its update
        }
        world.update(1);
        EXPECT_EQ(world.countType(TYPE_BULLET), 0);
        world.update(1);
        EXPECT_EQ(trail->source, Handle<Airborne>());
        EXPECT_EQ(trail->points.size(), 2u) << "nothing recorded where the shell ended";
        EXPECT_EQ(trail->points.front().y, 594);
    }
}

// The shell explodes in its first collision pass; its trail keeps the puff
// from the firing, which fades out, and then goes too.
TEST(SmokeTrail, AShellThatDiesAtOnceLeavesOnePuff) {
    World world;
    world.add(new test::SolidEverywhere);
    Bullet* shell = new Bullet(400, 300, 2, -2);
    world.add(shell);
    SmokeTrail* trail = new SmokeTrail(shell, 2, 60, 1, 1, 1, 1);
    world.add(trail);
    world.collide();
    world.update(1);
    EXPECT_EQ(world.countType(TYPE_BULLET), 0);  // deleted; the trail let go of it first
    EXPECT_EQ(trail->source, Handle<Airborne>());
    ASSERT_EQ(trail->points.size(), 1u);
    EXPECT_EQ(trail->points.front().x, 400);
    int steps = 1;
    while (world.countType(TYPE_TRAIL) == 1 && steps < 200) {
        world.update(1);
        steps++;
    }
    EXPECT_EQ(steps, 60);
}

TEST(SmokeTrail, FollowsAFlyingShellInItsWorld) {
    World world;
    Bullet* shell = new Bullet(100, 500, 2, -2);
    world.add(shell);
    SmokeTrail* trail = new SmokeTrail(shell, 2, 60, 1, 1, 1, 1);
    world.add(trail);
    for (int i = 0; i < 100; i++) world.update(1);
    // One point a step while the shell moves more than 2 pixels; 60 centiseconds' worth kept.
    EXPECT_EQ(trail->points.size(), 60u);
    EXPECT_DOUBLE_EQ(trail->points.front().x, shell->x);
    EXPECT_EQ(trail->points.front().age, 0);
    EXPECT_EQ(trail->points.back().age, 59);
}

class SmokeDrawing : public testing::Test {
protected:
    void SetUp() override {
        test::loadBattlefieldPictures();
        ASSERT_NE(smokeSprite, nullptr);
        EXPECT_EQ(smokeSprite->blendMode, BLEND_ALPHA);
    }
    void TearDown() override { test::releaseBattlefieldPictures(); }
};

TEST_F(SmokeDrawing, PuffsGrowFadeAndTurnTowardsTheColour) {
    Source s;
    SmokeTrail t(&s, 2, 60, 0, 0.5f, 1, 1);
    struct Case {
        double age;
        float red, green, blue, alpha, scale;
    };
    for (Case c : {Case{0, 1, 1, 1, 0.8f, 0.15f}, Case{30, 0.5f, 0.75f, 1, 0.4f, 0.35f},
                   Case{54, 0.1f, 0.55f, 1, 0.08f, 0.51f}}) {
        SpriteStyle puff = t.puffStyle(c.age, 360);
        EXPECT_FLOAT_EQ(puff.tint[0], c.red) << c.age;
        EXPECT_FLOAT_EQ(puff.tint[1], c.green) << c.age;
        EXPECT_FLOAT_EQ(puff.tint[2], c.blue) << c.age;
        EXPECT_FLOAT_EQ(puff.tint[3], c.alpha) << c.age;
        EXPECT_FLOAT_EQ(puff.scaleX, c.scale) << c.age;
        EXPECT_FLOAT_EQ(puff.scaleY, c.scale) << c.age;
        EXPECT_FLOAT_EQ(puff.angle, 360) << c.age;
        EXPECT_EQ(puff.blendMode, BLEND_OF_SPRITE);
    }
}

TEST_F(SmokeDrawing, EveryPuffTurnsAnewAtEveryDrawOldestLast) {
    World world;
    Source& s = *new Source;
    s.x = 400;
    s.y = 300;
    world.add(&s);
    SmokeTrail& t = *new SmokeTrail(&s, 2, 60, 0, 0.5f, 1, 1);
    world.add(&t);
    s.x = 403;  // near enough for the puffs to overlap
    t.update(10);
    ASSERT_EQ(t.points.size(), 2u);
    test::ScriptedRandom random({0, 32767});
    test::clearScreen(0, 0, 0);
    t.draw();
    EXPECT_EQ(random.reads, 2);
    const test::ScreenPixels drawn;
    EXPECT_GT(drawn.at(400, 300).r, 0);

    // The puffs one by one, each in its style with the turn it drew.
    auto byHand = [&](const TrailPoint& first, float firstTurn, const TrailPoint& second, float secondTurn) {
        test::clearScreen(0, 0, 0);
        smokeSprite->draw(static_cast<float>(first.x), static_cast<float>(first.y),
                          t.puffStyle(first.age, firstTurn));
        smokeSprite->draw(static_cast<float>(second.x), static_cast<float>(second.y),
                          t.puffStyle(second.age, secondTurn));
        return test::ScreenPixels();
    };
    const TrailPoint &newest = t.points.front(), &oldest = t.points.back();
    EXPECT_TRUE(drawn == byHand(newest, 0, oldest, 360)) << "the older puff came last";
    EXPECT_FALSE(drawn == byHand(oldest, 360, newest, 0)) << "the case itself";
}

TEST_F(SmokeDrawing, AMissingPictureIsNeitherSetUpNorDrawn) {
    delete smokeSprite;
    smokeSprite = nullptr;
    Source s;
    s.x = 400;
    s.y = 300;
    SmokeTrail t(&s, 2, 60, 1, 1, 1, 1);
    test::clearScreen(0, 0, 0);
    t.draw();
    test::Rgb p = test::pixelAt(400, 300);
    EXPECT_EQ(p.r + p.g + p.b, 0);
}

}  // namespace
