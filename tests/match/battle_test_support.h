#pragma once
// Watching a battle from inside its World: a stand-in entity joins every
// round's World (world_watch.h).
#include <functional>
#include <string>
#include <vector>

#include "battlefield/battlefield_test_support.h"
#include "battlefield/tank.h"
#include "battlefield/world.h"
#include "match/battle_match.h"
#include "match_test_support.h"
#include "world_watch.h"

namespace tumblast::test {

// One logic step of a round as the watcher saw it.
struct StepRecord {
    int slideState;
    double progress;
    double dt;        // the step the World updated its entities with
    float music;      // the music level as the previous step left it
    bool collided;    // a collision pass ran since the previous step
    bool firstOfTwo;  // the first of a frame's two steps
    int shells, explosions;
};

// What the watcher of one round saw.
struct RoundLog {
    std::vector<StepRecord> steps;
    int draws = 0;  // frames that showed the field
    // The first step of the round that saw the field in this state, or 0.
    int firstStep(int slideState, int from = 1) const { return test::firstStep(steps, slideState, from); }
};

// The match being watched and what was seen, round by round.
struct BattleWatch : WorldWatch<BattleWatch, BattleMatch> {
    static inline std::vector<RoundLog> rounds;

    static void clearLog() { rounds.clear(); }
    // A new round, noted as a 'W' in the match events.
    static WatcherEntity* enter();
};

// Probed at a point inside the ground, so that it sees every collision pass.
class Watcher : public WatcherEntity {
public:
    Watcher() : WatcherEntity({TYPE_NONE, 0, -1, 0}) {
        x = 400;
        y = 599;
    }
    ~Watcher() override { BattleWatch::inWorld = false; }
    void onCollision(Entity*, Entity* probe) override {
        if (probe == this) collided = true;
    }
    void step(double dt) override;
    void draw() override { BattleWatch::rounds.back().draws++; }

    bool collided = false;
};

// The battle tests run in the program's folder, where the theme file is read,
// with the shared battlefield pictures loaded and the time factor 1.
class BattleTest : public MatchTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Everyone's tank but the named player's is destroyed on the spot.
    static void killAllBut(BattleMatch& match, const std::string& survivor);

    InFolder folder;  // the program's, where the themes and pictures are read
};

}  // namespace tumblast::test
