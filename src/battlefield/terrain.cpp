#include "battlefield/terrain.h"

#include <cmath>
#include <initializer_list>

#include "battlefield/entity_type.h"
#include "framework/gl.h"
#include "framework/random.h"
#include "framework/screen_size.h"
#include "framework/sprite.h"

namespace tumblast {

unsigned int* Terrain::soilTexture = nullptr;
unsigned int* Terrain::grassTexture = nullptr;

namespace {
const int LAST = Terrain::POINT_COUNT - 1;

// Drawn in place of a texture that could not be loaded.
const float plainSoil[3] = {0.55f, 0.4f, 0.25f};
const float plainGrass[3] = {0.3f, 0.65f, 0.2f};

// Binds the picture, or turns texturing off and gives the colour drawn in its place.
const float* bindOrPlain(const unsigned int* texture, const float* plain) {
    if (texture) {
        glEnable(GL_TEXTURE_2D);
        glBindTexture(GL_TEXTURE_2D, *texture);
        return nullptr;
    }
    glDisable(GL_TEXTURE_2D);
    return plain;
}

// Grey light of strength v on the picture, or the plain colour in that light.
void shade(float v, const float* plain) {
    if (plain)
        glColor3f(v * plain[0], v * plain[1], v * plain[2]);
    else
        glColor3f(v, v, v);
}

// The rise to point i from the one before (the first point takes the next one's).
double slopeAt(const double* heights, int i) { return i == 0 ? heights[1] - heights[0] : heights[i] - heights[i - 1]; }

// Rising slopes and high ground are lit brighter.
float lightAt(double slope, double height, double base) {
    return static_cast<float>(slope * 0.2 / 7 + height * 0.5 / 400 + base);
}
}  // namespace

double Terrain::clampSlope(double s) {
    if (std::fabs(s) > 9) return s > 0 ? 7 : -7;
    return s;
}

Terrain::Terrain() : Entity(TERRAIN_KEYS) {
    x = 0;
    y = SCREEN_HEIGHT;
    heights[0] = randomFloat(100, 300);
    heights[1] = heights[0] + randomFloat(-5, 5);
    for (int i = 2; i <= LAST; i++) {
        double h = heights[i - 1];
        // Lower ground is pushed up, higher ground down; the push widens as the ground gets lower.
        float low = static_cast<float>(-2 - (h - 200) / 250);
        float high = static_cast<float>(2 - (h - 250) / 150);
        double s = (h - heights[i - 2]) + randomFloat(low, high);
        heights[i] = h + clampSlope(s);
    }
}


double Terrain::heightAt(double px) {
    // Outside the field the nearest edge height holds.
    if (!(px > 0)) return heights[0];
    if (px >= SCREEN_WIDTH) return heights[LAST];
    int i = static_cast<int>(px / 5);
    double t = (px - 5 * i) / 5;
    if (t == 0) return heights[i];
    return heights[i] + t * (heights[i + 1] - heights[i]);
}

bool Terrain::hitTest(double px, double py) {
    if (px < 0 || px > SCREEN_WIDTH) return false;
    return py > 598 - heightAt(px);
}

double Terrain::heightIndexed(int i) const {
    if (i < 0) return heights[0];
    if (i > LAST) return heights[LAST];
    return heights[i];
}

void Terrain::setHeight(int i, double h) {
    // heights[0] is never changed.
    if (i >= 1 && i <= LAST) heights[i] = h;
}

void Terrain::flattenAt(double px) {
    int k = static_cast<int>(px / 5);
    double sum = 0;
    for (int i = k - 8; i <= k + 8; i++) sum += heightIndexed(i);
    double a = sum / 17;
    for (int i = k - 3; i <= k + 3; i++) setHeight(i, a);
    double left = heightIndexed(k - 8), leftTop = heightIndexed(k - 3);
    double right = heightIndexed(k + 8), rightTop = heightIndexed(k + 3);
    for (int j = 1; j <= 4; j++) {
        setHeight(k - 8 + j, ((5 - j) * left + j * leftTop) / 5);
        setHeight(k + 3 + j, ((5 - j) * rightTop + j * right) / 5);
    }
}

void Terrain::draw() {
    glPushMatrix();
    glPushAttrib(GL_ENABLE_BIT | GL_TEXTURE_BIT);
    glTranslated(x, y, 0);

    const float* soil = bindOrPlain(soilTexture, plainSoil);
    glBegin(GL_QUAD_STRIP);
    for (int i = 0; i <= LAST; i++) {
        double X = i * static_cast<double>(SCREEN_WIDTH) / LAST;
        glTexCoord2d(X / 128, 0);
        shade(0.5f, soil);
        glVertex2d(X, 0);
        glTexCoord2d(X / 128, heights[i] / 128);
        shade(lightAt(slopeAt(heights, i), heights[i], 0.7), soil);
        glVertex2d(X, -heights[i]);
    }
    glEnd();

    glEnable(GL_ALPHA_TEST);
    glAlphaFunc(GL_GREATER, 0.5f);
    const float* grass = bindOrPlain(grassTexture, plainGrass);
    glBegin(GL_QUAD_STRIP);
    for (int i = 0; i <= LAST; i++) {
        double X = i * static_cast<double>(SCREEN_WIDTH) / LAST;
        double s = slopeAt(heights, i);
        shade(lightAt(s, heights[i], 0.5), grass);
        // Steeper columns get a taller band so the grass keeps its look on slopes.
        double f = 5 / std::sqrt(s * s + 25) + 0.02 * std::fabs(s);
        glTexCoord2d(X / 32, 0);
        glVertex2d(X, 3 / f - heights[i]);
        glTexCoord2d(X / 32, 1);
        glVertex2d(X, -7 / f - heights[i]);
    }
    glEnd();

    glPopAttrib();
    glPopMatrix();
}

void Terrain::loadTextures() {
    soilTexture = loadTexture("gfx/terrain/soil_texture.tga", GL_RGB8, 0);
    // The soil lands on whole pixels at its own size: the nearest texel is the filtered one.
    if (soilTexture) {
        glBindTexture(GL_TEXTURE_2D, *soilTexture);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    }
    grassTexture = loadTexture("gfx/terrain/grass_texture.tga", GL_RGBA8, AGL_TEXTURE_MASKED);
    if (grassTexture) {
        glBindTexture(GL_TEXTURE_2D, *grassTexture);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    }
}

void Terrain::unloadTextures() {
    for (unsigned int** texture : {&soilTexture, &grassTexture}) {
        if (!*texture) continue;
        glDeleteTextures(1, *texture);
        delete *texture;
        *texture = nullptr;
    }
}

}  // namespace tumblast
