/*
 * Gathers sprite and rectangle quads as CPU-side vertices and draws them with one glDrawArrays per
 * run of equal texture and blend mode. add and addRectangle flush first whenever the incoming quad
 * would change either of these, then record the new state. flush sets that state, draws the quads
 * and restores the OpenGL attributes it touched.
 */
#include "framework/sprite_batch.h"

#include <cmath>
#include <utility>

#include "framework/gl.h"
#include "framework/sprite.h"

namespace tumblast {

void SpriteBatch::add(const Sprite& sprite, float x, float y) { add(sprite, x, y, SpriteStyle()); }

void SpriteBatch::add(const Sprite& sprite, float x, float y, const SpriteStyle& style) {
    // A sprite with no texture adds nothing and causes no flush.
    if (sprite.texture == 0) return;
    int blend = style.blendMode == BLEND_OF_SPRITE ? sprite.blendMode : style.blendMode;
    // Flushing before texture or blendMode change keeps the gathered quads drawn with the state
    // they were added under.
    if (!vertices.empty() && (sprite.texture != texture || blend != blendMode)) flush();
    texture = sprite.texture;
    blendMode = blend;

    // Scale, then rotate about the anchor, then move it onto (x, y): every
    // sprite's corners, a lone one's too, are placed here on the CPU.
    float c = 1, s = 0;
    // At angle 0 the trigonometry is skipped, and c 1 with s 0 leaves the corners unturned.
    if (style.angle != 0) {
        float a = static_cast<float>(style.angle * M_PI / 180);
        c = std::cos(a);
        s = std::sin(a);
    }
    float ax = style.hasAnchor ? style.anchorX : sprite.anchorX;
    float ay = style.hasAnchor ? style.anchorY : sprite.anchorY;
    // For example, a 32 by 16 sprite anchored at (0.5, 1) spans left -16, right 16, top -16 and
    // bottom 0.
    float left = -ax * sprite.width, right = (1 - ax) * sprite.width;
    float top = -ay * sprite.height, bottom = (1 - ay) * sprite.height;
    const float* color = style.tint;
    const float corners[4][4] = {
        {left, top, 0, 0},
        {right, top, sprite.uMax, 0},
        {right, bottom, sprite.uMax, sprite.vMax},
        {left, bottom, 0, sprite.vMax},
    };
    for (const float* k : corners) {
        // A positive angle turns counter-clockwise on a screen whose y grows downwards.
        float px = k[0] * style.scaleX, py = k[1] * style.scaleY;
        // At 90 degrees c is 0 and s is 1, so the right corner (16, 0) lands at (x, y - 16),
        // straight above the point.
        vertices.push_back(Vertex{x + c * px + s * py, y - s * px + c * py, k[2], k[3],
                                  {color[0], color[1], color[2], color[3]}});
    }
}

void SpriteBatch::addRectangle(float left, float top, float right, float bottom, const float* rgb) {
    // Rectangles use texture 0 and no blending, so a run of rectangles shares one flush, but a
    // rectangle never shares one with sprites.
    if (!vertices.empty() && (texture != 0 || blendMode != BLEND_NONE)) flush();
    texture = 0;
    blendMode = BLEND_NONE;
    for (auto [x, y] : {std::pair{left, top}, std::pair{right, top}, std::pair{right, bottom}, std::pair{left, bottom}})
        vertices.push_back(Vertex{x, y, 0, 0, {rgb[0], rgb[1], rgb[2], 1}});
}

void SpriteBatch::flush() {
    if (vertices.empty()) return;
    // The pushes save texture, enable, blend and client array state, and the pops below undo every
    // change made in between.
    glPushAttrib(GL_CURRENT_BIT | GL_ENABLE_BIT | GL_COLOR_BUFFER_BIT | GL_TEXTURE_BIT);
    glPushClientAttrib(GL_CLIENT_VERTEX_ARRAY_BIT);
    if (texture != 0) {
        glEnable(GL_TEXTURE_2D);
        glBindTexture(GL_TEXTURE_2D, texture);
    } else {
        glDisable(GL_TEXTURE_2D);
    }
    setBlendState(blendMode);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    glVertexPointer(2, GL_FLOAT, sizeof(Vertex), &vertices[0].x);
    glTexCoordPointer(2, GL_FLOAT, sizeof(Vertex), &vertices[0].u);
    glColorPointer(4, GL_FLOAT, sizeof(Vertex), vertices[0].color);
    // Each add put in exactly four vertices, so the count is always a multiple of four, as
    // GL_QUADS needs.
    glDrawArrays(GL_QUADS, 0, static_cast<GLsizei>(vertices.size()));
    glPopClientAttrib();
    glPopAttrib();
    // The recorded texture and blend mode stay, but the next add compares against them only while
    // vertices remain.
    vertices.clear();
}

SpriteBatch& sharedSpriteBatch() {
    static SpriteBatch batch;
    return batch;
}

}  // namespace tumblast
