/*
 * Records a target match step by step from inside its World: enter() makes the watcher that
 * WorldWatch::join adds, and each World step copies the slide, music, timing and score counters
 * into TargetWatch::steps before calling onStep with the step count. TargetTest readies the
 * folder, speed and pictures, and stops the watch before anything is released.
 */
#include "target_watch.h"

#include <allegro.h>

#include "battlefield/target.h"
#include "framework/frame_timer.h"
#include "framework/sound_mixer.h"
#include "match/player.h"
#include "match/target_board.h"
#include "match/time_counter.h"

namespace tumblast::test {

WatcherEntity* TargetWatch::enter() { return new TargetWatcher; }

void TargetWatcher::step(double dt) {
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
    s.hits = m.hits;
    s.shots = m.shots;
    s.wins = m.players[0]->wins;
    s.firstOfTwo = m.timer->stepsLeft == 1;
    TargetWatch::steps.push_back(s);
    // The step is logged before this check, so the step that passes the 5000-step limit is still
    // recorded; onStep is skipped for it.
    if (TargetWatch::stoppedAsEndless(*world, TargetWatch::steps.size(), "the run")) return;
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
