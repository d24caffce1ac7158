#include "battlefield/airborne.h"

#include <cmath>

#include "battlefield/world.h"
#include "framework/screen_size.h"

namespace tumblast {

void Airborne::update(double dt) {
    double ax = world->wind / weight;
    double ay = world->gravity * weight;
    x += vx * dt + ax * dt * dt / 2;
    vx += ax * dt;
    y += vy * dt + ay * dt * dt / 2;
    vy += ay * dt;
    // Friction acts on the speed after the move, so from the next step on.
    if (dt != keptStep || world->friction != keptFriction) {
        keptStep = dt;
        keptFriction = world->friction;
        keptFactor = std::pow(1 - world->friction, dt);
    }
    vx *= keptFactor;
    vy *= keptFactor;
}

void Airborne::bounceOffWalls() {
    if (x < 0) {
        x = -x;
        vx = -vx;
    }
    if (x > SCREEN_WIDTH) {
        x = 2 * SCREEN_WIDTH - x;
        vx = -vx;
    }
}

}  // namespace tumblast
