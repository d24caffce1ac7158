#pragma once
// Watching a target match from inside its World: a stand-in entity joins the
// run's World (world_watch.h) and notes what the match did as well.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "battlefield/entity_type.h"
#include "battlefield/world.h"
#include "match/target_match.h"
#include "match/target_test_support.h"
#include "match_test_support.h"
#include "world_watch.h"

namespace tumblast::test {

// One logic step as the watcher saw it, from inside the World's update: the
// match's own bookkeeping of the previous step is done, that of this one not yet.
struct TargetStep {
    int slideState;
    double progress;
    double dt;    // the step the World updated its entities with
    float music;  // the music level as the previous step left it
    double elapsed, totalTime, counterElapsed, counterTotal, emphasis;
    int hits, shots, wins;
    bool firstOfTwo;  // the first of a frame's two steps
};

struct TargetWatch : WorldWatch<TargetWatch, TargetMatch> {
    static inline std::vector<TargetStep> steps;
    static inline int draws = 0;  // frames that showed the field

    static void clearLog() {
        steps.clear();
        draws = 0;
    }
    static WatcherEntity* enter();
    static int firstStep(int slideState, int from = 1) { return test::firstStep(steps, slideState, from); }
};

class TargetWatcher : public WatcherEntity {
public:
    TargetWatcher() : WatcherEntity({TYPE_NONE, -1, -1, 0}) {}
    ~TargetWatcher() override { TargetWatch::inWorld = false; }
    void step(double dt) override;
    void draw() override { TargetWatch::draws++; }
};

// The target match tests run in the program's folder, where the theme file
// is read, with the shared battlefield pictures loaded, at the default speed
// 2 (game time runs at twice real time while the field is shown).
class TargetTest : public MatchTest {
protected:
    void SetUp() override;
    void TearDown() override;

    InFolder folder;  // the program's, where the themes and pictures are read
    // Loading the pictures ends the fixture's catching of message boxes; this takes it up again.
    std::unique_ptr<MessageRecorder> caught;
};

}  // namespace tumblast::test
