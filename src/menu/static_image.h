#pragma once
#include "menu/static_text.h"

namespace tumblast {

struct Sprite;

// A picture in a page, centred on the entry's place; it owns the picture.
class StaticImage : public StaticText {
public:
    StaticImage(Sprite* image, double spaceBefore, double spaceAfter);
    ~StaticImage() override;
    void draw(double x, double y) override;
    void addLook(Look& look) override;

    Sprite* image;
};

}  // namespace tumblast
