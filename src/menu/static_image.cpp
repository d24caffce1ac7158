#include "menu/static_image.h"

#include "framework/look.h"
#include "framework/sprite.h"

namespace tumblast {

StaticImage::StaticImage(Sprite* image, double spaceBefore, double spaceAfter)
    : StaticText("", spaceBefore, spaceAfter), image(image) {
    if (image) {
        image->anchorX = 0.5f;
        image->anchorY = 0.5f;
    }
}

StaticImage::~StaticImage() { delete image; }

// A picture that failed to load leaves only its room in the page.
void StaticImage::draw(double x, double y) {
    if (image) image->draw(static_cast<float>(x), static_cast<float>(y), style);
}

void StaticImage::addLook(Look& look) {
    MenuOption::addLook(look);
    look.add(image);
    if (!image) return;
    const Sprite& s = *image;
    look.add(s.texture).add(s.width).add(s.height).add(s.anchorX).add(s.anchorY).add(s.blendMode);
    look.add(style.tint).add(style.angle).add(style.scaleX).add(style.scaleY).add(style.blendMode);
    look.add(style.hasAnchor).add(style.anchorX).add(style.anchorY);
}

}  // namespace tumblast
