// Battle mode: rounds, places, the end of a round, pause, leaving, results.
#include "match/battle_match.h"

#include <allegro.h>
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "battlefield/background.h"
#include "battlefield/terrain.h"
#include "battlefield/theme.h"
#include "battle_test_support.h"
#include "match/scoreboard.h"
#include "menu/menu.h"
#include "menu/menu_option.h"

using namespace tumblast;
using namespace tumblast::test;

namespace {

// Something of a given type in the World, standing for a shell or an explosion.
class Typed : public Entity {
public:
    explicit Typed(int type_) : type(type_) {}
    int getType() override { return type; }
    int type;
};

TEST_F(BattleTest, TheRoundIsOverWithAtMostOneTankAliveAndNothingInTheAirOrGoingOff) {
    struct Case {
        std::vector<bool> alive;
        int shells, explosions;
        bool over;
    };
    const Case cases[] = {
        {{true, true, true}, 0, 0, false},   {{true, false, true}, 0, 0, false},
        {{false, true, false}, 0, 0, true},  {{false, false, false}, 0, 0, true},
        {{false, true, false}, 1, 0, false}, {{false, false, false}, 0, 1, false},
        {{false, true, false}, 2, 3, false}, {{true, true, false}, 1, 1, false},
    };
    Roster roster(3);
    BattleMatch match(roster.players, 3, 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "alive " << c.alive[0] << c.alive[1] << c.alive[2] << ", " << c.shells
                                        << " shells, " << c.explosions << " explosions");
        match.world = new World;
        for (int i = 0; i < 3; i++) {
            match.tanks[i] = roster.players[i]->createTank();
            match.tanks[i]->health = c.alive[i] ? 1 : 0;
        }
        // Only the tank array counts: the World holds a live tank of nobody's and none of the match's.
        Tank stray(1, 1, 1, 1, 0, 0);
        match.world->add(&stray, false);
        for (int i = 0; i < c.shells; i++) match.world->add(new Typed(TYPE_BULLET), true);
        for (int i = 0; i < c.explosions; i++) match.world->add(new Typed(TYPE_EXPLOSION), true);
        EXPECT_EQ(match.isRoundOver(), c.over);
        match.world->remove(&stray);
        delete match.world;
        match.world = nullptr;
    }
}

TEST_F(BattleTest, TheFirstTankAliveWinsTheRoundForItsPlayer) {
    Roster roster(3);
    BattleMatch match(roster.players, 3, 5);
    for (int i = 0; i < 3; i++) match.tanks[i] = roster.players[i]->createTank();
    match.tanks[0]->health = 0;
    match.tanks[2]->health = -4;
    EXPECT_EQ(match.awardRoundWinner(), roster.byName("B"));
    EXPECT_EQ(roster.byName("B")->wins, 1);
    match.tanks[1]->health = 0.5;
    EXPECT_EQ(match.awardRoundWinner(), roster.byName("B"));
    EXPECT_EQ(roster.byName("B")->wins, 2);
    match.tanks[1]->health = 0;
    EXPECT_EQ(match.awardRoundWinner(), nullptr) << "no tank left, no winner";
    EXPECT_EQ(roster.byName("A")->wins + roster.byName("B")->wins + roster.byName("C")->wins, 2);
}

// The random source gives v: randomInt (a, b) is then a + v % (b - a + 1).
TEST_F(BattleTest, TheShuffleMakesThirtyFiveToFortyFourExchangesWithTheBoundDrawnEveryTime) {
    struct Case {
        const char* name;
        std::vector<int> bounds;  // v of each bound draw: 0 is 35, 9 is 44
        int exchanges;
    };
    const Case cases[] = {
        {"the lowest bound", {0}, 35},
        {"the highest bound, then the lowest", {9, 0}, 35},
        {"always the highest", {9}, 44},
        {"36 in the end", {9, 9, 9, 1}, 36},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each exchange swaps places 0 and 1; once, b first repeats a and is drawn again.
        std::vector<int> script;
        for (int swap = 0; swap <= c.exchanges; swap++) {
            int bound = swap < static_cast<int>(c.bounds.size()) ? c.bounds[swap] : c.bounds.back();
            script.push_back(bound);
            if (swap == c.exchanges) break;
            script.push_back(0);
            if (swap == 3) script.push_back(0);
            script.push_back(1);
        }
        ScriptedRandom random;
        ScriptedRandom::script = script;
        Roster roster(3);
        BattleMatch match(roster.players, 3, 1);
        match.shufflePlayers();
        EXPECT_EQ(ScriptedRandom::reads, static_cast<int>(script.size())) << "every draw of the script, no more";
        EXPECT_EQ(roster.order(), c.exchanges % 2 ? "BAC" : "ABC");
    }

    // With the real generator, every exchange keeps the set of players.
    Roster roster(5);
    BattleMatch match(roster.players, 5, 1);
    std::set<std::string> orders;
    for (int i = 0; i < 30; i++) {
        match.shufflePlayers();
        std::string order = roster.order();
        EXPECT_EQ(std::set<char>(order.begin(), order.end()).size(), 5u);
        orders.insert(order);
    }
    EXPECT_GT(orders.size(), 20u);
}

TEST_F(BattleTest, TheStandingsSortByWinsAndKeepTheOrderOfEqualWins) {
    Roster roster(5);
    int wins[5] = {1, 3, 1, 0, 3};  // A B C D E
    for (int i = 0; i < 5; i++) roster.players[i]->wins = wins[i];
    BattleMatch match(roster.players, 5, 3);
    match.sortPlayersByWins();
    EXPECT_EQ(roster.order(), "BEACD");
}

// A whole round of five players, clouds on, at speed 4 (time factor 3).
TEST_F(BattleTest, ARoundPlacesTheTanksEvenlyOnFlattenedGroundAndEndsWithOneLeft) {
    settings[SETTING_SPEED] = 4;
    settings[SETTING_CLOUDS] = 1;
    Roster roster(5);
    BattleMatch match(roster.players, 5, 3);
    BattleWatch::start(&match);
    std::string survivor;
    int killStep = 0;
    BattleWatch::onStep = [&](BattleMatch& m, int step) {
        World* w = m.world;
        if (step == 1) {
            EXPECT_EQ(w->listType(TYPE_TERRAIN).size(), 1u);
            EXPECT_EQ(w->listType(TYPE_TERRAIN).front(), m.terrain);
            EXPECT_EQ(w->countType(TYPE_BACKGROUND), 1);
            EXPECT_EQ(w->countType(TYPE_CLOUD), m.theme->cloudsOnScreen);
            EXPECT_EQ(w->countType(TYPE_TANK), 5);
            EXPECT_EQ(m.scoreboard->players, m.players) << "the board reads the shuffled array";
            EXPECT_EQ(m.scoreboard->world, w);
            EXPECT_EQ(m.background->world, w);
            for (int i = 0; i < 5; i++) {
                Tank* t = m.tanks[i];
                double centre = 100 + 150 * i;
                EXPECT_EQ(t, m.players[i]->tank);
                EXPECT_EQ(t->control, m.players[i]->control);
                EXPECT_GE(t->x, centre - 10) << i;
                EXPECT_LE(t->x, centre + 10) << i;
                EXPECT_DOUBLE_EQ(t->y, 594 - m.terrain->heightAt(t->x)) << "6 pixels above the ground";
                EXPECT_DOUBLE_EQ(m.terrain->heightAt(t->x - 10), m.terrain->heightAt(t->x)) << "flattened";
                EXPECT_DOUBLE_EQ(m.terrain->heightAt(t->x + 10), m.terrain->heightAt(t->x)) << "flattened";
            }
        }
        if (killStep == 0 && w->slideState == SLIDE_SHOWN && step > 60) {
            killStep = step;
            survivor = m.players[2]->name;
            killAllBut(m, survivor);
        }
    };
    EXPECT_EQ(match.playRound(), BattleMatch::ROUND_FINISHED);

    EXPECT_EQ(match.world, nullptr);
    ASSERT_EQ(BattleWatch::rounds.size(), 1u);
    const RoundLog& log = BattleWatch::rounds[0];
    EXPECT_EQ(log.steps[0].slideState, SLIDE_IN) << "the field slides in from hidden";
    int shownAt = log.firstStep(SLIDE_SHOWN);
    ASSERT_GT(shownAt, 0);
    ASSERT_GT(killStep, shownAt);
    for (int i = 0; i < shownAt - 1; i++) {
        EXPECT_DOUBLE_EQ(log.steps[i].dt, 5) << "twice the step while sliding";
        EXPECT_FALSE(log.steps[i + 1].collided) << "no collision pass while the field is not shown";
    }
    EXPECT_DOUBLE_EQ(log.steps[shownAt].dt, 7.5) << "the time factor once shown";
    EXPECT_TRUE(log.steps[shownAt].collided);
    EXPECT_EQ(log.firstStep(SLIDE_OUT), killStep + 1) << "the round ends in the step its last rival falls";
    EXPECT_EQ(log.steps.back().slideState, SLIDE_HIDDEN) << "and the field slides away to the end";
    EXPECT_GT(log.draws, 2 * shownAt);
    // The survivor's tank polled in every shown step; the others stopped when they fell.
    ScriptedControl* survivorControl = static_cast<ScriptedControl*>(roster.byName(survivor)->control);
    EXPECT_EQ(survivorControl->polls, killStep - shownAt + 1);
    for (int i = 0; i < 5; i++) {
        auto* control = roster.controls[i];
        if (control != survivorControl) {
            EXPECT_EQ(control->polls, killStep - shownAt) << i;
        }
    }
    EXPECT_EQ(match.awardRoundWinner(), roster.byName(survivor));
    EXPECT_EQ(Tank::tankCount, 5) << "the tanks stay with their players between rounds";
    for (int i = 0; i < 5; i++) EXPECT_EQ(match.tanks[i]->world, nullptr);
}

}  // namespace
