#pragma once
// The drawing state a sprite may change, read back from OpenGL, and a clean start for drawing.
#include <cstring>

#include "framework/gl.h"

namespace tumblast::test {

struct GlState {
    GLboolean blend, alphaTest, texture2D;
    GLint blendSrc, blendDst, alphaFunc, binding;
    GLfloat alphaRef, color[4], modelView[16];

    static GlState read() {
        GlState s;
        s.blend = glIsEnabled(GL_BLEND);
        s.alphaTest = glIsEnabled(GL_ALPHA_TEST);
        s.texture2D = glIsEnabled(GL_TEXTURE_2D);
        glGetIntegerv(GL_BLEND_SRC, &s.blendSrc);
        glGetIntegerv(GL_BLEND_DST, &s.blendDst);
        glGetIntegerv(GL_ALPHA_TEST_FUNC, &s.alphaFunc);
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &s.binding);
        glGetFloatv(GL_ALPHA_TEST_REF, &s.alphaRef);
        glGetFloatv(GL_CURRENT_COLOR, s.color);
        glGetFloatv(GL_MODELVIEW_MATRIX, s.modelView);
        return s;
    }
    bool operator==(const GlState& o) const {
        return blend == o.blend && alphaTest == o.alphaTest && texture2D == o.texture2D && blendSrc == o.blendSrc &&
               blendDst == o.blendDst && alphaFunc == o.alphaFunc && binding == o.binding && alphaRef == o.alphaRef &&
               std::memcmp(color, o.color, sizeof color) == 0 && std::memcmp(modelView, o.modelView, sizeof modelView) == 0;
    }
};

// The back buffer cleared to one colour, the model-view matrix reset.
inline void clearTo(float r, float g, float b) {
    glClearColor(r, g, b, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glClearColor(0, 0, 0, 1);
    glLoadIdentity();
}

}  // namespace tumblast::test
