#include "menu/static_image.h"

#include "framework/look.h"
#include "framework/sprite.h"

namespace tumblast {

StaticImage::StaticImage(const Sprite* image, double spaceBefore, double spaceAfter)
    : StaticText("", spaceBefore, spaceAfter), image(image) {}

StaticImage::~StaticImage() { delete image; }

// A picture that failed to load leaves only its room in the page.
void StaticImage::draw(double x, double y) {
    if (image) image->draw(static_cast<float>(x), static_cast<float>(y), SpriteStyle().anchored(0.5f, 0.5f));
}

void StaticImage::addLook(Look& look) {
    MenuOption::addLook(look);
    // The picture is read-only, so the pointer stands for all it shows.
    look.add(image);
}

}  // namespace tumblast
