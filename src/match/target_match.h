#pragma once
#include "framework/entity.h"
#include "match/match.h"

namespace tumblast {

class Background;
class Menu;
class Tank;
class Target;
class TargetBoard;
class Terrain;
class TimeCounter;
class World;
struct Theme;

// Target mode: one player's invulnerable tank in the middle of the field
// shoots at three targets against the clock; every destroyed target adds
// bonus time and is replaced once it has faded away.
class TargetMatch : public Match {
public:
    enum RunResult { RUN_LEFT = 1, RUN_TIME_UP = 3 };

    // Owns the one player as a Match does.
    TargetMatch(Player** players, double totalSeconds, double bonusSeconds);
    ~TargetMatch();

    void run();
    // RUN_TIME_UP, or RUN_LEFT on Esc or when the theme cannot be loaded.
    int playMatch();
    // Counts destroyed targets and replaces those that have faded away.
    void checkTargets();
    void showResults();
    // The result screen's page, built for the caller to show and delete.
    Menu* makeResults();
    // Within 50..250 or 550..750 and 40 pixels or more from every target in its slots.
    double randomTargetX();
    // The target standing in slot i; null once it has gone, and outside a run.
    Target* target(int i) const;

    // One of the three places a target stands in.
    struct TargetSlot {
        Handle<Target> target;  // the World's; null before the run's first target
        double x = 0, y = 0;    // where it stands, kept for its replacement
        bool counted = false;   // its destruction has been counted
    };
    TargetSlot slots[3];
    // Views of the current run's World; the tank, invulnerable, is never wrecked.
    Tank* tank = nullptr;
    TargetBoard* board = nullptr;
    TimeCounter* timeCounter = nullptr;
    int hits = 0;   // targets destroyed, as the board shows them
    int shots = 0;  // releases of a charge
    double elapsed = 0;  // centiseconds of real time played while the field was shown
    double totalTime;    // centiseconds granted, bonuses included
    double bonusTime;    // centiseconds per destroyed target

private:
    // A new target at x in slot i, not counted yet.
    void placeTarget(int i, double x);
};

}  // namespace tumblast
