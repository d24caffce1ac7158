#include "target_watch.h"

#include <allegro.h>

#include "battlefield/target.h"
#include "framework/frame_timer.h"
#include "framework/sound_mixer.h"
#include "match/player.h"
#include "match/target_board.h"
#include "match/time_counter.h"

namespace tumblast::test {

void TargetWatch::start(TargetMatch* m) {
    match = m;
    steps.clear();
    draws = 0;
    inWorld = false;
    FakeClock::onRead = join;
}

void TargetWatch::stop() {
    FakeClock::onRead = nullptr;
    match = nullptr;
    onStep = nullptr;
}

void TargetWatch::join() {
    if (!match || !match->world || inWorld) return;
    inWorld = true;
    match->world->add(new TargetWatcher, true);
}

int TargetWatch::firstStep(int slideState, int from) {
    for (size_t i = from - 1; i < steps.size(); i++)
        if (steps[i].slideState == slideState) return static_cast<int>(i) + 1;
    return 0;
}

void TargetWatcher::update(double dt) {
    TargetMatch& m = *TargetWatch::match;
    TargetStep s;
    s.slideState = world->slideState;
    s.progress = world->slideProgress;
    s.dt = dt;
    s.music = soundMixer->music;
    s.elapsed = m.elapsed;
    s.totalTime = m.totalTime;
    s.counterElapsed = m.timeCounter->elapsed;
    s.counterTotal = m.timeCounter->total;
    s.emphasis = m.timeCounter->emphasis;
    s.hits = m.board->hits;
    s.shots = m.board->shots;
    s.wins = m.players[0]->wins;
    s.firstOfTwo = m.timer->stepsLeft == 1;
    TargetWatch::steps.push_back(s);
    // A run that would never end fails and is stopped, rather than holding the tests up.
    if (TargetWatch::steps.size() > 5000) {
        ADD_FAILURE() << "the run never ends";
        world->setSlideState(SLIDE_HIDDEN);
        simulate_keypress(KEY_ESC << 8);
        return;
    }
    if (TargetWatch::onStep) TargetWatch::onStep(m, static_cast<int>(TargetWatch::steps.size()));
}

void TargetTest::SetUp() {
    MatchTest::SetUp();
    settings[SETTING_SPEED] = 2;
    ASSERT_TRUE(folder.entered());
    loadBattlefieldPictures();
    caught = std::make_unique<MessageRecorder>();
}

void TargetTest::TearDown() {
    TargetWatch::stop();
    caught.reset();
    releaseBattlefieldPictures();
    MatchTest::TearDown();
}

}  // namespace tumblast::test
