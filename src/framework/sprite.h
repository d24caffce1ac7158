#pragma once

struct BITMAP;

namespace tumblast {

enum SpriteBlendMode { BLEND_NONE = 0, BLEND_ALPHA_TEST = 1, BLEND_ALPHA = 2, BLEND_ADDITIVE = 3 };

// Loading flags.
const int SPRITE_MASKED = 1;  // Allegro's mask colour becomes transparent
const int SPRITE_OPAQUE = 2;  // no alpha at all

// One picture as an OpenGL texture, drawn as one quad about its anchor.
struct Sprite {
    Sprite();
    ~Sprite();
    Sprite(const Sprite&) = delete;
    Sprite& operator=(const Sprite&) = delete;

    static Sprite* fromBitmap(BITMAP* picture, int flags);
    // Drawn at once, as a batch of one sprite.
    void draw(float x, float y);

    int width = 0, height = 0;
    unsigned int texture = 0;
    float uMax = 0, vMax = 0;
    bool hasAlpha = false;
    float anchorX = 0, anchorY = 0;
    float scaleX = 1, scaleY = 1;
    float angle = 0;
    float tint[4] = {0, 0, 0, 0};
    int blendMode = BLEND_NONE;
    bool useScale = false, useRotation = false, useTint = false;
};

// Path relative to the data folders; null (after a message) when it cannot be read.
Sprite* loadSprite(const char* path, int flags);

// A bare texture name in a heap cell the caller owns.
unsigned int* loadTexture(const char* path, int internalFormat, int textureFlags);
unsigned int* makeTexture(BITMAP* picture, int internalFormat, int textureFlags);

// Blending and alpha test as the blend mode says.
void setBlendState(int blendMode);

// Sides that are not powers of two are raised to the next one.
int nextPowerOfTwo(int n);

}  // namespace tumblast
