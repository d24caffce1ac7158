// Computer players of every skill the menu offers finish their rounds.
#include <allegro.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>

#include "battle_test_support.h"
#include "framework/gl.h"
#include "frontend/main_menu.h"
#include "match/drone_control.h"

using namespace tumblast;
using namespace tumblast::test;

namespace {

// Play that a round may take at most, in seconds on the fake clock: about
// three times the longest of these rounds.
const double ROUND_BOUND = 300;

int64_t roundStart = 0;
bool sentAway = false;
// Leaves a round that outlasts the bound, as a player would with Esc.
void leaveAfterTheBound() {
    if (!sentAway && FakeClock::now - roundStart > static_cast<int64_t>(ROUND_BOUND * 1e9)) {
        sentAway = true;
        simulate_keypress(KEY_ESC << 8);
    }
}

// A whole round of one computer player against a player who never presses:
// only the computer can end it, by destroying the other tank (or its own).
// At each skill, at the slowest and the fastest speed, on frames held to the
// minimum (one step each) and on frames of over 50 ms (two steps each, the
// longest there are), with no recovery time and the largest blasts to keep the
// rounds short. The drawing is not under test: only one pixel of each frame
// is drawn.
TEST_F(BattleTest, ComputerPlayersOfEverySkillEndTheirRounds) {
    settings[SETTING_CLOUDS] = 0;
    settings[SETTING_DOWN_TIME] = 0;
    settings[SETTING_BLAST_RADIUS] = 3;
    glEnable(GL_SCISSOR_TEST);
    glScissor(0, 0, 1, 1);
    unsigned seed = 101;
    for (double skill : MainMenu::skillTable) {
        for (int speed : {0, 4}) {
            for (int64_t perRead : {int64_t{2000000}, int64_t{60000000}}) {
                std::string trace = "skill " + std::to_string(skill) + ", speed " + std::to_string(speed) + ", " +
                                    std::to_string(perRead / 1000000) + " ms a read";
                SCOPED_TRACE(trace);
                settings[SETTING_SPEED] = speed;
                FakeClock::perRead = perRead;
                std::srand(seed++);
                Roster roster(2);
                delete roster.players[0]->control;
                roster.players[0]->control = new DroneControl(nullptr, skill);
                BattleMatch match(roster.players, 2, 3);
                roundStart = FakeClock::now;
                sentAway = false;
                FakeClock::onRead = leaveAfterTheBound;
                {
                    Watchdog watchdog(std::chrono::minutes(5), "a round of a computer player");
                    EXPECT_EQ(match.playRound(), BattleMatch::ROUND_FINISHED)
                        << "still going after " << ROUND_BOUND << " s of play";
                }
                FakeClock::onRead = nullptr;
            }
        }
    }
    glDisable(GL_SCISSOR_TEST);
    releaseInput();
}

}  // namespace
