#pragma once
#include "framework/entity.h"

namespace tumblast {

// The ground: a random height profile across the field, soil topped by grass.
class Terrain : public Entity {
public:
    static constexpr int POINT_COUNT = 161;  // one height every 5 pixels, 0 to 800

    Terrain();
    bool hitTest(double x, double y) override;
    void draw() override;

    double heightAt(double x);
    void flattenAt(double x);

    // A slope steeper than 9 per 5 pixels is brought back to 7.
    static double clampSlope(double s);

    static void loadTextures();
    static void unloadTextures();
    static unsigned int* soilTexture;
    static unsigned int* grassTexture;

    // Upwards from the bottom edge: the surface point i is (5 i, 600 - heights[i]).
    double heights[POINT_COUNT];

private:
    double heightIndexed(int i) const;
    void setHeight(int i, double h);
};

}  // namespace tumblast
