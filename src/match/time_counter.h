#pragma once
#include "framework/entity.h"

namespace tumblast {

// The clock of target mode: the whole seconds left as a large translucent
// number at the top left, moving to the top centre for the last seconds and
// pulsing with a ding at each of the last five.
class TimeCounter : public Entity {
public:
    // total in centiseconds; timeFactor is the World's game-time factor.
    TimeCounter(double total, double timeFactor);
    ~TimeCounter() override = default;

    void update(double dt) override;
    void draw() override;
    double getSlideFactor() override;

    double elapsed = 0;  // real centiseconds counted
    double total;        // centiseconds granted
    double timeFactor;
    int lastShown = 0;    // the seconds of the last draw
    double pulse = 1;     // 1.3 right after a drop, falling back
    double scale = 0.6;   // 0.6 in the corner, 1.3 at the top centre
    double emphasis = 0;  // 0 in the corner, 1 at the top centre
};

}  // namespace tumblast
