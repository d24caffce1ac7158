#pragma once
#include <cstdint>
#include <vector>

#include "framework/entity.h"

namespace tumblast {

struct Sprite;

// A short-lived bubble around a tank that turns shells away, each at most once.
class Shield : public Entity {
public:
    Shield(double x, double y, float r, float g, float b, float a, double life);
    ~Shield() override;

    void update(double dt) override;
    void draw() override;
    bool isAlive() override;
    void onCollision(Entity* solid, Entity* probe) override;
    bool hitTest(double x, double y) override;

    // 0 when raised, 1 at half its life, 0 again at the end.
    double strength();

    // Loaded with the field's pictures.
    static const Sprite* shieldSprite;

    float color[4];
    double elapsed;
    double life;
    // Serial numbers of the shells already turned away: addresses get reused.
    std::vector<std::uint64_t> deflected;
};

}  // namespace tumblast
