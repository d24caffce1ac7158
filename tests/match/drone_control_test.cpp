#include "match/drone_control.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "battlefield/bullet.h"
#include "battlefield/tank.h"
#include "battlefield/terrain.h"
#include "battlefield/world.h"
#include "framework/random.h"
#include "match/fake_bullet.h"
#include "match/player.h"
#include "match/target_test_support.h"
#include "match_test_support.h"

using namespace tumblast;
using namespace tumblast::test;

namespace {

using C = TankCommand;
using S = TankState;

// A World on level ground (height 100, surface at y 500) with tanks standing
// on it; the World owns them, as in a match.
class Field {
public:
    explicit Field(double height = 100) {
        terrain = new Terrain();
        for (double& h : terrain->heights) h = height;
        world.add(terrain);
    }
    // The controls the tests steer with are theirs and may end first.
    ~Field() {
        for (Entity* e : world.listType(TYPE_TANK)) static_cast<Tank*>(e)->control = nullptr;
    }
    Tank* addTank(double x) {
        Tank* t = new Tank(1, 0, 0, 1, x, 594 - terrain->heightAt(x));
        world.add(t);
        return t;
    }
    // One logic step of a match.
    void step(double dt) {
        world.collide();
        world.update(dt);
    }

    MessageRecorder messages;
    SettingsGuard guard;
    World world;
    Terrain* terrain;
};

// Every command the control gives, with the tank as it was asked.
class RecordingDrone : public DroneControl {
public:
    using DroneControl::DroneControl;
    struct Poll {
        S state;
        double angle, power;
        C command;
    };
    TankCommand poll(double dt) override {
        Poll p{tank->state, tank->angle, tank->power, C::None};
        p.command = DroneControl::poll(dt);
        polls.push_back(p);
        return p.command;
    }
    std::vector<Poll> polls;
};

TEST(FakeBullet, StartsWithNoLandingAndNoWorld) {
    FakeBullet p(10, 20, 1.5, -2, 3);
    EXPECT_EQ(p.x, 10);
    EXPECT_EQ(p.y, 20);
    EXPECT_EQ(p.vx, 1.5);
    EXPECT_EQ(p.vy, -2);
    EXPECT_EQ(p.step, 3);
    EXPECT_EQ(p.weight, 1);
    EXPECT_EQ(p.landX, -1);
    EXPECT_EQ(p.landY, -1);
    EXPECT_EQ(p.world, nullptr);
    EXPECT_EQ(p.getType(), TYPE_NONE);
    EXPECT_EQ(p.getDrawDepth(), -1);
    EXPECT_EQ(p.getUpdateOrder(), -1);

    p.flyUntilGround();
    EXPECT_EQ(p.landX, -1) << "no World: no flight";
    World empty;
    p.world = &empty;
    p.flyUntilGround();
    EXPECT_EQ(p.landX, -1) << "no terrain: no flight";
    EXPECT_EQ(p.x, 10);
}

// Without friction each step follows the parabola exactly, so the landing is
// the first 3-centisecond point below the surface; the walls fold the path back.
TEST(FakeBullet, FliesUntilTheGroundBouncingOffTheSides) {
    Field field;
    settings[SETTING_FRICTION] = 0;
    World world;  // physics read at construction
    Terrain* ground = new Terrain();
    for (double& h : ground->heights) h = 100;
    world.add(ground);
    double g = world.gravity;
    struct Case {
        double x, y, vx, vy;
    } cases[] = {
        {400, 480, 0, 0}, {400, 480, 1.2, -1.5}, {60, 480, -1.8, -1.6}, {700, 300, 2.0, -0.5}, {30, 497.9, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + ", " + std::to_string(c.vx));
        FakeBullet p(c.x, c.y, c.vx, c.vy, 3);
        p.world = &world;
        p.flyUntilGround();
        double t = 0;
        while (!(c.y + c.vy * t + g * t * t / 2 > 498)) t += 3;
        double unfolded = c.x + c.vx * t;
        double folded = std::fmod(std::fabs(unfolded), 1600);
        if (folded > 800) folded = 1600 - folded;
        EXPECT_NEAR(p.landX, folded, 1e-6);
        EXPECT_NEAR(p.landY, c.y + c.vy * t + g * t * t / 2, 1e-6);
        EXPECT_EQ(p.landX, p.x);
        EXPECT_EQ(p.landY, p.y);
    }
}

TEST(DroneControl, StartsWithNothingAndIsAlwaysReady) {
    DroneControl d(nullptr, 0.5);
    EXPECT_EQ(d.tank, nullptr);
    EXPECT_EQ(d.skill, 0.5);
    EXPECT_EQ(d.shotsAtTarget, 0);
    EXPECT_FALSE(d.solved);
    EXPECT_FALSE(d.planned);
    EXPECT_EQ(d.target, Handle<Tank>());
    EXPECT_EQ(d.poll(1), C::None) << "no tank";

    Field field;
    Tank* own = field.addTank(100);
    Tank* other = field.addTank(600);
    d.tank = own;
    d.shotsAtTarget = 4;
    d.solved = d.planned = true;
    d.target = handleTo(other);
    EXPECT_TRUE(d.isReady());
    EXPECT_EQ(d.shotsAtTarget, 0);
    EXPECT_FALSE(d.solved);
    EXPECT_FALSE(d.planned);
    EXPECT_EQ(d.target, Handle<Tank>());
}

TEST(DroneControl, DoesNothingAsTheLastTankOrWithNoLiveEnemy) {
    Field field;
    Tank* own = field.addTank(100);
    DroneControl d(own, 0.5);
    EXPECT_EQ(d.poll(1), C::None);
    EXPECT_EQ(d.target, Handle<Tank>());

    Tank* wreck = field.addTank(300);
    wreck->health = 0;
    EXPECT_EQ(d.poll(1), C::None) << "its only enemy is dead";
    EXPECT_EQ(d.target, Handle<Tank>());
    EXPECT_FALSE(d.solved);

    Tank loose(1, 1, 1, 1, 100, 100);  // in no World
    DroneControl outside(&loose, 0.5);
    EXPECT_EQ(outside.poll(1), C::None);
}

TEST(DroneControl, AimsAtTheNearestLiveTankTheFirstAddedOfEqualOnes) {
    Field field;
    Tank* own = field.addTank(400);
    Tank* farLeft = field.addTank(100);
    Tank* nearRight = field.addTank(600);
    Tank* nearLeft = field.addTank(200);
    DroneControl d(own, 0.5);
    d.chooseTarget();
    EXPECT_EQ(d.targetTank(), nearRight) << "added before the equally near one on the left";
    EXPECT_EQ(d.aimAngle, 25);
    nearRight->health = 0;
    d.chooseTarget();
    EXPECT_EQ(d.targetTank(), nearLeft);
    EXPECT_EQ(d.aimAngle, 155);
    nearLeft->health = -3;
    d.chooseTarget();
    EXPECT_EQ(d.targetTank(), farLeft);
    EXPECT_EQ(d.shotsAtTarget, 0);
    EXPECT_FALSE(d.solved);
}

TEST(DroneControl, ATargetStraightBelowStartsAt25AndAFailedSearchLiftsTheGun) {
    Field field;
    // Near the left wall no shell comes back to its own place.
    Tank* own = field.addTank(10);
    Tank* same = field.addTank(10);
    DroneControl d(own, 0.5);
    own->state = S::Recovering;
    EXPECT_EQ(d.poll(1), C::None);
    EXPECT_EQ(d.targetTank(), same);
    EXPECT_FALSE(d.solved) << "every shell lands right of it";
    EXPECT_EQ(d.aimAngle, 29);
    EXPECT_EQ(d.aimPower, -1);
    EXPECT_EQ(d.poll(1), C::None);
    EXPECT_EQ(d.aimAngle, 33) << "searched again at the next poll";
}

// Where a shell from the tank lands, flown as a probe at the World's step
// (a fresh control's trials fly at a frame's shortest, 1 cs).
double landing(Tank* tank, double power, double angle, double step = 1) {
    double a = angle * M_PI / 180;
    FakeBullet p(tank->x + 20 * std::cos(a), tank->y - 20 * std::sin(a), 2 * power * std::cos(a),
                 -2 * power * std::sin(a), step);
    p.world = tank->world;
    p.flyUntilGround();
    return p.landX;
}

TEST(DroneControl, TheSearchFindsThePowerThatLandsOnTheTarget) {
    Field field;
    Tank* own = field.addTank(150);
    struct Case {
        double targetX, angle;
    } cases[] = {{600, 25}, {500, 25}, {250, 25}, {700, 45}, {20, 155}, {650, 60}};
    // Trial shells fly at the step of the World's last update.
    for (double step : {1.0, 7.5}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::to_string(c.targetX) + " at " + std::to_string(step));
            DroneControl d(own, 0.5);
            d.lastStep = step;
            PowerInterval r = d.searchPower(c.targetX, c.angle, 0.005, PowerInterval{false, 0, 1.1});
            ASSERT_TRUE(r.found);
            EXPECT_NEAR(r.hi - r.lo, 0.0011, 1e-9);
            double a = landing(own, r.lo, c.angle, step), b = landing(own, r.hi, c.angle, step);
            EXPECT_LT((a - c.targetX) * (b - c.targetX), 0) << a << " " << b;
            EXPECT_LT(std::fabs(a - b), 10);
        }
    }
    // Nothing to find: beyond the reach of every shell at that angle.
    DroneControl d(own, 0.5);
    PowerInterval none = d.searchPower(400, 25, 0.005, PowerInterval{false, 0, 0.2});
    EXPECT_FALSE(none.found);
    EXPECT_EQ(none.lo, 0);
    EXPECT_EQ(none.hi, 0);
}

// A shell that just clears a tower lands far behind it: the landing jumps
// across the target there, which is no solution.
TEST(DroneControl, ALandingThatJumpsAcrossTheTargetIsNoSolution) {
    Field field;
    Tank* own = field.addTank(100);
    for (int i = 79; i <= 81; i++) field.terrain->heights[i] = 180;  // a tower at x 395 to 405
    double target = 450;
    double lo = 0;
    while (landing(own, lo + 0.0001, 30) <= target) lo += 0.0001;
    double hi = lo + 0.0001;
    double before = landing(own, lo, 30), after = landing(own, hi, 30);
    ASSERT_LT(before, 411) << "on the tower";
    ASSERT_GT(after, 480) << "the landing jumps";

    DroneControl d(own, 0.5);
    // Searched right around the jump, the finest bracket spans it.
    PowerInterval r = d.searchPower(target, 30, 0.005, PowerInterval{false, lo - 0.002, lo + 0.008});
    EXPECT_FALSE(r.found);
    EXPECT_LE(r.lo, lo + 1e-9) << "the bracket of the jump";
    EXPECT_GE(r.hi, hi - 1e-9);
    EXPECT_LT(r.hi - r.lo, 0.005);
    // Over the full range the scan goes on past the jump, to the shells that
    // come back off the right wall and pass over the target.
    PowerInterval full = d.searchPower(target, 30, 0.005, PowerInterval{false, 0, 1.1});
    ASSERT_TRUE(full.found);
    EXPECT_GT(full.lo, hi);
    double a = landing(own, full.lo, 30), b = landing(own, full.hi, 30);
    EXPECT_LT((a - target) * (b - target), 0);
    EXPECT_LT(std::fabs(a - b), 10);
    EXPECT_GT(full.lo, 0.8) << "past the bounce";
}

// A control with a solution for a live target, asked while its tank recovers:
// it only plans.
struct Planner {
    Planner(double skill, int shots, double aimAngle) : d(nullptr, skill) {
        own = field.addTank(150);
        other = field.addTank(600);
        own->state = S::Recovering;
        own->timer = 1000;
        d.tank = own;
        d.target = handleTo(other);
        d.solved = true;
        d.shotsAtTarget = shots;
        d.aimAngle = aimAngle;
        d.aimPower = 0.5;
    }
    // A shot already planned, waiting for the gun.
    void planned(double angle, double power) {
        d.planned = true;
        d.plannedAngle = angle;
        d.plannedPower = power;
    }
    Field field;
    Tank *own, *other;
    DroneControl d;
};

float factor(double spread, int v) {
    float lo = static_cast<float>(1 - spread), hi = static_cast<float>(1 + spread);
    return lo + v / 32767.0f * (hi - lo);
}

TEST(DroneControl, ScattersTheSolutionByItsSkillNarrowingWithEveryShot) {
    const int MAX = 32767;
    struct Case {
        double skill;
        int shots;
        double aimAngle;
        std::vector<int> script;
        double spread;
        int draws;  // pairs drawn until the shot lies in range
    } cases[] = {
        {1.0, 0, 25, {0, MAX}, 1.0, 1},
        {1.0, 30, 25, {0, 0}, 1.0 - 30 / 70.0, 1},
        {1.0, 65, 25, {MAX, MAX, 0, MAX}, 1.0 / 7, 2},  // 15.7 degrees is too low
        {0.02, 0, 25, {MAX, 0, 0, 0}, 0.02, 2},        // 23.7 degrees is too low
        {0.02, 2, 155, {0, MAX}, 0.02 / 7, 1},
        {0.5, 10, 155, {MAX, 1000, 0, 100}, 0.5 - 10 / 70.0, 2},  // 178 degrees is too high
        {1.0, 0, 25, {0, 0, 0, 3000}, 1.0, 2},         // no power at all is too little
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.skill) + " after " + std::to_string(c.shots) + " shots");
        Planner plan(c.skill, c.shots, c.aimAngle);
        ScriptedRandom random;
        ScriptedRandom::script = c.script;
        EXPECT_EQ(plan.d.poll(1), C::None);
        ASSERT_TRUE(plan.d.planned);
        int a = c.script[2 * c.draws - 2], p = c.script[2 * c.draws - 1];
        EXPECT_DOUBLE_EQ(plan.d.plannedAngle, 90 + (c.aimAngle - 90) * factor(c.spread, a));
        EXPECT_DOUBLE_EQ(plan.d.plannedPower, 0.5 * factor(c.spread, p));
        EXPECT_EQ(ScriptedRandom::reads, 2 * c.draws);
        EXPECT_GE(plan.d.plannedAngle, 25);
        EXPECT_LE(plan.d.plannedAngle, 155);
        EXPECT_GE(plan.d.plannedPower, 0.04);
        EXPECT_LE(plan.d.plannedPower, 1.1);

        // A plan stands until it is carried out: no more draws.
        EXPECT_EQ(plan.d.poll(1), C::None);
        EXPECT_EQ(ScriptedRandom::reads, 2 * c.draws);
    }
}

TEST(DroneControl, AnAngleThatNoScatterBringsBackIsKeptInRange) {
    Planner plan(0.02, 0, 400);  // wandered far beyond the vertical
    ScriptedRandom random({}, 0);
    plan.d.poll(1);
    EXPECT_TRUE(plan.d.planned);
    EXPECT_EQ(ScriptedRandom::reads, 2 * DroneControl::MAX_PLAN_DRAWS);
    EXPECT_EQ(plan.d.plannedAngle, 155);
    EXPECT_DOUBLE_EQ(plan.d.plannedPower, 0.5 * factor(0.02, 0)) << "the last draw";
}

// A planned shot carried out by the real tank at a steady step, from the gun
// sweeping up from its stop; the command and the tank at every poll.
struct Carried {
    Carried(double step, double angle, double power, const std::vector<double>& misses = {})
        : plan(0.5, 0, 25), d(plan.own, 0.5) {
        plan.own->state = S::Sweeping;
        plan.own->angle = 20;
        plan.own->sweepDir = 1;
        d.target = handleTo(plan.other);
        d.solved = d.planned = true;
        d.plannedAngle = angle;
        d.plannedPower = power;
        d.aimX = landing(plan.own, power, angle, step);
        d.misses = misses;
        plan.own->control = &d;
        for (int n = 0; plan.field.world.countType(TYPE_BULLET) == 0 && n < 10000; n++) plan.field.step(step);
        plan.own->control = nullptr;
        for (const RecordingDrone::Poll& p : d.polls) {
            if (p.command == C::StartCharge) chargedAt = p.angle;
            if (p.command == C::Fire) fired = p;
        }
        landed = landing(plan.own, fired.power, fired.angle, step);
    }
    Planner plan;
    RecordingDrone d;
    double chargedAt = -1;
    RecordingDrone::Poll fired{S::Sweeping, -1, -1, C::None};
    double landed = -1;
};

// The landing nearest x of the shots the tank can make from these gun angles
// with 0.8 to 1.2 times the planned power (a shell that comes back off a side
// is another solution): the charge adds 0.005 a centisecond each update.
double nearestReachable(Tank* tank, const std::vector<double>& angles, double step, double x, double power,
                        const std::vector<double>& misses = {}) {
    double best = 1e9;
    for (double angle : angles) {
        for (int n = 1; n * 0.005 * step < 1.2 * power; n++) {
            if (n * 0.005 * step < 0.8 * power) continue;
            double l = landing(tank, n * 0.005 * step, angle, step);
            bool repeat = false;
            for (double m : misses) repeat = repeat || std::fabs(l - m) < DroneControl::REPEAT_DISTANCE;
            if (!repeat) best = std::min(best, std::fabs(l - x));
        }
    }
    return best;
}

// The gun passes 20, 20 + a sweep, ...: of those near the plan the charge
// starts where a charge step lands nearest the aim point, and fires on it.
TEST(DroneControl, FiresTheReachableShotThatLandsNearestTheAimPoint) {
    struct Case {
        double step, angle, power;
    } cases[] = {{1, 40.3, 0.62}, {2.5, 33.1, 0.71}, {6, 52.4, 0.58}, {7.5, 38.2, 0.66}, {7.5, 61.7, 0.57}};
    for (const Case& c : cases) {
        SCOPED_TRACE("step " + std::to_string(c.step));
        Carried shot(c.step, c.angle, c.power);
        ASSERT_EQ(shot.fired.command, C::Fire);
        EXPECT_EQ(shot.fired.angle, shot.chargedAt);
        std::vector<double> near;
        for (double a = 20; a <= 160; a += 0.5 * c.step)
            if (std::fabs(a - c.angle) <= DroneControl::WINDOW_STEPS * 0.5 * c.step) near.push_back(a);
        EXPECT_LE(std::fabs(shot.landed - shot.d.aimX), nearestReachable(shot.plan.own, near, c.step, shot.d.aimX, c.power) + 1e-6)
            << "fired at " << shot.fired.angle << ", " << shot.fired.power;
    }
}

// However far from the plan the gun stopped, the charge ends on the step
// whose landing at that angle is nearest the aim point.
TEST(DroneControl, FiresOnTheChargeStepThatLandsNearestAtTheAngleOfTheGun) {
    for (double step : {1.0, 2.5, 7.5}) {
        for (double stoppedAt : {36.0, 40.0, 44.0}) {
            SCOPED_TRACE(std::to_string(step) + " at " + std::to_string(stoppedAt));
            Planner plan(0.5, 0, 25);
            plan.planned(40, 0.6);
            DroneControl& d = plan.d;
            d.aimX = landing(plan.own, 0.6, 40, step);
            plan.own->state = S::Charging;
            plan.own->angle = stoppedAt;
            plan.own->power = 0;
            double fired = -1;
            while (plan.own->power < 1.5 && fired < 0) {
                if (d.poll(step) == C::Fire) fired = plan.own->power;
                plan.own->power += 0.005 * step;
            }
            ASSERT_GT(fired, 0);
            double landed = landing(plan.own, fired, stoppedAt, step);
            EXPECT_LE(std::fabs(landed - d.aimX), nearestReachable(plan.own, {stoppedAt}, step, d.aimX, 0.6) + 1e-6)
                << "fired at " << fired;
            EXPECT_EQ(d.shotsAtTarget, 1);
            EXPECT_FALSE(d.planned);
            EXPECT_TRUE(d.solved) << "the next shot scatters the same solution";
        }
    }
}

// A shot that would land where a miss at the same target landed is not fired
// again: the nearest of the others is.
TEST(DroneControl, ANearestShotThatRepeatsAMissIsNotFiredAgain) {
    for (double step : {1.0, 6.0}) {
        SCOPED_TRACE(step);
        Carried first(step, 47.3, 0.64);
        ASSERT_EQ(first.fired.command, C::Fire);
        std::vector<double> misses = {first.landed};
        Carried again(step, 47.3, 0.64, misses);
        ASSERT_EQ(again.fired.command, C::Fire);
        EXPECT_GE(std::fabs(again.landed - first.landed), DroneControl::REPEAT_DISTANCE);
        std::vector<double> near;
        for (double a = 20; a <= 160; a += 0.5 * step)
            if (std::fabs(a - 47.3) <= DroneControl::WINDOW_STEPS * 0.5 * step) near.push_back(a);
        EXPECT_LE(std::fabs(again.landed - again.d.aimX),
                  nearestReachable(again.plan.own, near, step, again.d.aimX, 0.64, misses) + 1e-6);
        EXPECT_EQ(again.d.misses.size(), 2u) << "the new miss is remembered";
    }
}

// Whatever the steps, and however they change, the charge starts near the
// plan in the gun's first pass over it.
TEST(DroneControl, StartsTheChargeInTheFirstPassOverThePlanAtAnyStep) {
    std::vector<std::vector<double>> runs = {{1}, {2.5}, {7.5}, {7.5, 1}, {1, 1, 1, 7.5}, {3, 6.25, 1.5, 5}};
    for (const std::vector<double>& steps : runs) {
        SCOPED_TRACE(steps.size());
        Planner plan(0.5, 0, 25);
        plan.planned(80.3, 0.75);
        plan.d.aimX = landing(plan.own, 0.75, 80.3, steps[0]);
        Tank* own = plan.own;
        own->control = &plan.d;
        own->state = S::Sweeping;
        own->sweepDir = 1;
        own->angle = 20;
        size_t n = 0;
        while (own->state == S::Sweeping && own->sweepDir == 1) plan.field.step(steps[n++ % steps.size()]);
        EXPECT_EQ(own->state, S::Charging);
        EXPECT_NEAR(own->angle, 80.3, 3 * 0.5 * 7.5);
        own->control = nullptr;
    }
}

// The computer player steering a real tank at a stand-in enemy that never
// shoots back, step by step as in a match.
TEST(DroneControl, AimsChargesAndFiresAShellThatLandsOnTheEnemy) {
    Field field;
    ScriptedRandom random;  // scatter factors as near 1 as the source gives
    Tank* own = field.addTank(150);
    Tank* enemy = field.addTank(600);
    enemy->invulnerable = true;  // stays a target after the hit
    RecordingDrone d(own, 0.02);
    own->control = &d;
    d.tank = own;

    int steps = 0;
    while (field.world.countType(TYPE_BULLET) == 0 && steps < 5000) {
        field.step(1);
        steps++;
    }
    ASSERT_EQ(field.world.countType(TYPE_BULLET), 1);
    EXPECT_EQ(d.targetTank(), enemy);
    EXPECT_EQ(d.shotsAtTarget, 1);

    double plannedAngle = -1, plannedPower = -1;
    size_t charge = 0, fire = 0;
    for (size_t i = 0; i < d.polls.size(); i++) {
        const RecordingDrone::Poll& p = d.polls[i];
        if (p.command == C::StartCharge) charge = i;
        if (p.command == C::Fire) fire = i;
        EXPECT_TRUE(p.command == C::None || p.command == C::StartCharge || p.command == C::Fire);
    }
    ASSERT_GT(fire, charge);
    ASSERT_GT(charge, 0u);
    // The charge began in the first poll that found the gun near the plan and
    // the shot in the first that found the power reached.
    EXPECT_EQ(d.polls[charge].state, S::Sweeping);
    EXPECT_EQ(d.polls[fire].state, S::Charging);
    plannedAngle = d.polls[charge].angle;
    plannedPower = d.polls[fire].power;
    for (size_t i = 0; i < charge; i++) EXPECT_EQ(d.polls[i].command, C::None);
    for (size_t i = charge + 1; i < fire; i++) {
        EXPECT_EQ(d.polls[i].command, C::None);
        EXPECT_EQ(d.polls[i].state, S::Charging);
        EXPECT_LT(d.polls[i].power, plannedPower);
    }
    EXPECT_GT(plannedAngle, 25 - 0.5);
    EXPECT_LT(plannedAngle, 45) << "a low shot to the right";

    // While it recovers the next shot is planned from the same solution.
    field.step(1);
    EXPECT_EQ(own->state, S::Recovering);
    EXPECT_TRUE(d.planned);
    EXPECT_TRUE(d.solved);
    EXPECT_NE(d.plannedAngle, plannedAngle);

    // The shell flies and explodes on the enemy.
    own->control = nullptr;
    while (field.world.countType(TYPE_BULLET) == 1 && steps < 10000) {
        field.step(1);
        steps++;
    }
    ASSERT_EQ(field.world.countType(TYPE_EXPLOSION), 1);
    Entity* blast = field.world.listType(TYPE_EXPLOSION).front();
    EXPECT_TRUE(enemy->hitTest(blast->x, blast->y)) << blast->x << ", " << blast->y;
}

TEST(DroneControl, AChargeBegunWhenTheTargetDiesStillEndsInItsShot) {
    Field field;
    ScriptedRandom random;
    Tank* own = field.addTank(150);
    Tank* nearEnemy = field.addTank(400);
    Tank* farEnemy = field.addTank(700);
    RecordingDrone d(own, 0.3);
    own->control = &d;
    d.tank = own;

    int steps = 0;
    while (own->state != S::Charging && steps < 5000) {
        field.step(1);
        steps++;
    }
    ASSERT_EQ(own->state, S::Charging);
    ASSERT_EQ(d.targetTank(), nearEnemy);
    double oldAimPower = d.aimPower, oldPlan = d.plannedPower;
    nearEnemy->health = 0;

    while (field.world.countType(TYPE_BULLET) == 0 && steps < 5000) {
        field.step(1);
        steps++;
    }
    ASSERT_EQ(field.world.countType(TYPE_BULLET), 1);
    const RecordingDrone::Poll& shot = d.polls.back();
    EXPECT_EQ(shot.command, C::Fire);
    double landed = landing(own, shot.power, shot.angle), oldAim = d.aimX;
    EXPECT_LE(std::fabs(landed - oldAim), nearestReachable(own, {shot.angle}, 1, oldAim, oldPlan) + 1e-6)
        << "fired nearest the old plan's aim point";
    EXPECT_EQ(d.targetTank(), farEnemy);
    EXPECT_EQ(d.shotsAtTarget, 1);
    EXPECT_TRUE(d.solved) << "solved for the new target";
    EXPECT_GT(d.aimPower, oldAimPower) << "a longer shot";
    EXPECT_FALSE(d.planned);
    field.step(1);
    EXPECT_TRUE(d.planned) << "the next shot is planned for the new target";
}

}  // namespace

namespace {

// Two rounds with no result screen between them, which would have made the
// computer player forget its target: the tank it aimed at ended with the first
// round's World, and in the second it aims at a tank of the new one.
TEST(DroneControl, ATargetGoneWithItsRoundIsNoTargetInTheNext) {
    MessageRecorder messages;
    Player computer("Red", 1, 0, 0, 1, new DroneControl(nullptr, 0.5));
    Player rival("Blue", 0, 0.4f, 1, 1, new ScriptedControl);
    DroneControl& d = *static_cast<DroneControl*>(computer.control);
    for (int round = 0; round < 2; round++) {
        SCOPED_TRACE(round);
        World world;
        Terrain* ground = new Terrain;
        for (double& h : ground->heights) h = 100;
        world.add(ground);
        Tank* own = computer.createTank();
        Tank* enemy = rival.createTank();
        own->x = 150;
        enemy->x = 450 + 200 * round;
        own->y = enemy->y = 494;
        own->state = S::Recovering;  // it only aims
        own->timer = 1000;
        world.add(own);
        world.add(enemy);
        world.update(1);
        EXPECT_EQ(d.targetTank(), enemy);
        EXPECT_TRUE(d.solved);
    }
    EXPECT_EQ(d.tank, nullptr) << "let go of as the last round's World ended";
}

}  // namespace
