#pragma once

struct BITMAP;

namespace tumblast {

enum SpriteBlendMode { BLEND_NONE = 0, BLEND_ALPHA_TEST = 1, BLEND_ALPHA = 2, BLEND_ADDITIVE = 3 };

// Loading flags.
const int SPRITE_MASKED = 1;  // Allegro's mask colour becomes transparent
const int SPRITE_OPAQUE = 2;  // no alpha at all

// A style's blend mode that leaves the sprite's own.
const int BLEND_OF_SPRITE = -1;
// A loaded sprite's blend mode that its loading flags choose.
const int BLEND_OF_FLAGS = -1;

// What a picture is loaded with and keeps: the point of it placed on the
// drawing position, as fractions of its size ((0, 0) the top-left corner,
// (0.5, 1) the middle of the bottom edge), and its blend mode.
struct SpriteSetup {
    float anchorX = 0, anchorY = 0;
    int blendMode = BLEND_OF_FLAGS;
};
const SpriteSetup SPRITE_CENTRED = {0.5f, 0.5f};

// How one draw shows a picture: colour, turn, scale, and the sprite's own
// blend mode and anchor unless the style names others. A draw takes it as
// an argument, so nothing is left behind in a picture others share.
struct SpriteStyle {
    float tint[4] = {1, 1, 1, 1};  // multiplies the texture
    float angle = 0;               // degrees, counter-clockwise on the screen
    float scaleX = 1, scaleY = 1;  // about the anchor
    int blendMode = BLEND_OF_SPRITE;
    bool hasAnchor = false;
    float anchorX = 0, anchorY = 0;

    // Copies with one property changed, so that styles read as one line.
    SpriteStyle tinted(float r, float g, float b, float a) const;
    SpriteStyle tinted(const float* rgba) const { return tinted(rgba[0], rgba[1], rgba[2], rgba[3]); }
    SpriteStyle turned(float degrees) const { return with(&SpriteStyle::angle, degrees); }
    SpriteStyle scaled(float sx, float sy) const {
        return with(&SpriteStyle::scaleX, sx).with(&SpriteStyle::scaleY, sy);
    }
    SpriteStyle scaled(float s) const { return scaled(s, s); }
    SpriteStyle blended(int mode) const { return with(&SpriteStyle::blendMode, mode); }
    SpriteStyle anchored(float ax, float ay) const {
        return with(&SpriteStyle::hasAnchor, true).with(&SpriteStyle::anchorX, ax).with(&SpriteStyle::anchorY, ay);
    }

private:
    template <typename T>
    SpriteStyle with(T SpriteStyle::*field, T value) const {
        SpriteStyle s = *this;
        s.*field = value;
        return s;
    }
};

// One picture as an OpenGL texture, drawn as one quad about its anchor.
// Its loaders hand it out const: anchor and blend mode are fixed when it is
// loaded, and every draw takes the rest as its style.
struct Sprite {
    Sprite();
    ~Sprite();
    Sprite(const Sprite&) = delete;
    Sprite& operator=(const Sprite&) = delete;

    static const Sprite* fromBitmap(BITMAP* picture, int flags, const SpriteSetup& setup = SpriteSetup());
    // Drawn at once, as a batch of one sprite.
    void draw(float x, float y, const SpriteStyle& style = SpriteStyle()) const;

    int width = 0, height = 0;
    unsigned int texture = 0;
    float uMax = 0, vMax = 0;
    bool hasAlpha = false;
    float anchorX = 0, anchorY = 0;
    int blendMode = BLEND_NONE;
};

// Path relative to the data folders; null (after a message) when it cannot be read.
const Sprite* loadSprite(const char* path, int flags, const SpriteSetup& setup = SpriteSetup());

// A bare texture name in a heap cell the caller owns.
unsigned int* loadTexture(const char* path, int internalFormat, int textureFlags);
unsigned int* makeTexture(BITMAP* picture, int internalFormat, int textureFlags);

// Blending and alpha test as the blend mode says.
void setBlendState(int blendMode);

// Sides that are not powers of two are raised to the next one.
int nextPowerOfTwo(int n);

}  // namespace tumblast
