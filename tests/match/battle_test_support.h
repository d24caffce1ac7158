#pragma once
// Watching a battle from inside its World: a stand-in entity joins every
// round's World and notes, step by step, what the field did.
#include <functional>
#include <string>
#include <vector>

#include "battlefield/battlefield_test_support.h"
#include "battlefield/tank.h"
#include "battlefield/world.h"
#include "match/battle_match.h"
#include "match_test_support.h"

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
    int firstStep(int slideState, int from = 1) const {
        for (size_t i = from - 1; i < steps.size(); i++)
            if (steps[i].slideState == slideState) return static_cast<int>(i) + 1;
        return 0;
    }
};

// The match being watched, what was seen, and what to do in each step: the
// action runs in the World's update before the tanks move (steps count from 1
// in each round).
struct BattleWatch {
    static inline BattleMatch* match = nullptr;
    static inline std::vector<RoundLog> rounds;
    static inline std::function<void(BattleMatch&, int step)> onStep;
    static inline bool inWorld = false;

    static void start(BattleMatch* m);
    static void stop();
    // Joins the current World once it exists, noting a 'W' in the match
    // events: called at every clock read.
    static void join();
};

// Updated in every step, also while the field is away (the World updates
// menus then), and probed at a point inside the ground, so that it sees every
// collision pass.
class Watcher : public Entity {
public:
    // Updated before everything else.
    Watcher() : Entity({TYPE_MENU, 0, 1000, 0}) {
        x = 400;
        y = 599;
    }
    ~Watcher() override { BattleWatch::inWorld = false; }
    void onCollision(Entity*, Entity* probe) override {
        if (probe == this) collided = true;
    }
    void update(double dt) override;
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
