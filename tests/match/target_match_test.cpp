// Target mode: the field, the clock, the targets, the shot count, the ways a
// run ends and the result screen.
#include "match/target_match.h"

#include <allegro.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "battlefield/background.h"
#include "battlefield/tank.h"
#include "battlefield/target.h"
#include "battlefield/terrain.h"
#include "battlefield/text_float.h"
#include "battlefield/theme.h"
#include "match/player.h"
#include "match/target_board.h"
#include "match/time_counter.h"
#include "framework/frame_timer.h"
#include "menu/menu.h"
#include "menu/menu_option.h"
#include "target_watch.h"

using namespace tumblast;
using namespace tumblast::test;

namespace {

// Compares by pointer, so it tells whether this very entity object is in the list, not whether an
// equal one is.
bool contains(const std::list<Entity*>& list, Entity* e) { return std::find(list.begin(), list.end(), e) != list.end(); }

// Every target in its slot lies in one of the two ranges, 40 pixels or more from the others.
void expectTargetsSpread(TargetMatch& m) {
    // Checks slots 0 to 2 in turn and compares each with the earlier slots only, so every pair of
    // targets is checked once: three comparisons in all.
    for (int i = 0; i < 3; i++) {
        ASSERT_NE(m.target(i), nullptr);
        double x = m.target(i)->x;
        // Neither range reaches x 250 to 550, so no target stands in the middle of the field,
        // where the tank is put at x 400.
        EXPECT_TRUE((x >= 50 && x <= 250) || (x >= 550 && x <= 750)) << x;
        for (int j = 0; j < i; j++) EXPECT_GE(std::fabs(x - m.target(j)->x), 40);
    }
}

// Gathers every TextFloat in the World, in the World's list order, by trying a dynamic_cast on
// each entity; other entities are skipped.
std::vector<TextFloat*> textFloats(World* world) {
    std::vector<TextFloat*> found;
    for (Entity* e : allList(*world))
        if (TextFloat* t = dynamic_cast<TextFloat*>(e)) found.push_back(t);
    return found;
}

// Runs two whole matches, first with clouds on and then with them off. Each has a fresh roster,
// and nothing is pressed, so the one-second clock ends each run.
TEST_F(TargetTest, ARunPutsTheInvulnerableTankInTheMiddleWithThreeTargetsAndSlidesTheFieldIn) {
    for (int clouds : {1, 0}) {
        SCOPED_TRACE(clouds ? "clouds on" : "clouds off");
        settings[SETTING_CLOUDS] = clouds;
        // Recorded so the end of the test can show that the match made and freed its tank and left
        // the global count as it found it.
        int tanksBefore = Tank::tankCount;
        Roster roster(1);
        // The second and third arguments are seconds: 1 second becomes a totalTime of 100 and 5
        // seconds a bonusTime of 500, both in hundredths of a second.
        TargetMatch match(roster.players, 1, 5);
        EXPECT_EQ(match.playerCount, 1);
        EXPECT_EQ(match.totalTime, 100);
        EXPECT_EQ(match.bonusTime, 500);
        TargetWatch::start(&match);
        bool checked = false;
        // Steps are numbered from 1, so these checks run once, in the first step of the run, while
        // the field is still sliding in.
        TargetWatch::onStep = [&](TargetMatch& m, int step) {
            if (step != 1) return;
            checked = true;
            World* w = m.world;
            EXPECT_EQ(w->slideState, SLIDE_IN);
            EXPECT_EQ(m.tank, roster.controls[0]->tank);
            EXPECT_EQ(m.tank->control, roster.controls[0]);
            EXPECT_EQ(m.tank->x, 400);
            // The tank's y is 4 more than a target's would be on the same ground (594 against
            // 590).
            EXPECT_EQ(m.tank->y, 594 - m.terrain->heightAt(400));
            EXPECT_TRUE(m.tank->invulnerable);
            // All seven columns 77 to 83 must share the height of column 80.
            for (int i = 77; i <= 83; i++) EXPECT_EQ(m.terrain->heights[i], m.terrain->heights[80]) << "flattened";

            // In the order of adding.
            std::vector<Entity*> first(allList(*w).begin(), std::next(allList(*w).begin(), 5));
            // Only the first five entities are compared. Clouds and targets come after them, so
            // their number may change without breaking this check.
            EXPECT_EQ(first, (std::vector<Entity*>{m.background, m.board, m.terrain, m.tank, m.timeCounter}));
            EXPECT_EQ(w->countType(TYPE_CLOUD), clouds ? m.theme->cloudsOnScreen : 0);
            EXPECT_EQ(w->countType(TYPE_TARGET), 3);
            for (int i = 0; i < 3; i++) EXPECT_TRUE(contains(allList(*w), m.target(i)));
            EXPECT_EQ(m.timeCounter->total, 100);
            // With the default speed setting the counter runs at twice the match's own rate.
            EXPECT_EQ(m.timeCounter->timeFactor, 2);
            expectTargetsSpread(m);
            for (int i = 0; i < 3; i++) {
                EXPECT_FALSE(m.slots[i].counted);
                EXPECT_EQ(m.target(i)->size, 40);
                EXPECT_EQ(m.target(i)->y, 590 - m.terrain->heightAt(m.target(i)->x));
            }
        };
        // With no input and a one-second clock, the run can only end on the clock.
        EXPECT_EQ(match.playMatch(), TargetMatch::RUN_TIME_UP);
        EXPECT_TRUE(checked);
        // Shows the run was drawn frame by frame, not skipped through.
        EXPECT_GT(TargetWatch::draws, 100);

        // The World is gone with all it held, and no view of the match or link of the player outlives it.
        EXPECT_EQ(match.world, nullptr);
        // After playMatch every pointer the match held into the World must be null, and the
        // player's control must have lost its tank as well.
        for (int i = 0; i < 3; i++) EXPECT_EQ(match.target(i), nullptr);
        EXPECT_EQ(match.tank, nullptr);
        EXPECT_EQ(roster.controls[0]->tank, nullptr);
        EXPECT_EQ(match.background, nullptr);
        EXPECT_EQ(match.board, nullptr);
        EXPECT_EQ(match.timeCounter, nullptr);
        // A tank left alive would keep the global count above its value from before the match.
        EXPECT_EQ(Tank::tankCount, tanksBefore);
        TargetWatch::stop();
    }
}

// Speed 4: the field runs at three times real time while it is shown, at twice while it slides.
TEST_F(TargetTest, TheClockCountsOnlyWhileTheFieldIsShownAndTheMusicFollowsTheSlide) {
    // At speed 4 a shown step gets a World dt of 7.5 for the match's 2.5 (three times), and a
    // sliding step gets 5 (twice).
    settings[SETTING_SPEED] = 4;
    Roster roster(1);
    // Two seconds make a total of 200, reached after 80 shown steps of 2.5.
    TargetMatch match(roster.players, 2, 5);
    TargetWatch::start(&match);
    int pausedAt = 0, resumedAt = 0, hiddenSteps = 0;
    double fadeWhilePaused = -1;
    TargetWatch::onStep = [&](TargetMatch& m, int step) {
        // Elapsed 25 is reached after ten shown steps. P is pressed only once, and that step is
        // kept as pausedAt.
        if (!pausedAt && m.elapsed == 25) {
            pausedAt = step;
            press(KEY_P);
        }
        // While the field is hidden, the fade of target 1 is noted in the first hidden step and
        // must not change after that. After five hidden steps P resumes the run.
        if (pausedAt && !resumedAt && m.world->slideState == SLIDE_HIDDEN) {
            if (fadeWhilePaused < 0) fadeWhilePaused = m.target(1)->fade;
            EXPECT_EQ(m.target(1)->fade, fadeWhilePaused) << "the targets stand still";
            if (++hiddenSteps == 5) {
                resumedAt = step;
                press(KEY_P);
            }
        }
    };
    EXPECT_EQ(match.playMatch(), TargetMatch::RUN_TIME_UP);
    ASSERT_GT(resumedAt, pausedAt);
    std::vector<TargetStep>& s = TargetWatch::steps;

    // The World updates its entities already in the step in which sliding in
    // ends, with that step's 2 x 2.5: the counter then runs ahead of the
    // match's own clock by 5 / 3.
    int shownSteps = 0, slideEnds = 0;
    // Each record is compared with the one after it, so the loop stops one short of the last
    // record.
    for (size_t i = 0; i + 1 < s.size(); i++) {
        SCOPED_TRACE("step " + std::to_string(i + 1));
        // A record is a shown step exactly when its World dt is 7.5. Every other step must have
        // the sliding dt of 5.
        bool shown = s[i].dt == 7.5;
        EXPECT_TRUE(shown || s[i].dt == 5) << s[i].dt;
        shownSteps += shown;
        // A step with the sliding dt of 5 whose record already says SHOWN is the step in which
        // sliding in ended.
        slideEnds += !shown && s[i].slideState == SLIDE_SHOWN;
        // The match's own clock moves 2.5 in a shown step and stays still in every other step, the
        // slide-end steps included.
        EXPECT_EQ(s[i + 1].elapsed, s[i].elapsed + (shown ? 2.5 : 0));
        // A shown step's 7.5 moves the counter by 2.5, so the counter counts a third of the
        // World's dt. Each slide-end step's 5 therefore puts it 5 / 3 ahead, and after both ends
        // it is 10 / 3 ahead.
        EXPECT_NEAR(s[i + 1].counterElapsed, s[i + 1].elapsed + slideEnds * 5 / 3.0, 1e-9);
        // The music volume of a step is the square of the previous step's slide progress, cut down
        // to hundredths. For example, a progress of 0.5 gives 25 / 100 = 0.25.
        EXPECT_EQ(s[i + 1].music, static_cast<int>(s[i].progress * s[i].progress * 100) / 100.0f);
    }
    // The field slides in twice, once at the start and once after the second P, so there are
    // exactly two slide-end steps.
    EXPECT_EQ(slideEnds, 2);
    EXPECT_EQ(shownSteps, 80) << "2 seconds of shown steps of 2.5";

    // Sliding in, shown, sliding out at P, hidden, in again, shown to the end, out.
    EXPECT_EQ(s[0].slideState, SLIDE_IN);
    // firstStep gives a step number counted from 1. Record shown - 1 is that step, so record shown
    // - 2 is the step just before it.
    int shown = TargetWatch::firstStep(SLIDE_SHOWN);
    EXPECT_EQ(s[shown - 2].slideState, SLIDE_IN);
    // A step number used as an index points at the record of the following step. Here that is the
    // step right after the P, already sliding out.
    EXPECT_EQ(s[pausedAt].slideState, SLIDE_OUT);
    EXPECT_EQ(s[resumedAt].slideState, SLIDE_IN);
    EXPECT_EQ(s.back().slideState, SLIDE_HIDDEN);
    EXPECT_EQ(s[0].music, 1.0f) << "the music is full while the field is away";
    // Two steps into the shown field the music is fully off.
    EXPECT_EQ(s[shown + 2].music, 0.0f) << "and silent while it is shown";
}

// A bonus of 4 seconds gives 400. Two starts are tried: 3 seconds with the blow at elapsed 100,
// and an hour with the blow at elapsed 50.
TEST_F(TargetTest, ADestroyedTargetAddsItsBonusAtOnceAndIsReplacedWhenItHasFaded) {
    struct Case {
        const char* name;
        double startSeconds, destroyAtElapsed;
        bool text;
    } cases[] = {
        {"two seconds left", 3, 100, true},
        {"an hour to play", 3600, 50, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Roster roster(1);
        TargetMatch match(roster.players, c.startSeconds, 4);
        TargetWatch::start(&match);
        Handle<Target> victim;
        double victimX = 0, victimY = 0, fadeAtBlow = 0;
        int destroyedAt = 0, replacedAt = 0;
        TargetWatch::onStep = [&](TargetMatch& m, int step) {
            // The blow happens only once, at the first shown step whose elapsed equals the case's
            // value exactly.
            if (victim == Handle<Target>() && m.world->slideState == SLIDE_SHOWN && m.elapsed == c.destroyAtElapsed) {
                Target* t = m.target(0);
                // A handle is kept rather than the pointer, because the target is freed later. Its
                // old slot can still be compared with the handle.
                victim = handleTo(t);
                victimX = t->x;
                victimY = t->y;
                fadeAtBlow = t->fade;
                // This damage is enough to destroy the target, as every later check in this test
                // expects.
                t->damage(100);
                destroyedAt = step;
            }
            // The replacement shows up as a new handle in slot 0. It is recorded as the step
            // before the one in which the change is first seen.
            if (victim != Handle<Target>() && !replacedAt && m.slots[0].target != victim) {
                replacedAt = step - 1;
                // The new target, and the bonus shown where the old one stood.
                EXPECT_EQ(m.world->find(victim), nullptr) << "the old one ended with the World's pass";
                Target* now = m.target(0);
                ASSERT_NE(now, nullptr);
                EXPECT_FALSE(m.slots[0].counted);
                EXPECT_FALSE(now->hit);
                // The new target must not take the old one's place: it stands 40 pixels or more
                // from the old x.
                EXPECT_GE(std::fabs(now->x - victimX), 40);
                expectTargetsSpread(m);
                std::vector<TextFloat*> texts = textFloats(m.world);
                if (c.text) {
                    ASSERT_EQ(texts.size(), 1u);
                    EXPECT_EQ(texts[0]->text, "+4 SEC");
                    EXPECT_EQ(texts[0]->x, victimX);
                    EXPECT_EQ(texts[0]->y, victimY);
                    // Green at full opacity, compared as a vector so a mismatch shows all four
                    // parts.
                    EXPECT_EQ(std::vector<float>(texts[0]->color, texts[0]->color + 4),
                              (std::vector<float>{0, 1, 0, 1}));
                    EXPECT_EQ(texts[0]->scale, 0.25);
                } else {
                    EXPECT_TRUE(texts.empty());
                }
            }
            // Esc five steps after the replacement ends the run as RUN_LEFT, after the text has
            // been checked.
            if (replacedAt && step == replacedAt + 5) press(KEY_ESC);
        };
        EXPECT_EQ(match.playMatch(), TargetMatch::RUN_LEFT);
        ASSERT_GT(destroyedAt, 0);
        ASSERT_GT(replacedAt, destroyedAt);
        std::vector<TargetStep>& s = TargetWatch::steps;
        // Seconds turned into hundredths: 3 becomes 300 and 3600 becomes 360000.
        double start = c.startSeconds * 100;

        // Counted in the step of the destruction, and only once.
        EXPECT_EQ(s[destroyedAt - 1].totalTime, start);
        EXPECT_EQ(s[destroyedAt - 1].hits, 0);
        for (size_t i = destroyedAt; i < s.size(); i++) {
            EXPECT_EQ(s[i].totalTime, start + 400);
            EXPECT_EQ(s[i].counterTotal, start + 400);
            EXPECT_EQ(s[i].hits, 1);
            EXPECT_EQ(s[i].wins, 1);
        }
        EXPECT_EQ(match.players[0]->wins, 1);
        EXPECT_EQ(match.hits, 1);
        // It faded out one step per update, the first in the step of the blow.
        EXPECT_GT(fadeAtBlow, 10);
        // One fade step is used per update, starting with the blow's step. A target at fade 40 is
        // therefore replaced 39 steps after the blow.
        EXPECT_EQ(replacedAt - destroyedAt, fadeAtBlow - 1);

        if (c.text) {
            // The counter jumps back to 6 seconds and moves back towards its corner.
            EXPECT_EQ(fadeAtBlow, 40);
            // With two seconds left: 300 + 400 total minus 100 elapsed is 600, which shows as 6
            // seconds.
            EXPECT_EQ(std::ceil((s[destroyedAt].counterTotal - s[destroyedAt].counterElapsed) / 100), 6);
            // The emphasis is 1 before the blow and drops by 0.1 in each of the next steps, to 0.9
            // and then 0.8.
            EXPECT_EQ(s[destroyedAt - 1].emphasis, 1);
            EXPECT_NEAR(s[destroyedAt + 1].emphasis, 0.9, 1e-9);
            EXPECT_NEAR(s[destroyedAt + 2].emphasis, 0.8, 1e-9);
        }
        TargetWatch::stop();
    }
}

// Each case scripts the control poll by poll and then counts both the match's shots and the Fire
// commands given.
TEST_F(TargetTest, EveryReleaseOfAChargeCountsAsAShot) {
    using C = TankCommand;
    struct Case {
        const char* name;
        // A shield time of 0 is the case with shields off.
        int shieldTime;
        std::map<int, C> commands;  // by poll
        int shots, shells;
    } cases[] = {
        {"a long hold fires", 2, {{5, C::StartCharge}, {40, C::Fire}}, 1, 1},
        {"a short tap raises a shield", 2, {{5, C::StartCharge}, {8, C::RaiseShield}}, 1, 0},
        {"with shields off a tap only passes through recovering", 0, {{5, C::StartCharge}, {8, C::RaiseShield}}, 1, 0},
        {"a charge still held at the end is no shot yet", 2, {{5, C::StartCharge}}, 0, 0},
        {"a shield straight from the sweep is no shot", 2, {{5, C::RaiseShield}}, 0, 0},
        {"slow shooting: a short tap is no shot", 2, {{5, C::StartSlowCharge}, {8, C::RaiseShield}}, 0, 0},
        {"slow shooting: held on into a charge",
         2,
         {{5, C::StartSlowCharge}, {20, C::StartCharge}, {40, C::Fire}},
         1,
         1},
        {"two shots and a tap",
         2,
         {{5, C::StartCharge}, {30, C::Fire}, {100, C::StartCharge}, {130, C::Fire}, {200, C::StartCharge},
          {202, C::RaiseShield}},
         3,
         2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        settings[SETTING_SHIELD_TIME] = c.shieldTime;
        Roster roster(1);
        TargetMatch match(roster.players, 3600, 5);
        int shells = 0;
        // Returns the command scripted for the current poll count, or None. Each Fire handed out
        // counts as one shell.
        roster.controls[0]->onPoll = [&](ScriptedControl& control, double) {
            auto it = c.commands.find(control.polls);
            if (it != c.commands.end() && it->second == C::Fire) shells++;
            return it != c.commands.end() ? it->second : C::None;
        };
        TargetWatch::start(&match);
        // The map is ordered, so rbegin gives the last scripted poll. Esc comes 60 polls after it,
        // leaving time for that last command to take effect.
        int last = c.commands.rbegin()->first;
        TargetWatch::onStep = [&](TargetMatch&, int) {
            if (roster.controls[0]->polls == last + 60) press(KEY_ESC);
        };
        EXPECT_EQ(match.playMatch(), TargetMatch::RUN_LEFT);
        // A release after a normal charge counts as a shot even when it raises a shield. A held
        // charge, a shield without a charge and a short slow-charge tap do not count.
        EXPECT_EQ(match.shots, c.shots);
        EXPECT_EQ(shells, c.shells);
        EXPECT_EQ(match.hits, 0);
        TargetWatch::stop();
    }
}

// It listens for the buzz, so it runs with the sound tests, in a process of their own.
class SoundTargetTest : public TargetTest {};

// One step of 2.5 centiseconds per frame unless the case says two; a start
// of one second runs out in the 40th shown step.
TEST_F(SoundTargetTest, TheRunEndsOnTheClockOrOnEscAndTheClockWinsInTheSameStep) {
    // What a case does in its chosen step: nothing, press Esc, press P or destroy target 2.
    enum Action { NOTHING, ESC, PAUSE, DESTROY };
    struct Case {
        const char* name;
        int twoStepsPerFrame;
        // A start of one second is 100. At 97.5 the step's own 2.5 brings the clock to 100, so the
        // time runs out in that step; 95 is the step before.
        double actAtElapsed;  // before the step's own 2.5
        bool onlyFirstOfTwo;
        Action action;
        double escAfterHiddenSteps;  // an Esc this many steps after the field was hidden (or -1)
        double escAfterPauseSteps;   // an Esc this many steps after P (or -1)
        int result, buzzes;
        bool resultScreen, shownAgain;
    } cases[] = {
        {"the clock alone", 0, -1, false, NOTHING, -1, -1, 3, 1, true, false},
        {"Esc in the step the time runs out", 0, 97.5, false, ESC, -1, -1, 3, 1, true, false},
        {"Esc one step earlier", 0, 95, false, ESC, -1, -1, 1, 0, false, false},
        {"P in the step the time runs out", 0, 97.5, false, PAUSE, -1, -1, 3, 1, true, false},
        {"a target destroyed in the step the time runs out", 0, 97.5, false, DESTROY, -1, -1, 3, 1, true, false},
        {"Esc while paused", 0, 50, false, PAUSE, 3, -1, 1, 0, false, false},
        {"Esc while sliding away", 0, 50, false, PAUSE, -1, 3, 1, 0, false, false},
        {"Esc first, the time up in the frame's second step", 1, 95, true, ESC, -1, -1, 3, 1, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Doubling the fake clock's read gives two steps per frame instead of one.
        FakeClock::perRead = c.twoStepsPerFrame ? 50000000 : 25000000;
        SoundWatch sound;
        matchEvents.clear();
        Roster roster(1);
        // Made on the heap and deleted at the end of each case, after its final state has been
        // read.
        TargetMatch* match = new TargetMatch(roster.players, 1, 5);
        TargetWatch::start(match);
        int actedAt = 0, hiddenAt = 0, escAt = 0;
        TargetWatch::onStep = [&](TargetMatch& m, int step) {
            bool shown = m.world->slideState == SLIDE_SHOWN;
            // In the two-steps case the act waits for the step in which the timer has one step
            // left in its frame, so the Esc comes first and the time runs out in the frame's
            // second step.
            if (!actedAt && shown && m.elapsed == c.actAtElapsed && (!c.onlyFirstOfTwo || m.timer->stepsLeft == 1)) {
                actedAt = step;
                if (c.action == ESC) press(KEY_ESC);
                if (c.action == PAUSE) press(KEY_P);
                if (c.action == DESTROY) m.target(2)->damage(100);
            }
            // The first step after the act in which the field is fully hidden.
            if (actedAt && !hiddenAt && m.world->slideState == SLIDE_HIDDEN) hiddenAt = step;
            // For "Esc while paused", the Esc is pressed a set number of steps after the field
            // went away.
            if (!escAt && hiddenAt && c.escAfterHiddenSteps >= 0 && step == hiddenAt + c.escAfterHiddenSteps) {
                escAt = step;
                press(KEY_ESC);
            }
            // For "Esc while sliding away", the Esc is pressed a set number of steps after the P,
            // before the slide is over.
            if (!escAt && actedAt && c.escAfterPauseSteps >= 0 && step == actedAt + c.escAfterPauseSteps) {
                escAt = step;
                press(KEY_ESC);
            }
        };
        // run() rather than playMatch, so the result screen and its events are part of the case.
        match->run();
        if (c.action != NOTHING) {
            ASSERT_GT(actedAt, 0) << "the case came about";
        }
        std::vector<TargetStep> s = TargetWatch::steps;
        TargetWatch::stop();
        // There is one buzz exactly when the time runs out. Leaving early with Esc gives none.
        int buzzes = SoundWatch::count(SoundWatch::BUZZ_HZ);
        EXPECT_EQ(buzzes, c.buzzes);
        for (const SoundWatch::Effect& e : SoundWatch::effects())
            if (e.hz == SoundWatch::BUZZ_HZ) {
                // Every buzz of the run plays at volume 204.
                EXPECT_EQ(e.volume, 204);
            }
        // An 'R' among the match events shows the result screen was reached.
        EXPECT_EQ(matchEvents.find('R') != std::string::npos, c.resultScreen) << "the result screen asks the player";
        // When the clock ends the run, elapsed stops at exactly 100, even if Esc, P or a blow came
        // in that same step.
        double played = c.result == 3 ? 100 : 0;
        if (c.result == 3) {
            EXPECT_EQ(match->elapsed, played);
        }
        // Even a target destroyed in the step the time runs out adds no bonus.
        EXPECT_EQ(match->totalTime, 100) << "no bonus";
        EXPECT_EQ(match->hits, 0);
        EXPECT_EQ(roster.players[0]->wins, 0);

        // Once the run has ended the field only slides away; it is never shown again.
        int from = escAt ? escAt : actedAt ? actedAt : TargetWatch::firstStep(SLIDE_SHOWN);
        ASSERT_GT(from, 0);
        int away = from;
        while (away <= static_cast<int>(s.size()) && s[away - 1].slideState == SLIDE_SHOWN) away++;
        if (actedAt || escAt) {
            // The field must start to leave within the frame of the act, at most two steps later.
            EXPECT_LE(away - from, 2) << "the run ended in the frame of the step";
        }
        // From the first step away to the end, the field never slides in or shows again.
        for (size_t i = away - 1; i < s.size(); i++) {
            EXPECT_NE(s[i].slideState, SLIDE_IN) << "step " << i + 1;
            EXPECT_NE(s[i].slideState, SLIDE_SHOWN) << "step " << i + 1;
        }
        // The run may end with the field fully hidden or almost so.
        EXPECT_EQ(s.back().slideState == SLIDE_HIDDEN || s.back().progress > 0.97, true);
        if (c.escAfterHiddenSteps >= 0) {
            // An Esc given while the field is already hidden is the last recorded step.
            EXPECT_EQ(static_cast<int>(s.size()), escAt) << "no step after the Esc: the field is away already";
        }
        if (c.escAfterPauseSteps >= 0) {
            // The Esc came before the field had slid halfway out.
            EXPECT_LT(s[escAt - 1].progress, 0.5) << "it was still sliding";
        }
        delete match;
    }
}

// The results depend only on totalTime, wins, hits and shots, so they are set directly, without
// playing a run.
TEST_F(TargetTest, TheResultScreenShowsTimeTargetsShotsAndAccuracy) {
    struct Case {
        double totalTime;
        int wins, hits, shots;
        std::vector<std::string> lines;
    } cases[] = {
        {1500, 0, 0, 0, {"Time's up!", "After 15 seconds, your results are:", "0 destroyed targets", "0 shots fired",
                         "0.0% accuracy", "Press something to continue."}},
        {2399.5, 2, 2, 3, {"Time's up!", "After 23 seconds, your results are:", "2 destroyed targets", "3 shots fired",
                           "66.7% accuracy", "Press something to continue."}},
        {6000, 1, 1, 8, {"Time's up!", "After 60 seconds, your results are:", "1 destroyed targets", "8 shots fired",
                         "12.5% accuracy", "Press something to continue."}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lines[4]);
        Roster roster(1);
        TargetMatch match(roster.players, 1, 1);
        // 2399.5 is 23.995 seconds and shows as 23, so the seconds are rounded down. The
        // accuracies are 2 / 3 = 66.7% and 1 / 8 = 12.5%, and no shots gives 0.0%.
        match.totalTime = c.totalTime;
        match.players[0]->wins = c.wins;
        match.hits = c.hits;
        match.shots = c.shots;
        Menu* menu = match.makeResults();
        // Six lines of text, none of them selectable.
        ASSERT_EQ(menu->options.size(), 6u);
        EXPECT_EQ(menu->x, 400);
        EXPECT_EQ(menu->y, 300);
        for (size_t i = 0; i < 6; i++) EXPECT_EQ(menu->options[i]->text, c.lines[i]);
        delete menu;
    }

    // How the lines look and come and go.
    Roster roster(1);
    TargetMatch match(roster.players, 15, 1);
    Menu* menu = match.makeResults();
    struct Line {
        double before, after, scale;
        std::vector<float> colour;
        MenuTransition appear, disappear;
    } lines[] = {
        {0, 40, 0.8, {1, 1, 1, 1}, {0, 40, 4}, {0, 30, 6}},      {15, 45, 0.4, {1, 1, 1, 1}, {4, 30, 2}, {4, 30, 6}},
        {20, 20, 0.6, {1, 1, 0, 1}, {8, 30, 3}, {8, 30, 6}},     {20, 20, 0.6, {1, 0.9f, 0, 1}, {12, 30, 2}, {12, 30, 6}},
        {20, 20, 0.6, {1, 0.8f, 0, 1}, {16, 30, 3}, {16, 30, 6}}, {45, 0, 0.3, {1, 1, 1, 1}, {40, 40, 5}, {40, 30, 6}},
    };
    for (size_t i = 0; i < 6; i++) {
        SCOPED_TRACE("line " + std::to_string(i + 1));
        MenuOption* o = menu->options[i];
        EXPECT_EQ(o->spaceBefore, lines[i].before);
        EXPECT_EQ(o->spaceAfter, lines[i].after);
        EXPECT_EQ(o->scale, lines[i].scale);
        EXPECT_EQ(std::vector<float>(o->textColor, o->textColor + 4), lines[i].colour);
        EXPECT_FALSE(o->isSelectable());
        const MenuTransition &a = menu->appear[i], &d = menu->disappear[i];
        // Each transition is compared as one vector of start, length and kind, so a mismatch shows
        // all three.
        EXPECT_EQ(std::vector<double>({a.start, a.length, double(a.kind)}),
                  std::vector<double>({lines[i].appear.start, lines[i].appear.length, double(lines[i].appear.kind)}));
        EXPECT_EQ(std::vector<double>({d.start, d.length, double(d.kind)}),
                  std::vector<double>(
                      {lines[i].disappear.start, lines[i].disappear.length, double(lines[i].disappear.kind)}));
    }
    delete menu;
}

// A whole run of 15 seconds with no input, then its results: every count must be 0 and the
// accuracy 0.0%.
TEST_F(TargetTest, FifteenSecondsWithoutAHitOrAShot) {
    Roster roster(1);
    TargetMatch match(roster.players, 15, 5);
    ASSERT_EQ(match.playMatch(), TargetMatch::RUN_TIME_UP);
    Menu* menu = match.makeResults();
    EXPECT_EQ(menu->options[1]->text, "After 15 seconds, your results are:");
    EXPECT_EQ(menu->options[2]->text, "0 destroyed targets");
    EXPECT_EQ(menu->options[3]->text, "0 shots fired");
    EXPECT_EQ(menu->options[4]->text, "0.0% accuracy");
    delete menu;
}

// randomInt (0, 1) is v % 2; randomFloat (a, b) is a + v / 32767 (b - a).
TEST_F(TargetTest, ANewTargetKeepsFortyPixelsFromEveryTargetInItsSlots) {
    Roster roster(1);
    TargetMatch match(roster.players, 1, 1);
    // Left-side x for a read of 14745, about 140, by the formula above.
    float edge = 50 + 14745 / 32767.0f * 200;  // drawn from 14745 on the left side
    Target left(100, nullptr, 40), right(730, nullptr, 40), apart(edge - 40.0, nullptr, 40),
        near(edge - 39.999, nullptr, 40);
    struct Case {
        Target *slot0, *slot2;
        std::vector<int> script;
        int reads;
        double x;
    } cases[] = {
        {nullptr, nullptr, {1, 0}, 2, 550},
        {nullptr, nullptr, {0, 32767}, 2, 250},
        {&left, nullptr, {0, 8192, 0, 32767}, 4, 250},                  // 100 is too near 100
        {&left, &right, {0, 12288, 1, 32767, 1, 0}, 6, 550},            // 125 and 750 are too near
        {nullptr, &apart, {0, 14745}, 2, edge},                         // exactly 40 away will do
        {&near, nullptr, {0, 14745, 1, 16384}, 4, 550 + 16384 / 32767.0f * 200},  // 39.999 will not
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        // Slots 0 and 2 get the case's targets, or an empty handle with x and y 0. Slot 1 is left
        // as it is.
        for (auto [slot, t] : {std::pair{0, c.slot0}, std::pair{2, c.slot2}})
            match.slots[slot] = TargetMatch::TargetSlot{handleTo(t), t ? t->x : 0, t ? t->y : 0, false};
        // The script and read count are static. The object only has to live through the call.
        ScriptedRandom random;
        ScriptedRandom::script = c.script;
        EXPECT_FLOAT_EQ(static_cast<float>(match.randomTargetX()), static_cast<float>(c.x));
        // Each try takes two reads, first the side from v % 2 and then the x. A rejected x costs
        // two more: 100 is too near 100 and leads to 250 after four reads.
        EXPECT_EQ(ScriptedRandom::reads, c.reads);
    }
}

// The program folder points at an empty directory, so the theme cannot load. It is put back right
// after the run, so later tests find their files.
TEST_F(TargetTest, WithoutItsThemeTheMatchEndsAtOnce) {
    std::string folder = programFolder;
    TempDir empty;
    programFolder = empty.path();
    Roster roster(1);
    TargetMatch match(roster.players, 10, 5);
    match.run();
    programFolder = folder;
    ASSERT_FALSE(messages.messages().empty());
    EXPECT_EQ(messages.messages().back(), "Unable to load theme.");
    // The theme's own message comes first, then the match's.
    EXPECT_GE(messages.messages().size(), 2u) << "the theme says why first";
    EXPECT_EQ(match.theme, nullptr);
    EXPECT_EQ(match.background, nullptr);
    EXPECT_EQ(match.board, nullptr);
    EXPECT_EQ(match.world, nullptr);
    EXPECT_EQ(roster.controls[0]->tank, nullptr);
    EXPECT_EQ(matchEvents, "") << "no result screen";
    // A match whose theme never loaded reports RUN_LEFT.
    EXPECT_EQ(match.playMatch(), TargetMatch::RUN_LEFT);
}

// The field during a run: the tank with a shell on its way, three targets
// (one just replaced, its bonus rising where it stood), the board and the clock.
TEST_F(TargetTest, ScreenshotOfARunAndOfItsResults) {
    // Targets placed where the shell does not reach them before the picture.
    std::srand(5);
    Roster roster(1);
    // Charges at poll 50 and fires at poll 80, so one shell is in the air when the picture is
    // taken.
    roster.controls[0]->onPoll = [](ScriptedControl& c, double) {
        if (c.polls == 50) return TankCommand::StartCharge;
        if (c.polls == 80) return TankCommand::Fire;
        return TankCommand::None;
    };
    TargetMatch match(roster.players, 30, 5);
    TargetWatch::start(&match);
    Handle<Target> victim;
    int replacedAt = 0;
    bool saved = false;
    TargetWatch::onStep = [&](TargetMatch& m, int step) {
        // Slot 1 is hit at elapsed 100.
        if (victim == Handle<Target>() && m.elapsed == 100) {
            victim = m.slots[1].target;
            m.target(1)->damage(100);
        }
        if (victim != Handle<Target>() && !replacedAt && m.slots[1].target != victim) replacedAt = step;
        // Twelve steps after the replacement the bonus text has risen a little, and the shell and
        // all three targets are still there.
        if (replacedAt && step == replacedAt + 12) {
            EXPECT_EQ(m.world->countType(TYPE_BULLET), 1);
            EXPECT_EQ(m.world->countType(TYPE_TARGET), 3);
            // Only the World is drawn, from a cleared buffer and identity matrix.
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            glLoadIdentity();
            m.world->draw();
            EXPECT_NE(saveScreenshot("target_match"), "");
            saved = true;
            press(KEY_ESC);
        }
    };
    EXPECT_EQ(match.playMatch(), TargetMatch::RUN_LEFT);
    EXPECT_TRUE(saved);

    // Chosen results: 45 seconds, 4 hits in 7 shots.
    match.totalTime = 4500;
    match.players[0]->wins = 4;
    match.hits = 4;
    match.shots = 7;
    Menu* menu = match.makeResults();
    menu->transitionTo(MENU_SHOWN);
    // Updated at most 100 times by 2.5 until every line has appeared.
    for (int i = 0; i < 100 && menu->getState() != MENU_SHOWN; i++) menu->update(2.5);
    EXPECT_EQ(menu->getState(), MENU_SHOWN);
    // A blue background for the picture. The clear colour goes back to black right after, so later
    // clears stay black.
    glClearColor(55 / 255.0f, 157 / 255.0f, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glClearColor(0, 0, 0, 1);
    glLoadIdentity();
    menu->draw();
    EXPECT_NE(saveScreenshot("target_results"), "");
    delete menu;
}

}  // namespace

namespace {

// Hit just as it began to fade in, a target shrinks away within the pass of the
// blow, and the World ends it before the match looks: it still counts once, and
// its slot is filled again with the bonus shown where it stood.
TEST_F(TargetTest, ATargetGoneInThePassOfItsBlowStillCountsAndIsReplaced) {
    // Builds a World by hand so the blow and the World's pass can be placed exactly, without
    // running a match.
    Roster roster(1);
    TargetMatch match(roster.players, 30, 4);
    World world;
    // The World lives on the stack. The match's pointer to it is set back to null before the test
    // ends.
    match.world = &world;
    Terrain* ground = new Terrain;
    // Flat ground of height 100 puts every target at y 590 - 100 = 490.
    for (double& h : ground->heights) h = 100;
    world.add(ground);
    // Starts from the match's total of 3000 (30 seconds), at the match's own rate.
    match.timeCounter = new TimeCounter(match.totalTime, 1);
    world.add(match.timeCounter);
    Target* placed[3];
    for (int i = 0; i < 3; i++) {
        // Targets at x 100, 350 and 600.
        placed[i] = new Target(100 + 250 * i, &world, 40);
        world.add(placed[i]);
        match.slots[i] = TargetMatch::TargetSlot{handleTo(placed[i]), placed[i]->x, placed[i]->y, false};
    }
    // One update lets the targets begin to fade in before the blow.
    world.update(1);
    placed[0]->damage(100);
    // The pass after the blow already removes the target, so slot 0's handle finds nothing.
    world.update(1);
    ASSERT_EQ(match.target(0), nullptr) << "gone with the pass";

    // The target is counted from the slot alone: 3000 + 400 = 3400. The text goes at the slot's
    // stored x and y of 100 and 490, and slot 0 gets a new target.
    match.checkTargets();
    EXPECT_EQ(match.players[0]->wins, 1);
    EXPECT_EQ(match.hits, 1);
    EXPECT_EQ(match.totalTime, 3400);
    EXPECT_EQ(match.timeCounter->total, 3400);
    ASSERT_NE(match.target(0), nullptr);
    EXPECT_FALSE(match.slots[0].counted);
    // The other two slots keep their targets.
    EXPECT_EQ(match.target(1), placed[1]);
    EXPECT_EQ(match.target(2), placed[2]);
    std::vector<TextFloat*> texts = textFloats(&world);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0]->x, 100);
    EXPECT_EQ(texts[0]->y, 490);
    // A second check finds slot 0 filled and not counted, so nothing is added.
    match.checkTargets();
    EXPECT_EQ(match.hits, 1) << "counted once";
    match.world = nullptr;
}

}  // namespace
