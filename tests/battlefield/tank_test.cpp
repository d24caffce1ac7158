#include "battlefield/tank.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "battlefield/bullet.h"
#include "battlefield/explosion.h"
#include "battlefield/ground_debris.h"
#include "battlefield/shield.h"
#include "battlefield/smoke_trail.h"
#include "battlefield/text_float.h"
#include "battlefield/world.h"
#include "battlefield_test_support.h"
#include "framework/sound_mixer.h"
#include "platform/sound_capture.h"
#include "platform/sound_library.h"
#include "tank_test_support.h"

using namespace tumblast;
using test::ScriptedControl;

namespace {

// Keeps the entities of allList that are of type T, in the order allList gives them.
template <class T>
std::vector<T*> all(World& world) {
    std::vector<T*> found;
    for (Entity* e : allList(world))
        if (T* t = dynamic_cast<T*>(e)) found.push_back(t);
    return found;
}

// Tanks in a World, each steered by its own script; no sound mixer.
class TankField : public testing::Test {
protected:
    void SetUp() override {
        // No mixer, so tanks make no sound here. The settings fix the numbers the tests expect:
        // shield_time 2 gives a shield life of 40 and a recovery of 120, down_time 2 gives a
        // recovery of 200, smoke detail 3 gives a spacing of 2 pixels, and debris detail 3 gives
        // 45 pieces.
        ASSERT_EQ(soundMixer, nullptr);
        settings[SETTING_SHIELD_TIME] = 2;
        settings[SETTING_DOWN_TIME] = 2;
        settings[SETTING_SMOKE_DETAIL] = 3;
        settings[SETTING_DEBRIS_DETAIL] = 3;
    }
    void TearDown() override { EXPECT_TRUE(messages.messages().empty()); }

    Tank* tank(double x = 400, double y = 300, float r = 1, float g = 0, float b = 0) {
        // The fixture owns the control and the World owns the tank; control->tank is set so that
        // the tank can clear it as it ends.
        Tank* t = new Tank(r, g, b, 1, x, y);
        controls.emplace_back(new ScriptedControl);
        t->control = controls.back().get();
        t->control->tank = t;
        world.add(t);
        return t;
    }
    ScriptedControl& script(Tank* t) { return *static_cast<ScriptedControl*>(t->control); }
    // Queues one command and updates only this tank, not the World, so no other entity moves.
    void command(Tank* t, TankCommand c, double dt = 1) {
        script(t).commands.push_back(c);
        t->update(dt);
    }

    test::SettingsGuard guard;
    test::MessageRecorder messages;
    std::vector<std::unique_ptr<ScriptedControl>> controls;
    World world;  // goes first: its tanks let go of their controls as they end
};

TEST_F(TankField, StartsSweepingAtARandomAngleWithFullHealth) {
    struct Case {
        int random;
        double angle;
    };
    // The angle is 20 + 140 × r / 32767, so 0 gives 20, 32767 gives 160 and 16384 gives about 90.
    for (Case c : {Case{0, 20}, Case{32767, 160}, Case{16384, 20 + 140 * 16384 / 32767.0}}) {
        test::ScriptedRandom random({c.random});
        Tank t(0, 0.4f, 1, 1, 120, 250);
        EXPECT_EQ(test::ScriptedRandom::reads, 1) << "one draw";
        EXPECT_NEAR(t.angle, c.angle, 1e-4);
        EXPECT_EQ(t.x, 120);
        EXPECT_EQ(t.y, 250);
        // The light colour lies halfway to white: (0 + 1) / 2 = 0.5 and (0.4 + 1) / 2 = 0.7.
        const float color[4] = {0, 0.4f, 1, 1}, light[4] = {0.5f, 0.7f, 1, 1}, smoke[4] = {1, 1, 1, 1};
        for (int i = 0; i < 4; i++) {
            EXPECT_FLOAT_EQ(t.color[i], color[i]);
            EXPECT_FLOAT_EQ(t.lightColor[i], light[i]);
            EXPECT_FLOAT_EQ(t.smokeColor[i], smoke[i]);
        }
        EXPECT_EQ(t.health, 100);
        EXPECT_EQ(t.state, TankState::Sweeping);
        EXPECT_EQ(t.power, 0);
        EXPECT_EQ(t.sweepDir, 1);
        EXPECT_FALSE(t.invulnerable);
        EXPECT_EQ(t.control, nullptr);
        EXPECT_EQ(t.world, nullptr);
    }
}

TEST_F(TankField, AliveWhileItHasHealth) {
    Tank* t = tank();
    for (double health : {100.0, 0.01, 0.0, -5.0}) {
        t->health = health;
        EXPECT_EQ(t->isAlive(), health > 0) << health;
    }
}

// One update with dt 2, from angle 100 with sweepDir +1; shield_time 2, down_time 2.
struct CommandCase {
    TankState from;
    int command;
    TankState to;
    double power, angle, timer;
    int shells, shields;
    double health;
};

const TankState SW = TankState::Sweeping, CH = TankState::Charging, RE = TankState::Recovering,
                SL = TankState::SlowCharging;
// Commands are given as ints and cast to TankCommand, so the rows with 7 and −1 show that unlisted
// values act like NONE.
const int NONE = 0, CHARGE = 1, FIRE = 2, SHIELD = 3, SLOW = 4;

// Charging and slow charging start with power 0.5, recovering with timer 50.
const CommandCase commandCases[] = {
    {SW, NONE, SW, 0, 101, 0, 0, 0, 100},
    {SW, CHARGE, CH, 0.01, 100, 0, 0, 0, 100},  // charges in the same update
    {SW, FIRE, SW, 0, 101, 0, 0, 0, 100},
    {SW, SHIELD, RE, 0, 100.4, 118, 0, 1, 98},
    {SW, SLOW, SL, 0.002, 100, 0, 0, 0, 100},
    {SW, 7, SW, 0, 101, 0, 0, 0, 100},
    {CH, NONE, CH, 0.51, 100, 0, 0, 0, 100},
    {CH, CHARGE, CH, 0.51, 100, 0, 0, 0, 100},
    {CH, FIRE, RE, 0, 100.4, 198, 1, 0, 100},
    {CH, SHIELD, RE, 0, 100.4, 118, 0, 1, 98},  // the charge is lost, nothing fired
    {CH, SLOW, CH, 0.51, 100, 0, 0, 0, 100},
    {CH, -1, CH, 0.51, 100, 0, 0, 0, 100},
    {RE, NONE, RE, 0, 100.4, 48, 0, 0, 100},
    {RE, CHARGE, RE, 0, 100.4, 48, 0, 0, 100},
    {RE, FIRE, RE, 0, 100.4, 48, 0, 0, 100},
    {RE, SHIELD, RE, 0, 100.4, 48, 0, 0, 100},
    {RE, SLOW, RE, 0, 100.4, 48, 0, 0, 100},
    {SL, NONE, SL, 0.502, 100, 0, 0, 0, 100},
    {SL, CHARGE, CH, 0.51, 100, 0, 0, 0, 100},  // the slow charge is kept
    {SL, FIRE, SL, 0.502, 100, 0, 0, 0, 100},
    {SL, SHIELD, RE, 0, 100.4, 118, 0, 1, 98},
    {SL, SLOW, SL, 0.502, 100, 0, 0, 0, 100},
};

TEST_F(TankField, ObeysEachCommandByItsState) {
    for (const CommandCase& c : commandCases) {
        SCOPED_TRACE("state " + std::to_string(static_cast<int>(c.from)) + ", command " +
                     std::to_string(c.command));
        ScriptedControl control;
        // A fresh World for each case, so the shells and shields counted are this case's alone.
        World field;
        Tank& t = *new Tank(1, 0, 0, 1, 400, 300);
        field.add(&t);
        t.control = &control;
        t.state = c.from;
        t.angle = 100;
        t.power = c.from == CH || c.from == SL ? 0.5 : 0;
        t.timer = c.from == RE ? 50 : 0;
        control.commands.push_back(static_cast<TankCommand>(c.command));
        t.update(2);

        EXPECT_EQ(control.polls, std::vector<double>{2}) << "polled once with the step";
        EXPECT_EQ(t.state, c.to);
        EXPECT_NEAR(t.power, c.power, 1e-12);
        EXPECT_NEAR(t.angle, c.angle, 1e-12);
        EXPECT_NEAR(t.timer, c.timer, 1e-12);
        EXPECT_EQ(field.countType(TYPE_BULLET), c.shells);
        EXPECT_EQ(field.countType(TYPE_SHIELD), c.shields);
        EXPECT_EQ(t.health, c.health);
    }
}

TEST_F(TankField, WithoutAControlItJustSweeps) {
    Tank* t = tank();
    t->control = nullptr;
    t->angle = 50;
    // With no control it only sweeps: 50 + 0.5 × 4 = 52.
    t->update(4);
    EXPECT_EQ(t->state, TankState::Sweeping);
    EXPECT_DOUBLE_EQ(t->angle, 52);
}

TEST_F(TankField, TheGunTurnsAtTheEndsOfItsSweepAndStopsThereWhileRecovering) {
    struct Case {
        TankState state;
        double angle;
        int dir;
        double dt, endAngle;
        int endDir;
    };
    // Sweeping past an end reflects: 159.8 + 0.5 = 160.3 becomes 159.7 and the direction flips.
    // Reaching 160 exactly neither flips nor reflects. Recovering drifts at 0.2 per centisecond
    // and stops at the end without turning.
    for (Case c : {Case{SW, 159.8, 1, 1, 159.7, -1}, Case{SW, 20.2, -1, 1, 20.3, 1}, Case{SW, 159.5, 1, 1, 160, 1},
                   Case{SW, 20.5, -1, 1, 20, -1}, Case{SW, 100, -1, 10, 95, -1}, Case{RE, 159.9, 1, 1, 160, 1},
                   Case{RE, 20.1, -1, 1, 20, -1}, Case{RE, 100, -1, 10, 98, -1}}) {
        Tank* t = tank();
        t->state = c.state;
        // A long timer keeps recovery from ending inside the update.
        t->timer = 1000;
        t->angle = c.angle;
        t->sweepDir = c.dir;
        t->update(c.dt);
        EXPECT_NEAR(t->angle, c.endAngle, 1e-9) << c.angle << " " << c.dir;
        EXPECT_EQ(t->sweepDir, c.endDir) << c.angle << " " << c.dir;
    }
}

TEST_F(TankField, ChargingStopsNearOneAndAHalfAndNeverFiresByItself) {
    for (auto [state, rate] : {std::pair{CH, 0.005}, {SL, 0.001}}) {
        Tank* t = tank();
        t->state = state;
        // Power grows only while it is below 1.5, so 1.4999 takes one more step past 1.5 and then
        // stays there.
        t->power = 1.4999;
        t->update(1);
        EXPECT_NEAR(t->power, 1.4999 + rate, 1e-12);
        for (int i = 0; i < 100; i++) t->update(1);
        EXPECT_NEAR(t->power, 1.4999 + rate, 1e-12) << "no more growth past 1.5";
        EXPECT_EQ(t->state, state);
    }
    EXPECT_EQ(world.countType(TYPE_BULLET), 0);
}

TEST_F(TankField, FiresAShellAlongTheBarrelWithItsSmoke) {
    struct Case {
        double angle, power;
        int endDir;  // drifts away from the vertical, from 90 towards 20
    };
    for (Case c : {Case{90, 1, -1}, Case{135, 1.5, 1}, Case{45, 0.4, -1}, Case{90.01, 0.7, 1}}) {
        SCOPED_TRACE(c.angle);
        ScriptedControl control;
        World field;
        Tank& t = *new Tank(1, 0, 0, 1, 400, 300);
        field.add(&t);
        t.control = &control;
        t.state = CH;
        t.angle = c.angle;
        t.power = c.power - 0.005;  // the charge grows once more before the shot
        control.commands = {TankCommand::None, TankCommand::Fire};
        t.update(1);
        t.update(1);

        auto shells = all<Bullet>(field);
        ASSERT_EQ(shells.size(), 1u);
        Bullet* b = shells[0];
        double a = c.angle * M_PI / 180;
        // The shell starts 20 pixels along the barrel and moves at 2 × power; screen y grows
        // downward, hence the minus signs.
        EXPECT_NEAR(b->x, 400 + 20 * std::cos(a), 1e-9);
        EXPECT_NEAR(b->y, 300 - 20 * std::sin(a), 1e-9);
        EXPECT_NEAR(b->vx, 2 * c.power * std::cos(a), 1e-9);
        EXPECT_NEAR(b->vy, -2 * c.power * std::sin(a), 1e-9);
        EXPECT_EQ(b->weight, 1);
        EXPECT_TRUE(b->isAlive());

        // Above 90 the drift is +1 and at 90 or below it is −1, which is why 90.01 and 90 part
        // ways.
        EXPECT_EQ(t.sweepDir, c.endDir);
        EXPECT_EQ(t.state, RE);
        EXPECT_EQ(t.power, 0);
        EXPECT_NEAR(t.angle, c.angle + 0.2 * c.endDir, 1e-9) << "drifts in the same update";
    }
}

TEST_F(TankField, AtNinetyDegreesTheShellGoesStraightUp) {
    Tank* t = tank(250, 400);
    t->state = CH;
    t->angle = 90;
    t->power = 1;
    command(t, TankCommand::Fire);
    auto shells = all<Bullet>(world);
    ASSERT_EQ(shells.size(), 1u);
    EXPECT_NEAR(shells[0]->x, 250, 1e-12);
    EXPECT_NEAR(shells[0]->y, 380, 1e-12);
    EXPECT_NEAR(shells[0]->vx, 0, 1e-12);
    EXPECT_NEAR(shells[0]->vy, -2, 1e-12);
    EXPECT_EQ(t->sweepDir, -1);
    // After the shot the angle drifts 0.2 away from the vertical, to 89.8.
    EXPECT_DOUBLE_EQ(t->angle, 89.8);
}

TEST_F(TankField, EachShellGetsSmokeByTheDetailSetting) {
    for (int detail : {0, 1, 2, 3}) {
        settings[SETTING_SMOKE_DETAIL] = detail;
        ScriptedControl control;
        World field;
        Tank& t = *new Tank(1, 0, 0, 1, 400, 300);
        field.add(&t);
        t.control = &control;
        t.state = CH;
        control.commands = {TankCommand::Fire};
        t.update(1);
        auto trails = all<SmokeTrail>(field);
        ASSERT_EQ(trails.size(), detail > 0 ? 1u : 0u) << detail;
        if (detail == 0) continue;
        SmokeTrail* s = trails[0];
        EXPECT_EQ(field.find(s->source), all<Bullet>(field).at(0));
        // The spacing is 6 / detail pixels, stored squared; detail 0 gives no trail at all.
        EXPECT_NEAR(s->minDistanceSquared, (6.0 / detail) * (6.0 / detail), 1e-12);
        EXPECT_EQ(s->maxAge, 60);
        for (float v : s->color) EXPECT_EQ(v, 1);
        EXPECT_EQ(allList(field).size(), 3u) << "the tank, the shell and the smoke";
    }
}

TEST_F(TankField, RecoversAfterAShotForTheDownTime) {
    for (int down : {0, 1, 2, 4}) {
        settings[SETTING_DOWN_TIME] = down;
        Tank* t = tank();
        t->state = CH;
        t->angle = 60;
        command(t, TankCommand::Fire, 2);
        if (down == 0) {
            EXPECT_EQ(t->state, SW) << "sweeping again in the update that fired";
            continue;
        }
        EXPECT_EQ(t->state, RE);
        // The timer is 100 × down_time centiseconds less the firing step of 2.
        EXPECT_DOUBLE_EQ(t->timer, 100.0 * down - 2);
        int updates = 1;
        while (t->state == RE && updates < 1000) {
            t->update(2);
            updates++;
        }
        // The count starts at the firing update and each later one takes 2, so recovery ends after
        // 100 × down / 2 = 50 × down updates.
        EXPECT_EQ(updates, 50 * down) << "sweeps again after " << 100 * down << " centiseconds";
    }
}

TEST_F(TankField, AShieldCostsTwoHealthAndShowsIt) {
    Tank* t = tank(300, 420);
    command(t, TankCommand::RaiseShield, 1);
    auto shields = all<Shield>(world);
    ASSERT_EQ(shields.size(), 1u);
    Shield* s = shields[0];
    EXPECT_EQ(s->x, 300);
    EXPECT_EQ(s->y, 420);
    // The shield takes the tank's light colour, (1, 0.5, 0.5) for red, and recovery is 60 × 2 − 1
    // = 119 after a step of 1.
    EXPECT_EQ(s->life, 40) << "20 x shield_time";
    const float light[4] = {1, 0.5f, 0.5f, 1};
    for (int i = 0; i < 4; i++) EXPECT_FLOAT_EQ(s->color[i], light[i]);
    EXPECT_EQ(t->health, 98);
    auto texts = all<TextFloat>(world);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0]->text, "2");
    EXPECT_EQ(t->state, RE);
    EXPECT_DOUBLE_EQ(t->timer, 119) << "60 x down_time, less the step";
    EXPECT_EQ(allList(world).size(), 3u) << "the tank, its shield and the number";
}

TEST_F(TankField, WithShieldsOffNothingIsRaisedAndTheTankSweepsOn) {
    settings[SETTING_SHIELD_TIME] = 0;
    Tank* t = tank();
    t->state = CH;
    t->power = 0.8;
    t->angle = 100;
    command(t, TankCommand::RaiseShield, 3);
    EXPECT_EQ(t->state, SW);
    EXPECT_EQ(t->power, 0);
    // The raise still ends the charge and runs one recovering update of dt 3, whose drift is 0.6,
    // yet the state returns to sweeping within that update.
    EXPECT_DOUBLE_EQ(t->angle, 100.6) << "one recovery drift of 0.2 x dt";
    EXPECT_EQ(t->health, 100);
    EXPECT_EQ(allList(world).size(), 1u) << "no shield, no number";
}

TEST_F(TankField, ATankWithTwoHealthIsWreckedByItsOwnShield) {
    Tank* t = tank(500, 350);
    Tank* other = tank(200, 350);
    t->health = 2;
    // The cost of 2 brings health to 0, which wrecks the tank; the shield is still raised.
    command(t, TankCommand::RaiseShield);
    EXPECT_FALSE(t->isAlive());
    EXPECT_EQ(world.countType(TYPE_SHIELD), 1);
    auto blasts = all<Explosion>(world);
    ASSERT_EQ(blasts.size(), 1u);
    Explosion* e = blasts[0];
    EXPECT_EQ(e->x, 500);
    EXPECT_EQ(e->y, 350);
    EXPECT_EQ(e->outerRadius, 60);
    EXPECT_EQ(e->innerRadius, 0);
    EXPECT_EQ(e->maxDamage, 0);
    EXPECT_EQ(e->duration, 400);
    for (int i = 0; i < 4; i++) EXPECT_EQ(e->color[i], Tank::wreckExplosionColor[i]);
    EXPECT_EQ(Tank::wreckExplosionColor[0] + Tank::wreckExplosionColor[1] + Tank::wreckExplosionColor[2] +
                  Tank::wreckExplosionColor[3],
              4)
        << "white";
    auto debris = all<GroundDebris>(world);
    EXPECT_EQ(debris.size(), 45u) << "15 x debris_detail";
    for (GroundDebris* d : debris) {
        EXPECT_EQ(d->x, 500);
        EXPECT_LE(std::hypot(d->vx, d->vy), 1.0 + 1e-6) << "speed 0.5, a few twice as fast";
    }
    EXPECT_EQ(all<TextFloat>(world).size(), 1u);

    // The wreck harms nobody, and the World ends the tank.
    Handle<Tank> wreck = handleTo(t);
    ScriptedControl* control = &script(t);
    // Twenty passes of 5 give 100 centiseconds, enough for the World to remove the wreck.
    for (int i = 0; i < 20; i++) {
        world.collide();
        world.update(5);
    }
    EXPECT_EQ(other->health, 100);
    EXPECT_EQ(world.find(wreck), nullptr);
    EXPECT_EQ(control->tank, nullptr) << "let go of by the tank as it ended";
    EXPECT_EQ(world.countType(TYPE_TANK), 1);
}

TEST_F(TankField, AnInvulnerableTankPaysNothingForItsShield) {
    Tank* t = tank();
    t->invulnerable = true;
    t->health = 2;
    command(t, TankCommand::RaiseShield);
    EXPECT_EQ(world.countType(TYPE_SHIELD), 1);
    EXPECT_EQ(t->health, 2);
    EXPECT_TRUE(all<TextFloat>(world).empty()) << "no number floats up";
    EXPECT_TRUE(all<Explosion>(world).empty());
    // Invulnerability also makes ordinary damage change nothing.
    t->damage(50);
    EXPECT_EQ(t->health, 2);
}

TEST_F(TankField, DamageFloatsUpItsWholePart) {
    struct Case {
        double amount;
        const char* text;
        double health;
        int wrecks;
    };
    // The text is the amount truncated toward zero, so 37.8 shows "37" and 0.4 shows "0"; health
    // has no lower bound, and a wreck follows from reaching 0.
    for (Case c : {Case{37.8, "37", 62.2, 0}, Case{0.4, "0", 99.6, 0}, Case{100, "100", 0, 1},
                   Case{150.9, "150", -50.9, 1}}) {
        SCOPED_TRACE(c.amount);
        World field;
        Tank& t = *new Tank(1, 0, 0, 1, 321, 222);
        field.add(&t);
        t.damage(c.amount);
        EXPECT_NEAR(t.health, c.health, 1e-9) << "no lower bound";
        auto texts = all<TextFloat>(field);
        ASSERT_EQ(texts.size(), 1u);
        TextFloat* f = texts[0];
        EXPECT_EQ(f->text, c.text);
        EXPECT_EQ(f->x, 321);
        EXPECT_EQ(f->y, 222);
        EXPECT_EQ(f->scale, 0.32);
        const float pink[4] = {1, 0.5f, 0.5f, 1};
        for (int i = 0; i < 4; i++) EXPECT_EQ(f->color[i], pink[i]);
        EXPECT_EQ(static_cast<int>(all<Explosion>(field).size()), c.wrecks);
    }
}

TEST_F(TankField, TwoBlastsInOnePassMakeOneWreck) {
    Tank* t = tank(400, 300);
    t->health = 50;
    // Both blasts are centred on the tank, so they reach it at once.
    world.add(new Explosion(400, 300, 30, 10, 80, 90, 1, 1, 1, 1));
    world.add(new Explosion(400, 300, 30, 10, 80, 90, 1, 1, 1, 1));
    world.collide();
    EXPECT_DOUBLE_EQ(t->health, -30) << "the second blast finds it destroyed";
    EXPECT_EQ(all<TextFloat>(world).size(), 1u);
    int wrecks = 0;
    // Only the wreck blast does no damage, so counting blasts with maxDamage 0 counts the wrecks.
    for (Explosion* e : all<Explosion>(world)) wrecks += e->maxDamage == 0;
    EXPECT_EQ(wrecks, 1);
    EXPECT_EQ(all<GroundDebris>(world).size(), 45u);
    t->damage(10);
    EXPECT_DOUBLE_EQ(t->health, -30);
}

TEST_F(TankField, IsHitInsideItsHullOrItsTurret) {
    Tank* t = tank(400, 300);
    struct Case {
        double dx, dy;
        bool inside;
    };
    // The hull is x within ±12 and y from 0.5 to 4.5; the turret is x within ±5 and reaches up to
    // y −3.5. Edges count as inside.
    for (Case c : {Case{12, 4.5, true}, Case{-12, 0.5, true}, Case{12.01, 2, false}, Case{0, -3.6, false},
                   Case{0, 0, true}, Case{5, -3.5, true}, Case{-5, 0.5, true}, Case{5.01, 0, false},
                   Case{-12, 4.51, false}, Case{12, 0.49, false}, Case{0, 4.5, true}, Case{-5.01, -1, false}})
        EXPECT_EQ(t->hitTest(400 + c.dx, 300 + c.dy), c.inside) << c.dx << ", " << c.dy;
}

TEST_F(TankField, OutsideAWorldItMakesNothingButStillActs) {
    // With no World, the shot and the wreck change only the tank's own state and health.
    ScriptedControl control;
    Tank t(1, 0, 0, 1, 400, 300);
    t.control = &control;
    t.state = CH;
    control.commands = {TankCommand::Fire, TankCommand::None};
    t.update(1);
    EXPECT_EQ(t.state, RE);
    t.state = SW;
    t.health = 2;
    control.commands = {TankCommand::RaiseShield};
    t.update(1);
    EXPECT_FALSE(t.isAlive());
}

// The shot and the wreck's boom are heard through the mixer. Runs with the
// output captured into a file (the battlefield_sound_tests entry of ctest).
std::vector<std::string> calls;
// Each recorded call is its name, target and value separated by spaces; effects() reads the value
// after the last space.
void recordCall(const char* call, int target, int value) {
    calls.push_back(std::string(call) + " " + std::to_string(target) + " " + std::to_string(value));
}

class SoundTank : public TankField {
protected:
    void SetUp() override {
        // If this returns before initSound, started stays false and TearDown skips the whole
        // shutdown.
        REQUIRE_SOUND_CAPTURE();
        TankField::SetUp();
        settings[SETTING_SFX] = 1;
        initSound();
        started = true;
        soundMixer = &mixer;
        sound::setCallObserver(recordCall);
        calls.clear();
    }
    void TearDown() override {
        if (!started) return;
        sound::setCallObserver(nullptr);
        soundMixer = nullptr;
        shutdownSound();
        TankField::TearDown();
    }
    // The pan, rate and volume of each effect started, in order.
    std::vector<std::string> effects() {
        std::vector<std::string> found;
        // Each playPaused is followed by calls carrying the pan, rate and volume; the bound keeps
        // the three following entries inside the list.
        for (size_t i = 0; i + 4 < calls.size(); i++)
            if (calls[i].rfind("playPaused", 0) == 0) {
                auto value = [&](size_t k) { return calls[i + k].substr(calls[i + k].rfind(' ') + 1); };
                found.push_back(value(1) + " " + value(2) + " " + value(3));
            }
        return found;
    }
    SoundMixer mixer;
    bool started = false;
};

TEST_F(SoundTank, AShotIsPannedFromTheTanksPlace) {
    // The expected pans fit 0.64 × (x − 200) truncated toward zero: 400 gives 128, 700 gives 320
    // and 99.9 gives −64.06, shown as −64.
    for (auto [x, pan] : {std::pair{400.0, 128}, {700.0, 320}, {99.9, -64}}) {
        calls.clear();
        Tank* t = tank(x, 300);
        t->state = CH;
        command(t, TankCommand::Fire);
        EXPECT_EQ(effects(), std::vector<std::string>{std::to_string(pan) + " 8820 255"}) << x;
    }
    size_t start = test::capturedFrames();
    // Waits for a further second of captured output, so the check hears the shots just started.
    test::Capture heard = test::waitForCapture(start + test::FRAMES_PER_SECOND);
    EXPECT_GT(heard.rms(), 0.001) << "the shots are heard";
}

TEST_F(SoundTank, AShieldThatWrecksItsTankSoundsAndBooms) {
    Tank* t = tank(600, 300);
    t->health = 2;
    command(t, TankCommand::RaiseShield);
    // At x 600 both effects pan to 256; the shield sounds at rate 22050 and the wreck's boom at
    // 8820, the same rate as a shot.
    EXPECT_EQ(effects(), (std::vector<std::string>{"256 22050 255", "256 8820 255"})) << "the shield, then the boom";
}

}  // namespace
