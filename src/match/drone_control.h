#pragma once
#include "battlefield/tank_control.h"
#include <vector>

#include "framework/entity.h"
#include "match/power_interval.h"

namespace tumblast {

// The computer player: aims at the nearest other live tank, finds the power
// that lands a shell there by flying trial shells, scatters that solution by
// its skill, and of the shots its sweeping gun and charge can really make
// fires the one that lands nearest where the scattered shot would.
class DroneControl : public TankControl {
public:
    // skill: the relative spread of the first shot at a target, 1.0 (weakest) to 0.02 (best).
    DroneControl(Tank* tank, double skill);

    TankCommand poll(double dt) override;
    // Always ready; forgets its target and solution.
    bool isReady() override;

    void chooseTarget();
    // The tank aimed at while the World of the control's own tank holds it, else null.
    Tank* targetTank() const;
    void aimStep(double targetX);
    PowerInterval searchPower(double targetX, double angle, double tolerance, PowerInterval interval);

    // The scattered shot is drawn again until it lies in range; after this
    // many draws the last one is brought into range instead.
    static const int MAX_PLAN_DRAWS = 1000;
    // A landing this near (px) a miss at the same target would be that miss again.
    static constexpr double REPEAT_DISTANCE = 1.0;
    // Sweep positions either side of the planned angle where a charge may start.
    static const int WINDOW_STEPS = 3;
    // Repeated misses widen that window by a sweep step each, up to this many.
    static const int MAX_WIDENING = 6;
    // Charge steps looked at past one that lands farther off.
    static const int LOOK_AHEAD = 3;
    // Trial shells a poll may fly besides a search: as many as three plain searches.
    static const int PROBES_PER_POLL = 99;

    double skill;
    int shotsAtTarget = 0;
    bool solved = false;
    bool planned = false;
    double aimAngle = 0;  // degrees, 0 right and 90 up
    double aimPower = -1;
    double plannedAngle = 0;
    double plannedPower = 0;
    // Resolved by the World, so a target gone with an ended round reads as none.
    Handle<Tank> target;
    // The step of the World's last update (a frame's shortest before the first).
    double lastStep = 1;
    // Where the planned shot lands: the point aimed at.
    double aimX = 0;
    // Where the shots at the current target landed.
    std::vector<double> misses;
    int widening = 0;
    // The power of the nearest reachable charge step when the charge began.
    double chargeGoal = 0;

    // Trial shells fly at the step of the World's last update.
    double landingX(double power, double angle);

private:
    // The charge step from a gun angle whose landing is nearest the aim point.
    struct Reach {
        double angle, power, landing, error;
        bool blocked;  // a nearer step would repeat a miss
    };
    Reach nearestStep(double angle, double seedPower);
    // Distance from the aim point; a repeated miss counts as far off.
    double aimError(double landing) const;
    TankCommand sweep();
    TankCommand charge();
    double chargeError(double power);
    TankCommand fire();
    void planShot();

    // Nearest steps of the current plan, from gun angles met so far.
    std::vector<Reach> reaches;
    double reachStep = 0;
    // Charge steps of the current charge flown so far.
    std::vector<Reach> charged;
    int probes = 0;  // flown in this poll
};

}  // namespace tumblast
