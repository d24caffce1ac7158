#include "battlefield/trail.h"

#include "battlefield/airborne.h"

namespace tumblast {

Trail::Trail(Airborne* source_, double minDistance, double maxAge_)
    : source(source_), minDistanceSquared(minDistance * minDistance), maxAge(maxAge_) {
    if (source) points.push_front(TrailPoint{source->x, source->y, 0});
}

Trail::~Trail() { points.clear(); }

int Trail::getType() { return TYPE_TRAIL; }
int Trail::getUpdateOrder() { return 0; }
int Trail::getDrawDepth() { return 45; }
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
