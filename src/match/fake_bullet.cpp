/*
 * Flies a trial shell step by step through the airborne physics, bouncing it off the walls, until
 * it touches the first terrain in its World or runs out of steps. The point where it stopped is
 * kept as the landing.
 */
#include "match/fake_bullet.h"

#include <list>

#include "battlefield/entity_type.h"
#include "battlefield/terrain.h"
#include "battlefield/world.h"

namespace tumblast {

FakeBullet::FakeBullet(double x_, double y_, double vx_, double vy_, double step_) : step(step_) {
    x = x_;
    y = y_;
    vx = vx_;
    vy = vy_;
    weight = 1.0;
}

void FakeBullet::flyUntilGround() {
    if (!world) return;
    std::list<Entity*> terrains = world->listType(TYPE_TERRAIN);
    if (terrains.empty()) return;
    Entity* terrain = terrains.front();
    for (int n = 0;; n++) {
        if (terrain->hitTest(x, y) || n == MAX_FLIGHT_STEPS) {
            landX = x;
            landY = y;
            return;
        }
        Airborne::update(step);
        bounceOffWalls();
    }
}

}  // namespace tumblast
