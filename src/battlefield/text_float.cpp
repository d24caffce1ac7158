/*
 * Floating text that drifts up and fades linearly with game time, ending once its alpha reaches
 * zero.
 */
#include "battlefield/text_float.h"

#include "battlefield/entity_type.h"
#include "framework/font.h"

namespace tumblast {

TextFloat::TextFloat(double x_, double y_, const char* text_, float r, float g, float b, float a, double scale_)
    : Entity(TEXT_FLOAT_KEYS), alpha(1), text(text_), color{r, g, b, a}, scale(scale_) {
    x = x_;
    y = y_;
}


void TextFloat::update(double dt) {
    // Per centisecond it rises 0.15 pixels and loses 0.005 alpha: from 1 it is gone after 200, 30
    // pixels higher.
    y -= 0.15 * dt;
    alpha -= 0.005 * dt;
    if (alpha < 0) alpha = 0;
    // The alpha given to the constructor is replaced at the first update.
    color[3] = static_cast<float>(alpha);
}

void TextFloat::draw() {
    // Without its font the text is simply not shown; the registry has said why.
    const Font* wet = FontManager::instance()->getFont("wet");
    if (!wet) return;
    const float shadow[4] = {0, 0, 0, static_cast<float>(alpha)};
    wet->drawText(x, y, TextStyle().scaled(scale).colored(color).aligned(0.5, 0.5).shadowed(1, shadow), text.c_str());
}

bool TextFloat::isAlive() { return alpha > 0; }

}  // namespace tumblast
