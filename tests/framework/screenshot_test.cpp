// Every picture of the game and a line of text in each alignment, in one
// screenshot to look at: build/test-output/sprites_and_text.png.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "framework/font.h"
#include "framework/gl.h"
#include "framework/settings.h"
#include "framework/sprite.h"
#include "support/test_support.h"

using namespace tumblast;
using namespace tumblast::test;

namespace {

// Wraps loadSprite in a unique_ptr so each sprite drawn here is freed when the test ends; a failed
// load gives an empty pointer that the ASSERT_TRUE checks catch.
std::unique_ptr<const Sprite> sprite(const char* path, int flags, SpriteSetup setup = SPRITE_CENTRED) {
    return std::unique_ptr<const Sprite>(loadSprite(path, flags, setup));
}

void drawTexture(unsigned int texture, float x, float y, float w, float h) {
    // Saves the enable, blend, texture and colour state so the blending and alpha test set here do
    // not reach later drawing.
    glPushAttrib(GL_ENABLE_BIT | GL_COLOR_BUFFER_BIT | GL_TEXTURE_BIT | GL_CURRENT_BIT);
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, texture);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_ALPHA_TEST);
    // Texels with alpha of 0.5 or less are discarded, so masked edges draw hard.
    glAlphaFunc(GL_GREATER, 0.5f);
    glColor4f(1, 1, 1, 1);
    glBegin(GL_QUADS);
    // Texture corners (0, 0) to (1, 1) map onto the quad from (x, y) to (x + w, y + h), stretching
    // the whole texture to the given size.
    glTexCoord2f(0, 0);
    glVertex2f(x, y);
    glTexCoord2f(1, 0);
    glVertex2f(x + w, y);
    glTexCoord2f(1, 1);
    glVertex2f(x + w, y + h);
    glTexCoord2f(0, 1);
    glVertex2f(x, y + h);
    glEnd();
    glPopAttrib();
}

void mark(float x, float y) {
    glPushAttrib(GL_ENABLE_BIT | GL_CURRENT_BIT);
    // Texturing is off so the cross draws in plain red: two 12-pixel lines crossing at (x, y).
    glDisable(GL_TEXTURE_2D);
    glColor4f(1, 0, 0, 1);
    glBegin(GL_LINES);
    glVertex2f(x - 6, y);
    glVertex2f(x + 6, y);
    glVertex2f(x, y - 6);
    glVertex2f(x, y + 6);
    glEnd();
    glPopAttrib();
}

TEST(Screenshot, EveryPictureAndTextInEachAlignment) {
    MessageRecorder messages;
    glLoadIdentity();
    glClear(GL_COLOR_BUFFER_BIT);
    // The background is loaded with an empty setup and drawn at (0, 0).
    std::unique_ptr<const Sprite> back = sprite("gfx/back/greens.jpg", SPRITE_OPAQUE, {});
    ASSERT_TRUE(back);
    back->draw(0, 0);

    std::unique_ptr<const Sprite> big = sprite("gfx/logo/big.tga", 0, {}), small = sprite("gfx/logo/small.tga", 0, {}),
                            splash = sprite("gfx/splash/brindle_works.tga", SPRITE_OPAQUE, {});
    big->draw(10, 10);
    small->draw(535, 10);
    splash->draw(535, 78);

    // The field's pictures at twice their size, then the tinted ones in a player's red.
    struct Item {
        const char* path;
        int flags, blend;
    } items[] = {
        {"gfx/tanks/body.tga", SPRITE_MASKED, BLEND_ALPHA_TEST}, {"gfx/tanks/gun.tga", SPRITE_OPAQUE, BLEND_ALPHA},
        {"gfx/tanks/crosshair.tga", SPRITE_MASKED, BLEND_ALPHA_TEST}, {"gfx/tanks/shield.tga", 0, BLEND_ALPHA},
        {"gfx/bullets/bullet.tga", SPRITE_MASKED, BLEND_ALPHA_TEST}, {"gfx/bullets/marker.tga", SPRITE_MASKED, BLEND_ALPHA_TEST},
        {"gfx/bullets/smoke.tga", 0, BLEND_ALPHA},                   {"gfx/explosions/circle.tga", 0, BLEND_ALPHA},
        {"gfx/explosions/flame.tga", 0, BLEND_ADDITIVE},              {"gfx/targets/target.tga", SPRITE_MASKED, BLEND_ALPHA},
    };
    // Ten pictures 78 pixels apart from x 45, the last at 747, each drawn at twice its size at y
    // 190.
    float x = 45;
    for (const Item& item : items) {
        std::unique_ptr<const Sprite> s = sprite(item.path, item.flags, {0.5f, 0.5f, item.blend});
        ASSERT_TRUE(s) << item.path;
        const SpriteStyle big = SpriteStyle().scaled(2);
        s->draw(x, 190, big);
        // Only the masked tank pictures, the body and the crosshair, get a red-tinted copy in the
        // second row at y 250.
        if (item.flags == SPRITE_MASKED && std::string(item.path).find("tanks") != std::string::npos)
            s->draw(x, 250, big.tinted(1, 0.25f, 0.25f, 1));
        x += 78;
    }
    std::unique_ptr<const Sprite> gun = sprite("gfx/tanks/gun.tga", SPRITE_OPAQUE, {0.5f, 1, BLEND_ALPHA});
    // The gun's origin of (0.5, 1) turns it about its base; x 123 is the gun's column in the row
    // above.
    gun->draw(123, 250, SpriteStyle().tinted(1, 0.25f, 0.25f, 1).turned(-45).scaled(2));

    // Theme clouds and terrain textures, as bare textures.
    float cx = 10;
    for (int i = 1; i <= 4; i++) {
        BITMAP* picture = load_bitmap(dataPath(("gfx/clouds/greens_" + std::to_string(i) + ".tga").c_str()), nullptr);
        ASSERT_TRUE(picture);
        // The returned pointer is deleted after glDeleteTextures, so each cloud's texture lives
        // only for its own draw.
        unsigned int* cloud = makeTexture(picture, GL_RGBA8, AGL_TEXTURE_RESCALE | AGL_TEXTURE_HAS_ALPHA);
        drawTexture(*cloud, cx, 290, picture->w * 0.75f, picture->h * 0.75f);
        // Clouds at three quarters of their size, eight pixels apart.
        cx += picture->w * 0.75f + 8;
        glDeleteTextures(1, cloud);
        delete cloud;
        destroy_bitmap(picture);
    }
    unsigned int* soil = loadTexture("gfx/terrain/soil_texture.tga", GL_RGB8, 0);
    unsigned int* grass = loadTexture("gfx/terrain/grass_texture.tga", GL_RGBA8, AGL_TEXTURE_MASKED);
    drawTexture(*soil, 10, 400, 128, 128);
    // The 16-pixel grass strip at y 392 covers the soil's top eight pixels.
    drawTexture(*grass, 10, 392, 128, 16);
    for (unsigned int* t : {soil, grass}) {
        glDeleteTextures(1, t);
        delete t;
    }

    // Text in each of the nine alignments, its point marked in red.
    const tumblast::Font* wet = FontManager::instance()->getFont("wet");
    ASSERT_NE(wet, nullptr);
    const double columns[] = {180, 440, 700}, rows[] = {420, 480, 540};
    for (int row = 0; row < 3; row++)
        for (int column = 0; column < 3; column++) {
            // ax and ay take 0, 0.5 and 1 across the columns and down the rows; the red mark shows
            // the point each alignment is measured from.
            double ax = column * 0.5, ay = row * 0.5;
            wet->printf(columns[column], rows[row], TextStyle().scaled(0.4).aligned(ax, ay), "Wet %.1f,%.1f", ax, ay);
            mark(columns[column], rows[row]);
        }
    wet->drawText(400, 590, TextStyle().scaled(0.3).aligned(0.5, 0.5).colored(1, 0.9f, 0.2f, 1),
                  "!\"#$%&'()*+,-./0123456789:;<=>?@[\\]^_`{|}~ Tumblast");
    // Any message recorded while loading or drawing fails the test, and an empty string from
    // saveScreenshot counts as failure.
    EXPECT_EQ(messages.messages(), std::vector<std::string>{});
    EXPECT_NE(saveScreenshot("sprites_and_text"), "");
}

}  // namespace
