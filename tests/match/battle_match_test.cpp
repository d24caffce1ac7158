// Battle mode: rounds, places, the end of a round, pause, leaving, results.
#include "match/battle_match.h"

#include <allegro.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <set>
#include <thread>

#include "battlefield/background.h"
#include "battlefield/terrain.h"
#include "battlefield/theme.h"
#include "framework/frame_timer.h"
#include "battle_test_support.h"
#include "match/drone_control.h"
#include "match/scoreboard.h"
#include "menu/menu.h"
#include "menu/menu_option.h"
#include "platform/sound_capture.h"
#include "support/x_keys.h"

using namespace tumblast;
using namespace tumblast::test;

namespace {

// Something of a given type in the World, standing for a shell or an explosion.
class Typed : public Entity {
public:
    // Carries nothing but a type, which is all the round's end is tested on here.
    explicit Typed(int type) : Entity({type}) {}
};

TEST_F(BattleTest, TheRoundIsOverWithAtMostOneTankAliveAndNothingInTheAirOrGoingOff) {
    struct Case {
        std::vector<bool> alive;
        int shells, explosions;
        bool over;
    };
    // Each row lists the three tanks' life, then the shells and explosions in the World: with one
    // tank alive and one shell still flying, as in the fifth row, the round is not over.
    const Case cases[] = {
        {{true, true, true}, 0, 0, false},   {{true, false, true}, 0, 0, false},
        {{false, true, false}, 0, 0, true},  {{false, false, false}, 0, 0, true},
        {{false, true, false}, 1, 0, false}, {{false, false, false}, 0, 1, false},
        {{false, true, false}, 2, 3, false}, {{true, true, false}, 1, 1, false},
    };
    Roster roster(3);
    BattleMatch match(roster.players, 3, 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "alive " << c.alive[0] << c.alive[1] << c.alive[2] << ", " << c.shells
                                        << " shells, " << c.explosions << " explosions");
        // A new World for each case, deleted after it and set to null so the match is not left
        // pointing at it.
        match.world = new World;
        for (int i = 0; i < 3; i++) {
            Tank* t = roster.players[i]->createTank();
            // Health 0 counts as dead.
            t->health = c.alive[i] ? 1 : 0;
            match.world->add(t);
            match.tanks[i] = handleTo(t);
        }
        // Only the tank array counts: the World also holds a live tank of nobody's.
        match.world->add(new Tank(1, 1, 1, 1, 0, 0));
        for (int i = 0; i < c.shells; i++) match.world->add(new Typed(TYPE_BULLET));
        for (int i = 0; i < c.explosions; i++) match.world->add(new Typed(TYPE_EXPLOSION));
        EXPECT_EQ(match.isRoundOver(), c.over);
        delete match.world;
        match.world = nullptr;
    }
}

TEST_F(BattleTest, TheFirstTankAliveWinsTheRoundForItsPlayer) {
    Roster roster(3);
    BattleMatch match(roster.players, 3, 5);
    World world;
    match.world = &world;
    for (int i = 0; i < 3; i++) {
        Tank* t = roster.players[i]->createTank();
        world.add(t);
        match.tanks[i] = handleTo(t);
    }
    // A's tank at 0 and C's at -4 are both dead, so B, the only one alive, wins.
    match.tank(0)->health = 0;
    match.tank(2)->health = -4;
    EXPECT_EQ(match.awardRoundWinner(), roster.byName("B"));
    EXPECT_EQ(roster.byName("B")->wins, 1);
    // Awarding again adds a second win; 0.5 still counts as alive.
    match.tank(1)->health = 0.5;
    EXPECT_EQ(match.awardRoundWinner(), roster.byName("B"));
    EXPECT_EQ(roster.byName("B")->wins, 2);
    match.tank(1)->health = 0;
    EXPECT_EQ(match.awardRoundWinner(), nullptr) << "no tank left, no winner";
    // Exactly the two awards with a winner count.
    EXPECT_EQ(roster.byName("A")->wins + roster.byName("B")->wins + roster.byName("C")->wins, 2);
}

// The random source gives v: randomInt (a, b) is then a + v % (b - a + 1).
TEST_F(BattleTest, TheShuffleMakesThirtyFiveToFortyFourExchangesWithTheBoundDrawnEveryTime) {
    struct Case {
        const char* name;
        std::vector<int> bounds;  // v of each bound draw: 0 is 35, 9 is 44
        int exchanges;
    };
    const Case cases[] = {
        {"the lowest bound", {0}, 35},
        {"the highest bound, then the lowest", {9, 0}, 35},
        {"always the highest", {9}, 44},
        {"36 in the end", {9, 9, 9, 1}, 36},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each exchange swaps places 0 and 1; once, b first repeats a and is drawn again.
        std::vector<int> script;
        // Each exchange draws the bound, then a = 0, then b = 1; in the fourth exchange b first
        // draws 0 again. After the last exchange one more bound draw ends the loop. For 36 in the
        // end, the first three exchanges see bound 44, later ones 36, so the loop stops after 36
        // exchanges, having read 37 bounds.
        for (int swap = 0; swap <= c.exchanges; swap++) {
            int bound = swap < static_cast<int>(c.bounds.size()) ? c.bounds[swap] : c.bounds.back();
            script.push_back(bound);
            if (swap == c.exchanges) break;
            script.push_back(0);
            if (swap == 3) script.push_back(0);
            script.push_back(1);
        }
        ScriptedRandom random;
        ScriptedRandom::script = script;
        Roster roster(3);
        BattleMatch match(roster.players, 3, 1);
        match.shufflePlayers();
        EXPECT_EQ(ScriptedRandom::reads, static_cast<int>(script.size())) << "every draw of the script, no more";
        // Every exchange swaps A and B, so an odd count leaves BAC: 35 gives BAC, 36 and 44 give
        // ABC.
        EXPECT_EQ(roster.order(), c.exchanges % 2 ? "BAC" : "ABC");
    }

    // With the real generator, every exchange keeps the set of players.
    Roster roster(5);
    BattleMatch match(roster.players, 5, 1);
    std::set<std::string> orders;
    for (int i = 0; i < 30; i++) {
        match.shufflePlayers();
        std::string order = roster.order();
        EXPECT_EQ(std::set<char>(order.begin(), order.end()).size(), 5u);
        orders.insert(order);
    }
    // Thirty shuffles of five players, 120 orders possible, must give more than 20 different ones.
    EXPECT_GT(orders.size(), 20u);
}

TEST_F(BattleTest, TheStandingsSortByWinsAndKeepTheOrderOfEqualWins) {
    Roster roster(5);
    int wins[5] = {1, 3, 1, 0, 3};  // A B C D E
    for (int i = 0; i < 5; i++) roster.players[i]->wins = wins[i];
    BattleMatch match(roster.players, 5, 3);
    match.sortPlayersByWins();
    // Wins descending, ties in their first order: B and E with 3, A and C with 1, D with 0.
    EXPECT_EQ(roster.order(), "BEACD");
}

// The clouds start a third of the 800 pixels apart to the fraction, not
// rounded down to whole pixels.
TEST_F(BattleTest, TheCloudsSpreadEvenlyAcrossTheSky) {
    settings[SETTING_CLOUDS] = 1;
    Theme* theme = nullptr;
    ASSERT_TRUE(Match::loadTheme(theme));
    ASSERT_EQ(theme->cloudsOnScreen, 3);
    {
        World world;
        ScriptedRandom lowest({}, 0);  // every offset is -20
        Match::addClouds(&world, theme);
        std::list<Entity*> clouds = world.listType(TYPE_CLOUD);
        ASSERT_EQ(clouds.size(), 3u);
        int j = 0;
        for (Entity* cloud : clouds) {
            // For j = 1 that is -20 + 266.666... - 50 = 196.666..., where spacing rounded down to
            // 266 would give 196.
            EXPECT_DOUBLE_EQ(cloud->x, -20 + j * 800.0 / 3 - 50) << j;
            j++;
        }
    }
    delete theme;
}

// A whole round of five players, clouds on, at speed 4 (time factor 3).
TEST_F(BattleTest, ARoundPlacesTheTanksEvenlyOnFlattenedGroundAndEndsWithOneLeft) {
    settings[SETTING_SPEED] = 4;
    settings[SETTING_CLOUDS] = 1;
    Roster roster(5);
    BattleMatch match(roster.players, 5, 3);
    BattleWatch::start(&match);
    std::string survivor;
    int killStep = 0;
    BattleWatch::onStep = [&](BattleMatch& m, int step) {
        World* w = m.world;
        if (step == 1) {
            EXPECT_EQ(w->listType(TYPE_TERRAIN).size(), 1u);
            EXPECT_EQ(w->listType(TYPE_TERRAIN).front(), m.terrain);
            EXPECT_EQ(w->countType(TYPE_BACKGROUND), 1);
            EXPECT_EQ(w->countType(TYPE_CLOUD), m.theme->cloudsOnScreen);
            EXPECT_EQ(w->countType(TYPE_TANK), 5);
            EXPECT_EQ(m.scoreboard->players, m.players) << "the board reads the shuffled array";
            EXPECT_EQ(m.scoreboard->world, w);
            EXPECT_EQ(m.background->world, w);
            for (int i = 0; i < 5; i++) {
                Tank* t = m.tank(i);
                // The five centres are 100, 250, 400, 550 and 700.
                double centre = 100 + 150 * i;
                EXPECT_EQ(t, m.players[i]->control->tank);
                EXPECT_EQ(t->control, m.players[i]->control);
                EXPECT_GE(t->x, centre - 10) << i;
                EXPECT_LE(t->x, centre + 10) << i;
                EXPECT_DOUBLE_EQ(t->y, 594 - m.terrain->heightAt(t->x)) << "6 pixels above the ground";
                EXPECT_DOUBLE_EQ(m.terrain->heightAt(t->x - 10), m.terrain->heightAt(t->x)) << "flattened";
                EXPECT_DOUBLE_EQ(m.terrain->heightAt(t->x + 10), m.terrain->heightAt(t->x)) << "flattened";
            }
        }
        // Once the field has been shown and more than 60 steps have run, all but the third player
        // in the shuffled order are killed, once.
        if (killStep == 0 && w->slideState == SLIDE_SHOWN && step > 60) {
            killStep = step;
            survivor = m.players[2]->name;
            killAllBut(m, survivor);
        }
    };
    EXPECT_EQ(match.playRound(), BattleMatch::ROUND_FINISHED);

    EXPECT_EQ(match.world, nullptr);
    ASSERT_EQ(BattleWatch::rounds.size(), 1u);
    const RoundLog& log = BattleWatch::rounds[0];
    EXPECT_EQ(log.steps[0].slideState, SLIDE_IN) << "the field slides in from hidden";
    int shownAt = log.firstStep(SLIDE_SHOWN);
    ASSERT_GT(shownAt, 0);
    ASSERT_GT(killStep, shownAt);
    // log.steps[k] holds step k + 1; every step before the first shown one runs at 5, and none of
    // the steps up to the first shown one has a collision pass.
    for (int i = 0; i < shownAt - 1; i++) {
        EXPECT_DOUBLE_EQ(log.steps[i].dt, 5) << "twice the step while sliding";
        EXPECT_FALSE(log.steps[i + 1].collided) << "no collision pass while the field is not shown";
    }
    // This is the step after the first shown one: 2.5 times the time factor of 3.
    EXPECT_DOUBLE_EQ(log.steps[shownAt].dt, 7.5) << "the time factor once shown";
    EXPECT_TRUE(log.steps[shownAt].collided);
    EXPECT_EQ(log.firstStep(SLIDE_OUT), killStep + 1) << "the round ends in the step its last rival falls";
    EXPECT_EQ(log.steps.back().slideState, SLIDE_HIDDEN) << "and the field slides away to the end";
    EXPECT_GT(log.draws, 2 * shownAt);
    // The survivor's tank polled in every shown step; the others stopped when they fell.
    ScriptedControl* survivorControl = static_cast<ScriptedControl*>(roster.byName(survivor)->control);
    // With the field shown at step 40 and the kill at step 70, the survivor has polled 31 times
    // and each fallen tank 30.
    EXPECT_EQ(survivorControl->polls, killStep - shownAt + 1);
    for (int i = 0; i < 5; i++) {
        auto* control = roster.controls[i];
        if (control != survivorControl) {
            EXPECT_EQ(control->polls, killStep - shownAt) << i;
        }
    }
    EXPECT_EQ(match.roundWinner, roster.byName(survivor));
    EXPECT_EQ(roster.byName(survivor)->wins, 1);
    // No tank outlives the round: its World took them all with it.
    EXPECT_EQ(Tank::tankCount, 0) << "the tanks end with their round's World";
    for (int i = 0; i < 5; i++) {
        EXPECT_EQ(match.tanks[i], Handle<Tank>());
        EXPECT_EQ(roster.controls[i]->tank, nullptr);
    }
}

}  // namespace

namespace {

// Destroys every tank but the survivor's with an explosion's damage, so that
// each leaves a wreck explosion behind.
void blowUpAllBut(BattleMatch& m, const std::string& survivor) {
    // Damage rather than a kill, so each of these tanks goes through its own destruction.
    for (int i = 0; i < m.playerCount; i++)
        if (m.players[i]->name != survivor) m.tank(i)->damage(1000);
}

// Computer players of the best level, named A, B, C...
void computerPlayers(Player** players, int count) {
    for (int i = 0; i < count; i++) {
        std::string name(1, static_cast<char>('A' + i));
        players[i] = new Player(name.c_str(), 1, 0.2f, 0.2f, 1, new DroneControl(nullptr, 0.02));
    }
}

// Computer players fire until one is left, at every speed, on frames shorter
// than the minimum (every step the same size, which keeps the gun on a grid
// of angles) and on frames of two steps.
TEST_F(BattleTest, RoundsOfComputerPlayersEndAtEverySpeed) {
    // Five speeds, each with reads of 2 ms and of 40 ms apart, perRead being in nanoseconds.
    for (int speed = 0; speed <= 4; speed++) {
        for (int64_t perRead : {int64_t{2000000}, int64_t{40000000}}) {
            SCOPED_TRACE("speed " + std::to_string(speed) + ", " + std::to_string(perRead / 1000000) + " ms a read");
            settings[SETTING_SPEED] = speed;
            FakeClock::perRead = perRead;
            // A seed of its own for each speed, so each case repeats run after run.
            srand(static_cast<unsigned>(17 + speed));
            Player* players[2];
            computerPlayers(players, 2);
            BattleMatch match(players, 2, 3);
            BattleWatch::start(&match);
            EXPECT_EQ(match.playRound(), BattleMatch::ROUND_FINISHED);
            ASSERT_EQ(BattleWatch::rounds.size(), 1u);
            BattleWatch::stop();
        }
    }
}

// It records what is heard, so it runs with the sound tests, in a process of their own.
class SoundBattleTest : public BattleTest {};

// Five computer players fight a round with the effects on: shots and booms
// overlap, and the output never reaches full scale.
TEST_F(SoundBattleTest, ARoundOfFiveComputerPlayersNeverClips) {
    REQUIRE_SOUND_CAPTURE();
    settings[SETTING_SFX] = 1;
    settings[SETTING_SPEED] = 4;
    initSound();
    srand(5);
    Player* players[5];
    computerPlayers(players, 5);
    {
        BattleMatch match(players, 5, 3);
        BattleWatch::start(&match);
        EXPECT_EQ(match.playRound(), BattleMatch::ROUND_FINISHED);
    }
    // One more second of frames after the round, so the last booms are in the capture.
    Capture out = waitForCapture(capturedFrames() + FRAMES_PER_SECOND);
    shutdownSound();
    EXPECT_GT(out.peak(), 0.3) << "booms were heard";
    EXPECT_EQ(out.clipped(), 0u);
}

TEST_F(BattleTest, TheRoundWaitsUntilTheLastShellAndExplosionAreGone) {
    for (bool wrecks : {true, false}) {
        SCOPED_TRACE(wrecks ? "the fallen leave wreck explosions" : "the survivor's shell is in flight");
        Roster roster(3);
        BattleMatch match(roster.players, 3, 3);
        BattleWatch::start(&match);
        int killStep = 0;
        BattleWatch::onStep = [&](BattleMatch& m, int step) {
            const RoundLog& log = BattleWatch::rounds.back();
            int shown = log.firstStep(SLIDE_SHOWN);
            if (!shown || killStep) return;
            // Two steps after the field is shown, B and C blow up and leave their wreck
            // explosions.
            if (wrecks && step == shown + 2) {
                killStep = step;
                blowUpAllBut(m, "A");
            }
            // Here the others die only once A's shell is in the air.
            if (!wrecks && log.steps.back().shells > 0) {
                killStep = step;
                killAllBut(m, "A");
            }
        };
        if (!wrecks) {
            // A fires steeply upwards as soon as it can.
            roster.controls[0]->onPoll = [](ScriptedControl& control, double) {
                Tank* tank = control.tank;
                if (tank->state == TankState::Sweeping && control.polls == 1) {
                    tank->angle = 80;
                    return TankCommand::StartCharge;
                }
                return tank->state == TankState::Charging && tank->power > 0.6 ? TankCommand::Fire
                                                                                : TankCommand::None;
            };
        }
        EXPECT_EQ(match.playRound(), BattleMatch::ROUND_FINISHED);
        const RoundLog& log = BattleWatch::rounds[0];
        int end = log.firstStep(SLIDE_OUT);
        ASSERT_GT(killStep, 0);
        // Every step between the kill and the slide out still has a shell or an explosion, and
        // step end, the first sliding out, has none.
        EXPECT_GT(end, killStep + 20);
        for (int step = killStep + 1; step < end; step++) {
            const StepRecord& r = log.steps[step - 1];
            EXPECT_GT(r.shells + r.explosions, 0) << "step " << step;
        }
        EXPECT_EQ(log.steps[end - 1].shells + log.steps[end - 1].explosions, 0);
        BattleWatch::stop();
    }
}

// The music follows the slide: the square of the progress, as a percentage.
void expectMusicFollowsTheSlide(const RoundLog& log) {
    for (size_t i = 1; i < log.steps.size(); i++) {
        double p = log.steps[i - 1].progress;
        EXPECT_FLOAT_EQ(log.steps[i].music, static_cast<int>(p * p * 100) / 100.0f) << "step " << i + 1;
    }
}

TEST_F(BattleTest, PPausesByTakingTheFieldAwayAndBringsItBackWithTheMusicFollowing) {
    Roster roster(2);
    BattleMatch match(roster.players, 2, 3);
    BattleWatch::start(&match);
    int pauseStep = 0, resumeStep = 0, pollsAtPause = 0;
    BattleWatch::onStep = [&](BattleMatch& m, int step) {
        const RoundLog& log = BattleWatch::rounds.back();
        int shown = log.firstStep(SLIDE_SHOWN);
        if (shown && step == shown + 10) {
            pauseStep = step;
            pollsAtPause = roster.controls[0]->polls;
            press(KEY_P);
        }
        // Steps are counted from the pause on, so the search skips any hidden state before it.
        int hidden = pauseStep ? log.firstStep(SLIDE_HIDDEN, pauseStep) : 0;
        if (hidden && step == hidden + 5) {
            resumeStep = step;
            // The tanks moved once more in the step of the P, before the keys were read.
            EXPECT_EQ(roster.controls[0]->polls, pollsAtPause + 1) << "nothing on the field moves while it is away";
            press(KEY_P);
        }
        int back = resumeStep ? log.firstStep(SLIDE_SHOWN, resumeStep) : 0;
        if (back && step == back + 5) killAllBut(m, "B");
    };
    EXPECT_EQ(match.playRound(), BattleMatch::ROUND_FINISHED);
    const RoundLog& log = BattleWatch::rounds[0];
    ASSERT_GT(resumeStep, 0);
    int hidden = log.firstStep(SLIDE_HIDDEN, pauseStep);
    EXPECT_EQ(log.steps[pauseStep].slideState, SLIDE_OUT);
    // 0.005 x 2 x 2.5 is 0.025 of the way a step, so 40 steps from the P to hidden.
    EXPECT_EQ(hidden, pauseStep + 40) << "0.005 x 2 x 2.5 of the way per step";
    // Every step from the P to the second P runs at 5 with no collision pass.
    for (int step = pauseStep + 1; step <= resumeStep; step++) {
        const StepRecord& r = log.steps[step - 1];
        EXPECT_DOUBLE_EQ(r.dt, 5) << step;
        EXPECT_FALSE(r.collided) << step;
    }
    int back = log.firstStep(SLIDE_SHOWN, resumeStep);
    EXPECT_EQ(back, resumeStep + 40);
    EXPECT_FLOAT_EQ(log.steps[hidden].music, 1) << "full music while paused";
    EXPECT_FLOAT_EQ(log.steps[back].music, 0) << "silent again once the field is back";
    // Back at 2.5 a step, and the step after it collides again.
    EXPECT_DOUBLE_EQ(log.steps[back].dt, 2.5);
    EXPECT_TRUE(log.steps[back + 1].collided);
    expectMusicFollowsTheSlide(log);
}

// P held down on the real keyboard for two seconds, through the X server's
// repeats, takes the field away once and leaves it away.
TEST_F(BattleTest, PHeldDownPausesOnce) {
    XKeys keys;
    // An empty problem means the real keyboard can be driven.
    ASSERT_EQ(keys.problem(), "");
    Roster roster(2);
    BattleMatch match(roster.players, 2, 3);
    BattleWatch::start(&match);
    using Clock = std::chrono::steady_clock;
    Clock::time_point downAt, upAt;
    bool down = false, up = false;
    int pauses = 0, resumes = 0;
    BattleWatch::onStep = [&](BattleMatch&, int step) {
        const RoundLog& log = BattleWatch::rounds.back();
        int shown = log.firstStep(SLIDE_SHOWN);
        if (!shown) return;
        if (step > 1) {
            // The slide states of the step before and of this one; a change into SLIDE_OUT counts
            // as a pause.
            int before = log.steps[step - 2].slideState, now = log.steps[step - 1].slideState;
            pauses += now == SLIDE_OUT && before != SLIDE_OUT;
            // The first slide in happens before the field is shown, so only a slide in after it
            // counts as a resume.
            resumes += now == SLIDE_IN && before != SLIDE_IN && step > shown;
        }
        if (!down && step == shown + 10) {
            down = keys.down("p");
            downAt = Clock::now();
        }
        // The fake clock runs steps as fast as the machine draws; a millisecond
        // a step keeps the real seconds of the hold inside the round's step limit.
        if (down) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        if (down && !up && Clock::now() - downAt > std::chrono::seconds(2)) {
            up = keys.up("p");
            upAt = Clock::now();
        }
        // 300 ms after the release, Esc leaves the round, so it ends as ROUND_LEFT.
        if (up && Clock::now() - upAt > std::chrono::milliseconds(300)) press(KEY_ESC);
    };
    EXPECT_EQ(match.playRound(), BattleMatch::ROUND_LEFT);
    EXPECT_TRUE(up);
    EXPECT_GT(keys.pressesSeen(), 20) << "the server repeated the held key";
    EXPECT_EQ(pauses, 1);
    EXPECT_EQ(resumes, 0);
}

struct EscCase {
    const char* name;
    bool twoStepsPerFrame;
    // Runs in every step; shown is the first step with the field shown, or 0.
    std::function<void(BattleMatch&, int step, int shown)> act;
    // What playRound must return for the case.
    int result;
};

TEST_F(BattleTest, EscLeavesTheRoundAndTheLastWordOfAFrameStands) {
    // Builds an act that runs f once, offset steps after the field is first shown.
    auto at = [](int offset, std::function<void(BattleMatch&)> f) {
        return [offset, f](BattleMatch& m, int step, int shown) {
            if (shown && step == shown + offset) f(m);
        };
    };
    auto esc = [](BattleMatch&) { press(KEY_ESC); };
    const EscCase cases[] = {
        {"Esc while shown", false, at(5, esc), 1},
        {"Esc while sliding in", false, [](BattleMatch&, int step, int) { if (step == 3) press(KEY_ESC); }, 1},
        {"Esc in the step the round ends", false, at(5, [](BattleMatch& m) { killAllBut(m, "A"); press(KEY_ESC); }),
         1},
        {"P in the step the round ends", false, at(5, [](BattleMatch& m) { killAllBut(m, "A"); press(KEY_P); }), 3},
        {"Esc and the end in the first step of two, the end again in the second", true,
         [](BattleMatch& m, int step, int shown) {
             // stepsLeft == 1 picks the first of the frame's two steps; both tanks must still be
             // alive, which holds only until the first kill, so this acts once.
             if (shown && step > shown + 5 && m.timer->stepsLeft == 1 && m.tank(0) && m.tank(0)->isAlive() &&
                 m.tank(1) && m.tank(1)->isAlive()) {
                 killAllBut(m, "A");
                 press(KEY_ESC);
             }
         },
         3},
        {"the end in the first step of two, Esc in the second", true,
         [](BattleMatch& m, int step, int shown) {
             // A static in the lambda lives on between runs, so it is reset in the first step of
             // each.
             static int killedAt = 0;
             if (step == 1) killedAt = 0;
             if (shown && step > shown + 5 && !killedAt && m.timer->stepsLeft == 1) {
                 killedAt = step;
                 killAllBut(m, "A");
             }
             if (killedAt && step == killedAt + 1) press(KEY_ESC);
         },
         1},
    };
    for (const EscCase& c : cases) {
        SCOPED_TRACE(c.name);
        // 40 ms reads give two steps a frame, 25 ms one.
        FakeClock::perRead = c.twoStepsPerFrame ? 40000000 : 25000000;
        Roster roster(2);
        BattleMatch match(roster.players, 2, 3);
        BattleWatch::start(&match);
        BattleWatch::onStep = [&](BattleMatch& m, int step) {
            c.act(m, step, BattleWatch::rounds.back().firstStep(SLIDE_SHOWN));
        };
        EXPECT_EQ(match.playRound(), c.result);
        const RoundLog& log = BattleWatch::rounds[0];
        EXPECT_EQ(log.steps.back().slideState, SLIDE_HIDDEN) << "the field slides away first";
        // From the end of the round on, the field only leaves.
        int out = log.firstStep(SLIDE_OUT);
        ASSERT_GT(out, 0);
        // log.steps[i] is step i + 1, compared with the step before it, from the first step
        // sliding out to the last.
        for (size_t i = out; i < log.steps.size(); i++) {
            EXPECT_NE(log.steps[i].slideState, SLIDE_IN) << "step " << i + 1;
            EXPECT_GE(log.steps[i].progress, log.steps[i - 1].progress) << "step " << i + 1;
        }
        expectMusicFollowsTheSlide(log);
        BattleWatch::stop();
    }
}

TEST_F(BattleTest, EscWhileTheFieldIsAwayEndsAtOnceAndWhileItIsLeavingLetsItLeave) {
    for (bool waitUntilHidden : {true, false}) {
        SCOPED_TRACE(waitUntilHidden ? "hidden" : "sliding away");
        Roster roster(2);
        BattleMatch match(roster.players, 2, 3);
        BattleWatch::start(&match);
        int pauseStep = 0, escStep = 0, drawsAtEsc = 0;
        BattleWatch::onStep = [&](BattleMatch&, int step) {
            const RoundLog& log = BattleWatch::rounds.back();
            int shown = log.firstStep(SLIDE_SHOWN);
            if (shown && step == shown + 5) {
                pauseStep = step;
                press(KEY_P);
            }
            if (!pauseStep || escStep) return;
            int hidden = log.firstStep(SLIDE_HIDDEN, pauseStep);
            // Either three steps after the field is hidden, or ten steps after the P while it is
            // still leaving, since hiding takes 40 steps.
            if ((waitUntilHidden && hidden && step == hidden + 3) || (!waitUntilHidden && step == pauseStep + 10)) {
                escStep = step;
                drawsAtEsc = log.draws;
                press(KEY_ESC);
            }
        };
        EXPECT_EQ(match.playRound(), BattleMatch::ROUND_LEFT);
        const RoundLog& log = BattleWatch::rounds[0];
        ASSERT_GT(escStep, 0);
        if (waitUntilHidden) {
            EXPECT_EQ(static_cast<int>(log.steps.size()), escStep) << "no step after the Esc";
            EXPECT_EQ(log.draws, drawsAtEsc) << "the field is not shown again";
        } else {
            // The Esc while leaving ends nothing early: the slide still takes its 40 steps from
            // the P.
            EXPECT_EQ(static_cast<int>(log.steps.size()), pauseStep + 40) << "the slide runs to its end";
            EXPECT_EQ(log.steps.back().slideState, SLIDE_HIDDEN);
        }
        BattleWatch::stop();
    }
}

// Every round until someone has won enough of them, a result screen after
// each but the last, and the final standings at the end.
TEST_F(BattleTest, TheMatchPlaysRoundsUntilAPlayerHasWonEnough) {
    struct Case {
        const char* name;
        int roundsToWin;
        std::vector<std::string> survivors;  // per round; "" for nobody, "Esc" to leave
        std::string events;                  // W a round, R a wait for the players
        std::string wins;                    // A B C
        std::string first;                   // in the final standings, or "" without them
    };
    const Case cases[] = {
        {"one round to win", 1, {"B"}, "WR", "010", "B"},
        {"two rounds to win", 2, {"C", "A", "C"}, "WRWRWR", "102", "C"},
        {"a round without a winner does not count", 1, {"", "A"}, "WRWR", "100", "A"},
        {"Esc ends the match without a screen", 3, {"B", "Esc"}, "WRW", "010", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // matchEvents is shared by every case, so it is emptied before each.
        matchEvents.clear();
        Roster roster(3);
        Player* a = roster.byName("A");
        Player* b = roster.byName("B");
        Player* cc = roster.byName("C");
        {
            BattleMatch match(roster.players, 3, c.roundsToWin);
            BattleWatch::start(&match);
            BattleWatch::onStep = [&](BattleMatch& m, int step) {
                const RoundLog& log = BattleWatch::rounds.back();
                int shown = log.firstStep(SLIDE_SHOWN);
                if (!shown || step != shown + 3) return;
                // One survivor per round played; "" matches no player, so every tank falls and the
                // round has no winner.
                const std::string& survivor = c.survivors[BattleWatch::rounds.size() - 1];
                if (survivor == "Esc")
                    press(KEY_ESC);
                else
                    killAllBut(m, survivor);
            };
            match.run();
            EXPECT_EQ(matchEvents, c.events);
            EXPECT_EQ(std::to_string(a->wins) + std::to_string(b->wins) + std::to_string(cc->wins), c.wins);
            if (!c.first.empty()) {
                // The match sorts the array it was given, so after it roster.players is in
                // standings order.
                EXPECT_EQ(roster.players[0]->name, c.first) << "sorted by wins for the standings";
                EXPECT_GE(roster.players[1]->wins, roster.players[2]->wins);
            }
            BattleWatch::stop();
        }
    }
}

TEST_F(BattleTest, WithoutItsThemeTheMatchEndsAtOnce) {
    // In an empty temporary directory the theme's file cannot be found.
    TempDir elsewhere;
    Roster roster(2);
    BattleMatch match(roster.players, 2, 1);
    match.run();
    EXPECT_EQ(messages.messages(),
              (std::vector<std::string>{"Theme 'greens' doesn't exist.", "Unable to load theme."}));
    EXPECT_EQ(matchEvents, "");
    EXPECT_EQ(roster.controls[0]->tank, nullptr);
    EXPECT_EQ(match.world, nullptr);
    EXPECT_EQ(match.scoreboard, nullptr);
}

}  // namespace

namespace {

// A round of five in progress, shells in the air, drawn as the match draws
// its frames; the board shows the wins brought into the round.
TEST_F(BattleTest, ScreenshotOfARoundInProgress) {
    settings[SETTING_CLOUDS] = 1;
    Roster roster(5);
    const char* names[5] = {"Ann", "Bert", "Cleo", "Dave", "Eve"};
    for (int i = 0; i < 5; i++) {
        roster.players[i]->name = names[i];
        // Wins brought in are 0, 2, 4, 1 and 3.
        roster.players[i]->wins = (i * 2) % 5;
        // Each fires once, after a hold of its own length.
        roster.controls[i]->onPoll = [i](ScriptedControl& control, double) {
            if (control.polls == 1) return TankCommand::StartCharge;
            if (control.polls == 25 + 12 * i) return TankCommand::Fire;
            return TankCommand::None;
        };
    }
    BattleMatch match(roster.players, 5, 3);
    BattleWatch::start(&match);
    bool taken = false;
    BattleWatch::onStep = [&](BattleMatch& m, int step) {
        const RoundLog& log = BattleWatch::rounds.back();
        // The picture is taken once, at the first step with three shells in the air.
        if (!taken && log.steps.back().shells >= 3) {
            taken = true;
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            glLoadIdentity();
            m.world->draw();
            saveScreenshot("battle_round");
            // The board's corner is covered with text; every tank shows its colour about its place.
            for (int i = 0; i < 5; i++) {
                Tank* t = m.tank(i);
                int tinted = 0;
                // A box 21 pixels wide and 9 high about the tank; a pixel counts as tinted where
                // two neighbouring channels differ by more than 40.
                for (int y = static_cast<int>(t->y) - 4; y <= static_cast<int>(t->y) + 4; y++) {
                    for (int x = static_cast<int>(t->x) - 10; x <= static_cast<int>(t->x) + 10; x++) {
                        Rgb c = pixelAt(x, y);
                        if (std::abs(c.r - c.g) > 40 || std::abs(c.g - c.b) > 40) tinted++;
                    }
                }
                EXPECT_GT(tinted, 20) << m.players[i]->name;
            }
        }
        // After the picture, the first step that is a multiple of 50 ends the round.
        if (taken && step % 50 == 0) killAllBut(m, m.players[0]->name);
    };
    EXPECT_EQ(match.playRound(), BattleMatch::ROUND_FINISHED);
    EXPECT_TRUE(taken);
}

}  // namespace

namespace {

// Two rounds with no result screen between them, which would have made the
// computer player forget its target: the tank it aimed at in the first ended
// with that round's World, and in the second it aims at its rival's new tank.
TEST_F(BattleTest, AComputerPlayerAimsAtTheNewRoundsTankWithNoResultScreenBetween) {
    Roster roster(2);
    Player* computer = roster.byName("A");
    // A's scripted control is replaced by a drone, and the roster no longer points at the deleted
    // one.
    delete computer->control;
    DroneControl* drone = new DroneControl(nullptr, 0.5);
    computer->control = drone;
    roster.controls[0] = nullptr;
    BattleMatch match(roster.players, 2, 5);
    BattleWatch::start(&match);
    std::vector<Tank*> aimedAt, rivals;
    BattleWatch::onStep = [&](BattleMatch& m, int step) {
        int shown = BattleWatch::rounds.back().firstStep(SLIDE_SHOWN);
        if (!shown || step != shown + 3) return;
        // Three steps after the field is shown, the drone's target is recorded beside B's tank of
        // this round.
        aimedAt.push_back(drone->targetTank());
        for (int i = 0; i < m.playerCount; i++)
            if (m.players[i]->name == "B") rivals.push_back(m.tank(i));
        killAllBut(m, "B");  // its target survives the round
    };
    // playRound is called twice directly, with no result screen between the rounds.
    for (int round = 1; round <= 2; round++) EXPECT_EQ(match.playRound(), BattleMatch::ROUND_FINISHED) << round;
    ASSERT_EQ(aimedAt.size(), 2u);
    EXPECT_EQ(aimedAt[0], rivals[0]);
    EXPECT_EQ(aimedAt[1], rivals[1]);
    EXPECT_NE(aimedAt[1], nullptr);
    BattleWatch::stop();
}

}  // namespace
