#pragma once
#include "framework/entity.h"

namespace tumblast {

// The ground of the field: heights[i] is the height at screen x = 5 i,
// measured upwards from the bottom edge.
class Terrain : public Entity {
public:
    int getType() override;
    double heightAt(double x);

    double heights[161] = {};
};

}  // namespace tumblast
