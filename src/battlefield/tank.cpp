/*
 * A tank runs a small state machine. It sweeps its gun between 20 and 160 degrees, charges power
 * fast or slow on command, fires a shell along the gun, then recovers for a set time before
 * sweeping again. Each update first turns the command polled from its control into a state change,
 * then advances the current state. Damage lowers health and floats the amount as text; at zero it
 * adds a harmless wreck blast, debris and a boom. tankCount rises in each constructor and falls in
 * each destructor.
 */
#include "battlefield/tank.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "battlefield/bullet.h"
#include "battlefield/entity_type.h"
#include "battlefield/explosion.h"
#include "battlefield/ground_debris.h"
#include "battlefield/shield.h"
#include "battlefield/smoke_trail.h"
#include "battlefield/text_float.h"
#include "battlefield/world.h"
#include "framework/gl.h"
#include "framework/random.h"
#include "framework/settings.h"
#include "framework/sound_mixer.h"
#include "framework/sprite.h"

namespace tumblast {

const Sprite* Tank::tankBodySprite = nullptr;
const Sprite* Tank::tankGunSprite = nullptr;
const Sprite* Tank::tankCrosshairSprite = nullptr;
int Tank::tankCount = 0;
const float Tank::wreckExplosionColor[4] = {1, 1, 1, 1};

namespace {
double radians(double degrees) { return degrees * M_PI / 180; }
}  // namespace

Tank::Tank(float r, float g, float b, float a, double x_, double y_)
    : Entity(TANK_KEYS), color{r, g, b, a},
      lightColor{r / 2 + 0.5f, g / 2 + 0.5f, b / 2 + 0.5f, 1},
      smokeColor{1, 1, 1, 1},
      health(100),
      state(TankState::Sweeping),
      timer(0),
      angle(randomFloat(20, 160)),
      power(0),
      sweepDir(1),
      invulnerable(false),
      control(nullptr) {
    x = x_;
    y = y_;
    tankCount++;
}

Tank::~Tank() {
    // The control is unlinked only if it still points back at this tank.
    if (control && control->tank == this) control->tank = nullptr;
    tankCount--;
}

bool Tank::isAlive() { return health > 0; }
bool Tank::isDamageable() { return true; }

void Tank::update(double dt) {
    // The command is applied before the step, so a state it sets is advanced in the same update.
    if (control) obey(control->poll(dt), dt);
    step(dt);
}

void Tank::sweep(double& angle, int& dir, double dt) {
    // The angle moves 0.5 degrees per unit of dt and reflects off either end; for example, 162
    // becomes 158 with the direction turned to -1.
    angle += dir * 0.5 * dt;
    if (angle > 160) {
        angle = 320 - angle;
        dir = -1;
    }
    if (angle < 20) {
        angle = 40 - angle;
        dir = 1;
    }
}

void Tank::obey(TankCommand command, double dt) {
    switch (command) {
    case TankCommand::StartCharge:
        // A slow charge switched to a full charge keeps the power it has built up.
        if (state == TankState::Sweeping || state == TankState::SlowCharging) state = TankState::Charging;
        break;
    case TankCommand::Fire:
        // Only a full charge can fire, so a slow charge needs StartCharge first.
        if (state == TankState::Charging) fire();
        break;
    case TankCommand::RaiseShield:
        // A shield can be raised in any state but recovery, and it throws away any charge.
        if (state != TankState::Recovering) raiseShield(dt);
        break;
    case TankCommand::StartSlowCharge:
        if (state == TankState::Sweeping) state = TankState::SlowCharging;
        break;
    default:
        break;
    }
}

void Tank::step(double dt) {
    switch (state) {
    case TankState::Sweeping:
        sweep(angle, sweepDir, dt);
        break;
    case TankState::Charging:
        // The test comes before the add, so power can pass 1.5 by one step's increment.
        if (power < 1.5) power += 0.005 * dt;
        break;
    case TankState::SlowCharging:
        if (power < 1.5) power += 0.001 * dt;
        break;
    case TankState::Recovering:
        // While recovering, the gun drifts 0.2 degrees per unit of dt in sweepDir, held to the
        // sweep range.
        angle = std::clamp(angle + sweepDir * 0.2 * dt, 20.0, 160.0);
        timer -= dt;
        if (timer <= 0) state = TankState::Sweeping;
        break;
    }
}

// A tank outside a World makes nothing; it still changes its state and sounds.
void Tank::fire() {
    double a = radians(angle);
    if (world) {
        // The shell starts 20 px out along the gun with speed 2 * power. Both y terms are negated
        // because angles count with y upward while screen y grows downward.
        Bullet* shell = new Bullet(x + 20 * std::cos(a), y - 20 * std::sin(a), 2 * power * std::cos(a),
                                   -2 * power * std::sin(a));
        world->add(shell);
        int detail = settings[SETTING_SMOKE_DETAIL];
        if (detail > 0) {
            const float* c = smokeColor;
            // The puff spacing is 6 / detail; for example, detail 3 gives 2.
            world->add(new SmokeTrail(shell, 6.0 / detail, 60, c[0], c[1], c[2], c[3]));
        }
    }
    // The gun drifts away from the vertical while it recovers.
    sweepDir = angle > 90 ? 1 : -1;
    state = TankState::Recovering;
    // Recovery lasts 100 units of time per point of the down-time setting.
    timer = 100 * settings[SETTING_DOWN_TIME];
    power = 0;
    if (soundMixer) soundMixer->playSample(SND_SHOOT, panAt(x), 0.2f, 1.0f);
}

void Tank::raiseShield(double dt) {
    power = 0;
    int shieldTime = settings[SETTING_SHIELD_TIME];
    if (shieldTime <= 0) {
        // Shields off: one step of recovery brings the tank back to sweeping.
        state = TankState::Recovering;
        // With timer equal to dt, the step in this same update brings it to 0 and the tank back to
        // sweeping.
        timer = dt;
        return;
    }
    if (world) {
        const float* c = lightColor;
        // The shield lives 20 units of time per point of the shield-time setting.
        world->add(new Shield(x, y, c[0], c[1], c[2], c[3], 20.0 * shieldTime));
    }
    state = TankState::Recovering;
    timer = 60 * settings[SETTING_DOWN_TIME];
    // Raising a shield costs 2 health, which floats a "2" and can wreck the tank.
    damage(2);
}

bool Tank::hitTest(double px, double py) {
    // The tank is hit in a 24 by 4 hull box below its centre or a 10 by 4 turret box above it;
    // edges count.
    bool hull = px >= x - 12 && px <= x + 12 && py >= y + 0.5 && py <= y + 4.5;
    bool turret = px >= x - 5 && px <= x + 5 && py >= y - 3.5 && py <= y + 0.5;
    return hull || turret;
}

void Tank::damage(double amount) {
    // Once wrecked, a tank ignores damage, so its wreck blast and boom happen once.
    if (health <= 0 || invulnerable) return;
    health -= amount;
    bool wrecked = health <= 0;
    if (world) {
        char text[16];
        // The shown amount is truncated, so 2.7 shows as 2.
        std::snprintf(text, sizeof text, "%d", static_cast<int>(amount));
        world->add(new TextFloat(x, y, text, 1, 0.5f, 0.5f, 1, 0.32));
        if (wrecked) {
            // The wreck harms nobody: its blast carries no damage.
            const float* c = wreckExplosionColor;
            world->add(new Explosion(x, y, 60, 0, 0, 400, c[0], c[1], c[2], c[3]));
            int pieces = 15 * settings[SETTING_DEBRIS_DETAIL];
            for (int i = 0; i < pieces; i++) world->add(new GroundDebris(x, y, 0.5));
        }
    }
    if (wrecked && soundMixer) soundMixer->playSample(SND_BOOM, panAt(x), 0.2f, 1.0f);
}

void Tank::draw() {
    float fx = static_cast<float>(x), fy = static_cast<float>(y);
    const SpriteStyle tinted = SpriteStyle().tinted(color);
    // The gun is drawn first so the body covers its base; the turn is angle - 90 because 90
    // degrees means straight up.
    if (tankGunSprite) tankGunSprite->draw(fx, fy, tinted.turned(static_cast<float>(angle - 90)));
    if (tankBodySprite) tankBodySprite->draw(fx, fy, tinted);
    if (state != TankState::Recovering && tankCrosshairSprite) {
        // The crosshair draws in from 60 px at no power to 15 px at power 1.5, snapped to pixel
        // centres.
        double a = radians(angle), reach = 60 - 30 * power;
        tankCrosshairSprite->draw(static_cast<int>(x + std::cos(a) * reach) + 0.5f,
                                  static_cast<int>(y - std::sin(a) * reach) + 0.5f, tinted);
    }
    if (health > 0) drawHealthBar();
}

// Dark green when full, yellow at half, red at the end.
void Tank::drawHealthBar() {
    double r, g;
    if (health > 50) {
        // For example, health 100 gives r 0 and g 0.6; health 75 gives r 0.5 and g 0.8; at 50 and
        // below r is 1 and g falls from 1.
        r = (100 - health) / 50;
        g = (100 - health + 0.6 * (health - 50)) / 50;
    } else {
        r = 1;
        g = health / 50;
    }
    // The bar spans from x - 9 to x + 9 at full health and ends at x at half health.
    double right = x - 9 + 18 * health / 100;
    glDisable(GL_TEXTURE_2D);
    glBegin(GL_QUADS);
    // A black 20 by 4 frame goes first, then the coloured bar is drawn inset by 1 px on top of it.
    glColor3f(0, 0, 0);
    glVertex2d(x - 10, y + 8);
    glVertex2d(x + 10, y + 8);
    glVertex2d(x + 10, y + 12);
    glVertex2d(x - 10, y + 12);
    glColor3d(r, g, 0);
    glVertex2d(x - 9, y + 9);
    glVertex2d(right, y + 9);
    glVertex2d(right, y + 11);
    glVertex2d(x - 9, y + 11);
    glEnd();
}

}  // namespace tumblast
