#pragma once
#include <deque>

#include "framework/entity.h"

namespace tumblast {

class Airborne;

struct TrailPoint {
    double x, y;
    double age;  // centiseconds since it was recorded
};

// Records the recent positions of one flying thing as ageing points; the
// subclass draws them.
class Trail : public Entity {
public:
    Trail(Airborne* source, double minDistance, double maxAge);
    ~Trail() override;

    void update(double dt) override;
    bool isAlive() override;

    // The followed entity, released once it has died or gone: the World resolves
    // it, so the trail never reads a source that has ended, whatever the order
    // of their updates.
    Handle<Airborne> source;
    double minDistanceSquared;
    double maxAge;
    std::deque<TrailPoint> points;  // newest at the front
};

}  // namespace tumblast
