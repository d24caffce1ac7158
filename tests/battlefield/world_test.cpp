/*
 * Tests World, which owns the entities added to it and files each one into lists by the keys it
 * was made with. Those keys are a type to count and list by; probe, update and draw orders, where
 * a negative value leaves the entity out of that pass; and a solid flag. Thing logs each call into
 * the shared events vector, so tests can compare the order of passes with the sorted lists read
 * through the world_views helpers. The tests cover ordering by key, deferred deletion of dead or
 * removed entities, handles, the collision pass, the slide states that gate updates and shift
 * drawing, and physics constants taken from settings.
 */
#include "battlefield/world.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "battlefield/entity_type.h"
#include "framework/entity.h"
#include "framework/gl.h"
#include "framework/settings.h"
#include "support/test_support.h"
#include "support/world_views.h"

using namespace tumblast;
using namespace tumblast::test;

namespace {

// Shared log of updates, draws and hits. It is cleared by the fixture and at the start of each
// case, so expected sequences can be compared whole.
std::vector<std::string> events;

// An entity whose answers and actions a test sets.
class Thing : public Entity {
public:
    // The arguments come as type, update, draw, probe, solid, but EntityKeys takes them as type,
    // probe, update, draw, solid. The copies kept below let a test sort by each key.
    Thing(std::string name_, int type = TYPE_NONE, int update = -1, int draw = -1, int probe = -1,
          bool solid = false)
        : Entity({type, probe, update, draw, solid}),
          name(std::move(name_)),
          type_(type),
          update_(update),
          draw_(draw),
          probe_(probe),
          solid_(solid) {}
    // Lets a test observe the moment the World deletes this entity.
    ~Thing() override {
        if (deleted) *deleted = true;
    }
    bool isAlive() override { return alive; }
    void update(double) override {
        events.push_back("update " + name);
        if (onUpdate) onUpdate();
    }
    void draw() override {
        float m[16];
        // Element 13 of the column-major modelview matrix is the y translation, which is where the
        // World's slide offset shows.
        glGetFloatv(GL_MODELVIEW_MATRIX, m);
        drawnOffset = m[13];
        events.push_back("draw " + name);
    }
    // Only a solid Thing can be hit, and only at a point that exactly matches its own x and y.
    bool hitTest(double px, double py) override { return solid_ && px == x && py == y; }
    // Called on both the solid and the probe of each hit, solid first, as the expected logs show.
    // The log names the receiver, then solid/probe.
    void onCollision(Entity* solid, Entity* probe) override {
        events.push_back("hit " + name + " " + static_cast<Thing*>(solid)->name + "/" +
                         static_cast<Thing*>(probe)->name);
        if (onHit) onHit();
    }
    double getSlideFactor() override { return slideFactor; }

    std::string name;
    int type_, update_, draw_, probe_;
    bool solid_;
    bool alive = true;
    bool* deleted = nullptr;
    // Slide offsets are progress × factor × 600, so with this value and a progress of 0.5 an
    // entity is drawn 450 pixels away.
    double slideFactor = 1.5;
    float drawnOffset = 0;
    std::function<void()> onUpdate, onHit;
};

// Made on the heap for the World to own; `deleted` is set when it is deleted.
Thing* make(std::string name, int type = TYPE_NONE, int update = -1, int draw = -1, int probe = -1,
            bool solid = false, bool* deleted = nullptr) {
    Thing* t = new Thing(std::move(name), type, update, draw, probe, solid);
    t->deleted = deleted;
    return t;
}

// Every entity in the list must be a Thing for the cast to hold.
std::vector<std::string> names(const std::list<Entity*>& list) {
    std::vector<std::string> result;
    for (Entity* e : list) result.push_back(static_cast<Thing*>(e)->name);
    return result;
}

class WorldTest : public testing::Test {
protected:
    void SetUp() override { events.clear(); }
    World world;
};

// A key of zero already files the entity into that pass, while any negative key leaves it out. The
// TYPE_NONE entity is not in listType(3), and add sets the entity's world pointer.
TEST_F(WorldTest, ListsFollowTheSignOfEachKey) {
    Thing* plain = make("plain");
    for (Thing* t : {plain, make("drawn", 3, -1, 0), make("updated", -1, 0, -5), make("probe", -1, -2, -1, 10, true)})
        world.add(t);

    EXPECT_EQ(names(allList(world)), (std::vector<std::string>{"plain", "drawn", "updated", "probe"}));
    EXPECT_EQ(names(world.listType(3)), (std::vector<std::string>{"drawn"}));
    EXPECT_EQ(names(drawList(world)), (std::vector<std::string>{"drawn"}));
    EXPECT_EQ(names(updateList(world)), (std::vector<std::string>{"updated"}));
    EXPECT_EQ(names(probeList(world)), (std::vector<std::string>{"probe"}));
    EXPECT_EQ(names(solidList(world)), (std::vector<std::string>{"probe"}));
    EXPECT_EQ(plain->world, &world);
}

TEST_F(WorldTest, AnEntityKeepingEveryDefaultIsOnlyListed) {
    // A default Entity is in no pass list, so collide, update and draw never reach it, and it is
    // not counted under type -1.
    world.add(new Entity);
    world.collide();
    world.update(1);
    world.draw();
    EXPECT_EQ(allList(world).size(), 1u);
    EXPECT_TRUE(drawList(world).empty() && updateList(world).empty() && probeList(world).empty() &&
                solidList(world).empty());
    EXPECT_EQ(world.countType(-1), 0);
    EXPECT_TRUE(world.listType(-1).empty());
}

TEST_F(WorldTest, HigherKeysComeFirstAndEqualKeysKeepTheOrderOfAdding) {
    for (Thing* t : {make("a", 1, 5, 5, 5), make("b", 1, 5, 5, 5), make("c", 1, 7, 7, 7), make("d", 1, 5, 5, 5),
                     make("e", 1, 0, 0, 0)})
        world.add(t);
    // c (7) leads, then a, b and d (5) in adding order, then e (0): a new entity goes after every
    // entry with an equal key.
    std::vector<std::string> expected = {"c", "a", "b", "d", "e"};
    EXPECT_EQ(names(drawList(world)), expected);
    EXPECT_EQ(names(updateList(world)), expected);
    EXPECT_EQ(names(probeList(world)), expected);
}

// The sorted lists against the plain rule (before the first element with a
// lower key) while entities with many equal and unequal keys come and go.
TEST_F(WorldTest, SortedListsKeepTheirOrderThroughManyAddsAndRemovals) {
    std::vector<Thing*> things;
    std::vector<bool> held;
    std::vector<Thing*> byDraw, byUpdate, byProbe;
    // The reference rule: skip every entry whose key is not lower, so a new entity lands after its
    // equals and before the first lower key. Negative keys are not placed at all.
    auto place = [](std::vector<Thing*>& list, Thing* t, int Thing::*key) {
        if (t->*key < 0) return;
        auto it = list.begin();
        while (it != list.end() && !(t->*key > (*it)->*key)) ++it;
        list.insert(it, t);
    };
    auto take = [](std::vector<Thing*>& list, Thing* t) { list.erase(std::remove(list.begin(), list.end(), t), list.end()); };
    auto check = [&](const char* when) {
        auto expect = [](const std::vector<Thing*>& list) {
            std::vector<std::string> result;
            for (Thing* t : list) result.push_back(t->name);
            return result;
        };
        EXPECT_EQ(names(drawList(world)), expect(byDraw)) << when;
        EXPECT_EQ(names(updateList(world)), expect(byUpdate)) << when;
        EXPECT_EQ(names(probeList(world)), expect(byProbe)) << when;
    };
    auto add = [&](int i) {
        // Keys are spread over small ranges so that runs of equal keys form. For example, i = 1
        // gives type 1, update 1, draw 3 and probe 1, while i = 0 gives update -1 and probe -1, so
        // it is only drawn.
        Thing* t = make("t" + std::to_string(i), i % 3, i * 7 % 5 - 1, i * 3 % 4, (i * 5 % 7) % 3 - 1);
        things.push_back(t);
        // held tracks which entities the World still has, for the final sweep.
        held.push_back(true);
        world.add(t);
        place(byDraw, t, &Thing::draw_);
        place(byUpdate, t, &Thing::update_);
        place(byProbe, t, &Thing::probe_);
    };
    auto removeAt = [&](size_t i) {
        Thing* t = things[i];
        take(byDraw, t);
        take(byUpdate, t);
        take(byProbe, t);
        held[i] = false;
        // Called outside any pass, while nothing is being walked.
        world.remove(t);
    };

    for (int i = 0; i < 60; i++) add(i);
    check("after adding");
    // The first, the last and the middle of runs of equal keys, and whole runs.
    for (size_t i : {0u, 59u, 1u, 2u, 30u, 31u, 32u, 33u, 45u, 5u, 10u, 15u, 20u, 25u}) removeAt(i);
    check("after removing");
    for (int i = 60; i < 90; i++) add(i);
    check("after adding again");
    for (size_t i = 0; i < things.size(); i++)
        if (held[i]) removeAt(i);
    check("emptied");
    EXPECT_TRUE(allList(world).empty() && solidList(world).empty());
    // Type counts also drop back to zero once everything is removed.
    EXPECT_EQ(world.countType(1), 0);
    // Adding to lists that have just been emptied must work like the very first add.
    add(90);
    check("one more");
}

TEST_F(WorldTest, ADeadEntityIsDeletedAtTheEndOfItsPass) {
    // Both have update key 1, so shot, added first, is updated first. The wreck is dead before the
    // pass, so it is skipped, but it is deleted only at the end of the pass.
    bool shotGone = false, wreckGone = false;
    Thing* shot = make("shot", 2, 1, 1, -1, false, &shotGone);
    Thing* wreck = make("wreck", 2, 1, 1, -1, false, &wreckGone);
    world.add(shot);
    world.add(wreck);
    shot->onUpdate = [&] {
        shot->alive = false;
        EXPECT_FALSE(wreckGone) << "the wreck found dead first is still there during the pass";
    };
    wreck->alive = false;

    world.update(1);
    EXPECT_TRUE(shotGone);
    EXPECT_TRUE(wreckGone);
    EXPECT_TRUE(allList(world).empty() && drawList(world).empty() && updateList(world).empty());
    EXPECT_EQ(world.countType(2), 0);
    EXPECT_EQ(events, (std::vector<std::string>{"update shot"})) << "a dead entity is not updated";
}

// A second add of an entity the World holds changes nothing: it is updated
// once a pass, and deleted once when it dies.
TEST_F(WorldTest, AnEntityAlreadyHeldIsRefused) {
    bool gone = false;
    Thing* shell = make("shell", TYPE_BULLET, 55, 40, 50, false, &gone);
    // add returns false for an entity it already holds, and does not file it a second time.
    EXPECT_TRUE(world.add(shell));
    EXPECT_FALSE(world.add(shell));
    EXPECT_EQ(allList(world).size(), 1u);
    EXPECT_EQ(world.countType(TYPE_BULLET), 1);
    world.update(1);
    EXPECT_EQ(events, (std::vector<std::string>{"update shell"}));

    // The lambda captures the pointer, which stays valid until the World deletes the shell after
    // this update.
    shell->onUpdate = [shell] { shell->alive = false; };
    world.update(1);
    EXPECT_TRUE(gone);
    EXPECT_TRUE(allList(world).empty() && updateList(world).empty());
    EXPECT_EQ(world.countType(TYPE_BULLET), 0);
}

TEST_F(WorldTest, DeletingTheWorldDeletesEverythingItHoldsAliveOrDead) {
    // b is dead but never goes through an update, so only the World's destructor can delete it; c
    // is in no pass list.
    bool alive = false, dead = false, plain = false;
    World* w = new World;
    Thing* b = make("b", 1, 1, -1, -1, false, &dead);
    b->alive = false;
    w->add(make("a", 1, 1, 1, 1, true, &alive));
    w->add(b);
    w->add(make("c", -1, -1, -1, -1, false, &plain));
    delete w;
    EXPECT_TRUE(alive);
    EXPECT_TRUE(dead);
    EXPECT_TRUE(plain);
}

// Each kind is filed by the keys it is made with: it takes part in exactly the
// passes they name, is counted by its type, and once removed in none at all.
TEST_F(WorldTest, AnEntityIsFiledByTheKeysItWasMadeWith) {
    struct Case {
        const char* name;
        EntityKeys keys;
        bool counted, updated, drawn, probes, solid;
    };
    // Each case gives keys and the passes they should reach; TANK_KEYS, BULLET_KEYS and
    // TERRAIN_KEYS come from entity_type.h.
    const Case cases[] = {
        {"nothing", {}, false, false, false, false, false},
        {"typed only", {TYPE_TARGET}, true, false, false, false, false},
        {"updated only", {TYPE_NONE, -1, 0}, false, true, false, false, false},
        {"drawn only", {TYPE_NONE, -1, -1, 0}, false, false, true, false, false},
        {"probe only", {TYPE_NONE, 0}, false, false, false, true, false},
        {"solid only", {TYPE_NONE, -1, -1, -1, true}, false, false, false, false, true},
        {"a tank", TANK_KEYS, true, true, true, true, true},
        {"a shell", BULLET_KEYS, true, true, true, true, false},
        {"the terrain", TERRAIN_KEYS, true, false, true, false, true},
    };
    // Probes and hit tests all at one point; a second entity at it probes and is hit.
    struct Filed : Entity {
        Filed(const EntityKeys& keys, bool watched_) : Entity(keys), watched(watched_) {}
        void update(double) override { note("update"); }
        void draw() override { note("draw"); }
        bool hitTest(double, double) override { return true; }
        void onCollision(Entity* solid, Entity* probe) override {
            // Pairs of an entity with itself are ignored, so only meetings with the partner are
            // noted.
            if (probe == this && solid != this) note("probed");
            if (solid == this && probe != this) note("hit");
        }
        void note(const char* what) {
            if (watched) events.push_back(what);
        }
        bool watched;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        World w;
        Filed* e = new Filed(c.keys, true);
        w.add(e);
        // The unwatched partner probes at order 0 and is solid. A watched probe therefore has
        // something to hit, and a watched solid has something that hits it.
        w.add(new Filed({TYPE_TARGET, 0, -1, -1, true}, false));
        events.clear();
        w.collide();
        w.update(1);
        w.draw();
        // The expected order follows the passes: collide, then update, then draw.
        std::vector<std::string> expected;
        if (c.probes) expected.push_back("probed");
        if (c.solid) expected.push_back("hit");
        if (c.updated) expected.push_back("update");
        if (c.drawn) expected.push_back("draw");
        EXPECT_EQ(events, expected);
        // The partner is TYPE_TARGET, so a TYPE_TARGET case counts 2 while held and 1 after its
        // removal.
        EXPECT_EQ(w.countType(c.keys.type), c.counted ? (c.keys.type == TYPE_TARGET ? 2 : 1) : 0);

        // Removed outside any pass; from here on no pass reaches it.
        w.remove(e);
        events.clear();
        w.collide();
        w.update(1);
        w.draw();
        EXPECT_TRUE(events.empty()) << events.size();
        EXPECT_EQ(w.countType(c.keys.type), c.keys.type == TYPE_TARGET ? 1 : 0);
    }
}

TEST_F(WorldTest, AnEntityWithNoUpdateOrderIsNeverRemovedForBeingDead) {
    // ghost is dead and drawn, but with no update key the update pass never looks at it, so it
    // stays held.
    Thing* ghost = make("ghost", 1, -1, 1);
    ghost->alive = false;
    world.add(ghost);
    world.update(1);
    EXPECT_EQ(allList(world).size(), 1u);
}

TEST_F(WorldTest, EntitiesAddedDuringTheUpdatePassFollowTheirSortedPlace) {
    // A tank (50) fires a shell (55) and its smoke trail (0).
    Thing* tank = make("tank", 1, 50);
    Thing* shell = make("shell", 2, 55);
    Thing* trail = make("trail", 6, 0);
    // Added during tank's turn: shell (55) sorts ahead of tank and waits for the next pass, while
    // trail (0) sorts behind and is updated in this one.
    tank->onUpdate = [&] {
        if (!shell->world) {
            world.add(shell);
            world.add(trail);
        }
    };
    world.add(tank);
    world.update(1);
    EXPECT_EQ(events, (std::vector<std::string>{"update tank", "update trail"}));
    events.clear();
    world.update(1);
    EXPECT_EQ(events, (std::vector<std::string>{"update shell", "update tank", "update trail"}));
}

// An entity removed during the update pass, by itself or by another, before
// or after its turn: from then on the pass passes over it, the others are
// updated as ever, and it is deleted when the pass ends, not before.
TEST_F(WorldTest, ARemovalDuringTheUpdatePassOnlyMarksTheEntityUntilThePassEnds) {
    struct Case {
        const char* remover;
        const char* removed;
        std::vector<std::string> updates;
    };
    // All three have update key 5, so the order is a, b, c. A removed entity is skipped only if
    // its turn is still to come.
    const Case cases[] = {
        {"b", "b", {"update a", "update b", "update c"}},
        {"a", "b", {"update a", "update c"}},
        {"c", "b", {"update a", "update b", "update c"}},
        {"a", "a", {"update a", "update b", "update c"}},
        {"b", "c", {"update a", "update b"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.remover) + " removes " + c.removed);
        events.clear();
        std::map<std::string, bool> gone;
        std::map<std::string, Thing*> things;
        World w;
        for (const char* name : {"a", "b", "c"}) {
            things[name] = make(name, 2, 5, 5, -1, false, &gone[name]);
            w.add(things[name]);
        }
        Thing* removed = things[c.removed];
        things[c.remover]->onUpdate = [&] {
            w.remove(removed);
            // A second remove of the same entity must change nothing.
            w.remove(removed);
            EXPECT_FALSE(gone[c.removed]) << "deleted during the pass";
            // The type count drops from 3 to 2 at once, even though deletion waits.
            EXPECT_EQ(w.countType(2), 2) << "no longer counted";
        };
        w.update(1);
        EXPECT_EQ(events, c.updates);
        EXPECT_TRUE(gone[c.removed]);
        EXPECT_EQ(names(updateList(w)).size(), 2u);
        for (const char* name : {"a", "b", "c"}) {
            if (std::string(name) == c.removed) continue;
            EXPECT_FALSE(gone[name]) << name;
        }
    }
}

// The same in the collision pass, of the probe being tested, of a solid, and
// of a probe yet to come.
TEST_F(WorldTest, ARemovalDuringTheCollisionPassOnlyMarksTheEntityUntilThePassEnds) {
    struct Case {
        const char* removed;
        std::vector<std::string> hits;
    };
    const Case cases[] = {
        // The first probe removes something at its first hit.
        {"shellA", {"hit ground ground/shellA", "hit shellA ground/shellA", "hit ground ground/shellB",
                    "hit shellB ground/shellB", "hit rock rock/shellB", "hit shellB rock/shellB"}},
        {"ground", {"hit ground ground/shellA", "hit shellA ground/shellA", "hit rock rock/shellA",
                    "hit shellA rock/shellA", "hit rock rock/shellB", "hit shellB rock/shellB"}},
        {"shellB", {"hit ground ground/shellA", "hit shellA ground/shellA", "hit rock rock/shellA",
                    "hit shellA rock/shellA"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.removed);
        events.clear();
        std::map<std::string, bool> gone;
        std::map<std::string, Thing*> things;
        World w;
        // ground and rock are solids, tested in adding order. shellA and shellB both probe at 50,
        // so A probes first. None is moved, and every probe meets every solid.
        things["ground"] = make("ground", 3, -1, -1, -1, true, &gone["ground"]);
        things["rock"] = make("rock", 3, -1, -1, -1, true, &gone["rock"]);
        things["shellA"] = make("shellA", 2, -1, -1, 50, false, &gone["shellA"]);
        things["shellB"] = make("shellB", 2, -1, -1, 50, false, &gone["shellB"]);
        for (const char* name : {"ground", "rock", "shellA", "shellB"}) w.add(things[name]);
        bool once = false;
        // Runs on shellA's first collision, with ground, after both sides of that hit have been
        // logged.
        things["shellA"]->onHit = [&] {
            if (once) return;
            once = true;
            w.remove(things[c.removed]);
            EXPECT_FALSE(gone[c.removed]) << "deleted during the pass";
        };
        w.collide();
        // Removing shellA ends its own remaining tests, removing ground spares shellB from it, and
        // removing shellB keeps it from probing at all.
        EXPECT_EQ(events, c.hits);
        EXPECT_TRUE(gone[c.removed]);
        EXPECT_EQ(allList(w).size(), 3u);
    }
}

// A handle finds its entity while the World holds it, and nothing once it has
// been removed, also from another World and at the same address.
TEST_F(WorldTest, AHandleResolvesOnlyWhileItsEntityIsHeld) {
    Thing* shell = make("shell", TYPE_BULLET, 1);
    // The handle is made before the entity is held, and find refuses it until add.
    Handle<Thing> link = handleTo(shell);
    EXPECT_EQ(world.find(link), nullptr) << "not held yet";
    world.add(shell);
    EXPECT_EQ(world.find(link), shell);
    EXPECT_EQ(world.find(Handle<Thing>()), nullptr);
    World other;
    EXPECT_EQ(other.find(link), nullptr);

    // From the removal on, not only once the pass has ended.
    shell->onUpdate = [&] {
        world.remove(shell);
        EXPECT_EQ(world.find(link), nullptr);
    };
    world.update(1);
    EXPECT_EQ(world.find(link), nullptr);
    // A new entity where the old one stood is not the one linked to.
    Thing* next = make("next", TYPE_BULLET, 1);
    // The deleted shell's memory may be reused for next, so find cannot go by address alone.
    world.add(next);
    EXPECT_EQ(world.find(link), nullptr);
    EXPECT_EQ(world.find(handleTo(next)), next);
}

TEST_F(WorldTest, CollisionPassTestsProbesByOrderAgainstSolidsInOrderOfAdding) {
    Thing* ground = make("ground", 3, -1, -1, -1, true);
    Thing* tankA = make("tankA", 1, -1, -1, 10, true);
    Thing* shell = make("shell", 2, -1, -1, 50);
    Thing* tankB = make("tankB", 1, -1, -1, 10, true);
    // y is left alone on all of them, so x decides: tankB at 9 meets nothing but itself.
    ground->x = shell->x = tankA->x = 5;
    tankB->x = 9;
    for (Thing* t : {ground, tankA, shell, tankB}) world.add(t);

    // Probes go by probe order: shell (50) first, then tankA and tankB (10) in adding order. Each
    // probe meets the solids in adding order: ground, tankA, tankB.
    world.collide();
    EXPECT_EQ(events, (std::vector<std::string>{
                          "hit ground ground/shell", "hit shell ground/shell",  // the shell probes first
                          "hit tankA tankA/shell", "hit shell tankA/shell",
                          "hit ground ground/tankA", "hit tankA ground/tankA",
                          "hit tankA tankA/tankA", "hit tankA tankA/tankA",  // probes itself
                          "hit tankB tankB/tankB", "hit tankB tankB/tankB",
                      }));
}

TEST_F(WorldTest, ASolidAddedByACollisionIsTestedInTheSamePass) {
    Thing* shellA = make("shellA", 2, -1, -1, 50);
    Thing* blast = make("blast", 4, -1, -1, -1, true);
    shellA->onHit = [&] {
        // The guard adds the blast only once. It joins the solids after ground, so it is tested
        // against shellA at once and against shellB later.
        if (!blast->world) world.add(blast);
    };
    for (Thing* t : {make("ground", 3, -1, -1, -1, true), shellA, make("shellB", 2, -1, -1, 50)}) world.add(t);
    world.collide();
    EXPECT_EQ(events, (std::vector<std::string>{"hit ground ground/shellA", "hit shellA ground/shellA",
                                                "hit blast blast/shellA", "hit shellA blast/shellA",
                                                "hit ground ground/shellB", "hit shellB ground/shellB",
                                                "hit blast blast/shellB", "hit shellB blast/shellB"}));
}

TEST_F(WorldTest, CountsAndListsByType) {
    for (Thing* t : {make("a", 1), make("b", 2), make("c", 1), make("d")}) world.add(t);
    EXPECT_EQ(world.countType(1), 2);
    EXPECT_EQ(world.countType(2), 1);
    EXPECT_EQ(world.countType(7), 0);
    // listType returns matching entities in adding order.
    EXPECT_EQ(names(world.listType(1)), (std::vector<std::string>{"a", "c"}));
}
TEST_F(WorldTest, SlideStatesAndProgress) {
    struct Case {
        int state;
        double progress, dt;
        int expectedState;
        double expectedProgress;
    };
    // Progress moves 0.005 per unit of dt, down while sliding in and up while sliding out: 0.5 −
    // 10 × 0.005 = 0.45 and 0.5 + 20 × 0.005 = 0.6. Reaching or passing 0 ends in SLIDE_SHOWN at
    // 0, and reaching or passing 1 ends in SLIDE_HIDDEN at 1. Shown and hidden do not move.
    const Case cases[] = {
        {SLIDE_IN, 0.5, 10, SLIDE_IN, 0.45},     {SLIDE_IN, 0.004, 1, SLIDE_SHOWN, 0},
        {SLIDE_IN, 0.005, 1, SLIDE_SHOWN, 0},    {SLIDE_OUT, 0.5, 20, SLIDE_OUT, 0.6},
        {SLIDE_OUT, 0.995, 1, SLIDE_HIDDEN, 1},  {SLIDE_OUT, 0.0, 200, SLIDE_HIDDEN, 1},
        {SLIDE_SHOWN, 0.0, 50, SLIDE_SHOWN, 0},  {SLIDE_HIDDEN, 1.0, 50, SLIDE_HIDDEN, 1},
    };
    for (const Case& c : cases) {
        World w;
        w.slideState = c.state;
        w.slideProgress = c.progress;
        w.update(c.dt);
        EXPECT_EQ(w.slideState, c.expectedState) << c.state << " " << c.progress;
        EXPECT_NEAR(w.slideProgress, c.expectedProgress, 1e-12) << c.state << " " << c.progress;
    }

    World w;
    // setSlideState also sets progress to match the end state: 1 for hidden and 0 for shown.
    w.setSlideState(SLIDE_HIDDEN);
    EXPECT_EQ(w.slideProgress, 1);
    w.toggleSlide();
    EXPECT_EQ(w.slideState, SLIDE_IN);
    w.slideProgress = 0.3;
    w.toggleSlide();
    EXPECT_EQ(w.slideState, SLIDE_OUT) << "reverses from where it stands";
    EXPECT_EQ(w.slideProgress, 0.3);
    w.toggleSlide();
    EXPECT_EQ(w.slideState, SLIDE_IN);
    w.setSlideState(SLIDE_SHOWN);
    EXPECT_EQ(w.slideProgress, 0);
    w.toggleSlide();
    EXPECT_EQ(w.slideState, SLIDE_OUT);
    // An unknown state is stored as given, and toggleSlide leaves it unchanged.
    w.setSlideState(7);
    w.toggleSlide();
    EXPECT_EQ(w.slideState, 7);
}

// The step observer is told of every pass, the slide stepped, before anything moves.
TEST_F(WorldTest, WhileNotShownNothingIsUpdatedOrRemoved) {
    Thing* tank = make("tank", TYPE_TANK, 50);
    Thing* dead = make("dead", TYPE_BULLET, 55);
    dead->alive = false;
    world.add(tank);
    world.add(dead);
    world.stepObserver = [&](double dt) {
        events.push_back("step " + std::to_string(static_cast<int>(dt)) + " in state " +
                         std::to_string(world.slideState));
    };
    // Hidden then toggled means sliding in from progress 1, which update(2) only moves to 1 − 2 ×
    // 0.005 = 0.99.
    world.setSlideState(SLIDE_HIDDEN);
    world.toggleSlide();
    world.update(2);
    // The observer sees state 3, SLIDE_IN here, while the tank is not updated and the dead bullet
    // is not removed.
    EXPECT_EQ(events, (std::vector<std::string>{"step 2 in state 3"}));
    EXPECT_EQ(allList(world).size(), 2u);

    events.clear();
    // 0.004 − 0.005 passes 0, so this one call ends the slide and then runs a full update pass,
    // which removes the dead bullet.
    world.slideProgress = 0.004;
    world.update(1);
    EXPECT_EQ(world.slideState, SLIDE_SHOWN);
    EXPECT_EQ(events, (std::vector<std::string>{"step 1 in state 0", "update tank"})) << "the call that ends the slide";
    EXPECT_EQ(allList(world).size(), 1u);
}

TEST_F(WorldTest, DrawsBackToFrontShiftedByTheSlide) {
    // Draw keys 100 and 10 put back before front, whatever the adding order.
    Thing& back = *make("back", 254, -1, 100);
    Thing& front = *make("front", 1, -1, 10);
    back.slideFactor = 1.0;
    world.add(&front);
    world.add(&back);
    // Starting from the identity, so m[13] reads only the slide offset.
    glLoadIdentity();

    world.draw();
    EXPECT_EQ(events, (std::vector<std::string>{"draw back", "draw front"}));
    EXPECT_FLOAT_EQ(front.drawnOffset, 0);

    world.setSlideState(SLIDE_OUT);
    world.slideProgress = 0.5;
    world.draw();
    // 0.5 × 1.0 × 600 = 300 for back, and 0.5 × 1.5 × 600 = 450 for front.
    EXPECT_FLOAT_EQ(back.drawnOffset, 300);
    EXPECT_FLOAT_EQ(front.drawnOffset, 450);
    float m[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, m);
    EXPECT_FLOAT_EQ(m[13], 0) << "the matrix is left as found";

    events.clear();
    world.setSlideState(SLIDE_HIDDEN);
    // While hidden, the draw pass draws nothing.
    world.draw();
    EXPECT_TRUE(events.empty());
}

TEST(Entity, DefaultUpdateSaysOuch) {
    tumblast::test::MessageRecorder messages;
    Entity e;
    // Each call to the base update records one message.
    e.update(1);
    e.update(1);
    EXPECT_EQ(messages.messages(), (std::vector<std::string>{"Ouch!", "Ouch!"}));
}

// Only its orders, update and draw of its own: the base keeps it alive and
// slides it by 1.5 times 600 pixels.
TEST_F(WorldTest, TheBaseAnswersAsTheWorldSeesThem) {
    struct Plain : Entity {
        Plain() : Entity({TYPE_NONE, -1, 1, 1}) {}
        void update(double) override { updates++; }
        void draw() override {
            float m[16];
            glGetFloatv(GL_MODELVIEW_MATRIX, m);
            drawnOffset = m[13];
        }
        int updates = 0;
        float drawnOffset = -1;
    };
    // The World owns it; the reference is kept only to read its counters.
    Plain& plain = *new Plain;
    world.add(&plain);
    world.update(1);
    world.update(1);
    EXPECT_EQ(plain.updates, 2);
    EXPECT_EQ(allList(world).size(), 1u);

    glLoadIdentity();
    world.setSlideState(SLIDE_OUT);
    world.slideProgress = 0.5;
    world.draw();
    // 0.5 × 1.5 × 600 = 450, from the base factor.
    EXPECT_FLOAT_EQ(plain.drawnOffset, 450);
}

TEST(World, PhysicsConstantsComeFromTheSettingsWhenMade) {
    // settings is global, so the old values are saved and put back at the end for the tests that
    // follow.
    int savedGravity = settings[SETTING_GRAVITY], savedFriction = settings[SETTING_FRICTION];
    settings[SETTING_GRAVITY] = 4;
    settings[SETTING_FRICTION] = 3;
    World w;
    // Changed after construction, so the expectations show the World took the value when it was
    // made.
    settings[SETTING_GRAVITY] = 0;
    // Gravity 4 gives 0.0036 and friction 3 gives 0.00075; wind starts at 0 and the slide starts
    // shown.
    EXPECT_DOUBLE_EQ(w.gravity, 0.0036);
    EXPECT_DOUBLE_EQ(w.friction, 0.00075);
    EXPECT_EQ(w.wind, 0);
    EXPECT_EQ(w.slideState, SLIDE_SHOWN);
    settings[SETTING_GRAVITY] = savedGravity;
    settings[SETTING_FRICTION] = savedFriction;
}

}  // namespace
