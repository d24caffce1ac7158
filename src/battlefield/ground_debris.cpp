#include "battlefield/ground_debris.h"

#include <cmath>

#include "battlefield/entity_type.h"
#include "framework/random.h"
#include "framework/screen_size.h"
#include "framework/sprite_batch.h"

namespace tumblast {

GroundDebris::GroundDebris(double x_, double y_, double speed) : Airborne(GROUND_DEBRIS_KEYS) {
    x = x_;
    y = y_;
    weight = 0.4;
    color[0] = randomFloat(0.3f, 0.5f);
    color[1] = randomFloat(0.3f, 0.5f);
    color[2] = 0;
    color[3] = 0;
    double angle = randomFloat(0, 3.1415927f);
    double v = randomFloat(static_cast<float>(speed / 5), static_cast<float>(speed));
    // About one piece in ten flies twice as fast.
    if (randomFloat(0, 1) > 0.9) v *= 2;
    vx = v * std::cos(angle);
    vy = -v * std::sin(angle);
}


bool GroundDebris::isAlive() { return x > 0 && x < SCREEN_WIDTH && y < SCREEN_HEIGHT; }

// Gathered in the shared batch with the rest of the debris: the World sends
// it out when its run of draw depth ends.
void GroundDebris::draw() {
    sharedSpriteBatch().addRectangle(static_cast<float>(x), static_cast<float>(y), static_cast<float>(x + 1),
                                     static_cast<float>(y + 1), color);
}

}  // namespace tumblast
