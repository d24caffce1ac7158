// The constant answers each battlefield kind gives its World.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "battlefield/airborne.h"
#include "battlefield/background.h"
#include "battlefield/bullet.h"
#include "battlefield/cloud.h"
#include "battlefield/explosion.h"
#include "battlefield/ground_debris.h"
#include "battlefield/shield.h"
#include "battlefield/smoke_trail.h"
#include "battlefield/tank.h"
#include "battlefield/target.h"
#include "battlefield/terrain.h"
#include "battlefield/text_float.h"
#include "battlefield/theme.h"
#include "battlefield/world.h"
#include "battlefield_test_support.h"

using namespace tumblast;

namespace {

// One row per kind, holding its constructor and the answers it must give: type, probe order,
// update order, draw depth, solidity, damageability and slide factor.
struct Answers {
    const char* name;
    std::function<Entity*()> make;
    int type, probe, update, draw;
    bool solid, damageable;
    double slide;
};

// A static Airborne for the SmokeTrail to follow, so it outlives every trail the table makes.
Airborne trailSource;

TEST(BattlefieldAnswers, EachKindAnswersAsTheEntityTableSays) {
    test::ScriptedRandom random;
    World field;
    // The Target is built against this field, which holds a Terrain.
    field.add(new Terrain);
    // Background and Cloud read this theme; a single 100 by 40 picture is enough for cloud index
    // 0.
    Theme theme;
    theme.cloudsCount = 1;
    theme.cloudsLayerBottom = 200;
    theme.clouds = new CloudImage[1];
    theme.clouds[0].width = 100;
    theme.clouds[0].height = 40;
    // Only Tank and Target are damageable, and only Background and Cloud slide at other than 1.5.
    const Answers table[] = {
        {"Airborne", [] { return new Airborne; }, -1, -1, -1, -1, false, false, 1.5},
        {"Terrain", [] { return new Terrain; }, 3, -1, -1, 60, true, false, 1.5},
        {"Explosion", [] { return new Explosion(0, 0, 24, 7, 100, 90, 1, 1, 1, 1); }, 4, -1, 60, 45, true, false, 1.5},
        {"SmokeTrail", [] { return new SmokeTrail(&trailSource, 2, 60, 1, 1, 1, 1); }, 6, -1, 0, 45, false, false, 1.5},
        {"Bullet", [] { return new Bullet(0, 0, 0, 0); }, 2, 50, 55, 40, false, false, 1.5},
        {"Shield", [] { return new Shield(0, 0, 1, 1, 1, 1, 40); }, 5, -1, 50, 40, true, false, 1.5},
        {"GroundDebris", [] { return new GroundDebris(400, 300, 0.3); }, -1, -1, 0, 10, false, false, 1.5},
        {"Tank", [] { return new Tank(1, 0, 0, 1, 400, 300); }, 1, 10, 50, 50, true, true, 1.5},
        {"Target", [&] { return new Target(100, &field, 40); }, 7, 10, 50, 50, true, true, 1.5},
        {"TextFloat", [] { return new TextFloat(120, 340, "25", 1, 0.5f, 0.5f, 1, 0.32); }, -1, -1, 1, 1, false, false,
         1.5},
        {"Background", [&] { return new Background(&theme); }, 254, -1, 51, 100, false, false, 1.0},
        {"Cloud", [&] { return new Cloud(&theme, 0, true); }, 8, -1, 50, 90, false, false, 1.05},
    };
    for (const Answers& a : table) {
        // The unique_ptr deletes each entity through the Entity base at the end of its iteration.
        std::unique_ptr<Entity> e(a.make());
        EXPECT_EQ(e->getType(), a.type) << a.name;
        EXPECT_EQ(e->getProbeOrder(), a.probe) << a.name;
        EXPECT_EQ(e->getUpdateOrder(), a.update) << a.name;
        EXPECT_EQ(e->getDrawDepth(), a.draw) << a.name;
        EXPECT_EQ(e->isSolid(), a.solid) << a.name;
        EXPECT_EQ(e->isDamageable(), a.damageable) << a.name;
        EXPECT_DOUBLE_EQ(e->getSlideFactor(), a.slide) << a.name;
        EXPECT_TRUE(e->isAlive()) << a.name;
        // None of them is added to a World, so each one's world stays null.
        EXPECT_EQ(e->world, nullptr) << a.name;
    }
}

// Every kind the World holds is deleted through the base, with its own destructor.
TEST(BattlefieldAnswers, AWorldDeletesEveryKindItHolds) {
    test::ScriptedRandom random;
    World* world = new World;
    // The shell is kept by name so the SmokeTrail can follow it; the same World holds both.
    Bullet* shell = new Bullet(100, 100, 1, 0);
    world->add(new Terrain);
    world->add(new Tank(1, 0, 0, 1, 400, 300));
    world->add(new Target(100, world, 40));
    world->add(new TextFloat(120, 340, "25", 1, 0.5f, 0.5f, 1, 0.32));
    world->add(shell);
    world->add(new SmokeTrail(shell, 2, 60, 1, 1, 1, 1));
    world->add(new Explosion(0, 0, 24, 7, 100, 90, 1, 1, 1, 1));
    world->add(new Shield(0, 0, 1, 1, 1, 1, 40));
    world->add(new GroundDebris(400, 300, 0.3));
    // One collide and update pass runs all the kinds together before the World deletes them.
    world->collide();
    world->update(1);
    delete world;  // the leak checker and the address checker watch this
}

}  // namespace
