// The matches keep their pace off the processor: on the real clock their
// timer sleeps through each wait.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "framework/frame_timer.h"
#include "match/battle_match.h"
#include "match/target_match.h"
#include "match_test_support.h"

using namespace tumblast;
using namespace tumblast::test;

namespace {

TEST(MatchTimer, RestsThroughItsWaitsOnTheRealClock) {
    struct Case {
        const char* name;
        int players;
        std::function<TimedRun(Roster&)> tick;
    };
    const std::vector<Case> cases = {
        {"battle", 2,
         [](Roster& r) {
             BattleMatch match(r.players, 2, 3);
             return timeOnTheRealClock([&] {
                 match.timer->reset();
                 for (int i = 0; i < 50; i++) match.timer->tick();
             });
         }},
        {"target", 1,
         [](Roster& r) {
             TargetMatch match(r.players, 30, 4);
             return timeOnTheRealClock([&] {
                 match.timer->reset();
                 for (int i = 0; i < 50; i++) match.timer->tick();
             });
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Roster roster(c.players);
        TimedRun ticks = c.tick(roster);
        EXPECT_GT(ticks.wall, 0.49) << "50 frames of 10 ms, less the 5 ms still owed";
        EXPECT_LT(ticks.cpu, 0.2 * ticks.wall) << ticks.cpu << " s of processor time in " << ticks.wall << " s";
    }
}

}  // namespace
