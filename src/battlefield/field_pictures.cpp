#include "battlefield/field_pictures.h"

#include "battlefield/bullet.h"
#include "battlefield/explosion.h"
#include "battlefield/shield.h"
#include "battlefield/smoke_trail.h"
#include "battlefield/target.h"
#include "battlefield/terrain.h"
#include "framework/sprite.h"

namespace tumblast {

void loadFieldPictures() {
    releaseFieldPictures();
    Shield::loadSprite();
    Bullet::loadSprites();
    Terrain::loadTextures();
    Explosion::loadSprites();
    smokeSprite = loadSprite("gfx/bullets/smoke.tga", 0);
    if (smokeSprite) smokeSprite->anchorX = smokeSprite->anchorY = 0.5f;
    Target::loadSprite();
}

void releaseFieldPictures() {
    Shield::unloadSprite();
    Bullet::unloadSprites();
    Terrain::unloadTextures();
    Explosion::unloadSprites();
    delete smokeSprite;
    smokeSprite = nullptr;
    Target::unloadSprite();
}

}  // namespace tumblast
