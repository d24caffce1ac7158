/*
 * An explosion grows its radius from 0 to outerRadius as its slowing clock runs up to duration.
 * Its damage stays full inside innerRadius and falls linearly to zero at the outer edge. Each
 * damageable probe it touches takes the current damage once, keyed by serial. The constructor
 * draws each flame's offset, size and spin at random once, as fractions of the radius. draw puts
 * the circle and flames in the shared sprite batch and flushes it.
 */
#include "battlefield/explosion.h"

#include <algorithm>

#include "battlefield/entity_type.h"
#include "framework/random.h"
#include "framework/settings.h"
#include "framework/sprite.h"
#include "framework/sprite_batch.h"

namespace tumblast {

const Sprite* Explosion::explosionCircleSprite = nullptr;
const Sprite* Explosion::explosionFlameSprite = nullptr;

Explosion::Explosion(double x_, double y_, double outerRadius_, double innerRadius_, double damage,
                     double duration_, float r, float g, float b, float a)
    : Entity(EXPLOSION_KEYS), radius(0),
      outerRadius(outerRadius_),
      innerRadius(innerRadius_),
      damageNow(damage),
      maxDamage(damage),
      elapsed(0),
      duration(duration_),
      color{r, g, b, a},
      flameX(),
      flameY(),
      flameSpin(),
      flameSize(),
      flameBlend() {
    x = x_;
    y = y_;
    // settings.ini may hold more detail than the tables have room for.
    int count = settings[SETTING_EXPLOSION_DETAIL] * static_cast<int>(outerRadius / 4);
    // For example, detail 2 with outer radius 33 gives 2 * int(8.25) = 16 flames; a negative
    // product gives none.
    flameCount = std::clamp(count, 0, MAX_FLAMES);
    for (int i = 0; i < flameCount; i++) {
        flameX[i] = randomFloat(-0.7f, 0.7f);
        flameY[i] = randomFloat(-0.7f, 0.7f);
        flameSize[i] = randomFloat(0.0266667f, 0.0366667f);
        flameSpin[i] = randomFloat(0, 20);
        // The first 40 per cent are alpha-blended, the rest additive.
        flameBlend[i] = (5 * i / 2) / flameCount == 0 ? BLEND_ALPHA : BLEND_ADDITIVE;
    }
}

Explosion::~Explosion() { damaged.clear(); }

// It dies as soon as its clock reaches duration.
bool Explosion::isAlive() { return duration > elapsed; }

void Explosion::update(double dt) {
    // The clock slows from rate 1 towards 0.3 as the blast ages.
    elapsed += (1 - 0.7 * elapsed / duration) * dt;
    updateRadius();
}

void Explosion::updateRadius() {
    // The cap keeps the radius at outerRadius if the clock overshoots duration.
    double f = std::min(elapsed / duration, 1.0);
    radius = f * outerRadius;
    // For example, with outer 33, inner 7 and radius 20, the damage is 100 * (1 - 13/26) = 50.
    if (innerRadius > radius)
        damageNow = maxDamage;
    else
        damageNow = maxDamage * (1 - (radius - innerRadius) / (outerRadius - innerRadius));
}

bool Explosion::hitTest(double px, double py) {
    double dx = px - x, dy = py - y;
    return dx * dx + dy * dy <= radius * radius;
}

void Explosion::onCollision(Entity*, Entity* probe) {
    // A zero-damage blast, such as a tank's wreck, records nobody.
    if (!(damageNow > 0)) return;
    if (!probe->isDamageable()) return;
    if (std::find(damaged.begin(), damaged.end(), probe->serial) != damaged.end()) return;
    // The serial is recorded before the damage is dealt.
    damaged.push_back(probe->serial);
    probe->damage(damageNow);
}

// The circle and the flames of each blend mode go out in one submission each.
void Explosion::draw() {
    SpriteBatch& batch = sharedSpriteBatch();
    if (explosionCircleSprite)
        batch.add(*explosionCircleSprite, static_cast<float>(x), static_cast<float>(y), circleStyle());
    // Flames are queued only with explosion detail above zero.
    if (settings[SETTING_EXPLOSION_DETAIL] > 0 && explosionFlameSprite) {
        for (int i = 0; i < flameCount; i++)
            batch.add(*explosionFlameSprite, static_cast<float>(x + radius * flameX[i]),
                      static_cast<float>(y + radius * flameY[i]), flameStyle(i));
    }
    // One flush sends both the circle and the flames.
    batch.flush();
}

SpriteStyle Explosion::circleStyle() const {
    double t = elapsed / duration;
    bool detailed = settings[SETTING_EXPLOSION_DETAIL] > 0;
    // With detail, the circle is fainter and additive; without it, it is more opaque and
    // alpha-blended. Either way its alpha fades linearly to zero over the blast's life.
    double k = detailed ? 0.3 : 0.7;
    return SpriteStyle()
        .tinted(color[0], color[1], color[2], static_cast<float>(k * (1 - t)))
        .scaled(static_cast<float>(radius / 32))
        .blended(detailed ? BLEND_ADDITIVE : BLEND_ALPHA);
}

SpriteStyle Explosion::flameStyle(int i) const {
    double t = elapsed / duration;
    // Alpha holds at 0.8 for the first half, then falls to 0 at the end; for example, t = 0.75
    // gives 0.4.
    double alpha = t <= 0.5 ? 0.8 : 0.8 - 1.6 * (t - 0.5);
    return SpriteStyle()
        .tinted(color[0], color[1], color[2], static_cast<float>(alpha))
        .scaled(static_cast<float>(radius * flameSize[i]))
        .turned(static_cast<float>(radius * flameSpin[i]))
        .blended(flameBlend[i]);
}

}  // namespace tumblast
