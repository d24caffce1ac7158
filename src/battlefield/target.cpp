/*
 * Target entity: set on the World's terrain when built, fades in by one step per update, and after
 * a blast above 60 fades out and then dies.
 */
#include "battlefield/target.h"

#include <cmath>

#include "battlefield/entity_type.h"
#include "battlefield/terrain.h"
#include "battlefield/world.h"
#include "framework/sprite.h"

namespace tumblast {

const Sprite* Target::targetSprite = nullptr;

Target::Target(double x_, World* world_, double size_) : Entity(TARGET_KEYS), size(size_) {
    x = x_;
    double ground = 0;
    if (world_) {
        auto terrains = world_->listType(TYPE_TERRAIN);
        // Only the first terrain listed is asked; with no World, or no terrain, the ground counts
        // as 0.
        if (!terrains.empty()) ground = static_cast<Terrain*>(terrains.front())->heightAt(x);
    }
    y = 590 - ground;
}

bool Target::isDamageable() { return true; }

// The fade counts update calls, not time.
void Target::update(double) {
    if (fadeDirection == 0) return;
    fade += fadeDirection;
    if (fade > size) {
        fade = size;
        fadeDirection = 0;
    }
    if (fade < 0) {
        fade = 0;
        fadeDirection = 0;
    }
}

void Target::draw() {
    if (!targetSprite) return;
    // With size 20 the target is fully shown after 20 updates; a size of 0 or less draws it
    // opaque.
    float alpha = size > 0 ? static_cast<float>(fade / size) : 1;
    targetSprite->draw(static_cast<int>(x), static_cast<int>(y) + 0.5f, SpriteStyle().tinted(1, 1, 1, alpha));
}

bool Target::isAlive() { return !hit || fade > 0; }

bool Target::hitTest(double px, double py) { return std::fabs(px - x) < 5.5 && std::fabs(py - y + 0.5) < 6.5; }

void Target::damage(double amount) {
    // Weaker blasts do nothing; a hit during the fade-in turns the fade round from where it
    // stands.
    if (amount > 60) {
        hit = true;
        fadeDirection = -1;
    }
}

}  // namespace tumblast
