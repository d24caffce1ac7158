#pragma once
#include "framework/entity.h"

namespace tumblast {

struct Theme;

// The theme's picture at the back of the field; now and then it sends a new
// cloud in from the right.
class Background : public Entity {
public:
    explicit Background(Theme* theme);

    void update(double dt) override;
    void draw() override;
    double getSlideFactor() override;

    Theme* theme;  // not owned
};

}  // namespace tumblast
