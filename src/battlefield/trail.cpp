#include "battlefield/trail.h"

#include "battlefield/airborne.h"
#include "battlefield/entity_type.h"

namespace tumblast {

Trail::Trail(Airborne* source_, double minDistance, double maxAge_)
    : Entity({TYPE_TRAIL, -1, 0, 45}), source(source_), minDistanceSquared(minDistance * minDistance), maxAge(maxAge_) {
    if (source) points.push_front(TrailPoint{source->x, source->y, 0});
}

Trail::~Trail() { points.clear(); }

bool Trail::isAlive() { return !points.empty() || source; }

void Trail::update(double dt) {
    // Let go of a dead source before its World deletes it.
    if (source && !source->isAlive()) source = nullptr;
    for (TrailPoint& p : points) p.age += dt;
    while (!points.empty() && points.back().age >= maxAge) points.pop_back();
    if (!source) return;
    if (!points.empty()) {
        double dx = source->x - points.front().x, dy = source->y - points.front().y;
        if (dx * dx + dy * dy <= minDistanceSquared) return;
    }
    points.push_front(TrailPoint{source->x, source->y, 0});
}

}  // namespace tumblast
