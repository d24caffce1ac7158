#pragma once
#include "battlefield/airborne.h"

namespace tumblast {

// An invisible trial shell: flown through its World's physics until it meets
// the ground, to see where a real shell would land. Never added to a World.
class FakeBullet : public Airborne {
public:
    // step: centiseconds per flight step.
    FakeBullet(double x, double y, double vx, double vy, double step);

    // Needs its World set; with no World or no terrain the landing stays (-1, -1).
    void flyUntilGround();

    // A flight cut off after this many steps lands where it is.
    static const int MAX_FLIGHT_STEPS = 100000;

    double step;
    double landX = -1;
    double landY = -1;
};

}  // namespace tumblast
