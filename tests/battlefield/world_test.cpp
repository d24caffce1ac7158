#include "battlefield/world.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "battlefield/entity_type.h"
#include "framework/entity.h"
#include "framework/gl.h"
#include "framework/settings.h"
#include "support/test_support.h"

using namespace tumblast;

namespace {

std::vector<std::string> events;

// An entity whose answers and actions a test sets.
class Thing : public Entity {
public:
    Thing(std::string name_, int type = TYPE_NONE, int update = -1, int draw = -1, int probe = -1,
          bool solid = false)
        : Entity({type, probe, update, draw}),
          name(std::move(name_)),
          type_(type),
          update_(update),
          draw_(draw),
          probe_(probe),
          solid_(solid) {}
    ~Thing() override {
        if (deleted) *deleted = true;
    }
    bool isSolid() override { return solid_; }
    bool isAlive() override { return alive; }
    void update(double) override {
        events.push_back("update " + name);
        if (onUpdate) onUpdate();
    }
    void draw() override {
        float m[16];
        glGetFloatv(GL_MODELVIEW_MATRIX, m);
        drawnOffset = m[13];
        events.push_back("draw " + name);
    }
    bool hitTest(double px, double py) override { return solid_ && px == x && py == y; }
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
    double slideFactor = 1.5;
    float drawnOffset = 0;
    std::function<void()> onUpdate, onHit;
};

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

TEST_F(WorldTest, ListsFollowTheSignOfEachKey) {
    Thing plain("plain");
    Thing drawn("drawn", 3, -1, 0);
    Thing updated("updated", -1, 0, -5);
    Thing probe("probe", -1, -2, -1, 10, true);
    for (Thing* t : {&plain, &drawn, &updated, &probe}) world.add(t, false);

    EXPECT_EQ(names(world.allList()), (std::vector<std::string>{"plain", "drawn", "updated", "probe"}));
    EXPECT_EQ(names(world.listType(3)), (std::vector<std::string>{"drawn"}));
    EXPECT_EQ(names(world.drawList()), (std::vector<std::string>{"drawn"}));
    EXPECT_EQ(names(world.updateList()), (std::vector<std::string>{"updated"}));
    EXPECT_EQ(names(world.probeList()), (std::vector<std::string>{"probe"}));
    EXPECT_EQ(names(world.solidList()), (std::vector<std::string>{"probe"}));
    EXPECT_TRUE(world.ownedList().empty());
    EXPECT_EQ(plain.world, &world);
}

TEST_F(WorldTest, AnEntityKeepingEveryDefaultIsOnlyListed) {
    Entity e;
    world.add(&e, false);
    world.collide();
    world.update(1);
    world.draw();
    EXPECT_EQ(world.allList().size(), 1u);
    EXPECT_TRUE(world.drawList().empty() && world.updateList().empty() && world.probeList().empty() &&
                world.solidList().empty());
    EXPECT_EQ(world.countType(-1), 0);
    EXPECT_TRUE(world.listType(-1).empty());
}

TEST_F(WorldTest, HigherKeysComeFirstAndEqualKeysKeepTheOrderOfAdding) {
    Thing a("a", 1, 5, 5, 5), b("b", 1, 5, 5, 5), c("c", 1, 7, 7, 7), d("d", 1, 5, 5, 5), e("e", 1, 0, 0, 0);
    for (Thing* t : {&a, &b, &c, &d, &e}) world.add(t, false);
    std::vector<std::string> expected = {"c", "a", "b", "d", "e"};
    EXPECT_EQ(names(world.drawList()), expected);
    EXPECT_EQ(names(world.updateList()), expected);
    EXPECT_EQ(names(world.probeList()), expected);
}

// The sorted lists against the plain rule (before the first element with a
// lower key) while entities with many equal and unequal keys come and go.
TEST_F(WorldTest, SortedListsKeepTheirOrderThroughManyAddsAndRemovals) {
    std::vector<std::unique_ptr<Thing>> things;
    std::vector<Thing*> byDraw, byUpdate, byProbe;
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
        EXPECT_EQ(names(world.drawList()), expect(byDraw)) << when;
        EXPECT_EQ(names(world.updateList()), expect(byUpdate)) << when;
        EXPECT_EQ(names(world.probeList()), expect(byProbe)) << when;
    };
    auto add = [&](int i) {
        things.push_back(std::make_unique<Thing>("t" + std::to_string(i), i % 3, i * 7 % 5 - 1, i * 3 % 4,
                                                 (i * 5 % 7) % 3 - 1));
        Thing* t = things.back().get();
        world.add(t, false);
        place(byDraw, t, &Thing::draw_);
        place(byUpdate, t, &Thing::update_);
        place(byProbe, t, &Thing::probe_);
    };
    auto removeAt = [&](size_t i) {
        Thing* t = things[i].get();
        world.remove(t);
        take(byDraw, t);
        take(byUpdate, t);
        take(byProbe, t);
    };

    for (int i = 0; i < 60; i++) add(i);
    check("after adding");
    // The first, the last and the middle of runs of equal keys, and whole runs.
    for (size_t i : {0u, 59u, 1u, 2u, 30u, 31u, 32u, 33u, 45u, 5u, 10u, 15u, 20u, 25u}) removeAt(i);
    check("after removing");
    for (int i = 60; i < 90; i++) add(i);
    check("after adding again");
    for (size_t i = 0; i < things.size(); i++)
        if (things[i]->world) removeAt(i);
    check("emptied");
    EXPECT_TRUE(world.allList().empty() && world.solidList().empty());
    EXPECT_EQ(world.countType(1), 0);
    add(90);
    check("one more");
}

TEST_F(WorldTest, DeadOwnedEntitiesAreDeletedAndDeadUnownedOnlyTakenOut) {
    bool ownedGone = false, keptGone = false;
    Thing* owned = new Thing("owned", 2, 1, 1);
    owned->deleted = &ownedGone;
    Thing kept("kept", 2, 1, 1);
    kept.deleted = &keptGone;
    world.add(owned, true);
    world.add(&kept, false);
    owned->onUpdate = [owned] { owned->alive = false; };
    kept.alive = false;

    world.update(1);
    EXPECT_TRUE(ownedGone);
    EXPECT_FALSE(keptGone);
    EXPECT_EQ(kept.world, nullptr);
    EXPECT_TRUE(world.allList().empty() && world.ownedList().empty() && world.drawList().empty() &&
                world.updateList().empty());
    EXPECT_EQ(world.countType(2), 0);
    EXPECT_EQ(events, (std::vector<std::string>{"update owned"})) << "a dead entity is not updated";
}

// A second add of an entity the World holds changes nothing: it is updated
// once a pass, and removed and deleted once when it dies.
TEST_F(WorldTest, AnEntityAlreadyHeldIsRefused) {
    bool gone = false;
    Thing* shell = new Thing("shell", TYPE_BULLET, 55, 40, 50);
    shell->deleted = &gone;
    EXPECT_TRUE(world.add(shell, true));
    EXPECT_FALSE(world.add(shell, true));
    EXPECT_FALSE(world.add(shell, false));
    EXPECT_EQ(world.allList().size(), 1u);
    EXPECT_EQ(world.countType(TYPE_BULLET), 1);
    world.update(1);
    EXPECT_EQ(events, (std::vector<std::string>{"update shell"}));

    shell->onUpdate = [shell] { shell->alive = false; };
    world.update(1);
    EXPECT_TRUE(gone);
    EXPECT_TRUE(world.allList().empty() && world.ownedList().empty() && world.updateList().empty());
    EXPECT_EQ(world.countType(TYPE_BULLET), 0);

    Thing tank("tank", TYPE_TANK);
    world.add(&tank, false);
    world.remove(&tank);
    EXPECT_TRUE(world.add(&tank, false)) << "taken out, it may come back";
}

TEST_F(WorldTest, DeletingTheWorldDeletesOwnedEntitiesAliveOrDeadAndLetsGoOfTheRest) {
    bool alive = false, dead = false, other = false;
    World* w = new World;
    Thing* a = new Thing("a");
    a->deleted = &alive;
    Thing* b = new Thing("b", 1, 1);
    b->deleted = &dead;
    b->alive = false;
    Thing c("c");
    c.deleted = &other;
    w->add(a, true);
    w->add(b, true);
    w->add(&c, false);
    delete w;
    EXPECT_TRUE(alive);
    EXPECT_TRUE(dead);
    EXPECT_FALSE(other);
    EXPECT_EQ(c.world, nullptr);
}

// Its owner may end it while it is held: the World forgets it then.
TEST_F(WorldTest, AnEntityEndedWhileHeldLeavesTheWorld) {
    Thing kept("kept", 1, 1, 1, 1, true);
    Thing* gone = new Thing("gone", 1, 1, 1, 1, true);
    world.add(&kept, false);
    world.add(gone, true);
    delete gone;
    EXPECT_EQ(names(world.allList()), (std::vector<std::string>{"kept"}));
    for (const auto& list : {world.drawList(), world.updateList(), world.probeList(), world.solidList(),
                             world.listType(1)})
        EXPECT_EQ(names(list), (std::vector<std::string>{"kept"}));
    EXPECT_TRUE(world.ownedList().empty());
}

// Taken out of exactly the lists it joined, whatever it answers by then.
TEST_F(WorldTest, RemovalTakesAnEntityOutOfTheListsItJoined) {
    Thing rock("rock", 3, -1, 5, -1, true), dust("dust", 3, -1, 5);
    world.add(&rock, false);
    world.add(&dust, false);
    rock.solid_ = false;
    dust.solid_ = true;
    world.remove(&rock);
    world.remove(&dust);
    EXPECT_TRUE(world.allList().empty() && world.solidList().empty() && world.drawList().empty());
    EXPECT_EQ(world.countType(3), 0);
}

// A kind is filed by what it was made with: an answer of its own is not asked.
TEST_F(WorldTest, AnEntityIsFiledByTheKeysItWasMadeWith) {
    struct Posing : Entity {
        Posing() : Entity({TYPE_TANK, 10, 50, 50}) {}
        int getType() const { return TYPE_BULLET; }
    } tank;
    world.add(&tank, false);
    EXPECT_EQ(world.countType(TYPE_TANK), 1);
    EXPECT_EQ(world.countType(TYPE_BULLET), 0);
    world.remove(&tank);
    EXPECT_EQ(world.countType(TYPE_TANK), 0);
}

TEST_F(WorldTest, AnEntityWithNoUpdateOrderIsNeverRemovedForBeingDead) {
    Thing ghost("ghost", 1, -1, 1);
    ghost.alive = false;
    world.add(&ghost, false);
    world.update(1);
    EXPECT_EQ(world.allList().size(), 1u);
}

TEST_F(WorldTest, EntitiesAddedDuringTheUpdatePassFollowTheirSortedPlace) {
    // A tank (50) fires a shell (55) and its smoke trail (0).
    Thing tank("tank", 1, 50);
    Thing* shell = new Thing("shell", 2, 55);
    Thing* trail = new Thing("trail", 6, 0);
    tank.onUpdate = [&] {
        if (!shell->world) {
            world.add(shell, true);
            world.add(trail, true);
        }
    };
    world.add(&tank, false);
    world.update(1);
    EXPECT_EQ(events, (std::vector<std::string>{"update tank", "update trail"}));
    events.clear();
    world.update(1);
    EXPECT_EQ(events, (std::vector<std::string>{"update shell", "update tank", "update trail"}));
}

TEST_F(WorldTest, CollisionPassTestsProbesByOrderAgainstSolidsInOrderOfAdding) {
    Thing ground("ground", 3, -1, -1, -1, true);
    Thing tankA("tankA", 1, -1, -1, 10, true);
    Thing shell("shell", 2, -1, -1, 50);
    Thing tankB("tankB", 1, -1, -1, 10, true);
    ground.x = shell.x = tankA.x = 5;
    tankB.x = 9;
    for (Thing* t : {&ground, &tankA, &shell, &tankB}) world.add(t, false);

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
    Thing ground("ground", 3, -1, -1, -1, true);
    Thing shellA("shellA", 2, -1, -1, 50), shellB("shellB", 2, -1, -1, 50);
    Thing* blast = new Thing("blast", 4, -1, -1, -1, true);
    shellA.onHit = [&] {
        if (!blast->world) world.add(blast, true);
    };
    for (Thing* t : {&ground, &shellA, &shellB}) world.add(t, false);
    world.collide();
    EXPECT_EQ(events, (std::vector<std::string>{"hit ground ground/shellA", "hit shellA ground/shellA",
                                                "hit blast blast/shellA", "hit shellA blast/shellA",
                                                "hit ground ground/shellB", "hit shellB ground/shellB",
                                                "hit blast blast/shellB", "hit shellB blast/shellB"}));
}

TEST_F(WorldTest, CountsAndListsByType) {
    Thing a("a", 1), b("b", 2), c("c", 1), d("d");
    for (Thing* t : {&a, &b, &c, &d}) world.add(t, false);
    EXPECT_EQ(world.countType(1), 2);
    EXPECT_EQ(world.countType(2), 1);
    EXPECT_EQ(world.countType(7), 0);
    EXPECT_EQ(names(world.listType(1)), (std::vector<std::string>{"a", "c"}));
}

TEST_F(WorldTest, SlideStatesAndProgress) {
    struct Case {
        int state;
        double progress, dt;
        int expectedState;
        double expectedProgress;
    };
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
    w.setSlideState(7);
    w.toggleSlide();
    EXPECT_EQ(w.slideState, 7);
}

TEST_F(WorldTest, WhileNotShownOnlyMenusAreUpdatedAndNothingIsRemoved) {
    Thing menu("menu", TYPE_MENU, 100), tank("tank", TYPE_TANK, 50), dead("dead", TYPE_BULLET, 55);
    dead.alive = false;
    for (Thing* t : {&menu, &tank, &dead}) world.add(t, false);
    world.setSlideState(SLIDE_HIDDEN);
    world.toggleSlide();
    world.update(1);
    EXPECT_EQ(events, (std::vector<std::string>{"update menu"}));
    EXPECT_EQ(world.allList().size(), 3u);

    events.clear();
    world.slideProgress = 0.004;
    world.update(1);
    EXPECT_EQ(world.slideState, SLIDE_SHOWN);
    EXPECT_EQ(events, (std::vector<std::string>{"update menu", "update tank"})) << "the call that ends the slide";
    EXPECT_EQ(world.allList().size(), 2u);
}

TEST_F(WorldTest, DrawsBackToFrontShiftedByTheSlide) {
    Thing back("back", 254, -1, 100), front("front", 1, -1, 10);
    back.slideFactor = 1.0;
    world.add(&front, false);
    world.add(&back, false);
    glLoadIdentity();

    world.draw();
    EXPECT_EQ(events, (std::vector<std::string>{"draw back", "draw front"}));
    EXPECT_FLOAT_EQ(front.drawnOffset, 0);

    world.setSlideState(SLIDE_OUT);
    world.slideProgress = 0.5;
    world.draw();
    EXPECT_FLOAT_EQ(back.drawnOffset, 300);
    EXPECT_FLOAT_EQ(front.drawnOffset, 450);
    float m[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, m);
    EXPECT_FLOAT_EQ(m[13], 0) << "the matrix is left as found";

    events.clear();
    world.setSlideState(SLIDE_HIDDEN);
    world.draw();
    EXPECT_TRUE(events.empty());
}

TEST(Entity, DefaultUpdateSaysOuch) {
    tumblast::test::MessageRecorder messages;
    Entity e;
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
    } plain;
    world.add(&plain, false);
    world.update(1);
    world.update(1);
    EXPECT_EQ(plain.updates, 2);
    EXPECT_EQ(world.allList().size(), 1u);

    glLoadIdentity();
    world.setSlideState(SLIDE_OUT);
    world.slideProgress = 0.5;
    world.draw();
    EXPECT_FLOAT_EQ(plain.drawnOffset, 450);
    world.remove(&plain);
    EXPECT_EQ(plain.world, nullptr);
}

TEST(World, PhysicsConstantsComeFromTheSettingsWhenMade) {
    int savedGravity = settings[SETTING_GRAVITY], savedFriction = settings[SETTING_FRICTION];
    settings[SETTING_GRAVITY] = 4;
    settings[SETTING_FRICTION] = 3;
    World w;
    settings[SETTING_GRAVITY] = 0;
    EXPECT_DOUBLE_EQ(w.gravity, 0.0036);
    EXPECT_DOUBLE_EQ(w.friction, 0.00075);
    EXPECT_EQ(w.wind, 0);
    EXPECT_EQ(w.slideState, SLIDE_SHOWN);
    settings[SETTING_GRAVITY] = savedGravity;
    settings[SETTING_FRICTION] = savedFriction;
}

}  // namespace
