// Computer players at every skill and every World step a game can make.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "drone_round.h"
#include "frontend/main_menu.h"
#include "match_test_support.h"

using namespace tumblast;
using namespace tumblast::test;

namespace {

// A speed setting times a frame's steps of 1 to 2.5 centiseconds.
const double STEPS[] = {1, 1.5, 2, 2.5, 3, 3.75, 5, 6.25, 7.5};
const double ROUND_BOUND = 30000;  // 300 s
const int SEEDS = 1;

std::string roundName(double skill, const std::string& step, int recharge, unsigned seed) {
    return "skill " + std::to_string(skill) + ", step " + step + ", recharge " + std::to_string(recharge) +
           ", seed " + std::to_string(seed);
}

// Each cell of skill and step is played with the default recharge and with
// none, on alternate seeds.
TEST(DroneRounds, EveryRoundEndsAtEverySkillAndStep) {
    SettingsGuard guard;
    unsigned seed = 1;
    int rounds = 0;
    auto play = [&](double skill, const std::string& name, const std::function<double()>& step) {
        int recharge = seed % 2 ? 2 : 0;
        settings[SETTING_DOWN_TIME] = recharge;
        std::srand(seed);
        DroneRound r = playDroneRound(2 + seed % 4, skill, step, ROUND_BOUND);
        EXPECT_TRUE(r.ended) << roundName(skill, name, recharge, seed) << ": " << r.destroyed << " destroyed";
        seed++;
        rounds++;
    };
    for (double skill : MainMenu::skillTable) {
        for (int s = 0; s < SEEDS; s++) {
            for (double step : STEPS) play(skill, std::to_string(step), [step] { return step; });
            // A loaded machine: every step a new length.
            std::mt19937 lengths(seed);
            std::uniform_real_distribution<double> between(1, 7.5);
            play(skill, "random", [&] { return between(lengths); });
        }
    }
    EXPECT_EQ(rounds, 9 * 10 * SEEDS);
}

// The best players aim finer than a long step turns the gun or grows the
// charge; there a player that fires its near miss again never ends a round.
TEST(DroneRounds, TheBestSkillsEndEveryRoundAtTheLongestSteps) {
    SettingsGuard guard;
    const int SEEDS_PER_STEP = 8;
    unsigned seed = 300;
    for (double skill : {MainMenu::skillTable[7], MainMenu::skillTable[8]}) {
        for (double step : {6.25, 7.5}) {
            for (int s = 0; s < SEEDS_PER_STEP; s++, seed++) {
                std::srand(seed);
                DroneRound r = playDroneRound(2 + seed % 4, skill, [step] { return step; }, ROUND_BOUND);
                EXPECT_TRUE(r.ended) << roundName(skill, std::to_string(step), 2, seed) << ": " << r.destroyed
                                     << " destroyed";
            }
        }
    }
}

// Three distances either side of a tank that never moves.
const double PLACES[][2] = {{100, 300}, {100, 500}, {100, 700}, {700, 500}, {700, 300}, {700, 100}};

TEST(DroneRounds, TheBestSkillDestroysAStillTankInAFewShotsAndNoSkillRepeatsAShot) {
    SettingsGuard guard;
    const int MAX_SHOTS = 8;
    unsigned seed = 500;
    for (double step : STEPS) {
        for (double skill : MainMenu::skillTable) {
            std::vector<int> needed;
            for (const auto& place : PLACES) {
                std::srand(seed++);
                std::vector<ShotCountingDrone::Shot> shots;
                std::string trace = roundName(skill, std::to_string(step), 2, seed - 1);
                needed.push_back(shotsToDestroy(skill, place[0], place[1], [step] { return step; }, MAX_SHOTS, &shots));
                int run = 1;
                for (size_t i = 1; i < shots.size(); i++) {
                    bool same = shots[i].angle == shots[i - 1].angle && shots[i].power == shots[i - 1].power;
                    run = same ? run + 1 : 1;
                    EXPECT_LE(run, 2) << trace << ": shot " << i << " fired again";
                }
            }
            std::sort(needed.begin(), needed.end());
            double median = (needed[2] + needed[3]) / 2.0;
            std::string all;
            for (int n : needed) all += std::to_string(n) + " ";
            if (skill == MainMenu::skillTable[8]) {
                EXPECT_LE(median, 3) << "step " << step << ": " << all;
            }
        }
    }
}

}  // namespace
