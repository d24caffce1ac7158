#include "battlefield/cloud.h"

#include <algorithm>

#include "battlefield/entity_type.h"
#include "battlefield/theme.h"
#include "framework/gl.h"
#include "framework/random.h"
#include "framework/screen_size.h"

namespace tumblast {

Cloud::Cloud(Theme* theme_, int pictureIndex_, bool atRightEdge)
    : Entity(CLOUD_KEYS), theme(theme_), pictureIndex(pictureIndex_) {
    const CloudImage& image = theme->clouds[pictureIndex];
    width = image.width;
    height = image.height;
    x = atRightEdge ? SCREEN_WIDTH + 1 : randomFloat(static_cast<float>(-width), SCREEN_WIDTH);
    // The whole cloud lies in the band, whichever way round it is given; a
    // cloud taller than the band is centred on it.
    double top = std::min(theme->cloudsLayerTop, theme->cloudsLayerBottom);
    double lowest = std::max(theme->cloudsLayerTop, theme->cloudsLayerBottom) - height;
    if (lowest < top) top = lowest = (top + lowest) / 2;
    y = randomFloat(static_cast<float>(top), static_cast<float>(lowest));
    speed = randomFloat(-0.02f, -0.05f);
}

double Cloud::getSlideFactor() { return 1.05; }
bool Cloud::isAlive() { return alive; }

void Cloud::update(double dt) {
    x += speed * dt;
    if (x < -width) alive = false;
}

void Cloud::draw() {
    const unsigned int* texture = theme->clouds[pictureIndex].texture;
    if (!texture) return;
    glPushAttrib(GL_ENABLE_BIT | GL_COLOR_BUFFER_BIT | GL_TEXTURE_BIT);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_TEXTURE_2D);
    glEnable(GL_BLEND);
    glColor4f(1, 1, 1, 1);
    glBindTexture(GL_TEXTURE_2D, *texture);
    // The texture was rescaled to powers of two, so all of it covers the quad.
    glBegin(GL_QUADS);
    glTexCoord2f(0, 0);
    glVertex2d(x, y);
    glTexCoord2f(1, 0);
    glVertex2d(x + width, y);
    glTexCoord2f(1, 1);
    glVertex2d(x + width, y + height);
    glTexCoord2f(0, 1);
    glVertex2d(x, y + height);
    glEnd();
    glPopAttrib();
}

}  // namespace tumblast
