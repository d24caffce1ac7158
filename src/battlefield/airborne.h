#pragma once
#include "framework/entity.h"

namespace tumblast {

// Something that flies under its World's gravity, wind and air friction.
class Airborne : public Entity {
public:
    explicit Airborne(const EntityKeys& keys = {}) : Entity(keys) {}
    // One ballistic step of dt centiseconds; the entity's World must be set.
    void update(double dt) override;
    // Past the left or right edge of the field: mirrored back inside, flying the other way.
    void bounceOffWalls();

    double vx = 0;
    double vy = 0;
    double weight = 1;

private:
    // The friction factor of the last step, kept while its step and friction stay.
    double keptStep = -1;
    double keptFriction = -1;
    double keptFactor = 1;
};

}  // namespace tumblast
