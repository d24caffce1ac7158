#pragma once
#include "battlefield/trail.h"

namespace tumblast {

struct Sprite;
struct SpriteStyle;

// The shell-smoke puff, shared by every smoke trail; loaded with the field's pictures.
extern const Sprite* smokeSprite;

// A trail of smoke puffs that grow, fade and turn towards its colour as they age.
class SmokeTrail : public Trail {
public:
    SmokeTrail(Airborne* source, double minDistance, double maxAge, float r, float g, float b, float a);
    ~SmokeTrail() override;
    void draw() override;
    // A puff of this age, turned by the given degrees.
    SpriteStyle puffStyle(double age, float turn) const;

    float color[4];

private:
    void addPuff(double x, double y, double age);
};

}  // namespace tumblast
