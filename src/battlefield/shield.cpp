/*
 * A shield lives for life units of time. Its strength rises linearly from 0 to 1 at half life and
 * falls back to 0. That strength sets both its drawn alpha and how much speed a deflected shell
 * keeps. A shell that comes within its circle is turned once per serial by mirroring its direction
 * about the line from the shield's centre.
 */
#include "battlefield/shield.h"

#include <algorithm>
#include <cmath>

#include "battlefield/bullet.h"
#include "battlefield/entity_type.h"
#include "framework/sound_mixer.h"
#include "framework/sprite.h"

namespace tumblast {

const Sprite* Shield::shieldSprite = nullptr;

Shield::Shield(double x_, double y_, float r, float g, float b, float a, double life_)
    : Entity(SHIELD_KEYS), color{r, g, b, a}, elapsed(0), life(life_) {
    x = x_;
    y = y_;
    if (soundMixer) soundMixer->playSample(SND_SHIELD, panAt(x), 0.5f, 1.0f);
}

Shield::~Shield() { deflected.clear(); }

void Shield::update(double dt) { elapsed += dt; }
bool Shield::isAlive() { return life > elapsed; }

// For example, with life 100 and elapsed 25, strength is 1 - 2 * 25 / 100 = 0.5.
double Shield::strength() { return 1 - 2 * std::fabs(life / 2 - elapsed) / life; }

bool Shield::hitTest(double px, double py) {
    double dx = px - x, dy = py - y;
    // The point must lie strictly inside a circle of radius 13.5 about the centre, since 182.25 is
    // its square.
    return dx * dx + dy * dy < 182.25;
}

void Shield::onCollision(Entity* solid, Entity* probe) {
    // Only collisions where this shield is the solid and the probe is a shell are handled.
    if (solid != this || probe->getType() != TYPE_BULLET) return;
    Bullet* shell = dynamic_cast<Bullet*>(probe);
    if (!shell) return;
    if (std::find(deflected.begin(), deflected.end(), shell->serial) != deflected.end()) return;

    // Angles with y upwards: mirror the flight direction about the normal at the shell.
    double a = std::atan2(-shell->vy, shell->vx);
    double n = std::atan2(-(shell->y - y), shell->x - x);
    // For example, a shell falling straight down (a = -90°) onto the shield's top (n = 90°) gets
    // theta = 450°, which is straight up.
    double theta = 2 * n + M_PI - a;
    double sigma = strength();
    // Below strength 0.4 the shell is stopped dead; at full strength it leaves at 1.08 times its
    // speed.
    double k = sigma < 0.4 ? 0 : (sigma - 0.4) * 1.8;
    double speed = std::sqrt(shell->vx * shell->vx + shell->vy * shell->vy) * k;
    shell->vx = std::cos(theta) * speed;
    shell->vy = -std::sin(theta) * speed;
    if (soundMixer) soundMixer->playSample(SND_SHIELD_BOUNCE, panAt(shell->x), 0.5f, 1.0f);
    // The serial is recorded so the shell is not turned again while it is still inside.
    deflected.push_back(shell->serial);
}

void Shield::draw() {
    // Alpha is rewritten from strength on every draw, so the alpha passed to the constructor only
    // lasts until the first draw.
    color[3] = static_cast<float>(strength());
    if (!shieldSprite) return;
    shieldSprite->draw(static_cast<float>(static_cast<int>(x)), static_cast<float>(static_cast<int>(y)),
                       SpriteStyle().tinted(color));
}

}  // namespace tumblast
