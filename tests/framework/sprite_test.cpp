/*
 * Tests of turning Allegro bitmaps into sprites and drawing them, alone or through a SpriteBatch.
 * Each test builds one-colour pictures with picture, turns them into sprites with spriteOf, then
 * checks the texture GL reports or reads the drawn screen back with ScreenPixels. GlState
 * snapshots taken before and after a draw show whether the draw put back the colour, blend, alpha
 * test, texture and matrix it found. expectTheArrowAt checks a transformed draw by mapping every
 * screen pixel back into picture coordinates and comparing it with a per-channel model of each
 * blend mode.
 */
#include "framework/sprite.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "framework/gl.h"
#include "framework/sprite_batch.h"
#include "support/gl_state.h"
#include "support/screen_pixels.h"
#include "support/test_support.h"

using namespace tumblast;
using namespace tumblast::test;

namespace {

using Box = ScreenPixels::Box;

// A picture of one colour, in 32 bits with its alpha.
BITMAP* picture(int w, int h, int r, int g, int b, int a = 255) {
    // Depth 32 so the alpha given to makeacol32 survives; the caller owns the bitmap and must
    // destroy it, which spriteOf does.
    BITMAP* bmp = create_bitmap_ex(32, w, h);
    clear_to_color(bmp, makeacol32(r, g, b, a));
    return bmp;
}

// Takes ownership of bmp and destroys it right after fromBitmap, so the bitmap cannot be used
// afterwards; the sprite may be null, which is why callers assert on it.
std::unique_ptr<const Sprite> spriteOf(BITMAP* bmp, int flags, const SpriteSetup& setup = SpriteSetup()) {
    std::unique_ptr<const Sprite> sprite(Sprite::fromBitmap(bmp, flags, setup));
    destroy_bitmap(bmp);
    return sprite;
}

// Reads one parameter of mip level 0, then unbinds so the next draw does not find this texture
// already bound.
GLint textureLevel(unsigned int texture, GLenum what) {
    glBindTexture(GL_TEXTURE_2D, texture);
    GLint value = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, what, &value);
    glBindTexture(GL_TEXTURE_2D, 0);
    return value;
}

// Something unlike what any blend mode sets.
void setOddState(GLuint otherTexture) {
    // Multiplicative blend, an alpha test keeping only alpha below 0.9, texturing off, a foreign
    // texture bound and an odd colour: a draw that leaves any of these changed shows up in the
    // GlState comparison.
    glEnable(GL_BLEND);
    glBlendFunc(GL_DST_COLOR, GL_ZERO);
    glEnable(GL_ALPHA_TEST);
    glAlphaFunc(GL_LESS, 0.9f);
    glDisable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, otherTexture);
    glColor4f(0.1f, 0.2f, 0.3f, 0.4f);
}

// GL's initial values, so that the next case and later tests do not draw under the odd state.
void restoreDefaultState() {
    glDisable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ZERO);
    glDisable(GL_ALPHA_TEST);
    glAlphaFunc(GL_ALWAYS, 0);
    glBindTexture(GL_TEXTURE_2D, 0);
    glColor4f(1, 1, 1, 1);
}

// The larger side sets the size, so 100 x 60 becomes 128 x 128 with uMax 100 / 128 = 0.78125 and
// vMax 60 / 128 = 0.46875; a picture whose sides are already powers of two, as 256 x 128, keeps
// its shape.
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

        // boxNot gives inclusive bounds of the pixels unlike black, so a picture c.w wide drawn at
        // x 10 ends at 10 + c.w - 1.
        clearTo(0, 0, 0);
        sprite->draw(10, 20);
        EXPECT_EQ(ScreenPixels().boxNot({0, 0, 0}), (Box{10, 20, 10 + c.w - 1, 20 + c.h - 1}))
            << "the quad has the picture's size";
    }
}

// No flags give an RGBA alpha-blended sprite, SPRITE_MASKED an RGBA alpha-tested one, and
// SPRITE_OPAQUE an RGB one without alpha, even when combined with SPRITE_MASKED.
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
    // The setup is anchor x, anchor y, blend: the blend overrides what the flags would choose,
    // while the texture format still follows the flags.
    std::unique_ptr<const Sprite> set =
        spriteOf(picture(16, 16, 255, 255, 255), SPRITE_MASKED, {0.25f, 1, BLEND_ADDITIVE});
    EXPECT_EQ(textureLevel(set->texture, GL_TEXTURE_INTERNAL_FORMAT), GL_RGBA8) << "the flags choose the texture";
    EXPECT_EQ(set->blendMode, BLEND_ADDITIVE) << "the setup's blend over the flags'";
    EXPECT_EQ(set->anchorX, 0.25f);
    EXPECT_EQ(set->anchorY, 1);
}

TEST(Sprite, MaskedPicturesLoseTheirMaskColour) {
    BITMAP* bmp = picture(16, 16, 255, 255, 255);
    // Columns 0 to 7 get the mask colour, so drawn at 100 only x 108 to 115 stay unlike the blue
    // background.
    rectfill(bmp, 0, 0, 7, 15, bitmap_mask_color(bmp));
    std::unique_ptr<const Sprite> sprite = spriteOf(bmp, SPRITE_MASKED);
    clearTo(0, 0, 1);
    sprite->draw(100, 100);
    ScreenPixels screen;
    EXPECT_EQ(screen.boxNot({0, 0, 255}), (Box{108, 100, 115, 115}));
}

// Over the blue background, alpha 128 gives 255 * 128 / 255, about 128, in red and green while
// blue stays 255; the alpha test at exactly 0.5 drops the texel, leaving pure background.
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
    // A texture name for setOddState to bind, so a draw that binds its own texture and leaves it
    // bound is caught.
    GLuint otherTexture;
    glGenTextures(1, &otherTexture);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<const Sprite> sprite =
            spriteOf(picture(16, 16, 255, 255, 255, c.texelAlpha), 0, {0, 0, c.blend});

        clearTo(0, 0, 1);
        // The odd state must be set before the snapshot so that restoring defaults instead of what
        // was found fails the comparison.
        setOddState(otherTexture);
        GlState before = GlState::read();
        sprite->draw(200, 200, c.style);
        EXPECT_TRUE(GlState::read() == before) << "colour, blend, alpha test, texture and matrix restored";
        // Restored before the pixel read so the next case starts from GL's defaults, not the odd
        // state.
        restoreDefaultState();

        // The middle of the 16 x 16 quad drawn at 200, 200.
        Rgb got = ScreenPixels().at(208, 208);
        EXPECT_NEAR(got.r, c.expected.r, 2) << got;
        EXPECT_NEAR(got.g, c.expected.g, 2) << got;
        EXPECT_NEAR(got.b, c.expected.b, 2) << got;
    }
    glDeleteTextures(1, &otherTexture);
}

// A 16 x 32 opaque picture pointing up: white with a red top quarter.
BITMAP* arrowUp() {
    BITMAP* bmp = picture(16, 32, 255, 255, 255);
    rectfill(bmp, 0, 0, 15, 7, makeacol32(255, 0, 0, 255));
    return bmp;
}

// One channel of a texel drawn with the tint over the background, as the blend mode combines them.
double blended(int blend, double texel, double tint, double alpha, double background) {
    // The texel is multiplied by the tint first; NONE and ALPHA_TEST fall to the default, as an
    // alpha-tested pixel that passes is written unblended, and additive output is clamped at 255
    // as the framebuffer would.
    double source = texel * tint;
    switch (blend) {
    case BLEND_ALPHA: return source * alpha + background * (1 - alpha);
    case BLEND_ADDITIVE: return std::min(255.0, source * alpha + background);
    default: return source;
    }
}

// Every pixel centre taken back into the picture (turned back about (x, y),
// then unscaled) must show what lies there, and nothing outside it. Pixels
// within `margin` of an edge, where rounding decides, are skipped.
void expectTheArrowAt(const ScreenPixels& screen, const Sprite& sprite, const SpriteStyle& st, float x, float y) {
    // clearTo(0, 0, 0.5f) gives 127.5 in the model, which the screen stores as 128, the value the
    // outside check expects.
    const double background[3] = {0, 0, 127.5};
    // The style's anchor counts only when it set one, and BLEND_OF_SPRITE defers to the sprite's
    // mode, the same choices the draw makes.
    double ax = st.hasAnchor ? st.anchorX : sprite.anchorX, ay = st.hasAnchor ? st.anchorY : sprite.anchorY;
    int blend = st.blendMode == BLEND_OF_SPRITE ? sprite.blendMode : st.blendMode;
    double a = st.angle * M_PI / 180, cs = std::cos(a), sn = std::sin(a);
    const double margin = 0.75;
    // Quad edges relative to the position in screen pixels: with anchor x 0.5 and scaleX 2, left
    // is -16 and right 16.
    double left = -ax * 16 * st.scaleX, right = (1 - ax) * 16 * st.scaleX;
    double top = -ay * 32 * st.scaleY, bottom = (1 - ay) * 32 * st.scaleY;
    int inside = 0, wrong = 0;
    for (int py = 0; py < 600; py++)
        for (int px = 0; px < 800; px++) {
            // The pixel centre relative to the position, turned by the style's angle onto the
            // picture's axes.
            double dx = px + 0.5 - x, dy = py + 0.5 - y;
            double u = dx * cs - dy * sn, v = dx * sn + dy * cs;  // in screen pixels along the picture's sides
            // A pixel is inside only when clear of every edge by the margin and outside when
            // beyond any edge by it; pixels in between are neither and go unchecked.
            bool in = u > left + margin && u < right - margin && v > top + margin && v < bottom - margin;
            bool out = u < left - margin || u > right + margin || v < top - margin || v > bottom + margin;
            Rgb got = screen.at(px, py);
            if (out) {
                // Only the first five failures are reported, but wrong counts all of them for the
                // final check.
                if ((got.r != 0 || got.g != 0 || got.b != 128) && wrong++ < 5)
                    ADD_FAILURE() << "drawn outside at " << px << ", " << py << ": " << got;
                continue;
            }
            if (!in) continue;
            // Texel rows; filtering blurs a row either side of the red edge.
            double row = (v - top) / st.scaleY;
            if (std::fabs(row - 8) < 1.5) continue;
            // Green and blue of the texel: 0 in the red quarter, 255 in the white part.
            double green = row < 8 ? 0 : 255;
            Rgb expected{static_cast<int>(std::lround(blended(blend, 255, st.tint[0], st.tint[3], background[0]))),
                         static_cast<int>(std::lround(blended(blend, green, st.tint[1], st.tint[3], background[1]))),
                         static_cast<int>(std::lround(blended(blend, green, st.tint[2], st.tint[3], background[2])))};
            inside++;
            if (std::abs(got.r - expected.r) > 3 || std::abs(got.g - expected.g) > 3 ||
                std::abs(got.b - expected.b) > 3) {
                if (wrong++ < 5) ADD_FAILURE() << "at " << px << ", " << py << ": " << got << " not " << expected;
            }
        }
    // At least 100 checked pixels, so a quad that vanished or drew far off cannot pass with
    // nothing compared.
    EXPECT_GT(inside, 100);
    EXPECT_EQ(wrong, 0);
}

// One table for the transform, drawn alone and through a batch: the anchor
// lands on the position, and turn and scale work about it.
TEST(Sprite, TheAnchorLandsOnThePositionAndTurnAndScaleWorkAboutIt) {
    const SpriteStyle tint = SpriteStyle().tinted(0.9f, 0.5f, 0.7f, 0.8f);
    // With a bottom-middle anchor at 400, 300 the 16 x 32 arrow spans 392 to 407 and 268 to 299;
    // turned -90 it lies 400 to 431 across and 292 to 307 down.
    struct Case {
        const char* name;
        SpriteSetup setup;  // the sprite's own anchor and blend
        SpriteStyle style;
        float x, y;
        Box box;  // empty: where the edges fall between pixels
    } cases[] = {
        {"top-left anchor", {0, 0, BLEND_NONE}, SpriteStyle(), 400, 300, {400, 300, 415, 331}},
        {"bottom middle anchor", {0.5f, 1, BLEND_NONE}, SpriteStyle(), 400, 300, {392, 268, 407, 299}},
        {"-90 points right", {0.5f, 1, BLEND_NONE}, SpriteStyle().turned(-90), 400, 300, {400, 292, 431, 307}},
        {"90 points left", {0.5f, 1, BLEND_NONE}, SpriteStyle().turned(90), 400, 300, {368, 292, 399, 307}},
        {"the style's anchor over the sprite's", {0, 0, BLEND_NONE}, SpriteStyle().anchored(0.5f, 1), 400, 300,
         {392, 268, 407, 299}},
        {"turned about the style's anchor", {0, 0, BLEND_NONE}, SpriteStyle().anchored(0.5f, 1).turned(90), 400,
         300, {368, 292, 399, 307}},
        {"scaled about the centre", {0.5f, 0.5f, BLEND_NONE}, SpriteStyle().scaled(2, 0.5f), 400, 300,
         {384, 292, 415, 307}},
        {"centred, turned and scaled", {0.5f, 0.5f}, tint.turned(33).scaled(2.5f, 0.75f).blended(BLEND_ALPHA),
         400.4f, 299.7f, {}},
        {"bottom middle turned back", {0.5f, 1}, tint.turned(-120).scaled(3).blended(BLEND_ADDITIVE), 200, 150, {}},
        {"a quarter turn between pixels", {0.5f, 0.5f}, tint.turned(45).blended(BLEND_ALPHA_TEST), 600.5f, 450.5f,
         {}},
        {"opaque, three quarters round, scaled down", {0.25f, 0.75f},
         tint.turned(270).scaled(0.8f, 0.6f).blended(BLEND_NONE), 150, 500, {}},
    };
    for (const Case& c : cases) {
        std::unique_ptr<const Sprite> sprite = spriteOf(arrowUp(), 0, c.setup);
        ASSERT_TRUE(sprite);
        for (bool batched : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (batched ? ", in a batch" : ", alone"));
            clearTo(0, 0, 0.5f);
            // An odd current colour, so a draw that leaves the tint set as the GL colour fails the
            // state comparison; white is put back after it.
            glColor4f(0.1f, 0.2f, 0.3f, 0.4f);
            GlState before = GlState::read();
            // Made in both branches but only used when batched; flush draws what add collected.
            SpriteBatch batch;
            if (batched) {
                batch.add(*sprite, c.x, c.y, c.style);
                batch.flush();
            } else {
                sprite->draw(c.x, c.y, c.style);
            }
            EXPECT_TRUE(GlState::read() == before) << "colour, blend, alpha test, texture and matrix restored";
            glColor4f(1, 1, 1, 1);
            ScreenPixels screen;
            if (!c.box.empty()) {
                // Background here is 0.5 blue, read back as 128.
                EXPECT_EQ(screen.boxNot({0, 0, 128}), c.box);
            }
            expectTheArrowAt(screen, *sprite, c.style, c.x, c.y);
        }
    }
}

TEST(Sprite, AMissingFileGivesOneMessageAndNoSprite) {
    MessageRecorder messages;
    // A missing file gives a null sprite and exactly one message; the texture loader reports with
    // its own wording.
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
    // With the limit at most 16384, a 32768-wide picture is too wide and 16385 pixels pad to a
    // 32768 square.
    ASSERT_LE(maxSize, 16384) << "the pictures below are meant to be too large";

    // Too wide as it is, and too large once padded into a square (8 bits, so
    // the untouched square costs no memory).
    BITMAP* wide = picture(32768, 1, 255, 255, 255);
    EXPECT_EQ(Sprite::fromBitmap(wide, 0), nullptr);
    EXPECT_EQ(makeTexture(wide, GL_RGBA8, 0), nullptr);
    destroy_bitmap(wide);
    // Eight bits per pixel keep the padded square small in memory while still exceeding the
    // texture limit.
    BITMAP* padded = create_bitmap_ex(8, 16385, 1);
    clear_to_color(padded, 0);
    EXPECT_EQ(Sprite::fromBitmap(padded, SPRITE_OPAQUE), nullptr);
    destroy_bitmap(padded);
    // These failures return null without adding any message.
    EXPECT_TRUE(messages.messages().empty());
    // Leaks of the record or the square are the leak checker's to find.
}

}  // namespace

namespace {

// Drawn at 100.3 scaled 4, the 20 x 12 picture spans 100.3 to 180.3 and 100.3 to 148.3, so column
// 179 and row 147 sample the last texel partly blended with what lies beyond it; those pixels stay
// pure white only if that neighbour repeats the edge.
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
    // 12 x 10 pads to 16 x 16; the buffer is prefilled so an unwritten texel cannot look right.
    std::vector<uint32_t> texels(16 * 16, 0xDEADBEEF);
    glBindTexture(GL_TEXTURE_2D, sprite->texture);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
    for (int y = 0; y < 16; y++)
        for (int x = 0; x < 16; x++) {
            // Column 12 and row 10 copy the picture's last column and row; opaque white reads
            // 0xFFFFFFFF in any byte order, and the cleared padding reads 0.
            bool picturePart = x <= 12 && y <= 10;  // with the repeated last column and row
            uint32_t expected = picturePart ? 0xFFFFFFFF : 0;
            ASSERT_EQ(texels[y * 16 + x], expected) << x << ", " << y;
        }
}

}  // namespace
