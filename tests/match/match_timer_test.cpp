// The matches keep their pace off the processor: on the real clock their
// loops sleep through each frame's wait.
#include <allegro.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "battlefield/battlefield_test_support.h"
#include "match/battle_match.h"
#include "match/target_match.h"
#include "match_test_support.h"

using namespace tumblast;
using namespace tumblast::test;

namespace {

// A run of the field with nothing happening on it, on the real clock: the
// slide in, about half a second of play and the slide out, every frame drawn.
// The thread that runs it works through little of the time it takes.
TEST(MatchTimer, RestsThroughItsWaitsOnTheRealClock) {
    struct Case {
        const char* name;
        int players;
        std::function<void(Roster&)> run;
    };
    const std::vector<Case> cases = {
        {"battle round", 2,
         [](Roster& r) {
             // Esc once half a second of play has been stepped.
             double played = 0;
             r.controls[0]->onPoll = [&](ScriptedControl&, double dt) {
                 played += dt;
                 if (played >= 50 && played - dt < 50) simulate_keypress(KEY_ESC << 8);
                 return TankCommand::None;
             };
             BattleMatch match(r.players, 2, 3);
             EXPECT_EQ(match.playRound(), BattleMatch::ROUND_LEFT);
         }},
        {"target run", 1,
         [](Roster& r) {
             TargetMatch match(r.players, 0.5, 4);
             EXPECT_EQ(match.playMatch(), TargetMatch::RUN_TIME_UP);
         }},
    };
    InFolder folder;
    MessageRecorder messages;
    SettingsGuard savedSettings;
    settings[SETTING_SPEED] = 0;
    settings[SETTING_CLOUDS] = 0;
    loadBattlefieldPictures();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        releaseInput();
        Roster roster(c.players);
        Watchdog watchdog(std::chrono::seconds(60), c.name);
        TimedRun run = timeOnTheRealClock([&] { c.run(roster); });
        // The slides take a second each at twice the pace of play.
        EXPECT_GT(run.wall, 2.4) << "frames held to their pace";
        EXPECT_LT(run.cpu, 0.5 * run.wall) << run.cpu << " s of processor time in " << run.wall << " s";
    }
    releaseBattlefieldPictures();
    releaseInput();
    EXPECT_EQ(messages.messages(), std::vector<std::string>{});
}

}  // namespace
