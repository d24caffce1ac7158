#pragma once
#include <string>

#include "framework/entity.h"

namespace tumblast {

// A short text that rises from a point of the field and fades out within two
// seconds, drawn in the font "wet" with a black shadow.
class TextFloat : public Entity {
public:
    TextFloat(double x, double y, const char* text, float r, float g, float b, float a, double scale);

    void update(double dt) override;
    void draw() override;
    bool isAlive() override;

    double alpha;
    std::string text;
    float color[4];
    double scale;
};

}  // namespace tumblast
