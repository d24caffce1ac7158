#include "framework/sprite_batch.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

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
std::unique_ptr<Sprite> gradient(bool grey = false) {
    BITMAP* bmp = create_bitmap_ex(32, 16, 32);
    for (int y = 0; y < 32; y++)
        for (int x = 0; x < 16; x++)
            putpixel(bmp, x, y,
                     grey ? makeacol32(128, 128, 128, 255)
                          : makeacol32(255, y < 8 ? 0 : 255, y < 8 ? 0 : 255 - 4 * x, 255 - 6 * y));
    std::unique_ptr<Sprite> sprite(Sprite::fromBitmap(bmp, 0));
    destroy_bitmap(bmp);
    return sprite;
}

// Channels further apart than one step of rounding.
int pixelsApart(const ScreenPixels& a, const ScreenPixels& b) {
    int n = 0;
    for (int y = 0; y < 600; y++)
        for (int x = 0; x < 800; x++) {
            Rgb p = a.at(x, y), q = b.at(x, y);
            if (std::abs(p.r - q.r) > 1 || std::abs(p.g - q.g) > 1 || std::abs(p.b - q.b) > 1) n++;
        }
    return n;
}

TEST(SpriteBatch, DrawsWhatSpriteDrawDrawsAndLeavesTheStateAsItWas) {
    struct Case {
        const char* name;
        float anchorX, anchorY;
        bool rotate;
        float angle;
        bool scale;
        float sx, sy;
        bool tint;
        int blend;
        float x, y;
    } cases[] = {
        {"plain at the top-left anchor", 0, 0, false, 0, false, 1, 1, false, BLEND_ALPHA, 400, 300},
        {"centred, turned and scaled", 0.5f, 0.5f, true, 33, true, 2.5f, 0.75f, true, BLEND_ALPHA, 400.4f, 299.7f},
        {"bottom middle turned back", 0.5f, 1, true, -120, false, 3, 3, true, BLEND_ADDITIVE, 200, 100},
        {"switches off", 0.5f, 0.5f, false, 45, false, 4, 4, false, BLEND_ALPHA_TEST, 600.5f, 450.5f},
        {"opaque, scaled down", 0.25f, 0.75f, true, 270, true, 0.4f, 0.3f, true, BLEND_NONE, 100, 500},
    };
    std::unique_ptr<Sprite> sprite = gradient();
    ASSERT_NE(sprite, nullptr);
    SpriteBatch batch;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sprite->anchorX = c.anchorX;
        sprite->anchorY = c.anchorY;
        sprite->useRotation = c.rotate;
        sprite->angle = c.angle;
        sprite->useScale = c.scale;
        sprite->scaleX = c.sx;
        sprite->scaleY = c.sy;
        sprite->useTint = c.tint;
        sprite->tint[0] = 0.9f, sprite->tint[1] = 0.5f, sprite->tint[2] = 0.7f, sprite->tint[3] = 0.8f;
        sprite->blendMode = c.blend;

        clearTo(0, 0, 0.5f);
        sprite->draw(c.x, c.y);
        ScreenPixels one;

        clearTo(0, 0, 0.5f);
        glColor4f(0.1f, 0.2f, 0.3f, 0.4f);
        GlState before = GlState::read();
        batch.add(*sprite, c.x, c.y);
        batch.flush();
        EXPECT_TRUE(GlState::read() == before) << "colour, blend, alpha test, texture and matrix restored";
        glColor4f(1, 1, 1, 1);
        ScreenPixels batched;

        EXPECT_EQ(batched.boxNot({0, 0, 127}), one.boxNot({0, 0, 127}));
        EXPECT_FALSE(one.boxNot({0, 0, 127}).empty());
        EXPECT_EQ(pixelsApart(one, batched), 0);
    }
}

TEST(SpriteBatch, OverlappingSpritesKeepTheOrderTheyWereAddedIn) {
    std::unique_ptr<Sprite> a = gradient(), b = gradient(true);
    for (Sprite* s : {a.get(), b.get()}) {
        s->blendMode = BLEND_NONE;
        s->useTint = true;
        s->useScale = true;
        s->scaleX = s->scaleY = 2;
    }
    auto paint = [](Sprite& s, float r, float g, float bl) {
        s.tint[0] = r, s.tint[1] = g, s.tint[2] = bl, s.tint[3] = 1;
    };
    SpriteBatch batch;
    clearTo(0, 0, 0);
    // Each 32 pixels wide and 10 to the right of the one before: one texture,
    // another, the first again, then the first with another blend mode.
    paint(*a, 0, 1, 0);
    batch.add(*a, 100, 100);
    paint(*a, 1, 1, 1);
    batch.add(*a, 110, 100);
    paint(*b, 0, 1, 0);
    batch.add(*b, 120, 100);
    paint(*a, 1, 0, 0);
    batch.add(*a, 130, 100);
    a->blendMode = BLEND_ADDITIVE;
    paint(*a, 0, 0, 1);
    batch.add(*a, 140, 100);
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

}  // namespace
