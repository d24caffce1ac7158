// Rounds of 2 to 5 computer players on real random terrain in a real World,
// stepped directly (no window): 9 skills x speeds 0, 2, 4 x World steps of 1,
// 2.5, 6 and 7.5 centiseconds x SEEDS seeds, at the default recharge and with
// none. Prints, per skill and step, the median and 90th percentile of shots
// per tank destroyed (default recharge), and the rounds not ended within 300 s.
//   drone_rounds [SEEDS=40]
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "framework/settings.h"
#include "match/drone_round.h"

using namespace tumblast;

namespace {

const double SKILLS[] = {1.0, 0.7, 0.6, 0.5, 0.4, 0.3, 0.2, 0.1, 0.02};
const double STEPS[] = {1, 2.5, 6, 7.5};
const int SPEEDS[] = {0, 2, 4};

double percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[static_cast<size_t>(p * (v.size() - 1) + 0.5)];
}

}  // namespace

int main(int argc, char** argv) {
    int seeds = argc > 1 ? std::atoi(argv[1]) : 40;
    for (int i = 0; i < SETTING_COUNT; i++) settings[i] = settingInfo[i].defaultValue;
    int rounds = 0;
    std::printf("| skill | %s |\n|---|---|---|---|---|\n", "1 cs | 2.5 cs | 6 cs | 7.5 cs");
    int unended[2] = {0, 0};
    std::vector<int> unendedDefault(9 * 4, 0);
    std::vector<std::vector<double>> perTank(9 * 4);
    for (int recharge : {2, 0}) {
        settings[SETTING_DOWN_TIME] = recharge;
        for (int k = 0; k < 9; k++) {
            for (int j = 0; j < 4; j++) {
                for (int speed : SPEEDS) {
                    settings[SETTING_SPEED] = speed;
                    for (int s = 0; s < seeds; s++) {
                        unsigned seed = 1 + s + 1000 * (speed + 10 * (j + 10 * (k + 10 * recharge)));
                        std::srand(seed);
                        double step = STEPS[j];
                        test::DroneRound r = test::playDroneRound(2 + seed % 4, SKILLS[k], [step] { return step; });
                        rounds++;
                        if (!r.ended) unended[recharge ? 0 : 1]++;
                        if (recharge == 0) continue;
                        if (!r.ended) unendedDefault[k * 4 + j]++;
                        if (r.destroyed > 0) perTank[k * 4 + j].push_back(static_cast<double>(r.shots) / r.destroyed);
                    }
                }
            }
        }
    }
    for (int k = 0; k < 9; k++) {
        std::printf("| %.2f |", SKILLS[k]);
        for (int j = 0; j < 4; j++)
            std::printf(" %.2f / %.2f (%d) |", percentile(perTank[k * 4 + j], 0.5), percentile(perTank[k * 4 + j], 0.9),
                        unendedDefault[k * 4 + j]);
        std::printf("\n");
    }
    std::printf("\nmedian / 90th percentile of shots per tank destroyed (rounds not ended), default recharge\n");
    std::printf("rounds %d; not ended within 300 s: default recharge %d of %d, no recharge %d of %d\n", rounds,
                unended[0], rounds / 2, unended[1], rounds / 2);
    return 0;
}
