/*
 * A shell moves each step under the Airborne ballistics and is mirrored back off the side walls.
 * It dies once it reaches the bottom of the screen. Its first collision with a solid that is not
 * an explosion or a shield ends it and adds a blast, a spray of ground debris and a boom to its
 * World. Its sprites are static, null until the field pictures are loaded.
 */
#include "battlefield/bullet.h"

#include "battlefield/entity_type.h"
#include "battlefield/explosion.h"
#include "battlefield/ground_debris.h"
#include "battlefield/world.h"
#include "framework/screen_size.h"
#include "framework/settings.h"
#include "framework/sound_mixer.h"
#include "framework/sprite.h"

namespace tumblast {

const Sprite* Bullet::bulletSprite = nullptr;
const Sprite* Bullet::markerSprite = nullptr;
const float Bullet::shellExplosionColor[4] = {1, 1, 1, 1};

Bullet::Bullet(double x_, double y_, double vx_, double vy_)
    : Airborne(BULLET_KEYS), alive(true) {
    x = x_;
    y = y_;
    vx = vx_;
    vy = vy_;
    // Weight 1 lets the World's wind and gravity act at their full values.
    weight = 1;
}

bool Bullet::isAlive() { return alive; }

void Bullet::update(double dt) {
    Airborne::update(dt);
    // This runs after the move, so a shell that crossed a wall in this step is back inside before
    // anything tests it.
    bounceOffWalls();
    // The top edge lets it fly on; it comes back down.
    if (y >= SCREEN_HEIGHT) alive = false;
}

void Bullet::draw() {
    // Integer truncation makes this true only for y at or below -1.5. A shell that far above the
    // top edge shows as a marker on the top row at its rounded x.
    if (static_cast<int>(y + 0.5) < 0) {
        if (markerSprite) markerSprite->draw(static_cast<float>(static_cast<int>(x + 0.5)), 1);
    } else if (bulletSprite) {
        bulletSprite->draw(static_cast<float>(x), static_cast<float>(y));
    }
}

void Bullet::onCollision(Entity* solid, Entity*) {
    int type = solid->getType();
    if (type == TYPE_EXPLOSION || type == TYPE_SHIELD) return;
    // A shell inside two solids at once explodes only on the first.
    if (!alive) return;
    // This is cleared before anything is added, so a second solid tested later in the same pass
    // finds the shell dead.
    alive = false;

    const float* c = shellExplosionColor;
    // For example, blast setting 2 gives an outer radius of 15 + 18 = 33 around a full-damage core
    // of 7.
    double outer = 15 + 9 * settings[SETTING_BLAST_RADIUS];
    world->add(new Explosion(x, y, outer, 7, 100, 90, c[0], c[1], c[2], c[3]));
    int pieces = 10 * settings[SETTING_DEBRIS_DETAIL];
    for (int i = 0; i < pieces; i++) world->add(new GroundDebris(x, y, 0.3));
    if (soundMixer) soundMixer->playSample(SND_BOOM, panAt(x), 0.2f, 1.0f);
}

}  // namespace tumblast
