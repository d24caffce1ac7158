#include "framework/sprite_batch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>

#include "framework/gl.h"
#include "framework/sprite.h"
#include "support/gl_state.h"
#include "support/screen_pixels.h"

using namespace tumblast;
using namespace tumblast::test;

namespace {

// A 16 x 32 picture whose alpha falls from the top down, with a red top
// quarter, so turns, anchors and blending all show.
// With `grey` the picture is a flat opaque grey instead.
std::unique_ptr<const Sprite> gradient(bool grey = false, int blend = BLEND_OF_FLAGS) {
    BITMAP* bmp = create_bitmap_ex(32, 16, 32);
    for (int y = 0; y < 32; y++)
        for (int x = 0; x < 16; x++)
            putpixel(bmp, x, y,
                     grey ? makeacol32(128, 128, 128, 255)
                          : makeacol32(255, y < 8 ? 0 : 255, y < 8 ? 0 : 255 - 4 * x, 255 - 6 * y));
    std::unique_ptr<const Sprite> sprite(Sprite::fromBitmap(bmp, 0, {0, 0, blend}));
    destroy_bitmap(bmp);
    return sprite;
}

// A 16 x 32 opaque picture pointing up: white with a red top quarter.
std::unique_ptr<const Sprite> arrowUp(float anchorX, float anchorY) {
    BITMAP* bmp = create_bitmap_ex(32, 16, 32);
    clear_to_color(bmp, makeacol32(255, 255, 255, 255));
    rectfill(bmp, 0, 0, 15, 7, makeacol32(255, 0, 0, 255));
    std::unique_ptr<const Sprite> sprite(Sprite::fromBitmap(bmp, 0, {anchorX, anchorY}));
    destroy_bitmap(bmp);
    return sprite;
}

// One channel of a texel drawn with the tint over the background, as the blend mode combines them.
double blended(int blend, double texel, double tint, double alpha, double background) {
    double source = texel * tint;
    switch (blend) {
    case BLEND_ALPHA: return source * alpha + background * (1 - alpha);
    case BLEND_ADDITIVE: return std::min(255.0, source * alpha + background);
    default: return source;
    }
}

TEST(SpriteBatch, QuadsLandOnTheirComputedCornersAndLeaveTheStateAsItWas) {
    struct Case {
        const char* name;
        float anchorX, anchorY;  // the sprite's own
        SpriteStyle style;
        float x, y;
    };
    const SpriteStyle tint = SpriteStyle().tinted(0.9f, 0.5f, 0.7f, 0.8f);
    const Case cases[] = {
        {"plain at the top-left anchor", 0, 0, SpriteStyle().blended(BLEND_NONE), 400, 300},
        {"centred, turned and scaled", 0.5f, 0.5f, tint.turned(33).scaled(2.5f, 0.75f).blended(BLEND_ALPHA), 400.4f,
         299.7f},
        {"bottom middle turned back", 0.5f, 1, tint.turned(-120).scaled(3).blended(BLEND_ADDITIVE), 200, 150},
        {"the style's anchor over the sprite's", 0, 0, tint.anchored(0.5f, 0.5f).turned(45).blended(BLEND_ALPHA_TEST),
         600.5f, 450.5f},
        {"opaque, a quarter turn, scaled down", 0.25f, 0.75f,
         tint.turned(270).scaled(0.8f, 0.6f).blended(BLEND_NONE), 150, 500},
    };
    const double background[3] = {0, 0, 127.5};
    SpriteBatch batch;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<const Sprite> sprite = arrowUp(c.anchorX, c.anchorY);
        ASSERT_NE(sprite, nullptr);
        clearTo(0, 0, 0.5f);
        glColor4f(0.1f, 0.2f, 0.3f, 0.4f);
        GlState before = GlState::read();
        batch.add(*sprite, c.x, c.y, c.style);
        batch.flush();
        EXPECT_TRUE(GlState::read() == before) << "colour, blend, alpha test, texture and matrix restored";
        glColor4f(1, 1, 1, 1);
        ScreenPixels screen;

        // Each pixel centre taken back into the picture: turned back about (x, y), then unscaled.
        const SpriteStyle& st = c.style;
        double ax = st.hasAnchor ? st.anchorX : c.anchorX, ay = st.hasAnchor ? st.anchorY : c.anchorY;
        double a = st.angle * M_PI / 180, cs = std::cos(a), sn = std::sin(a);
        const double margin = 0.75;  // screen pixels either side of an edge, where rounding decides
        int inside = 0, wrong = 0;
        for (int py = 0; py < 600; py++)
            for (int px = 0; px < 800; px++) {
                double dx = px + 0.5 - c.x, dy = py + 0.5 - c.y;
                double u = dx * cs - dy * sn, v = dx * sn + dy * cs;  // in screen pixels along the picture's sides
                double left = -ax * 16 * st.scaleX, right = (1 - ax) * 16 * st.scaleX;
                double top = -ay * 32 * st.scaleY, bottom = (1 - ay) * 32 * st.scaleY;
                bool in = u > left + margin && u < right - margin && v > top + margin && v < bottom - margin;
                bool out = u < left - margin || u > right + margin || v < top - margin || v > bottom + margin;
                Rgb got = screen.at(px, py);
                if (out) {
                    if (got.r != 0 || got.g != 0 || got.b != 128) wrong++;
                    continue;
                }
                if (!in) continue;
                // Texel rows; filtering blurs a row either side of the red edge.
                double row = (v - top) / st.scaleY;
                if (std::fabs(row - 8) < 1.5) continue;
                double green = row < 8 ? 0 : 255;
                Rgb expected{
                    static_cast<int>(std::lround(blended(st.blendMode, 255, st.tint[0], st.tint[3], background[0]))),
                    static_cast<int>(std::lround(blended(st.blendMode, green, st.tint[1], st.tint[3], background[1]))),
                    static_cast<int>(std::lround(blended(st.blendMode, green, st.tint[2], st.tint[3], background[2])))};
                inside++;
                if (std::abs(got.r - expected.r) > 3 || std::abs(got.g - expected.g) > 3 ||
                    std::abs(got.b - expected.b) > 3) {
                    if (wrong++ < 5) ADD_FAILURE() << "at " << px << ", " << py << ": " << got << " not " << expected;
                }
            }
        EXPECT_GT(inside, 100);
        EXPECT_EQ(wrong, 0);
    }
}

TEST(SpriteBatch, OverlappingSpritesKeepTheOrderTheyWereAddedIn) {
    std::unique_ptr<const Sprite> a = gradient(false, BLEND_NONE), b = gradient(true, BLEND_NONE);
    const SpriteStyle big = SpriteStyle().scaled(2);
    SpriteBatch batch;
    clearTo(0, 0, 0);
    // Each 32 pixels wide and 10 to the right of the one before: one texture,
    // another, the first again, then the first with another blend mode.
    batch.add(*a, 100, 100, big.tinted(0, 1, 0, 1));
    batch.add(*a, 110, 100, big.tinted(1, 1, 1, 1));
    batch.add(*b, 120, 100, big.tinted(0, 1, 0, 1));
    batch.add(*a, 130, 100, big.tinted(1, 0, 0, 1));
    batch.add(*a, 140, 100, big.tinted(0, 0, 1, 1).blended(BLEND_ADDITIVE));
    batch.flush();
    ScreenPixels screen;
    struct Case {
        int x;
        const char* what;
        bool red, green, blue;
    } cases[] = {
        {105, "the first alone", false, true, false},
        {115, "the second over it", true, true, true},
        {125, "another texture over the second", false, true, false},
        {135, "the first texture again over the other", true, false, false},
        {145, "added over the red", true, false, true},
        {165, "added over nothing", false, false, true},
    };
    for (const Case& c : cases) {
        Rgb p = screen.at(c.x, 140);
        EXPECT_EQ(p.r > 50, c.red) << c.what << " " << p;
        EXPECT_EQ(p.g > 50, c.green) << c.what << " " << p;
        EXPECT_EQ(p.b > 50, c.blue) << c.what << " " << p;
    }
    EXPECT_NEAR(screen.at(125, 140).g, 128, 2) << "drawn with its own texture";
}

TEST(SpriteBatch, ASpriteWithoutTextureAddsNothing) {
    Sprite empty;
    empty.width = empty.height = 50;
    SpriteBatch batch;
    clearTo(0, 0, 0);
    batch.add(empty, 400, 300);
    batch.flush();
    EXPECT_TRUE(ScreenPixels().boxNot({0, 0, 0}).empty());
}

// Each style on its own, then the plain draw: what the plain draw shows
// is what it shows of a sprite never drawn in any style.
TEST(SpriteBatch, NoStyleOutlivesTheDrawItWasHandedTo) {
    struct Case {
        const char* name;
        SpriteStyle style;
    } cases[] = {
        {"tint", SpriteStyle().tinted(1, 0, 0, 0.3f)},
        {"turn", SpriteStyle().turned(30)},
        {"scale", SpriteStyle().scaled(2, 0.5f)},
        {"blend", SpriteStyle().blended(BLEND_ADDITIVE)},
        {"anchor", SpriteStyle().anchored(1, 1)},
    };
    // Drawn through the batch when there is one, else alone.
    auto plain = [](const Sprite& s, SpriteBatch* batch) {
        clearTo(0, 0, 0.5f);
        if (batch) {
            batch->add(s, 400, 300);
            batch->flush();
        } else {
            s.draw(400, 300);
        }
        return ScreenPixels();
    };
    std::unique_ptr<const Sprite> fresh = gradient();
    ASSERT_NE(fresh, nullptr);
    const ScreenPixels expected = plain(*fresh, nullptr);
    for (bool batched : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (batched ? ", in a batch" : ", alone"));
            std::unique_ptr<const Sprite> sprite = gradient();
            SpriteBatch batch;
            if (batched) {
                batch.add(*sprite, 200, 200, c.style);
                batch.flush();
            } else {
                sprite->draw(200, 200, c.style);
            }
            EXPECT_TRUE(plain(*sprite, batched ? &batch : nullptr) == expected);
        }
    }
}

}  // namespace
