/*
 * A table binds each shared sprite pointer to its file, load flags and anchor setup. Loading
 * releases the current set, then fills every pointer from its row and loads the terrain textures.
 * Releasing deletes each sprite, nulls its pointer and unloads the terrain textures. Because
 * deleting a null pointer does nothing, releasing twice in a row leaves every pointer null.
 */
#include "battlefield/field_pictures.h"

#include "battlefield/bullet.h"
#include "battlefield/explosion.h"
#include "battlefield/shield.h"
#include "battlefield/smoke_trail.h"
#include "battlefield/tank.h"
#include "battlefield/target.h"
#include "battlefield/terrain.h"
#include "framework/sprite.h"

namespace tumblast {

namespace {

// One row: the pointer to fill, the file to read, the load flags and the setup passed to
// loadSprite.
struct FieldPicture {
    const Sprite** sprite;
    const char* path;
    int flags;
    SpriteSetup setup;
};

const FieldPicture fieldPictures[] = {
    {&Shield::shieldSprite, "gfx/tanks/shield.tga", 0, SPRITE_CENTRED},
    {&Bullet::bulletSprite, "gfx/bullets/bullet.tga", SPRITE_MASKED, SPRITE_CENTRED},
    {&Bullet::markerSprite, "gfx/bullets/marker.tga", SPRITE_MASKED, {0.5f, 0}},  // hangs from the top edge
    {&Explosion::explosionCircleSprite, "gfx/explosions/circle.tga", 0, SPRITE_CENTRED},
    {&Explosion::explosionFlameSprite, "gfx/explosions/flame.tga", 0, {0.5f, 0.5f, BLEND_ALPHA}},
    {&smokeSprite, "gfx/bullets/smoke.tga", 0, SPRITE_CENTRED},
    {&Target::targetSprite, "gfx/targets/target.tga", SPRITE_MASKED, {0.5f, 0.5f, BLEND_ALPHA}},
    {&Tank::tankBodySprite, "gfx/tanks/body.tga", SPRITE_MASKED, SPRITE_CENTRED},
    // The barrel turns about the middle of its bottom edge, the tank's centre.
    {&Tank::tankGunSprite, "gfx/tanks/gun.tga", SPRITE_OPAQUE, {0.5f, 1, BLEND_ALPHA}},
    {&Tank::tankCrosshairSprite, "gfx/tanks/crosshair.tga", SPRITE_MASKED, {0.5f, 0.5f, BLEND_ALPHA_TEST}},
};

}  // namespace

void loadFieldPictures() {
    // Releasing first keeps a second load from leaking the sprites of the first.
    releaseFieldPictures();
    // Whatever loadSprite returns is stored, null included, so each user checks its pointer before
    // drawing.
    for (const FieldPicture& p : fieldPictures) *p.sprite = loadSprite(p.path, p.flags, p.setup);
    Terrain::loadTextures();
}

void releaseFieldPictures() {
    for (const FieldPicture& p : fieldPictures) {
        delete *p.sprite;
        *p.sprite = nullptr;
    }
    Terrain::unloadTextures();
}

}  // namespace tumblast
