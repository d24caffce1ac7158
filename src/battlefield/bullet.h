#pragma once
#include "battlefield/airborne.h"

namespace tumblast {

struct Sprite;

// A shell in flight: bounces off the sides, explodes on the first solid it
// touches other than explosions and shields.
class Bullet : public Airborne {
public:
    Bullet(double x, double y, double vx, double vy);

    void update(double dt) override;
    void draw() override;
    bool isAlive() override;
    void onCollision(Entity* solid, Entity* probe) override;

    // Loaded with the field's pictures.
    static const Sprite* bulletSprite;
    static const Sprite* markerSprite;
    static const float shellExplosionColor[4];

    bool alive;
};

}  // namespace tumblast
