#pragma once
#include "battlefield/tank_control.h"
#include "framework/entity.h"

namespace tumblast {

struct Sprite;

enum class TankState : int { Sweeping = 0, Charging = 1, Recovering = 2, SlowCharging = 3 };

// A player's gun on the field. It never moves: the gun sweeps by itself, and
// the commands of its control charge and fire a shell or raise a shield.
class Tank : public Entity {
public:
    Tank(float r, float g, float b, float a, double x, double y);
    ~Tank() override;
    Tank(const Tank&) = delete;
    Tank& operator=(const Tank&) = delete;

    void update(double dt) override;
    void draw() override;
    bool isAlive() override;
    bool hitTest(double px, double py) override;
    bool isDamageable() override;
    // One sweep of the gun by dt, turning at the stops.
    static void sweep(double& angle, int& dir, double dt);
    void damage(double amount) override;

    // Shared by every tank; loaded with the field's pictures.
    static const Sprite* tankBodySprite;
    static const Sprite* tankGunSprite;
    static const Sprite* tankCrosshairSprite;
    static int tankCount;  // tanks that exist
    static const float wreckExplosionColor[4];

    float color[4];
    float lightColor[4];  // the colour of its shields
    float smokeColor[4];
    double health;  // alive above 0; may fall below
    TankState state;
    double timer;  // centiseconds of recovery left
    double angle;  // degrees, 0 right and 90 up
    double power;
    int sweepDir;
    bool invulnerable;
    TankControl* control;  // not owned; its link back is cleared when the tank ends

private:
    void obey(TankCommand command, double dt);
    void step(double dt);
    void fire();
    void raiseShield(double dt);
    void drawHealthBar();
};

}  // namespace tumblast
