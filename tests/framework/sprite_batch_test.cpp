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
