/*
 * Checks Terrain's generated profile and its queries: heights lie every 5 pixels from x = 0,
 * heightAt interpolates between them, hitTest accepts points below the surface, and flattenAt
 * levels a stretch around a point. Generation is checked by hand against fixed random values and
 * against several std::srand seeds. The drawing tests load the static soil and grass textures,
 * draw, inspect pixels and GL state, and unload the textures again at the end.
 */
#include "battlefield/terrain.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <vector>

#include "battlefield_test_support.h"
#include "support/test_support.h"

using namespace tumblast;

namespace {

TEST(Terrain, AnswersAsTheGround) {
    test::ScriptedRandom random;
    Terrain t;
    EXPECT_EQ(t.x, 0);
    EXPECT_EQ(t.y, 600);
    EXPECT_EQ(t.world, nullptr);
}

TEST(Terrain, SlopesSteeperThanNineBecomeSeven) {
    struct Case {
        double s, expected;
    };
    // Only slopes steeper than 9 either way are cut, and to 7 rather than 9; 9 itself stays and
    // 9.0001 is already cut.
    for (Case c : {Case{9.5, 7}, Case{-12, -7}, Case{9, 9}, Case{-9, -9}, Case{9.0001, 7}, Case{3.2, 3.2}, Case{0, 0}})
        EXPECT_EQ(Terrain::clampSlope(c.s), c.expected) << c.s;
}

// With the generator held at one end every push takes its bound, so the
// profile can be followed by hand until the slope is clamped.
TEST(Terrain, GenerationCarriesTheSlopeAndClampsIt) {
    struct Case {
        int random;
        double h[6];
    };
    // At the top bound the first height is 300 and the first step 5; steps grow to 6.633 and
    // 8.222, the next would pass 9 and is clamped to 7, then growth resumes with 8.488. The bottom
    // bound runs from 100 with steps -5, -6.58, -8.134, -7 and -8.493. Expected values are rounded
    // to six places, hence the tolerance.
    for (Case c : {Case{32767, {300, 305, 311.633333, 319.855778, 326.855778, 335.343405}},
                   Case{0, {100, 95, 88.42, 80.286320, 73.286320, 64.793175}}}) {
        test::ScriptedRandom random({}, c.random);
        Terrain t;
        for (int i = 0; i < 6; i++) EXPECT_NEAR(t.heights[i], c.h[i], 2e-4) << "random " << c.random << " i " << i;
    }
}

TEST(Terrain, GeneratedSlopesStayWithinNine) {
    for (unsigned seed : {1u, 2u, 3u, 4u, 5u, 77u, 1234u}) {
        std::srand(seed);
        Terrain t;
        EXPECT_GE(t.heights[0], 100);
        EXPECT_LE(t.heights[0], 300);
        // The first step is bounded by 5 and every later one by 9, the steepest slope clampSlope
        // lets through.
        EXPECT_LE(std::fabs(t.heights[1] - t.heights[0]), 5);
        for (int i = 2; i < Terrain::POINT_COUNT; i++)
            ASSERT_LE(std::fabs(t.heights[i] - t.heights[i - 1]), 9) << "seed " << seed << " i " << i;
    }
}

class TerrainShape : public testing::Test {
protected:
    void SetUp() override {
        // Quadratic heights give every interval a different slope, so interpolation and averaging
        // are checked against uneven values.
        for (int i = 0; i < Terrain::POINT_COUNT; i++) t.heights[i] = 50 + i * i / 100.0;
    }
    test::ScriptedRandom random;
    Terrain t;
};

TEST_F(TerrainShape, HeightAtAndBetweenThePoints) {
    for (int i : {0, 1, 17, 80, 159, 160}) EXPECT_EQ(t.heightAt(5 * i), t.heights[i]) << i;
    EXPECT_DOUBLE_EQ(t.heightAt(2.5), (t.heights[0] + t.heights[1]) / 2);
    // x = 401 lies a fifth of the way from point 80 at x = 400 to point 81 at x = 405.
    EXPECT_DOUBLE_EQ(t.heightAt(401), t.heights[80] + 0.2 * (t.heights[81] - t.heights[80]));
    EXPECT_DOUBLE_EQ(t.heightAt(799), t.heights[159] + 0.8 * (t.heights[160] - t.heights[159]));
}

TEST_F(TerrainShape, HitTestBoundsAndTheTwoPixelMargin) {
    // Each top is 2 pixels above the ground line at 600 - height; a point exactly on it misses, as
    // does any x outside 0 to 800, while both ends are inclusive.
    double top800 = 598 - t.heights[160], top0 = 598 - t.heights[0], top400 = 598 - t.heights[80];
    struct Case {
        double x, y;
        bool inside;
    };
    for (Case c : {Case{800, top800, false}, Case{800, top800 + 0.001, true}, Case{800.001, 10000, false},
                   Case{-0.001, 10000, false}, Case{0, top0 + 0.001, true}, Case{400, top400, false},
                   Case{400, top400 + 0.001, true}, Case{400, 600 - t.heights[80] - 1, true},
                   Case{400, 5000, true}, Case{400, -100, false}})
        EXPECT_EQ(t.hitTest(c.x, c.y), c.inside) << c.x << ", " << c.y;
}

TEST_F(TerrainShape, FlattenMakesAPlateauWithRampsAndLeavesTheRest) {
    for (double x : {400.0, 402.0, 404.9}) {
        SetUp();
        std::vector<double> before(t.heights, t.heights + Terrain::POINT_COUNT);
        // All three x values fall in point 80's interval, so the result is the same: points 77 to
        // 83 take the mean of the 17 points 72 to 88, and 73 to 76 and 84 to 87 become straight
        // ramps meeting the untouched points 72 and 88.
        t.flattenAt(x);
        double sum = 0;
        for (int i = 72; i <= 88; i++) sum += before[i];
        double a = sum / 17;
        for (int i = 77; i <= 83; i++) EXPECT_DOUBLE_EQ(t.heights[i], a) << x << " i " << i;
        double leftStep = (a - before[72]) / 5, rightStep = (before[88] - a) / 5;
        for (int j = 1; j <= 4; j++) {
            EXPECT_NEAR(t.heights[72 + j], before[72] + j * leftStep, 1e-9) << x << " j " << j;
            EXPECT_NEAR(t.heights[83 + j], a + j * rightStep, 1e-9) << x << " j " << j;
        }
        for (int i = 0; i < Terrain::POINT_COUNT; i++) {
            if (i < 73 || i > 87) {
                EXPECT_EQ(t.heights[i], before[i]) << x << " i " << i;
            }
        }
    }
}

TEST_F(TerrainShape, FlattenNeverChangesTheFirstHeightNorReachesPastTheEnds) {
    for (double x : {0.0, 10.0, 20.0, 39.0, 765.0, 800.0}) {
        SetUp();
        double first = t.heights[0];
        t.flattenAt(x);
        EXPECT_EQ(t.heights[0], first) << x;
        // Near the ends the plateau is cut to indices 1 to 160: at x = 0 that is points 1 to 3, at
        // x = 800 points 157 to 160, and point 0 is never written.
        int k = static_cast<int>(x / 5);
        for (int i = std::max(1, k - 3); i <= std::min(160, k + 3); i++)
            EXPECT_DOUBLE_EQ(t.heights[i], t.heights[std::max(1, k - 3)]) << x << " i " << i;
    }
}

// Drawn without the grass texture, the band is one plain colour, which shows its extent.
TEST_F(TerrainShape, GrassBandOnFlatGroundRunsFromThreeBelowToSevenAbove) {
    for (double& h : t.heights) h = 100;
    test::loadPictures(Terrain::loadTextures);
    unsigned int* grass = Terrain::grassTexture;
    // Nulling the loaded grass pointer draws the band in plain colour; it is restored before
    // unloading so that texture is still released.
    Terrain::grassTexture = nullptr;
    test::clearScreen(0, 0, 0);
    t.draw();
    Terrain::grassTexture = grass;
    // Surface line at y = 500: grass covers rows 493 to 502.
    test::Rgb band = test::pixelAt(400, 497);
    EXPECT_GT(band.g, band.r);
    for (int row = 493; row <= 502; row++) {
        test::Rgb p = test::pixelAt(400, row);
        EXPECT_EQ(p.r, band.r) << row;
        EXPECT_EQ(p.g, band.g) << row;
    }
    test::Rgb sky = test::pixelAt(400, 492), soil = test::pixelAt(400, 503);
    EXPECT_EQ(sky.r + sky.g + sky.b, 0);
    EXPECT_NE(soil.g, band.g);
    EXPECT_GT(soil.r + soil.g + soil.b, 0);
    Terrain::unloadTextures();
}

TEST(TerrainTextures, LoadSetsTheGrassFilterAndUnloadReleasesBoth) {
    // The recorder collects any messages reported while loading; none are expected.
    test::MessageRecorder messages;
    Terrain::loadTextures();
    ASSERT_NE(Terrain::soilTexture, nullptr);
    ASSERT_NE(Terrain::grassTexture, nullptr);
    GLint minFilter = 0;
    glBindTexture(GL_TEXTURE_2D, *Terrain::grassTexture);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &minFilter);
    EXPECT_EQ(minFilter, GL_NEAREST);
    unsigned int soil = *Terrain::soilTexture;
    Terrain::unloadTextures();
    EXPECT_EQ(Terrain::soilTexture, nullptr);
    EXPECT_EQ(Terrain::grassTexture, nullptr);
    EXPECT_FALSE(glIsTexture(soil));
    EXPECT_TRUE(messages.messages().empty());
    Terrain::unloadTextures();  // nothing left to release
}

TEST(TerrainTextures, DrawingKeepsTheMatrixAndTexturingSwitch) {
    test::ScriptedRandom random;
    test::loadPictures(Terrain::loadTextures);
    Terrain t;
    // Texturing is off before drawing, so the later check shows draw leaves it off rather than
    // switched on.
    glDisable(GL_TEXTURE_2D);
    GLfloat before[16], after[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, before);
    test::clearScreen(0, 0, 0);
    t.draw();
    glGetFloatv(GL_MODELVIEW_MATRIX, after);
    for (int i = 0; i < 16; i++) EXPECT_EQ(before[i], after[i]);
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
    EXPECT_FALSE(glIsEnabled(GL_ALPHA_TEST));
    // Soil fills the bottom row; the sky above the highest possible ground stays clear.
    test::Rgb soil = test::pixelAt(400, 599), sky = test::pixelAt(400, 5);
    EXPECT_GT(soil.r + soil.g + soil.b, 0);
    EXPECT_EQ(sky.r + sky.g + sky.b, 0);
    Terrain::unloadTextures();
}

}  // namespace
