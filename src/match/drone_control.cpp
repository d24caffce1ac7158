#include "match/drone_control.h"

#include <algorithm>
#include <cmath>

#include "battlefield/entity_type.h"
#include "battlefield/tank.h"
#include "battlefield/world.h"
#include "framework/random.h"
#include "match/fake_bullet.h"

namespace tumblast {

namespace {
const double PI = 3.14159265358979323846;
}

DroneControl::DroneControl(Tank* tank_, double skill_) : skill(skill_) { tank = tank_; }

TankCommand DroneControl::poll(double dt) {
    if (!tank || !tank->world) return TankCommand::None;
    // A sweep that steps over the half-degree window would miss it on every
    // pass while the steps keep their size, so a step across the plan counts
    // too: one of at most the sweep's 0.5 degree per centisecond.
    bool sweptAcross = sweptSinceLastPoll && std::fabs(tank->angle - angleAtLastPoll) <= 0.5 * lastStep + 1e-9;
    double from = angleAtLastPoll;
    sweptSinceLastPoll = tank->state == TankState::Sweeping;
    angleAtLastPoll = tank->angle;
    lastStep = dt;
    if (tank->world->countType(TYPE_TANK) == 1) return TankCommand::None;
    Tank* aimedAt = targetTank();
    if (!aimedAt || !aimedAt->isAlive()) {
        chooseTarget();
        aimedAt = targetTank();
        if (!aimedAt) return TankCommand::None;
    }
    if (!solved) {
        aimStep(aimedAt->x);
        if (!solved) return TankCommand::None;
    }
    if (!planned) planShot();

    switch (tank->state) {
        case TankState::Sweeping:
            if (std::fabs(tank->angle - plannedAngle) < 0.5) return TankCommand::StartCharge;
            if (sweptAcross && (from - plannedAngle) * (tank->angle - plannedAngle) < 0) return TankCommand::StartCharge;
            return TankCommand::None;
        case TankState::Charging:
            if (tank->power >= plannedPower) {
                shotsAtTarget++;
                planned = false;
                return TankCommand::Fire;
            }
            return TankCommand::None;
        default:
            return TankCommand::None;
    }
}

bool DroneControl::isReady() {
    sweptSinceLastPoll = false;
    shotsAtTarget = 0;
    solved = false;
    planned = false;
    target = Handle<Tank>();
    return true;
}

Tank* DroneControl::targetTank() const { return tank && tank->world ? tank->world->find(target) : nullptr; }

void DroneControl::chooseTarget() {
    target = Handle<Tank>();
    // A charge already begun still ends in its planned shot.
    if (planned && tank->state != TankState::Charging) planned = false;
    solved = false;
    shotsAtTarget = 0;

    double best = 100000000;
    Tank* nearest = nullptr;
    for (Entity* e : tank->world->listType(TYPE_TANK)) {
        if (e == tank || !e->isAlive()) continue;
        double dx = e->x - tank->x, dy = e->y - tank->y;
        double d = dx * dx + dy * dy;
        if (d < best) {
            best = d;
            nearest = static_cast<Tank*>(e);
        }
    }
    target = handleTo(nearest);
    if (nearest) aimAngle = nearest->x < tank->x ? 155 : 25;
}

void DroneControl::aimStep(double targetX) {
    double direction = targetX < tank->x ? -1 : 1;
    aimPower = -1;
    PowerInterval r = searchPower(targetX, aimAngle, 0.005, PowerInterval{false, 0, 1.1});
    if (r.found)
        aimPower = (r.lo + r.hi) / 2;
    else
        aimAngle += 4 * direction;  // lifts the gun towards the vertical
    if (aimPower > 0) solved = true;
}

PowerInterval DroneControl::searchPower(double targetX, double angle, double tolerance, PowerInterval interval) {
    double lo = interval.lo, hi = interval.hi;
    double landed[11];
    for (int i = 0; i <= 10; i++) landed[i] = landingX(lo + i * (hi - lo) / 10, angle);
    for (int k = 0; k < 10; k++) {
        if (!((landed[k] - targetX) * (landed[k + 1] - targetX) < 0)) continue;
        double a = lo + k * (hi - lo) / 10, b = lo + (k + 1) * (hi - lo) / 10;
        // Landings far apart across the finest bracket mean a jump, not a pass over the target.
        if (std::fabs(a - b) <= tolerance) return PowerInterval{std::fabs(landed[k] - landed[k + 1]) < 10, a, b};
        PowerInterval r = searchPower(targetX, angle, tolerance, PowerInterval{false, a, b});
        if (r.found) return r;
    }
    return PowerInterval{false, 0, 0};
}

double DroneControl::landingX(double power, double angle) {
    double a = angle * PI / 180;
    double dx = std::cos(a), dy = -std::sin(a);
    FakeBullet probe(tank->x + 20 * dx, tank->y + 20 * dy, 2 * power * dx, 2 * power * dy, 3.0);
    probe.world = tank->world;
    probe.flyUntilGround();
    return probe.landX;
}

void DroneControl::planShot() {
    double spread = std::max(skill / 7, skill - shotsAtTarget / 70.0);
    float low = static_cast<float>(1 - spread), high = static_cast<float>(1 + spread);
    for (int draws = 1;; draws++) {
        plannedAngle = 90 + (aimAngle - 90) * randomFloat(low, high);
        plannedPower = aimPower * randomFloat(low, high);
        if (plannedAngle >= 25 && plannedAngle <= 155 && plannedPower >= 0.04 && plannedPower <= 1.1) break;
        if (draws == MAX_PLAN_DRAWS) {
            plannedAngle = std::clamp(plannedAngle, 25.0, 155.0);
            plannedPower = std::clamp(plannedPower, 0.04, 1.1);
            break;
        }
    }
    planned = true;
}

}  // namespace tumblast
