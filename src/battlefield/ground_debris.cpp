#include "battlefield/ground_debris.h"

#include <cmath>

#include "framework/gl.h"
#include "framework/random.h"

namespace tumblast {

GroundDebris::GroundDebris(double x_, double y_, double speed) {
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

int GroundDebris::getUpdateOrder() { return 0; }
int GroundDebris::getDrawDepth() { return 10; }

bool GroundDebris::isAlive() { return x > 0 && x < 800 && y < 600; }

// Leaves the colour set and texturing off; textured drawers switch it on themselves.
void GroundDebris::draw() {
    glColor3f(color[0], color[1], color[2]);
    glDisable(GL_TEXTURE_2D);
    glBegin(GL_QUADS);
    glVertex2d(x, y);
    glVertex2d(x + 1, y);
    glVertex2d(x + 1, y + 1);
    glVertex2d(x, y + 1);
    glEnd();
}

}  // namespace tumblast
