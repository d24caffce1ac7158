/*
 * Plays target mode through Match's shared field run. The FieldRun lambdas place the invulnerable
 * tank, the clock and three targets, advance the clock while the field is shown, count shots,
 * check the targets each step, and drop their views when the World ends. Each destroyed target is
 * counted once, adds bonus time and is replaced in its slot once it is no longer alive. Only a run
 * that runs out of time reaches the results screen.
 */
#include "match/target_match.h"

#include <allegro.h>

#include <cmath>
#include <string>

#include "battlefield/tank.h"
#include "battlefield/target.h"
#include "battlefield/terrain.h"
#include "battlefield/text_float.h"
#include "battlefield/world.h"
#include "framework/format.h"
#include "framework/random.h"
#include "framework/screen_size.h"
#include "framework/sound_mixer.h"
#include "match/player.h"
#include "match/target_board.h"
#include "match/time_counter.h"
#include "menu/menu.h"
#include "menu/text_line.h"

namespace tumblast {

// Seconds become centiseconds, so 60 seconds gives 6000; only the first player is owned.
TargetMatch::TargetMatch(Player** players_, double totalSeconds, double bonusSeconds)
    : Match(players_, 1), totalTime(totalSeconds * 100), bonusTime(bonusSeconds * 100) {}

TargetMatch::~TargetMatch() = default;

void TargetMatch::run() {
    // Esc, the quit request or a missing theme give RUN_LEFT, which skips the results.
    if (playMatch() == RUN_TIME_UP) showResults();
}

int TargetMatch::playMatch() {
    // Keeps the tank's state from one step to the next for afterKeys, which captures it by
    // reference.
    TankState lastState = TankState::Sweeping;
    FieldRun run;
    run.left = RUN_LEFT;
    run.board = [this] { return board = new TargetBoard(hits, shots); };
    run.place = [this](double pace) {
        // The ground is flattened before its height is read, so the tank stands on level ground at
        // the centre.
        terrain->flattenAt(SCREEN_WIDTH / 2);
        tank = players[0]->createTank();
        tank->x = SCREEN_WIDTH / 2;
        tank->invulnerable = true;
        tank->y = SCREEN_HEIGHT - 6 - terrain->heightAt(SCREEN_WIDTH / 2);
        timeCounter = new TimeCounter(totalTime, pace);
        world->add(tank);
        world->add(timeCounter);
    };
    run.placeLate = [this] {
        // Stale slots are cleared first, so randomTargetX spaces the new targets only from each
        // other.
        for (TargetSlot& slot : slots) slot = TargetSlot();
        for (int j = 0; j < 3; j++) placeTarget(j, randomTargetX());
        elapsed = 0;
    };
    // The clock runs only while the field is shown.
    run.afterUpdate = [this](double dt, bool shown, int&) {
        if (shown) elapsed += dt;
    };
    // After the keys: time up wins over Esc in the same step.
    run.afterKeys = [this, &lastState](double, bool, int& result) {
        if (elapsed >= totalTime) {
            if (soundMixer) soundMixer->playSample(SND_TIME_BUZZ, 128, 0.4f, 0.8f);
            result = RUN_TIME_UP;
        }
        // Every release of a charge is a shot, whether it fired or raised a shield.
        if (tank->state != lastState) {
            if (lastState == TankState::Charging) shots++;
            lastState = tank->state;
        }
        if (result == 0) checkTargets();
    };
    run.ended = [this](int) {
        // These point into the World that ends after this call, so they are cleared and point at
        // nothing.
        tank = nullptr;
        board = nullptr;
        timeCounter = nullptr;
        for (TargetSlot& slot : slots) slot = TargetSlot();
    };
    return runField(run);
}

// Looks the handle up in the World, so a target the World no longer holds reads as null.
Target* TargetMatch::target(int i) const { return world ? world->find(slots[i].target) : nullptr; }

void TargetMatch::placeTarget(int i, double x) {
    Target* t = new Target(x, world, 40);
    // The slot keeps the target's own position, which is where the bonus label appears and what
    // the next target is spaced from.
    slots[i] = TargetSlot{handleTo(t), t->x, t->y, false};
    world->add(t);
}

double TargetMatch::randomTargetX() {
    for (;;) {
        // Each band is picked with equal odds. For example, a draw of 560 next to a target at 590
        // is only 30 apart, so it is drawn again.
        int side = randomInt(0, 1);
        double x = side == 1 ? randomFloat(550, 750) : randomFloat(50, 250);
        bool clear = true;
        for (const TargetSlot& slot : slots)
            if (slot.target != Handle<Target>() && std::fabs(slot.x - x) < 40) clear = false;
        if (clear) return x;
    }
}

void TargetMatch::checkTargets() {
    for (int i = 0; i < 3; i++) {
        TargetSlot& slot = slots[i];
        Target* t = target(i);
        // Only a destroyed target ends, so one the World has let go of was hit.
        if ((!t || t->hit) && !slot.counted) {
            // The flag counts each target once, so a target that is fading does not score again on
            // every step.
            slot.counted = true;
            players[0]->wins++;
            totalTime += bonusTime;
            // Both totals grow, so the match's time-up check and the shown clock stay in step; a
            // 5-second bonus adds 500 to each.
            timeCounter->total += bonusTime;
            hits++;
        }
        // A hit target that is still fading keeps its slot until it is no longer alive.
        if (t && t->isAlive()) continue;

        if (totalTime < 360000) {
            // The bonus centiseconds are shown as whole seconds: 500 gives +5 SEC.
            std::string text = format("+%d SEC", static_cast<int>(bonusTime / 100));
            world->add(new TextFloat(slot.x, slot.y, text.c_str(), 0, 1, 0, 1, 0.25));
        }
        // Chosen while the finished target still holds its slot, so the new one keeps away from its place too.
        double x = randomTargetX();
        // The World ends a dead target in its update pass; one found dead before that goes now.
        if (t) world->remove(t);
        placeTarget(i, x);
    }
}

Menu* TargetMatch::makeResults() {
    Menu* menu = new Menu(SCREEN_WIDTH / 2, SCREEN_HEIGHT / 2);
    double accuracy = shots != 0 ? hits * 100 / static_cast<double>(shots) : 0;
    menu->addOption(makeTextLine("Time's up!", 0, 40, 0.8, 1, 1, 1, 1), {0, 40, TRANSITION_SLIDE_TOP},
                    {0, 30, TRANSITION_ZOOM});
    menu->addOptionStaggered(makeTextLine(
        format("After %d seconds, your results are:", static_cast<int>(totalTime / 100)), 15, 45, 0.4, 1, 1, 1, 1));
    menu->addOptionStaggered(makeTextLine(format("%d destroyed targets", players[0]->wins), 20, 20, 0.6, 1, 1, 0, 1));
    menu->addOptionStaggered(makeTextLine(format("%d shots fired", shots), 20, 20, 0.6, 1, 0.9f, 0, 1));
    menu->addOptionStaggered(makeTextLine(format("%.1lf%% accuracy", accuracy), 20, 20, 0.6, 1, 0.8f, 0, 1));
    menu->addOption(makeTextLine("Press something to continue.", 45, 0, 0.3, 1, 1, 1, 1),
                    {40, 40, TRANSITION_SLIDE_BOTTOM}, {40, 30, TRANSITION_ZOOM});
    return menu;
}

void TargetMatch::showResults() {
    Menu* menu = makeResults();
    // Any key leaves the results; whether the quit request ended the screen makes no difference
    // here.
    waitForPlayers(menu, true);
    delete menu;
}

}  // namespace tumblast
