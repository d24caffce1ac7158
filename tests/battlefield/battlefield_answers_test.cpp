// The constant answers each battlefield kind gives its World.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "battlefield/airborne.h"
#include "battlefield/bullet.h"
#include "battlefield/explosion.h"
#include "battlefield/ground_debris.h"
#include "battlefield/shield.h"
#include "battlefield/smoke_trail.h"
#include "battlefield/terrain.h"
#include "battlefield/world.h"
#include "battlefield_test_support.h"

using namespace tumblast;

namespace {

struct Answers {
    const char* name;
    std::function<Entity*()> make;
    int type, probe, update, draw;
    bool solid, damageable;
};

Airborne trailSource;

TEST(BattlefieldAnswers, EachKindAnswersAsTheEntityTableSays) {
    test::ScriptedRandom random;
    const Answers table[] = {
        {"Airborne", [] { return new Airborne; }, -1, -1, -1, -1, false, false},
        {"Terrain", [] { return new Terrain; }, 3, -1, -1, 60, true, false},
        {"Explosion", [] { return new Explosion(0, 0, 24, 7, 100, 90, 1, 1, 1, 1); }, 4, -1, 60, 45, true, false},
        {"SmokeTrail", [] { return new SmokeTrail(&trailSource, 2, 60, 1, 1, 1, 1); }, 6, -1, 0, 45, false, false},
        {"Bullet", [] { return new Bullet(0, 0, 0, 0); }, 2, 50, 55, 40, false, false},
        {"Shield", [] { return new Shield(0, 0, 1, 1, 1, 1, 40); }, 5, -1, 50, 40, true, false},
        {"GroundDebris", [] { return new GroundDebris(400, 300, 0.3); }, -1, -1, 0, 10, false, false},
    };
    for (const Answers& a : table) {
        std::unique_ptr<Entity> e(a.make());
        EXPECT_EQ(e->getType(), a.type) << a.name;
        EXPECT_EQ(e->getProbeOrder(), a.probe) << a.name;
        EXPECT_EQ(e->getUpdateOrder(), a.update) << a.name;
        EXPECT_EQ(e->getDrawDepth(), a.draw) << a.name;
        EXPECT_EQ(e->isSolid(), a.solid) << a.name;
        EXPECT_EQ(e->isDamageable(), a.damageable) << a.name;
        EXPECT_EQ(e->getSlideFactor(), 1.5) << a.name;
        EXPECT_TRUE(e->isAlive()) << a.name;
        EXPECT_EQ(e->world, nullptr) << a.name;
    }
}

// Every kind the World owns is deleted through the base, with its own destructor.
TEST(BattlefieldAnswers, AWorldDeletesEveryOwnedKind) {
    test::ScriptedRandom random;
    World* world = new World;
    Bullet* shell = new Bullet(100, 100, 1, 0);
    world->add(new Terrain, true);
    world->add(shell, true);
    world->add(new SmokeTrail(shell, 2, 60, 1, 1, 1, 1), true);
    world->add(new Explosion(0, 0, 24, 7, 100, 90, 1, 1, 1, 1), true);
    world->add(new Shield(0, 0, 1, 1, 1, 1, 40), true);
    world->add(new GroundDebris(400, 300, 0.3), true);
    world->collide();
    world->update(1);
    delete world;  // the leak checker and the address checker watch this
}

}  // namespace
