/*
 * Checks how a Player links its control to each tank it creates, and who deletes what. A World
 * deletes a wrecked tank and clears the control's link to it. The Player deletes its control. A
 * Match deletes only the first count players of the array it is given.
 */
#include "match/player.h"

#include <gtest/gtest.h>

#include "battlefield/tank.h"
#include "battlefield/world.h"
#include "match/match.h"
#include "match_test_support.h"

using namespace tumblast;
using namespace tumblast::test;

namespace {

class PlayerTest : public MatchTest {};

TEST_F(PlayerTest, EachNewTankIsLinkedToTheControlBothWaysUntilItEnds) {
    ScriptedControl* control = new ScriptedControl;
    bool controlDeleted = false;
    control->deleted = &controlDeleted;
    // The test compares against the count taken here, so tanks left alive by earlier tests do not
    // matter.
    int tanksBefore = Tank::tankCount;
    {
        Player player("Ann", 0.2f, 0.4f, 0.6f, 0.8f, control);
        EXPECT_EQ(player.name, "Ann");
        EXPECT_EQ(control->tank, nullptr);
        EXPECT_EQ(player.wins, 0);

        Tank* first = player.createTank();
        EXPECT_EQ(control->tank, first);
        EXPECT_EQ(first->control, control);
        EXPECT_EQ(first->x, 0);
        EXPECT_EQ(first->y, 0);
        EXPECT_FLOAT_EQ(first->color[0], 0.2f);
        EXPECT_FLOAT_EQ(first->color[1], 0.4f);
        EXPECT_FLOAT_EQ(first->color[2], 0.6f);
        EXPECT_FLOAT_EQ(first->color[3], 0.8f);
        EXPECT_EQ(Tank::tankCount, tanksBefore + 1);

        // The World owns the tank: it ends with its pass once wrecked, and lets go of the control.
        first->health = 0;
        {
            World world;
            world.add(first);
            // With health at zero, one update is enough for the World to remove and delete the
            // tank.
            world.update(1);
            EXPECT_EQ(world.countType(TYPE_TANK), 0);
            EXPECT_EQ(Tank::tankCount, tanksBefore);
            EXPECT_EQ(control->tank, nullptr);
        }
        // This World is declared after the player, so it is destroyed first: the second tank goes
        // before the Player deletes the control it points to.
        World world;
        Tank* second = player.createTank();
        world.add(second);
        EXPECT_EQ(control->tank, second);
        EXPECT_EQ(second->control, control);
        EXPECT_GT(second->health, 0);
        EXPECT_FALSE(controlDeleted);
    }
    EXPECT_EQ(Tank::tankCount, tanksBefore) << "the last tank goes with its World";
    EXPECT_TRUE(controlDeleted);
    EXPECT_EQ(messages.messages(), std::vector<std::string>{}) << "the tank pictures load";
}

TEST_F(PlayerTest, TheMatchDeletesThePlayersHandedToItButNotTheArray) {
    bool deleted[3] = {};
    Player* players[3];
    for (int i = 0; i < 3; i++) {
        ScriptedControl* control = new ScriptedControl;
        control->deleted = &deleted[i];
        players[i] = new Player("P", 1, 1, 1, 1, control);
    }
    { Match match(players, 2); }
    EXPECT_TRUE(deleted[0]);
    EXPECT_TRUE(deleted[1]);
    EXPECT_FALSE(deleted[2]) << "beyond the count the players stay the caller's";
    delete players[2];
    EXPECT_TRUE(deleted[2]);
}

}  // namespace
