#include "battlefield/smoke_trail.h"

#include "framework/random.h"
#include "framework/sprite.h"
#include "framework/sprite_batch.h"

namespace tumblast {

Sprite* smokeSprite = nullptr;

SmokeTrail::SmokeTrail(Airborne* source, double minDistance, double maxAge, float r, float g, float b, float a)
    : Trail(source, minDistance, maxAge), color{r, g, b, a} {}

SmokeTrail::~SmokeTrail() { points.clear(); }

// All puffs in one submission, the oldest last.
void SmokeTrail::draw() {
    for (const TrailPoint& p : points) addPuff(p.x, p.y, p.age);
    sharedSpriteBatch().flush();
}

void SmokeTrail::addPuff(double px, double py, double age) {
    Sprite* puff = smokeSprite;
    if (!puff) return;
    double h = age / maxAge;
    for (int i = 0; i < 3; i++) puff->tint[i] = static_cast<float>(1 - h + h * color[i]);
    puff->tint[3] = static_cast<float>(0.8 - 0.8 * h);
    puff->useTint = true;
    puff->useScale = true;
    puff->scaleX = puff->scaleY = static_cast<float>(0.15 + 0.4 * h);
    // A fresh turn every frame keeps the smoke churning.
    puff->angle = randomFloat(0, 360);
    puff->useRotation = true;
    sharedSpriteBatch().add(*puff, static_cast<float>(px), static_cast<float>(py));
}

}  // namespace tumblast
