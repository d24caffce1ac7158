/*
 * A smoke trail draws the points its Trail base collects as puffs in the shared sprite batch and
 * flushes them in one go. Each puff's size, tint and alpha follow its age over maxAge. No puffs
 * are queued while the smoke sprite is not loaded.
 */
#include "battlefield/smoke_trail.h"

#include "framework/random.h"
#include "framework/sprite.h"
#include "framework/sprite_batch.h"

namespace tumblast {

const Sprite* smokeSprite = nullptr;

SmokeTrail::SmokeTrail(Airborne* source, double minDistance, double maxAge, float r, float g, float b, float a)
    : Trail(source, minDistance, maxAge), color{r, g, b, a} {}

SmokeTrail::~SmokeTrail() { points.clear(); }

// All puffs in one submission, the oldest last.
void SmokeTrail::draw() {
    for (const TrailPoint& p : points) addPuff(p.x, p.y, p.age);
    sharedSpriteBatch().flush();
}

void SmokeTrail::addPuff(double px, double py, double age) {
    if (!smokeSprite) return;
    // A fresh turn every frame keeps the smoke churning.
    float turn = randomFloat(0, 360);
    sharedSpriteBatch().add(*smokeSprite, static_cast<float>(px), static_cast<float>(py), puffStyle(age, turn));
}

SpriteStyle SmokeTrail::puffStyle(double age, float turn) const {
    double h = age / maxAge;
    float tint[4];
    // The tint goes from white when new to the trail's colour at maxAge; for example, a colour
    // channel of 0 gives 0.5 at half age.
    for (int i = 0; i < 3; i++) tint[i] = static_cast<float>(1 - h + h * color[i]);
    tint[3] = static_cast<float>(0.8 - 0.8 * h);
    // Alpha falls from 0.8 to 0 while the scale grows from 0.15 to 0.55.
    return SpriteStyle().tinted(tint).scaled(static_cast<float>(0.15 + 0.4 * h)).turned(turn);
}

}  // namespace tumblast
