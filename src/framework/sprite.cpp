/*
 * Turns decoded pictures into OpenGL textures wrapped as sprites, and sets the OpenGL state that a
 * sprite's blend mode asks for. fromBitmap pads a picture whose sides are not powers of two into a
 * square power-of-two bitmap, makes the texture, and records in uMax and vMax how much of the
 * texture the picture covers. loadSprite and loadTexture read a file from the data folders first
 * and free the decoded picture once the texture exists.
 */
#include "framework/sprite.h"

#include <algorithm>

#include "framework/gl.h"
#include "framework/picture_readers.h"
#include "framework/settings.h"
#include "framework/sprite_batch.h"
#include "platform/message_box.h"

namespace tumblast {

// Finds the smallest power of two not below n by doubling from 1: 100 gives 128, 64 stays 64, and
// 0 or any negative n gives 1.
int nextPowerOfTwo(int n) {
    int p = 1;
    while (p < n) p <<= 1;
    return p;
}

Sprite::Sprite() = default;

// A sprite whose texture is still 0 owns nothing to free, as when fromBitmap deletes a half-built
// sprite.
Sprite::~Sprite() {
    if (texture != 0) glDeleteTextures(1, &texture);
}

const Sprite* Sprite::fromBitmap(BITMAP* picture, int flags, const SpriteSetup& setup) {
    Sprite* sprite = new Sprite;
    sprite->hasAlpha = (flags & SPRITE_OPAQUE) == 0;

    int textureFlags = 0;
    GLint format = GL_RGBA8;
    int blend = BLEND_ALPHA;
    // Masked gives a masked texture drawn with alpha test. Opaque gives an RGB texture with no
    // blending, and this overrides the format and blend even when masked is also set, though the
    // masked texture flag stays. Anything else gives an alpha texture with alpha blending.
    if (flags & SPRITE_MASKED) {
        textureFlags = AGL_TEXTURE_MASKED;
        blend = BLEND_ALPHA_TEST;
    } else if (!(flags & SPRITE_OPAQUE)) {
        textureFlags = AGL_TEXTURE_HAS_ALPHA;
    }
    if (flags & SPRITE_OPAQUE) {
        format = GL_RGB8;
        blend = BLEND_NONE;
    }

    sprite->width = picture->w;
    sprite->height = picture->h;
    // For example, a 100 by 60 picture needs 128 by 64, so it goes into a 128 by 128 square, while
    // a 64 by 64 picture is used as it is.
    int w = nextPowerOfTwo(picture->w), h = nextPowerOfTwo(picture->h);
    if (w != picture->w || h != picture->h) {
        int side = std::max(w, h);
        BITMAP* square = create_bitmap_ex(bitmap_color_depth(picture), side, side);
        // On failure the sprite is deleted and null returned, and the caller still owns picture.
        if (!square) {
            delete sprite;
            return nullptr;
        }
        // Filled first: the texture is made from every texel of the square.
        clear_to_color(square, 0);
        blit(picture, square, 0, 0, 0, 0, picture->w, picture->h);
        // The last column and row once more beyond the picture: filtering at
        // its right and bottom edges then sees the edge itself, not the padding.
        if (side > picture->w) blit(picture, square, picture->w - 1, 0, picture->w, 0, 1, picture->h);
        if (side > picture->h)
            blit(square, square, 0, picture->h - 1, 0, picture->h, std::min(side, picture->w + 1), 1);
        sprite->texture = allegro_gl_make_texture_ex(textureFlags, square, format);
        destroy_bitmap(square);
    } else {
        sprite->texture = allegro_gl_make_texture_ex(textureFlags, picture, format);
    }
    if (sprite->texture == 0) {
        delete sprite;
        return nullptr;
    }

    glBindTexture(GL_TEXTURE_2D, sprite->texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // The size is read back from OpenGL rather than taken from side: 100 pixels in a 128-wide
    // texture give uMax 0.78125.
    GLint textureWidth = 0, textureHeight = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &textureWidth);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &textureHeight);
    sprite->uMax = static_cast<float>(picture->w) / textureWidth;
    sprite->vMax = static_cast<float>(picture->h) / textureHeight;
    // BLEND_OF_FLAGS keeps the mode that the flags chose above, and any other value replaces it.
    sprite->blendMode = setup.blendMode == BLEND_OF_FLAGS ? blend : setup.blendMode;
    sprite->anchorX = setup.anchorX;
    sprite->anchorY = setup.anchorY;
    return sprite;
}

// Every case sets both blending and alpha test, so switching modes never leaves the previous
// mode's test or blend on. An unknown mode changes nothing.
void setBlendState(int blendMode) {
    switch (blendMode) {
    case BLEND_NONE:
        glDisable(GL_BLEND);
        glDisable(GL_ALPHA_TEST);
        break;
    case BLEND_ALPHA_TEST:
        glDisable(GL_BLEND);
        glEnable(GL_ALPHA_TEST);
        glAlphaFunc(GL_GREATER, 0.5f);
        break;
    case BLEND_ALPHA:
        glDisable(GL_ALPHA_TEST);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        break;
    case BLEND_ADDITIVE:
        glDisable(GL_ALPHA_TEST);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE);
        break;
    }
}

void Sprite::draw(float x, float y, const SpriteStyle& style) const {
    // A lone sprite is a batch of one: one transform for both ways of drawing.
    static SpriteBatch lone;
    lone.add(*this, x, y, style);
    lone.flush();
}

SpriteStyle SpriteStyle::tinted(float r, float g, float b, float a) const {
    SpriteStyle s = *this;
    s.tint[0] = r, s.tint[1] = g, s.tint[2] = b, s.tint[3] = a;
    return s;
}

// The decoded picture is freed whether or not a texture was made, and a null from fromBitmap is
// passed on without a message.
const Sprite* loadSprite(const char* path, int flags, const SpriteSetup& setup) {
    BITMAP* picture = loadCheckedBitmap(dataPath(path), nullptr);
    if (!picture) {
        showMessage("Unable to load bitmap '%s'", path);
        return nullptr;
    }
    const Sprite* sprite = Sprite::fromBitmap(picture, flags, setup);
    destroy_bitmap(picture);
    return sprite;
}

// Returns null when no texture was made, otherwise a new heap cell that the caller deletes.
unsigned int* makeTexture(BITMAP* picture, int internalFormat, int textureFlags) {
    GLuint name = allegro_gl_make_texture_ex(textureFlags, picture, internalFormat);
    if (name == 0) return nullptr;
    return new unsigned int(name);
}

// Unlike loadSprite, this does no padding and sets no filtering or wrap: the texture is made
// straight from the file at its own size.
unsigned int* loadTexture(const char* path, int internalFormat, int textureFlags) {
    BITMAP* picture = loadCheckedBitmap(dataPath(path), nullptr);
    if (!picture) {
        showMessage("Unable to load texture '%s'.", path);
        return nullptr;
    }
    unsigned int* texture = makeTexture(picture, internalFormat, textureFlags);
    destroy_bitmap(picture);
    return texture;
}

}  // namespace tumblast
