#pragma once
// Watching a match from inside its World: a stand-in entity joins the World
// at the first clock read that finds one and notes, step by step (through the
// World's step observer), what the field did.
#include <allegro.h>
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "battlefield/world.h"
#include "support/test_support.h"
#include "support/world_views.h"

namespace tumblast::test {

// The stand-in: told of every update pass of its World before anything moves,
// also while the field is away; it sees the frames that show the field too.
class WatcherEntity : public Entity {
public:
    using Entity::Entity;
    virtual void step(double dt) = 0;
};

// `Watch` names the log it keeps: clearLog() empties it and enter() makes the
// watcher entity, noting that it joins.
template <class Watch, class Match>
struct WorldWatch {
    static inline Match* match = nullptr;
    // Runs in each step (counted from 1 in each World), before the field moves.
    static inline std::function<void(Match&, int step)> onStep;
    static inline bool inWorld = false;

    static void start(Match* m) {
        match = m;
        Watch::clearLog();
        inWorld = false;
        FakeClock::onRead = join;
    }
    static void stop() {
        FakeClock::onRead = nullptr;
        match = nullptr;
        onStep = nullptr;
    }
    // Called at every clock read.
    static void join() {
        if (!match || !match->world || inWorld) return;
        inWorld = true;
        WatcherEntity* watcher = Watch::enter();
        match->world->add(watcher);
        match->world->stepObserver = [watcher](double dt) { watcher->step(dt); };
    }
    // A field that would never end fails and is sent away after `step`,
    // rather than holding the tests up; true when it was.
    static bool stoppedAsEndless(World& world, size_t step, const char* what) {
        if (step <= 5000) return false;
        ADD_FAILURE() << what << " never ends";
        world.setSlideState(SLIDE_HIDDEN);
        simulate_keypress(KEY_ESC << 8);
        return true;
    }
};

// The first of the steps, from step `from` on (counted from 1), that saw the
// field in this state; 0 if none.
template <class Step>
int firstStep(const std::vector<Step>& steps, int slideState, int from = 1) {
    for (size_t i = from - 1; i < steps.size(); i++)
        if (steps[i].slideState == slideState) return static_cast<int>(i) + 1;
    return 0;
}

}  // namespace tumblast::test
