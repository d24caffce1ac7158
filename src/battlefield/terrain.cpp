#include "battlefield/terrain.h"

namespace tumblast {

int Terrain::getType() { return TYPE_TERRAIN; }

double Terrain::heightAt(double x) {
    int i = static_cast<int>(x / 5);
    double t = (x - 5 * i) / 5;
    // x = 800 lands on the last point; nothing beyond it is read.
    if (i >= 160) return heights[160];
    return heights[i] + t * (heights[i + 1] - heights[i]);
}

}  // namespace tumblast
