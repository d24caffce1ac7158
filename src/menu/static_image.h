#pragma once
#include "framework/sprite.h"
#include "menu/static_text.h"

namespace tumblast {

// A picture in a page, centred on the entry's place whatever its own anchor;
// it owns the picture.
class StaticImage : public StaticText {
public:
    StaticImage(const Sprite* image, double spaceBefore, double spaceAfter);
    ~StaticImage() override;
    void draw(double x, double y) override;
    void addLook(Look& look) override;

    const Sprite* image;
};

}  // namespace tumblast
