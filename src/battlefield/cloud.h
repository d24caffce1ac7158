#pragma once
#include "framework/entity.h"

namespace tumblast {

struct Theme;

// One cloud drifting slowly left through the theme's cloud layer; x, y is its
// top-left corner.
class Cloud : public Entity {
public:
    // pictureIndex lies in 0 .. theme->cloudsCount - 1. atRightEdge starts it
    // just beyond the right edge, otherwise anywhere across the screen.
    Cloud(Theme* theme, int pictureIndex, bool atRightEdge);

    void update(double dt) override;
    void draw() override;
    bool isAlive() override;
    double getSlideFactor() override;

    Theme* theme;  // not owned
    int pictureIndex;
    double width, height;
    bool alive = true;
    double speed;  // pixels per centisecond, negative
};

}  // namespace tumblast
