/*
 * Records, step by step, what a watcher entity sees inside each round's World, and sets up the
 * battle fixture around it. Each round's entry adds a 'W' event and a fresh RoundLog, and the
 * Watcher appends one StepRecord per step to that latest log.
 */
#include "battle_test_support.h"


#include "framework/frame_timer.h"
#include "framework/sound_mixer.h"

namespace tumblast::test {

WatcherEntity* BattleWatch::enter() {
    matchEvents += 'W';
    // The log is added before the Watcher exists, so its steps always land in this round's
    // rounds.back().
    rounds.emplace_back();
    return new Watcher;
}

void Watcher::step(double dt) {
    BattleMatch& match = *BattleWatch::match;
    RoundLog& log = BattleWatch::rounds.back();
    StepRecord r;
    r.slideState = world->slideState;
    r.progress = world->slideProgress;
    r.dt = dt;
    r.music = soundMixer->music;
    r.collided = collided;
    r.firstOfTwo = match.timer->stepsLeft == 1;
    r.shells = world->countType(TYPE_BULLET);
    r.explosions = world->countType(TYPE_EXPLOSION);
    log.steps.push_back(r);
    // Reset after recording, so the next record flags only collision passes run since this step.
    collided = false;
    if (BattleWatch::stoppedAsEndless(*world, log.steps.size(), "the round")) {
        // Zeroing every tank's health ends a round judged endless.
        for (int i = 0; i < match.playerCount; i++)
            if (Tank* t = match.tank(i)) t->health = 0;
        return;
    }
    if (BattleWatch::onStep) BattleWatch::onStep(match, static_cast<int>(log.steps.size()));
}

void BattleTest::SetUp() {
    MatchTest::SetUp();
    ASSERT_TRUE(folder.entered());
    settings[SETTING_SPEED] = 0;
    // Loaded with the fixture's recorder in place, as the start-up loads them.
    loadFieldPictures();
    EXPECT_EQ(messages.messages(), std::vector<std::string>{});
}

void BattleTest::TearDown() {
    BattleWatch::stop();
    releaseBattlefieldPictures();
    MatchTest::TearDown();
}

void BattleTest::killAllBut(BattleMatch& match, const std::string& survivor) {
    for (int i = 0; i < match.playerCount; i++)
        if (Tank* t = match.tank(i); t && match.players[i]->name != survivor) t->health = 0;
}

}  // namespace tumblast::test
