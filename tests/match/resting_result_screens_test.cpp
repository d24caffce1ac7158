// The result screens of both modes rest while they wait: after their entrance
// they draw next to nothing, and the press that ends
// them is seen in its own step, every frame of the hide drawn.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "match/battle_match.h"
#include "match/target_board.h"
#include "match/target_match.h"
#include "match_test_support.h"
#include "menu/menu.h"

using namespace tumblast;
using namespace tumblast::test;

namespace {

const int PRESS_STEP = 300;

// By step: whether the frame before it was drawn.
struct Step {
    bool drawn;
};

double hideLength(Menu* screen) {
    double length = screen->disappearLength;
    delete screen;
    return length;
}

class RestingResultScreens : public MatchTest {};

TEST_F(RestingResultScreens, DrawOnlyOnChangeAndTakeThePressInItsStep) {
    struct Case {
        const char* name;
        int players;
        bool pressAKey;  // the target result takes any key; the battle screens wait for every switch
        // Shows the screen; returns its hide's length in centiseconds.
        std::function<double(Roster&)> show;
    };
    const std::vector<Case> cases = {
        {"round result", 2, false,
         [](Roster& r) {
             BattleMatch match(r.players, 2, 3);
             double hide = hideLength(match.makeRoundResult(1, r.players[0]));
             match.showRoundResult(1, r.players[0]);
             return hide;
         }},
        {"final standings", 2, false,
         [](Roster& r) {
             BattleMatch match(r.players, 2, 3);
             r.players[1]->wins = 3;
             double hide = hideLength(match.makeFinalStandings(4));
             match.showFinalStandings(4);
             return hide;
         }},
        {"target result", 1, true,
         [](Roster& r) {
             TargetMatch match(r.players, 30, 4);
             double hide = hideLength(match.makeResults());
             match.showResults();
             return hide;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        releaseInput();
        Roster roster(c.players);
        std::vector<Step> steps;
        for (int i = 0; i < c.players; i++) {
            roster.controls[i]->onReady = [&, i](ScriptedControl& control) {
                if (i == 0) steps.push_back({drawnSinceLastCall()});
                if (i == 0 && control.readyAsks == PRESS_STEP && c.pressAKey) press(KEY_X);
                return !c.pressAKey && control.readyAsks >= PRESS_STEP;
            };
        }
        double hide = c.show(roster);

        ASSERT_GT(steps.size(), static_cast<size_t>(PRESS_STEP + 2)) << "the screen waited for the press";
        int restingDrawn = 0;
        for (int i = 150; i < PRESS_STEP; i++) restingDrawn += steps[i].drawn;
        EXPECT_LE(restingDrawn, 20) << "of 150 resting frames";
        // The press's step starts the hide, and the step that finds it over ends the wait.
        EXPECT_EQ(steps.size(), PRESS_STEP + static_cast<size_t>(std::floor(hide / 2.5)) + 1)
            << "the press seen in its own step";
        for (size_t i = PRESS_STEP; i < steps.size(); i++) EXPECT_TRUE(steps[i].drawn) << "the hide, step " << i + 1;
    }
}

}  // namespace
