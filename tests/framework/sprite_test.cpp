#include "framework/sprite.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "framework/gl.h"
#include "support/gl_state.h"
#include "support/screen_pixels.h"
#include "support/test_support.h"

using namespace tumblast;
using namespace tumblast::test;

namespace {

using Box = ScreenPixels::Box;

// A picture of one colour, in 32 bits with its alpha.
BITMAP* picture(int w, int h, int r, int g, int b, int a = 255) {
    BITMAP* bmp = create_bitmap_ex(32, w, h);
    clear_to_color(bmp, makeacol32(r, g, b, a));
    return bmp;
}

std::unique_ptr<const Sprite> spriteOf(BITMAP* bmp, int flags, const SpriteSetup& setup = SpriteSetup()) {
    std::unique_ptr<const Sprite> sprite(Sprite::fromBitmap(bmp, flags, setup));
    destroy_bitmap(bmp);
    return sprite;
}

GLint textureLevel(unsigned int texture, GLenum what) {
    glBindTexture(GL_TEXTURE_2D, texture);
    GLint value = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, what, &value);
    glBindTexture(GL_TEXTURE_2D, 0);
    return value;
}

// Something unlike what any blend mode sets.
void setOddState(GLuint otherTexture) {
    glEnable(GL_BLEND);
    glBlendFunc(GL_DST_COLOR, GL_ZERO);
    glEnable(GL_ALPHA_TEST);
    glAlphaFunc(GL_LESS, 0.9f);
    glDisable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, otherTexture);
    glColor4f(0.1f, 0.2f, 0.3f, 0.4f);
}

void restoreDefaultState() {
    glDisable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ZERO);
    glDisable(GL_ALPHA_TEST);
    glAlphaFunc(GL_ALWAYS, 0);
    glBindTexture(GL_TEXTURE_2D, 0);
    glColor4f(1, 1, 1, 1);
}

TEST(Sprite, PicturesArePaddedIntoPowerOfTwoSquares) {
    struct Case {
        int w, h, textureW, textureH;
        float uMax, vMax;
    } cases[] = {
        {100, 60, 128, 128, 0.78125f, 0.46875f}, {60, 100, 128, 128, 0.46875f, 0.78125f},
        {64, 48, 64, 64, 1, 0.75f},              {256, 128, 256, 128, 1, 1},
        {1, 1, 1, 1, 1, 1},                      {33, 8, 64, 64, 33 / 64.0f, 0.125f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + " x " + std::to_string(c.h));
        std::unique_ptr<const Sprite> sprite = spriteOf(picture(c.w, c.h, 255, 255, 255), SPRITE_OPAQUE);
        ASSERT_TRUE(sprite);
        EXPECT_EQ(sprite->width, c.w);
        EXPECT_EQ(sprite->height, c.h);
        EXPECT_EQ(textureLevel(sprite->texture, GL_TEXTURE_WIDTH), c.textureW);
        EXPECT_EQ(textureLevel(sprite->texture, GL_TEXTURE_HEIGHT), c.textureH);
        EXPECT_FLOAT_EQ(sprite->uMax, c.uMax);
        EXPECT_FLOAT_EQ(sprite->vMax, c.vMax);

        clearTo(0, 0, 0);
        sprite->draw(10, 20);
        EXPECT_EQ(ScreenPixels().boxNot({0, 0, 0}), (Box{10, 20, 10 + c.w - 1, 20 + c.h - 1}))
            << "the quad has the picture's size";
    }
}

TEST(Sprite, LoadingFlagsChooseFormatBlendAndAlpha) {
    struct Case {
        int flags;
        GLint format;
        int blend;
        bool hasAlpha;
    } cases[] = {
        {0, GL_RGBA8, BLEND_ALPHA, true},
        {SPRITE_MASKED, GL_RGBA8, BLEND_ALPHA_TEST, true},
        {SPRITE_OPAQUE, GL_RGB8, BLEND_NONE, false},
        {SPRITE_MASKED | SPRITE_OPAQUE, GL_RGB8, BLEND_NONE, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("flags " + std::to_string(c.flags));
        std::unique_ptr<const Sprite> sprite = spriteOf(picture(16, 16, 255, 255, 255), c.flags);
        ASSERT_TRUE(sprite);
        EXPECT_EQ(textureLevel(sprite->texture, GL_TEXTURE_INTERNAL_FORMAT), c.format);
        EXPECT_EQ(sprite->blendMode, c.blend);
        EXPECT_EQ(sprite->hasAlpha, c.hasAlpha);
        // Without a setup a Sprite is anchored at its top-left corner.
        EXPECT_EQ(sprite->anchorX, 0);
        EXPECT_EQ(sprite->anchorY, 0);
    }
    std::unique_ptr<const Sprite> set =
        spriteOf(picture(16, 16, 255, 255, 255), SPRITE_MASKED, {0.25f, 1, BLEND_ADDITIVE});
    EXPECT_EQ(textureLevel(set->texture, GL_TEXTURE_INTERNAL_FORMAT), GL_RGBA8) << "the flags choose the texture";
    EXPECT_EQ(set->blendMode, BLEND_ADDITIVE) << "the setup's blend over the flags'";
    EXPECT_EQ(set->anchorX, 0.25f);
    EXPECT_EQ(set->anchorY, 1);
}

TEST(Sprite, MaskedPicturesLoseTheirMaskColour) {
    BITMAP* bmp = picture(16, 16, 255, 255, 255);
    rectfill(bmp, 0, 0, 7, 15, bitmap_mask_color(bmp));
    std::unique_ptr<const Sprite> sprite = spriteOf(bmp, SPRITE_MASKED);
    clearTo(0, 0, 1);
    sprite->draw(100, 100);
    ScreenPixels screen;
    EXPECT_EQ(screen.boxNot({0, 0, 255}), (Box{108, 100, 115, 115}));
}

TEST(Sprite, EachBlendModeCombinesAsItSaysAndLeavesTheStateAsItWas) {
    struct Case {
        const char* name;
        int blend, texelAlpha;
        SpriteStyle style;
        Rgb expected;
    } cases[] = {
        {"none ignores alpha", BLEND_NONE, 64, SpriteStyle(), {255, 255, 255}},
        {"the plain style is untinted", BLEND_NONE, 255, SpriteStyle(), {255, 255, 255}},
        {"a tint multiplies", BLEND_NONE, 255, SpriteStyle().tinted(1, 0, 0, 1), {255, 0, 0}},
        {"alpha test drops exactly 0.5", BLEND_ALPHA_TEST, 255, SpriteStyle().tinted(1, 1, 1, 0.5f), {0, 0, 255}},
        {"alpha test keeps above 0.5", BLEND_ALPHA_TEST, 255, SpriteStyle().tinted(1, 1, 1, 0.51f), {255, 255, 255}},
        {"alpha blends", BLEND_ALPHA, 128, SpriteStyle(), {128, 128, 255}},
        {"additive adds", BLEND_ADDITIVE, 255, SpriteStyle().tinted(1, 0, 0, 1), {255, 0, 255}},
        {"additive by alpha", BLEND_ADDITIVE, 128, SpriteStyle().tinted(0, 1, 0, 1), {0, 128, 255}},
        {"the style's blend over the sprite's", BLEND_NONE, 128, SpriteStyle().blended(BLEND_ALPHA),
         {128, 128, 255}},
    };
    GLuint otherTexture;
    glGenTextures(1, &otherTexture);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<const Sprite> sprite =
            spriteOf(picture(16, 16, 255, 255, 255, c.texelAlpha), 0, {0, 0, c.blend});

        clearTo(0, 0, 1);
        setOddState(otherTexture);
        GlState before = GlState::read();
        sprite->draw(200, 200, c.style);
        EXPECT_TRUE(GlState::read() == before) << "colour, blend, alpha test, texture and matrix restored";
        restoreDefaultState();

        Rgb got = ScreenPixels().at(208, 208);
        EXPECT_NEAR(got.r, c.expected.r, 2) << got;
        EXPECT_NEAR(got.g, c.expected.g, 2) << got;
        EXPECT_NEAR(got.b, c.expected.b, 2) << got;
    }
    glDeleteTextures(1, &otherTexture);
}

// An 8 x 32 picture pointing up: white with a red top quarter.
std::unique_ptr<const Sprite> arrowUp(float anchorX, float anchorY) {
    BITMAP* bmp = picture(8, 32, 255, 255, 255);
    rectfill(bmp, 0, 0, 7, 7, makeacol32(255, 0, 0, 255));
    return spriteOf(bmp, SPRITE_OPAQUE, {anchorX, anchorY});
}

TEST(Sprite, TheAnchorLandsOnThePositionAndRotationAndScaleTurnAboutIt) {
    struct Case {
        const char* name;
        float anchorX, anchorY;  // the sprite's own
        SpriteStyle style;
        Box box;
        int redX, redY;  // a pixel of the red end
    } cases[] = {
        {"top-left anchor", 0, 0, SpriteStyle(), {400, 300, 407, 331}, 403, 303},
        {"bottom middle anchor", 0.5f, 1, SpriteStyle(), {396, 268, 403, 299}, 399, 271},
        {"-90 points right", 0.5f, 1, SpriteStyle().turned(-90), {400, 296, 431, 303}, 428, 299},
        {"90 points left", 0.5f, 1, SpriteStyle().turned(90), {368, 296, 399, 303}, 371, 299},
        {"the style's anchor over the sprite's", 0, 0, SpriteStyle().anchored(0.5f, 1), {396, 268, 403, 299}, 399,
         271},
        {"turned about the style's anchor", 0, 0, SpriteStyle().anchored(0.5f, 1).turned(90), {368, 296, 399, 303},
         371, 299},
        {"scaled about the centre", 0.5f, 0.5f, SpriteStyle().scaled(2, 0.5f), {392, 292, 407, 307}, 399, 293},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<const Sprite> sprite = arrowUp(c.anchorX, c.anchorY);
        clearTo(0, 0, 0);
        sprite->draw(400, 300, c.style);
        ScreenPixels screen;
        EXPECT_EQ(screen.boxNot({0, 0, 0}), c.box);
        Rgb red = screen.at(c.redX, c.redY);
        EXPECT_TRUE(red.r == 255 && red.g == 0 && red.b == 0) << red;
    }
}

TEST(Sprite, AMissingFileGivesOneMessageAndNoSprite) {
    MessageRecorder messages;
    EXPECT_EQ(loadSprite("gfx/nothing.tga", 0), nullptr);
    EXPECT_EQ(messages.messages(), std::vector<std::string>{"Unable to load bitmap 'gfx/nothing.tga'"});
    messages.clear();
    EXPECT_EQ(loadTexture("gfx/nothing.tga", GL_RGB8, 0), nullptr);
    EXPECT_EQ(messages.messages(), std::vector<std::string>{"Unable to load texture 'gfx/nothing.tga'."});
}

TEST(Sprite, APictureThatCannotBecomeATextureGivesNullQuietly) {
    MessageRecorder messages;
    GLint maxSize = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
    ASSERT_LE(maxSize, 16384) << "the pictures below are meant to be too large";

    // Too wide as it is, and too large once padded into a square (8 bits, so
    // the untouched square costs no memory).
    BITMAP* wide = picture(32768, 1, 255, 255, 255);
    EXPECT_EQ(Sprite::fromBitmap(wide, 0), nullptr);
    EXPECT_EQ(makeTexture(wide, GL_RGBA8, 0), nullptr);
    destroy_bitmap(wide);
    BITMAP* padded = create_bitmap_ex(8, 16385, 1);
    clear_to_color(padded, 0);
    EXPECT_EQ(Sprite::fromBitmap(padded, SPRITE_OPAQUE), nullptr);
    destroy_bitmap(padded);
    EXPECT_TRUE(messages.messages().empty());
    // Leaks of the record or the square are the leak checker's to find.
}

}  // namespace

namespace {

TEST(Sprite, APaddedPictureKeepsItsEdgesWhenFilteredBetweenPixels) {
    for (int flags : {0, SPRITE_MASKED, SPRITE_OPAQUE}) {
        SCOPED_TRACE("flags " + std::to_string(flags));
        // The padding of an earlier picture is what a new square may start with.
        spriteOf(picture(60, 60, 0, 0, 0, 255), flags);
        std::unique_ptr<const Sprite> sprite = spriteOf(picture(20, 12, 255, 255, 255), flags);
        clearTo(0, 0, 1);
        sprite->draw(100.3f, 100.3f, SpriteStyle().scaled(4));
        ScreenPixels screen;
        for (int y = 101; y < 148; y++) {
            Rgb c = screen.at(179, y);
            ASSERT_TRUE(c.r == 255 && c.g == 255 && c.b == 255) << "right edge at y " << y << ": " << c;
        }
        for (int x = 101; x < 180; x++) {
            Rgb c = screen.at(x, 147);
            ASSERT_TRUE(c.r == 255 && c.g == 255 && c.b == 255) << "bottom edge at x " << x << ": " << c;
        }
    }
}

TEST(Sprite, ThePaddingOfASquareIsClearedBeforeItBecomesATexture) {
    // What an earlier picture left in memory must not reach the texture.
    destroy_bitmap(picture(64, 64, 0x12, 0x34, 0x56, 0x78));
    std::unique_ptr<const Sprite> sprite = spriteOf(picture(12, 10, 255, 255, 255), 0);
    ASSERT_TRUE(sprite);
    std::vector<uint32_t> texels(16 * 16, 0xDEADBEEF);
    glBindTexture(GL_TEXTURE_2D, sprite->texture);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
    for (int y = 0; y < 16; y++)
        for (int x = 0; x < 16; x++) {
            bool picturePart = x <= 12 && y <= 10;  // with the repeated last column and row
            uint32_t expected = picturePart ? 0xFFFFFFFF : 0;
            ASSERT_EQ(texels[y * 16 + x], expected) << x << ", " << y;
        }
}

}  // namespace
