// A quit request (SIGTERM, SIGINT) ends a match in whatever screen it comes.
#include <gtest/gtest.h>

#include "match/battle_match.h"
#include "match/match_test_support.h"
#include "match/target_match.h"
#include "menu/menu.h"

using namespace tumblast;
using namespace tumblast::test;

namespace {

class MatchQuitTest : public MatchTest {
protected:
    InFolder folder;  // the theme is read from the current folder
};

TEST_F(MatchQuitTest, EachMatchEndsWithinAFewFramesWhereverTheRequestComes) {
    // In the fade-in, while the field slides in, and in the round with the field shown.
    for (int at : {3, 20, 400}) {
        Roster battlers(2);
        BattleMatch battle(battlers.players, 2, 3);
        EXPECT_TRUE(endsSoonAfterQuitRequest(at, [&] { battle.run(); })) << "battle, read " << at;
        EXPECT_EQ(battle.world, nullptr);
        Roster shooter(1);
        TargetMatch target(shooter.players, 60, 5);
        EXPECT_TRUE(endsSoonAfterQuitRequest(at, [&] { target.run(); })) << "target, read " << at;
        EXPECT_EQ(target.world, nullptr);
    }
}

TEST_F(MatchQuitTest, TheWaitForPlayersEndsThoughNobodyIsReady) {
    Roster roster(2);
    for (int i = 0; i < 2; i++) roster.controls[i]->onReady = [](ScriptedControl&) { return false; };
    BattleMatch match(roster.players, 2, 3);
    Menu screen(400, 300);
    EXPECT_TRUE(endsSoonAfterQuitRequest(50, [&] { match.waitForPlayers(&screen, false); }));
}

}  // namespace
