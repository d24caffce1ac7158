#pragma once
#include <vector>

namespace tumblast {

struct Sprite;
struct SpriteStyle;

// Sprites of one texture and blend mode gathered into one submission, each
// quad with its own colour: the drawing state is set once for all of them.
// A sprite of another texture or blend mode first draws what was gathered,
// so overlapping sprites keep the order they were added in.
class SpriteBatch {
public:
    SpriteBatch() = default;
    SpriteBatch(const SpriteBatch&) = delete;
    SpriteBatch& operator=(const SpriteBatch&) = delete;

    // Adds the sprite drawn in the style, both read at once.
    void add(const Sprite& sprite, float x, float y);
    void add(const Sprite& sprite, float x, float y, const SpriteStyle& style);
    // An untextured, unblended rectangle in one colour (alpha 1).
    void addRectangle(float left, float top, float right, float bottom, const float* rgb);
    // Draws what was gathered. Changes no OpenGL state that outlives the call.
    void flush();

private:
    struct Vertex {
        float x, y, u, v;
        float color[4];
    };
    std::vector<Vertex> vertices;
    unsigned int texture = 0;  // none: untextured rectangles
    int blendMode = 0;
};

// The one batch the battlefield's drawers share; empty between their draws.
SpriteBatch& sharedSpriteBatch();

}  // namespace tumblast
