// A real battle of five computer players on the real clock, round after round:
// "start" once the first round has settled, "end" the given seconds later;
// after "end" it reads a line from its standard input (end of input serves),
// so that match_cpu.sh can read the threads' CPU time before it quits. Then it
// prints "frames N PER_SECOND P50 P99 WORST": the frames drawn between start
// and end, and the spread of their lengths in milliseconds.
//   match_battle [SECONDS=10]
#include <allegro.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

#include "framework/fade.h"
#include "framework/game.h"
#include "framework/quit_request.h"
#include "framework/sound_mixer.h"
#include "match/battle_match.h"
#include "match/drone_control.h"
#include "match/player.h"
#include "match/scoreboard.h"
#include "platform/perf_counter.h"

using namespace tumblast;

namespace {

std::atomic<bool> measuring{false};
std::vector<int64_t> frameStamps;

// The scoreboard is drawn once in every frame of a round: it notes when.
class StampingScoreboard : public Scoreboard {
public:
    using Scoreboard::Scoreboard;
    void draw() override {
        if (measuring) frameStamps.push_back(readPerformanceCounter());
        Scoreboard::draw();
    }
};

double percentile(std::vector<double> v, double p) {
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, static_cast<size_t>(p * v.size()))];
}

}  // namespace

int main(int argc, char** argv) {
    double seconds = argc > 1 ? std::atof(argv[1]) : 10;
    frameStamps.reserve(static_cast<size_t>(seconds * 200) + 100);
    initGame();
    initSound();
    soundMixer = new SoundMixer();
    fadeClearColor(55 / 255.0f, 157 / 255.0f, 1, 1, 30);
    soundMixer->playMusic(MUS_MENU, true, 0.4f);

    const float colours[5][3] = {{1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0.4f, 1}, {1, 1, 1}};
    const char* names[5] = {"Red", "Yellow", "Green", "Blue", "White"};
    Player* players[5];
    for (int i = 0; i < 5; i++)
        players[i] = new Player(names[i], colours[i][0], colours[i][1], colours[i][2], 1, new DroneControl(nullptr, 0.5));
    BattleMatch* battle = new BattleMatch(players, 5, 1000);
    battle->scoreboard = new StampingScoreboard(790, 7, battle->players, 5);

    std::thread watch([seconds] {
        // The fade and the field's slide are over well within this.
        std::this_thread::sleep_for(std::chrono::seconds(3));
        measuring = true;
        std::printf("start battle\n");
        std::fflush(stdout);
        std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
        std::printf("end battle\n");
        std::fflush(stdout);
        std::string line;
        std::getline(std::cin, line);
        measuring = false;
        requestQuit();
    });
    while (!quitRequested()) battle->playRound();
    watch.join();

    std::vector<double> lengths;
    for (size_t i = 1; i < frameStamps.size(); i++) lengths.push_back((frameStamps[i] - frameStamps[i - 1]) / 1e6);
    if (!lengths.empty()) {
        double span = (frameStamps.back() - frameStamps.front()) / 1e9;
        std::printf("frames %zu %.1f %.3f %.3f %.3f\n", frameStamps.size(), lengths.size() / span,
                    percentile(lengths, 0.5), percentile(lengths, 0.99),
                    *std::max_element(lengths.begin(), lengths.end()));
    }
    std::fflush(stdout);
    delete battle;
    delete soundMixer;
    soundMixer = nullptr;
    shutdownSound();
    return 0;
}
END_OF_MAIN()
