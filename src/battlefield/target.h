#pragma once
#include "framework/entity.h"

namespace tumblast {

struct Sprite;

// One target of target mode, standing 10 pixels above the ground: fades in,
// falls to a strong blast and fades out.
class Target : public Entity {
public:
    // Stands on the World's terrain at x; the caller adds it to the World.
    Target(double x, World* world, double size);

    void update(double dt) override;
    void draw() override;
    bool isAlive() override;
    bool hitTest(double px, double py) override;
    bool isDamageable() override;
    void damage(double amount) override;

    // Loaded with the field's pictures.
    static const Sprite* targetSprite;

    bool hit = false;
    double fade = 0;  // 0 (invisible) to size (fully shown), in update calls
    double size;
    int fadeDirection = 1;
};

}  // namespace tumblast
