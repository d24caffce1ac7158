#pragma once
#include "battlefield/airborne.h"

namespace tumblast {

// One pixel of dirt thrown up by a blast; it touches nothing and dies off screen.
class GroundDebris : public Airborne {
public:
    GroundDebris(double x, double y, double speed);
    void draw() override;
    bool isAlive() override;

    float color[4];
};

}  // namespace tumblast
