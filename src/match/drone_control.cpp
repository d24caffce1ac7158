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
// Added to the error of a landing that repeats a miss: farther than any other.
const double REPEAT_PENALTY = 10000;
}

DroneControl::DroneControl(Tank* tank_, double skill_) : skill(skill_) { tank = tank_; }

TankCommand DroneControl::poll(double dt) {
    if (!tank || !tank->world) return TankCommand::None;
    lastStep = dt;
    probes = 0;
    if (tank->world->countType(TYPE_TANK) == 1) return TankCommand::None;
    Tank* aimedAt = targetTank();
    if (!aimedAt || !aimedAt->isAlive()) {
        chooseTarget();
        aimedAt = targetTank();
        if (!aimedAt) return TankCommand::None;
    }
    // A poll that searches flies nothing more.
    if (!solved) {
        aimStep(aimedAt->x);
        return TankCommand::None;
    }
    if (!planned) planShot();

    switch (tank->state) {
        case TankState::Sweeping:
            return sweep();
        case TankState::Charging:
            return charge();
        default:
            return TankCommand::None;
    }
}

// Of the gun's next positions near the plan, predicted at the last step, the
// charge starts at the one whose best step lands nearest; each poll looks
// again. Half the window is three sweeps of the step, so no update carries the
// gun past the plan unseen.
TankCommand DroneControl::sweep() {
    double step = lastStep;
    if (step != reachStep) {
        reaches.clear();
        reachStep = step;
    }
    double half = (WINDOW_STEPS + widening) * 0.5 * step;
    double lo = plannedAngle - half, hi = plannedAngle + half;
    double angle = tank->angle;
    if (angle < lo || angle > hi) return TankCommand::None;
    Reach best = nearestStep(angle, plannedPower);
    bool blocked = best.blocked, now = true;
    double ahead = angle;
    int dir = tank->sweepDir;
    // As the tank sweeps, turning at the stops.
    for (int n = 0; n < 4 * (WINDOW_STEPS + MAX_WIDENING) && probes < PROBES_PER_POLL; n++) {
        Tank::sweep(ahead, dir, step);
        if (ahead < lo || ahead > hi) break;
        Reach r = nearestStep(ahead, plannedPower);
        blocked = blocked || r.blocked;
        if (r.error < best.error) {
            best = r;
            now = false;
        }
    }
    if (!now) return TankCommand::None;
    if (blocked && widening < MAX_WIDENING) widening++;
    chargeGoal = best.power;
    charged.clear();
    return TankCommand::StartCharge;
}

// Fires on the step whose landing, at the angle the gun stopped, is nearest:
// now, unless one of the next few steps lands nearer.
TankCommand DroneControl::charge() {
    double power = tank->power, add = 0.005 * lastStep;
    if (power < 1.5 && power + LOOK_AHEAD * add < chargeGoal) return TankCommand::None;
    double error = chargeError(power);
    if (power >= 1.5) return fire();
    for (int k = 1; k <= LOOK_AHEAD; k++)
        if (chargeError(power + k * add) < error) return TankCommand::None;
    return fire();
}

double DroneControl::chargeError(double power) {
    for (const Reach& r : charged)
        if (r.power == power) return r.error;
    double landing = landingX(power, tank->angle);
    charged.push_back(Reach{tank->angle, power, landing, aimError(landing), false});
    return charged.back().error;
}

TankCommand DroneControl::fire() {
    for (const Reach& r : charged)
        if (r.power == tank->power) misses.push_back(r.landing);
    shotsAtTarget++;
    planned = false;
    return TankCommand::Fire;
}

double DroneControl::aimError(double landing) const {
    double error = std::fabs(landing - aimX);
    for (double m : misses)
        if (std::fabs(landing - m) < REPEAT_DISTANCE) return error + REPEAT_PENALTY;
    return error;
}

DroneControl::Reach DroneControl::nearestStep(double angle, double seedPower) {
    for (const Reach& r : reaches)
        if (r.angle == angle) return r;
    double unit = 0.005 * lastStep;
    // The charge grows no more from 1.5 on.
    int top = static_cast<int>(std::ceil(1.5 / unit));
    double nearestRepeat = HUGE_VAL;
    auto at = [&](int n) {
        double power = n * unit, landing = landingX(power, angle), error = aimError(landing);
        if (error > REPEAT_PENALTY) nearestRepeat = std::min(nearestRepeat, error - REPEAT_PENALTY);
        return Reach{angle, power, landing, error, false};
    };
    // Downhill from the seed, looking a few charge steps past each rise.
    int n = std::clamp(static_cast<int>(std::lround(seedPower / unit)), 1, top);
    Reach best = at(n);
    for (int dir : {1, -1}) {
        bool moved = false;
        for (int m = n, k = 1; k <= LOOK_AHEAD && probes < PROBES_PER_POLL; k++) {
            int next = m + k * dir;
            if (next < 1 || next > top) break;
            Reach r = at(next);
            if (r.error < best.error) {
                best = r;
                m = next;
                k = 0;
                moved = true;
            }
        }
        if (moved) break;
    }
    best.blocked = nearestRepeat < std::fabs(best.landing - aimX);
    reaches.push_back(best);
    return best;
}

bool DroneControl::isReady() {
    misses.clear();
    widening = 0;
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
    misses.clear();
    widening = 0;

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
    FakeBullet probe(tank->x + 20 * dx, tank->y + 20 * dy, 2 * power * dx, 2 * power * dy, lastStep);
    probe.world = tank->world;
    probe.flyUntilGround();
    probes++;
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
    aimX = landingX(plannedPower, plannedAngle);
    reaches.clear();
}

}  // namespace tumblast
