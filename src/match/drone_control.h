#pragma once
#include "battlefield/tank_control.h"
#include "framework/entity.h"
#include "match/power_interval.h"

namespace tumblast {

// The computer player: aims at the nearest other live tank, finds the power
// that lands a shell there by flying trial shells, scatters that solution by
// its skill, and charges and fires when the sweeping gun passes the angle.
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
    // The gun's angle at the previous poll, whether the tank swept from it in
    // the update since, and that update's step.
    double angleAtLastPoll = 0;
    bool sweptSinceLastPoll = false;
    double lastStep = 0;

private:
    void planShot();
    // Where a shell from the tank at this power and gun angle meets the ground.
    double landingX(double power, double angle);
};

}  // namespace tumblast
