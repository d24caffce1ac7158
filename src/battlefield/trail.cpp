/*
 * Trail base: each update ages the recorded points, drops those at maxAge from the back, and puts
 * the source's position in front once it has moved beyond minDistance.
 */
#include "battlefield/trail.h"

#include "battlefield/airborne.h"
#include "battlefield/entity_type.h"
#include "battlefield/world.h"

namespace tumblast {

Trail::Trail(Airborne* source_, double minDistance, double maxAge_)
    : Entity(TRAIL_KEYS), source(handleTo(source_)), minDistanceSquared(minDistance * minDistance), maxAge(maxAge_) {
    if (source_) points.push_front(TrailPoint{source_->x, source_->y, 0});
}

Trail::~Trail() { points.clear(); }

bool Trail::isAlive() { return !points.empty() || source != Handle<Airborne>(); }

void Trail::update(double dt) {
    Airborne* followed = world ? world->find(source) : nullptr;
    if (followed && !followed->isAlive()) followed = nullptr;
    // Once released, no points are added and the trail lives only until its last point ages out.
    if (!followed) source = Handle<Airborne>();
    for (TrailPoint& p : points) p.age += dt;
    while (!points.empty() && points.back().age >= maxAge) points.pop_back();
    if (!followed) return;
    if (!points.empty()) {
        double dx = followed->x - points.front().x, dy = followed->y - points.front().y;
        // With minDistance 3 the bound is 9: a move of (2, 2) gives 8 and adds nothing.
        if (dx * dx + dy * dy <= minDistanceSquared) return;
    }
    points.push_front(TrailPoint{followed->x, followed->y, 0});
}

}  // namespace tumblast
