#pragma once
#include <cstdint>
#include <vector>

#include "framework/entity.h"

namespace tumblast {

struct Sprite;
struct SpriteStyle;

// A growing blast that damages each damageable probe it reaches once, drawn
// as a fading circle with rotating flames.
class Explosion : public Entity {
public:
    static constexpr int MAX_FLAMES = 60;

    Explosion(double x, double y, double outerRadius, double innerRadius, double damage, double duration,
              float r, float g, float b, float a);
    ~Explosion() override;

    void update(double dt) override;
    void draw() override;
    bool isAlive() override;
    void onCollision(Entity* solid, Entity* probe) override;
    bool hitTest(double x, double y) override;

    void updateRadius();

    // How the circle and flame i look at the explosion's present age.
    SpriteStyle circleStyle() const;
    SpriteStyle flameStyle(int i) const;

    // Loaded with the field's pictures.
    static const Sprite* explosionCircleSprite;
    static const Sprite* explosionFlameSprite;

    int flameCount;
    double radius;
    double outerRadius;
    double innerRadius;
    double damageNow;
    double maxDamage;
    double elapsed;
    double duration;
    float color[4];
    double flameX[MAX_FLAMES];
    double flameY[MAX_FLAMES];
    double flameSpin[MAX_FLAMES];
    double flameSize[MAX_FLAMES];
    int flameBlend[MAX_FLAMES];
    // Those it has hit, by serial number: one that ends and another made at its
    // address is still hit.
    std::vector<std::uint64_t> damaged;
};

}  // namespace tumblast
